// `lvtool prefs` scripts: the sheet as the document opens it, driven line by line.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

struct ScriptRun {
    int status = -1;
    std::string out;
};

ScriptRun Prefs(const lvtest::TempDir& dir, const std::string& script, const std::string& ini = "")
{
    std::ofstream(dir / "script.txt") << script;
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
    return ("\n" + out).find("\n" + line + "\n") != std::string::npos;
}

TEST(PrefsScript, StartPagesCancelAndPending)
{
    const lvtest::TempDir dir;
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
    const ScriptRun run = Prefs(dir, "command 33200\npage 5\nset 1193 BOX: 50,5,\npage 0\nok\n"
                                     "set 1193\npage 0\nshow 1264\nok\nsettings\n");
    ASSERT_EQ(run.status, 0) << run.out;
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
    EXPECT_NE(run.out.find("command\t33200\npage\t5\nsheet closed\tcancel\npage\t2\nsheet closed\tcancel\n"),
              std::string::npos)
        << run.out;
}

TEST(PrefsScript, TypedValuesSurviveSwitching)
{
    const lvtest::TempDir dir;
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
    const ScriptRun run = Prefs(dir, "command 33200\npage 8\nselect 1042 3\nkey 67 9\nanswer 6\nclick 1044\n"
                                     "rows 1015\nok\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Shortcut \"Ctrl+C\" is already assigned to \"Edit - Copy\""), std::string::npos)
        << run.out;
    EXPECT_TRUE(Has(run.out, "row\t1015\tCtrl+Ins\tEdit - Copy")) << run.out;
    EXPECT_FALSE(Has(run.out, "row\t1015\tCtrl+C\tEdit - Copy")) << run.out;
    EXPECT_TRUE(Has(run.out, "row\t1015\tCtrl+C\tFile - Save As...")) << run.out;
}

} // namespace
