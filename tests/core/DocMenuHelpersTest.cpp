// Opening a point's link with a logging fake xdg-open first on PATH: which links reach the
// desktop after confirmation and which are refused with nothing run; the time offset
// validator.
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/DocMenuHelpers.h"
#include "model/text/TextEncoding.h"
#include "support/DocFakes.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"

namespace {

// Runs the real link opening against a fake desktop: Open feeds a comment through a point, the
// fake frame answers the box, and Opened shows what the script on PATH was called with.
class OpenLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SetActiveProfileStore(store);
        std::filesystem::create_directories(dir / "bin");
        // Logs its arguments, one line per call.
        const std::filesystem::path fake = dir / "bin" / "xdg-open";
        // printf repeats its format for each argument and echo ends the line, so a call with the
        // single argument a b logs "a b|", while two arguments would log "a|b|". This is how the
        // tests tell a path with a space from a split one.
        lvtest::WriteFileBytes(fake, "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + (dir / "opened").string() +
                                         "'\necho >> '" + (dir / "opened").string() + "'\n");
        // Without the execute bit the PATH search would pass over the fake.
        chmod(fake.c_str(), 0755);
        // The fake's folder goes first so that it wins over an installed xdg-open. getenv may
        // return null, which must not be appended to a string.
        path.Set(((dir / "bin").string() + ":" + (getenv("PATH") ? getenv("PATH") : "")).c_str());
        doc = std::make_unique<CAppDoc>(fakes.Services());
        // Gives the document a folder, against which relative links such as <photo one.JPG> are
        // resolved.
        doc->SetPathName((dir / "trip.gpx").wstring());
    }
    void TearDown() override
    {
        // The document goes first, while the store it was created under is still active.
        doc.reset();
        SetActiveProfileStore(m_previous);
    }

    // Opens the link of a point with the comment, answering the confirmation `answer`.
    bool Open(const std::wstring& comment, BoxAnswer answer = BoxAnswer::Yes)
    {
        // The item only points at this local point, so neither may be used after Open returns.
        Waypoint point;
        point.SetComment(comment);
        MetaItem item;
        item.SetPoint(&point);
        // Cleared so that the box count after each call belongs to that call alone.
        fakes.frame.boxes.clear();
        fakes.frame.answers = {answer};
        return OpenLinkInBrowser(*doc, item);
    }
    std::string Opened()
    {
        // Reading also removes the log, so each result covers just the time since the previous
        // call, and an absent log means nothing was run. The log is read at once, so the script
        // must have finished when OpenLinkInBrowser returns.
        const std::filesystem::path log = dir / "opened";
        std::string text = std::filesystem::exists(log) ? lvtest::ReadFileBytes(log) : "";
        std::filesystem::remove(log);
        return text;
    }

    // Declared first because the initializer of config uses it, and members are built in order of
    // declaration.
    lvtest::TempDir dir;
    lvtest::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    lvtest::ScopedEnv path{"PATH", nullptr};
    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();
    lvtest::DocFakes fakes;
    std::unique_ptr<CAppDoc> doc;

private:
    std::shared_ptr<ProfileStore> m_previous;
};

TEST_F(OpenLinkTest, WebAddressesAndImagesOpenAfterConfirmation)
{
    // The explicit length of 10 keeps the bytes after the embedded zero; without it the string
    // would end after four.
    lvtest::WriteFileBytes(dir / "photo one.JPG", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
    const struct {
        const wchar_t* comment;
        std::string opened;
    } rows[] = {
        {L"view <http://example.org/a?b=1>", "http://example.org/a?b=1|\n"},
        {L"<https://example.org/>", "https://example.org/|\n"},
        {L"<www.example.org/x>", "http://www.example.org/x|\n"},
        {L"<WWW.Example.org>", "http://WWW.Example.org|\n"},
        {L"taken here <photo one.JPG>", (dir / "photo one.JPG").string() + "|\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(WideToUtf8(row.comment));
        EXPECT_TRUE(Open(row.comment));
        ASSERT_EQ(fakes.frame.boxes.size(), 1u);
        EXPECT_EQ(fakes.frame.boxes[0].buttons, BoxButtons::YesNo);
        EXPECT_EQ(Opened(), row.opened);
        // Declined: nothing reaches the desktop.
        EXPECT_FALSE(Open(row.comment, BoxAnswer::No));
        EXPECT_EQ(Opened(), "");
    }
    // A comment without a link returns false before any box is shown, unlike a refused link, which
    // brings up a warning.
    EXPECT_FALSE(Open(L"no link here"));
    EXPECT_TRUE(fakes.frame.boxes.empty());
}

TEST_F(OpenLinkTest, ProgramsScriptsDesktopEntriesAndSharesNeverRun)
{
    // If run, this script would create the file "ran", which gives evidence independent of the
    // xdg-open log.
    lvtest::WriteFileBytes(dir / "run.sh", "#!/bin/sh\ntouch '" + (dir / "ran").string() + "'\n");
    chmod((dir / "run.sh").c_str(), 0755);
    // An image name over script content with the execute bit set: the extension alone must not be
    // enough to open it.
    lvtest::WriteFileBytes(dir / "fake.jpg", "#!/bin/sh\ntouch '" + (dir / "ran").string() + "'\n");
    chmod((dir / "fake.jpg").c_str(), 0755);
    lvtest::WriteFileBytes(dir / "app.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    std::filesystem::create_symlink("/bin/sh", dir / "link.jpg");
    const std::wstring folder = dir.Path().wstring();
    // The same targets come as absolute path, file address and relative name, so a refusal cannot
    // depend on the spelling. A space is refused in a web address, although it is accepted in a
    // file name.
    const std::wstring rows[] = {
        L"<" + folder + L"/run.sh>",
        L"<file://" + folder + L"/run.sh>",
        L"<FILE:run.sh>",
        L"<run.sh>",
        L"<app.desktop>",
        L"<" + folder + L"/app.desktop>",
        L"<fake.jpg>",
        L"<link.jpg>",
        L"</bin/sh>",
        L"<\\\\server\\share\\photo.jpg>",
        L"<//server/share/photo.jpg>",
        L"<javascript:alert(1)>",
        L"<-hidden.jpg>",
        L"<missing.jpg>",
        L"<http://example.org/a b>",
    };
    for (const std::wstring& comment : rows) {
        SCOPED_TRACE(WideToUtf8(comment));
        // Open answers Yes by default, so false here comes from the refusal itself and not from a
        // declined question.
        EXPECT_FALSE(Open(comment));
        ASSERT_EQ(fakes.frame.boxes.size(), 1u);
        EXPECT_EQ(fakes.frame.boxes[0].icon, BoxIcon::Warning);
        EXPECT_NE(fakes.frame.boxes[0].text.find(L"not opened"), std::wstring::npos);
        EXPECT_EQ(Opened(), "");
    }
    // Checked once after the loop, since nothing removes the file: a run caused by any row would
    // still show.
    EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
}

TEST(ValidateTimeOffset, ParsesOrExplainsTheFormat)
{
    // The sign covers the whole offset, not just the days: "-1 00:10:00" is -(86400 + 600) =
    // -87000. The day count is required, so "00:10:00" alone is rejected.
    const struct {
        const wchar_t* text;
        bool ok;
        int64_t seconds;
    } rows[] = {
        {L"-1 00:10:00", true, -87000},
        {L"+2 01:00:05", true, 2 * 86400 + 3605},
        {L"0 00:00:00", true, 0},
        {L"00:10:00", false, 0},
        {L"", false, 0},
        {L"one day", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(WideToUtf8(row.text));
        lvtest::FakeFrame frame;
        // A value that no row produces, so the check below shows that a rejected text leaves the
        // caller's offset as it was.
        int64_t offset = 12345;
        EXPECT_EQ(ValidateTimeOffset(&frame, offset, row.text), row.ok);
        EXPECT_EQ(offset, row.ok ? row.seconds : 12345);
        if (row.ok) {
            EXPECT_TRUE(frame.boxes.empty());
        } else {
            ASSERT_EQ(frame.boxes.size(), 1u);
            EXPECT_EQ(frame.boxes[0].text,
                      L"The input does not match the expected format [+-ddd hh:mm:ss].\nExample: "
                      L"'-1 00:10:00' reduces time stamps by 1 day and 10 minutes");
            EXPECT_EQ(frame.boxes[0].caption, L"Lomvarendo");
            EXPECT_EQ(frame.boxes[0].buttons, BoxButtons::Ok);
        }
    }
    int64_t offset = 0;
    EXPECT_FALSE(ValidateTimeOffset(nullptr, offset, L"bad")) << "no owner: no box, still false";
}

} // namespace
