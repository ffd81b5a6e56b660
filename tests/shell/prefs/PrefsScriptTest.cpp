// `lvtool prefs` scripts: the sheet as the document opens it, driven line by line.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

// The status starts at -1 so an unfilled run does not pass for success.
struct ScriptRun {
    int status = -1;
    std::string out;
};

// Writes the script and, if given, the ini file into dir, then runs lvtool on them without a
// display. Error output is dropped. The caller owns dir, so the ini file can still be read after
// the run.
ScriptRun Prefs(const lvtest::TempDir& dir, const std::string& script, const std::string& ini = "")
{
    // The temporary stream closes at the end of the statement, so the file is complete before
    // lvtool reads it.
    std::ofstream(dir / "script.txt") << script;
    // Without ini text no file is written. Binary mode keeps the line ends exactly as given.
    if (!ini.empty())
        std::ofstream(dir / "prefs.ini", std::ios::binary) << ini;
    ScriptRun run;
    run.status = lvtest::RunCommand("QT_QPA_PLATFORM=offscreen '" + lvtest::LvtoolPath() + "' prefs --ini '" +
                                        (dir / "prefs.ini").string() + "' '" + (dir / "script.txt").string() +
                                        "' 2>/dev/null",
                                    &run.out);
    return run;
}

bool Has(const std::string& out, const std::string& line)
{
    // Matches whole lines: the added newline lets the first line match, and the closing one keeps
    // page 1 from matching page 13.
    return ("\n" + out).find("\n" + line + "\n") != std::string::npos;
}

TEST(PrefsScript, StartPagesCancelAndPending)
{
    const lvtest::TempDir dir;
    // Page 25 in the ini file opens as page 0. OK stores the page last shown, Cancel does not, and
    // a pending page applies to the next opening alone.
    const ScriptRun run = Prefs(dir,
                                "command 33200\npage 2\nok\n"        // stores 2
                                "command 33200\npage 8\ncancel\n"    // keeps 2
                                "command 33200\ncancel\n"            // opens on 2
                                "pending 5\ncommand 33200\ncancel\n" // opens on 5 once
                                "command 33200\ncancel\nsettings\n", // then on 2 again
                                "[Settings]\r\nActivePropPageIndex=25\r\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("page\t0\npage\t2\nsheet closed\tok\n"), 0u) << run.out;
    EXPECT_NE(run.out.find("page\t2\npage\t8\nsheet closed\tcancel\npage\t2\nsheet closed\tcancel\npage\t5\n"
                           "sheet closed\tcancel\npage\t2\nsheet closed\tcancel\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(Has(run.out, "ActivePropPageIndex\t2")) << run.out;
}

TEST(PrefsScript, InvalidFieldsBlockWithTheFocus)
{
    const lvtest::TempDir dir;
    // Leaving page 5 with the unfinished filter is refused, and so is the OK that follows. The set
    // without a value then empties the field, which lets the second page 0 and OK through.
    const ScriptRun run = Prefs(dir, "command 33200\npage 5\nset 1193 BOX: 50,5,\npage 0\nok\n"
                                     "set 1193\npage 0\nshow 1264\nok\nsettings\n");
    ASSERT_EQ(run.status, 0) << run.out;
    // The tool prints the line break in a message as a backslash and n, so one box stays on one
    // line.
    EXPECT_NE(
        run.out.find("box\twarning\tLomvarendo\tSyntax error in tile filter string:\\n>>>unexpected end\n"
                     "page\t5\nfocus\t1193\n"),
        std::string::npos)
        << run.out;
    EXPECT_TRUE(Has(run.out, "focus\t1193")) << run.out;
    // General was opened, so bit 3 of the snap flags goes; Garmin's labels lose bits 4..7.
    EXPECT_TRUE(Has(run.out, "MapMouseSnapFlags\t23")) << run.out;
    EXPECT_TRUE(Has(run.out, "GarminMapFlags\t15")) << run.out;
}

TEST(PrefsScript, UnopenedPagesKeepTheirBitsAndPasswordsStaySealed)
{
    const lvtest::TempDir dir;
    // Opening on Printing, so General is never shown.
    const ScriptRun run = Prefs(dir, "command 33200\npage 10\nset 1075 hunter2\nshow 1075\nok\nsettings\n",
                                "[Settings]\r\nActivePropPageIndex=9\r\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "MapMouseSnapFlags\t31")) << run.out;
    EXPECT_EQ(run.out.find("hunter2"), std::string::npos) << run.out;
    std::ifstream in(dir / "prefs.ini", std::ios::binary);
    const std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The ini file is UTF-16LE.
    auto utf16 = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            out += c;
            out += '\0';
        }
        return out;
    };
    // The key must be present first; otherwise the missing password below could just mean that
    // nothing was stored.
    EXPECT_NE(ini.find(utf16("ProxyPass=")), std::string::npos);
    EXPECT_EQ(ini.find(utf16("hunter2")), std::string::npos);
}

// The map list's pick with no configuration asks for page 5 and posts the command; the
// window runs it; the next opening is on the stored page again.
TEST(PrefsScript, GarminMapPickOpensTheGarminPageOnce)
{
    const lvtest::TempDir dir;
    const ScriptRun run = Prefs(dir, "choose garmin-map preferences\nupdate\ncancel\ncommand 33200\ncancel\n",
                                "[Settings]\r\nActivePropPageIndex=2\r\n");
    ASSERT_EQ(run.status, 0) << run.out;
    // The command line appears for the posted command, not for the one written in the script, so
    // it shows that the pick opened page 5. Cancel leaves the stored 2 for the next opening.
    EXPECT_NE(run.out.find("command\t33200\npage\t5\nsheet closed\tcancel\npage\t2\nsheet closed\tcancel\n"),
              std::string::npos)
        << run.out;
}

TEST(PrefsScript, TypedValuesSurviveSwitching)
{
    const lvtest::TempDir dir;
    // Both values are typed, left by switching pages and shown again before OK, so they must be
    // kept while the sheet is open and not only when it stores.
    const ScriptRun run = Prefs(dir, "command 33200\npage 10\nset 1073 proxy.example:8080\npage 14\n"
                                     "set 1025 42.5\npage 0\npage 10\nshow 1073\npage 14\nshow 1025\nok\n"
                                     "settings\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "show\t1073\tproxy.example:8080")) << run.out;
    EXPECT_TRUE(Has(run.out, "show\t1025\t42.5")) << run.out;
    EXPECT_TRUE(Has(run.out, "ProxyHost\tproxy.example:8080")) << run.out;
    EXPECT_TRUE(Has(run.out, "ElevProximity\t42.500000")) << run.out;
}

TEST(PrefsScript, DiagramsAndDownloadPagesRefuseAndStore)
{
    const lvtest::TempDir dir;
    // OK refuses -1, and 0 is accepted because the limit itself is allowed. The increments 10 are
    // refused on the way to page 13, so the sheet stays on 14 until 0,5,10 replaces them.
    const ScriptRun run =
        Prefs(dir, "command 33200\npage 14\nset 1026 -1\nok\nset 1026 0\nset 1318 10\npage 13\n"
                   "set 1318 0,5,10\npage 13\nrows 1014\nok\nsettings\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("box\twarning\tLomvarendo\tProximity clearance limit must not be less than 0.\n"
                           "focus\t1026\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("box\twarning\tLomvarendo\tInvalid syntax in histogram increments of "
                           "'Elevation gradient'.\npage\t14\nfocus\t1318\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(Has(run.out, "page\t13")) << run.out;
    EXPECT_NE(run.out.find("row\t1014\t"), std::string::npos) << run.out;
    EXPECT_TRUE(Has(run.out, "ElevProximityLimit\t0.000000")) << run.out;
    EXPECT_TRUE(Has(run.out, "RegEntryElevHistogramInc\t0,5,10")) << run.out;
    EXPECT_TRUE(Has(run.out, "DownloadServers\tdefault")) << run.out;
}

TEST(PrefsScript, ReassigningAKeyAsksFirst)
{
    const lvtest::TempDir dir;
    // Key 67 with flags 9, FVIRTKEY plus FCONTROL (1 + 8), is Ctrl+C. The answer 6, IDYES, is
    // given before the click because the question comes up while the click is handled.
    const ScriptRun run = Prefs(dir, "command 33200\npage 8\nselect 1042 3\nkey 67 9\nanswer 6\nclick 1044\n"
                                     "rows 1015\nok\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Shortcut \"Ctrl+C\" is already assigned to \"Edit - Copy\""), std::string::npos)
        << run.out;
    EXPECT_TRUE(Has(run.out, "row\t1015\tCtrl+Ins\tEdit - Copy")) << run.out;
    EXPECT_FALSE(Has(run.out, "row\t1015\tCtrl+C\tEdit - Copy")) << run.out;
    EXPECT_TRUE(Has(run.out, "row\t1015\tCtrl+C\tFile - Save As...")) << run.out;
}

// The gesture page with its dialogs answered by the script: equal samples on two commands,
// a re-assignment to the same command, Delete without a selection, the Test dialog's
// strokes, and a loaded set that Test does not train again.
TEST(PrefsScript, GesturePageAndItsDialogs)
{
    const lvtest::TempDir dir;
    const std::string file = (dir / "mine.lvg").string();
    // Must come before each click that opens a file dialog, which takes this path as its answer.
    const std::string choose = "file " + file + "\n";
    // An @ selects by command id: 57634 is Edit - Copy and 57637 Edit - Paste. The strokes are
    // written before click 1047 because the Test dialog uses them while that click runs.
    std::string script = "command 33200\npage 7\n"
                         "select 1042 @57634\ngesture Graffiti O\nclick 1044\n"
                         "select 1042 @57637\ngesture Graffiti 0\nclick 1044\n"
                         "gesture -\nclick 1044\n" // nothing drawn
                         "rows 1054\nrows 1015\n"
                         "select 1054 -1\nclick 1045\n"
                         "net\nstroke left 250,100 40,100\nstroke right 250,100 40,100\nclick 1047\n";
    script += choose + "click 1056\nclick 1053\n" + choose + "click 1055\n";
    // Re-assigned to its own command: nothing changes.
    script += "select 1042 @57637\nselect 1054 0\npick 57637\nclick 1046\nrows 1054\nnet\nclick 1047\nok\n";
    const ScriptRun run = Prefs(dir, script);
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> lines;
    std::istringstream split(run.out);
    for (std::string line; std::getline(split, line);)
        lines.push_back(line);
    // Returns what follows the prefix for each matching line, in output order, so index 0 is the
    // earliest.
    auto all = [&](const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line.substr(prefix.size()));
        return found;
    };

    // Two equal samples, one per command; a refused Add lists nothing.
    const std::vector<std::string> added = all("added\t");
    ASSERT_EQ(added.size(), 2u) << run.out;
    EXPECT_EQ(added[0], added[1]);
    EXPECT_NE(run.out.find("box\twarning\tLomvarendo\tNo gesture to add\n"), std::string::npos) << run.out;
    const std::vector<std::string> samples = all("row\t1054\t");
    ASSERT_EQ(samples.size(), 2u) << run.out; // after adding; after loading and re-assigning
    // The list shows the samples of the selected command, here Edit - Paste, so it gives one row
    // although two samples exist.
    EXPECT_EQ(samples[0], added[1]);
    EXPECT_EQ(samples[1], samples[0]);
    EXPECT_TRUE(Has(run.out, "row\t1015\t" + added[0] + "Edit - Copy")) << run.out;
    EXPECT_TRUE(Has(run.out, "row\t1015\t" + added[0] + "Edit - Paste")) << run.out;

    EXPECT_TRUE(Has(run.out, "box\twarning\tLomvarendo\tPlease select at least one gesture.")) << run.out;

    // Test trains the changed set first; the left stroke draws nothing.
    const std::vector<std::string> nets = all("net\t");
    const std::vector<std::string> tests = all("test\t");
    ASSERT_EQ(nets.size(), 2u) << run.out;
    ASSERT_EQ(tests.size(), 2u) << run.out;
    // The 1 marks a changed set, and substr(2) below drops it with its tab. A different net in
    // Test means it was trained before the dialog tried it.
    EXPECT_EQ(nets[0].substr(0, 2), "1\t");
    EXPECT_NE(tests[0], nets[0].substr(2));
    EXPECT_TRUE(Has(run.out, "stroke\tleft\t0\tDraw gesture with right mouse button pressed")) << run.out;
    const std::vector<std::string> strokes = all("stroke\tright\t");
    ASSERT_EQ(strokes.size(), 1u) << run.out;
    // The straight right-to-left stroke, 250 to 40 at height 100, is drawn with the right button
    // and must be taken for Edit - Undo.
    EXPECT_NE(strokes[0].find("Gesture recognized:"), std::string::npos) << run.out;
    EXPECT_NE(strokes[0].find("Edit - Undo"), std::string::npos) << run.out;

    // The saved set, loaded over the defaults and re-assigned to the same command, is
    // unchanged and tested as it was trained.
    EXPECT_EQ(nets[1], "0\t" + tests[0]);
    EXPECT_EQ(tests[1], tests[0]);
}

} // namespace
