// "Updates..." against a scripted updater: the version check and its texts, the question
// with the history, the download's progress texts and its cancel confirmation, and the
// result of the install or the updater's reason for a refusal.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "support/DocFakes.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"

namespace {

// Major goes to the top 8 bits, minor to the next 8 and build to the low 16: 1.4.7 is 0x01040007
// and 1.5.0 is 0x01050000. Packed like this, versions compare in the right order as plain
// integers, provided minor stays below 256 and build below 65536.
constexpr uint32_t Version(uint32_t major, uint32_t minor, uint32_t build)
{
    return major << 24 | minor << 16 | build;
}

// Holds both what the updater shall answer and what it was asked. It belongs to the fixture, so
// the record can still be read once the document and its updater are gone.
struct UpdaterScript {
    bool reachable = true;
    uint32_t local = Version(1, 4, 7);
    uint32_t remote = Version(1, 5, 0);
    std::wstring history = L"history text";
    std::wstring news = L"1.5.0: faster maps";
    std::vector<std::pair<uint32_t, uint32_t>> steps; // (done, total) handed to the callback
    int downloadResult = IUpdater::kDone;
    int installResult = IUpdater::kDone;
    // Grows over several checks of one test, so a test that compares the whole list a second time
    // has to clear it first.
    std::vector<std::string> calls;
    std::wstring base, proxyHost;
};

// Keeps no state but a reference to the script, which therefore has to outlive it. Changes to the
// script between two checks take effect at once.
class ScriptedUpdater : public IUpdater {
public:
    explicit ScriptedUpdater(UpdaterScript& script) : m_script(script) {}
    bool IsValid() const override { return true; }
    uint32_t GetLocalVersion() const override { return m_script.local; }
    bool GetRemoteVersion(unsigned timeout, uint32_t* version, std::wstring* history) override
    {
        m_script.calls.push_back("version " + std::to_string(timeout));
        // When unreachable, it returns before touching the output parameters, so the caller gets
        // no version to work with.
        if (!m_script.reachable)
            return false;
        *version = m_script.remote;
        if (history)
            *history = m_script.history;
        return true;
    }
    bool FormatHistory(std::wstring& out, const std::wstring& history, unsigned maxEntries) override
    {
        // A history other than the one GetRemoteVersion handed out adds " ?" to the record. The
        // plain "history 25" expected below thus proves that the text was passed on unchanged.
        m_script.calls.push_back("history " + std::to_string(maxEntries) +
                                 (history == m_script.history ? "" : " ?"));
        out = m_script.news;
        return !out.empty();
    }
    int Download(ProgressCallback callback, void* data) override
    {
        m_script.calls.push_back("download");
        // Replays the scripted steps and stops at the first callback that returns false. In that
        // case kCancelled replaces the scripted result.
        for (const auto& [done, total] : m_script.steps) {
            if (!callback(done, total, data))
                return kCancelled;
        }
        return m_script.downloadResult;
    }
    int Install() override
    {
        m_script.calls.push_back("install");
        return m_script.installResult;
    }
    // The text carries the code, so a box reading "reason 9" shows which result reached it.
    std::wstring ResultText(int code) const override { return L"reason " + std::to_wstring(code); }

private:
    UpdaterScript& m_script;
};

class ScriptedUpdaterFactory : public IUpdaterFactory {
public:
    explicit ScriptedUpdaterFactory(UpdaterScript& script) : m_script(script) {}
    // Notes the address and proxy host it was given, then makes a new updater over the same script
    // for each request.
    std::unique_ptr<IUpdater> CreateUpdater(const std::wstring& base, const std::wstring& host,
                                            const std::wstring&, const std::wstring&) override
    {
        m_script.base = base;
        m_script.proxyHost = host;
        return std::make_unique<ScriptedUpdater>(m_script);
    }

private:
    UpdaterScript& m_script;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    // The active profile store is global. It is swapped for the fixture's own before each test and
    // put back afterwards, so real settings neither influence a test nor get changed by it.
    void SetUp() override { m_previous = SetActiveProfileStore(store); }
    void TearDown() override { SetActiveProfileStore(m_previous); }

    // Runs "Updates..." on a fresh document; the boxes' texts.
    std::vector<std::wstring> Check(bool withFactory = true)
    {
        DocumentServices services = fakes.Services();
        if (withFactory)
            services.updaters = &factory;
        CAppDoc doc(services);
        // Cleared after the document is made, so only boxes of the command itself count. They stay
        // until the next check, which lets a test look at icons and buttons after the call.
        fakes.frame.boxes.clear();
        doc.OnCheckForUpdates();
        // Checked here for every run, so a path that leaves early, such as a refusal or a cancel,
        // may not leave a wait cursor behind.
        EXPECT_EQ(fakes.frame.waitCursors, 0);
        std::vector<std::wstring> texts;
        for (const auto& box : fakes.frame.boxes) {
            texts.push_back(box.text);
            EXPECT_EQ(box.caption, L"Lomvarendo - Command 33601");
        }
        return texts;
    }

    lvtest::TempDir dir;
    lvtest::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();
    lvtest::DocFakes fakes;
    UpdaterScript script;
    // Declared after the script because it binds a reference to it; members are built in order of
    // declaration.
    ScriptedUpdaterFactory factory{script};

private:
    std::shared_ptr<ProfileStore> m_previous;
};

// Spells out the defaults of UpdaterScript: both versions and the news text. Changing one of them
// there means changing it here too.
const wchar_t kQuestion[] =
    L"A new version is available, would you like to update now?\nCurrent version:\t1.4.7\n"
    L"New version:\t1.5.0\n\nWhat's new:\n1.5.0: faster maps";
const wchar_t kNoConnection[] =
    L"Failed to connect to update server.\nPlease verify your Internet connection and proxy settings.";

TEST_F(UpdateCheckTest, VersionCheckTexts)
{
    script.remote = script.local;
    EXPECT_EQ(Check(), (std::vector<std::wstring>{L"No update available"}));
    // The version was asked for and nothing else: without a newer version neither the history nor
    // a download is requested.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"version 10"}));
    script.remote = 0;
    EXPECT_EQ(Check(), (std::vector<std::wstring>{L"No update available"}));
    // An older version on the server is no update either; only a greater number counts.
    script.remote = Version(1, 4, 6);
    EXPECT_EQ(Check(), (std::vector<std::wstring>{L"No update available"}));

    script.reachable = false;
    EXPECT_EQ(Check(), (std::vector<std::wstring>{kNoConnection}));
    EXPECT_EQ(fakes.frame.boxes[0].icon, BoxIcon::Information);
    // Without a factory the user reads the same text as for an unreachable server.
    EXPECT_EQ(Check(false), (std::vector<std::wstring>{kNoConnection})) << "no updater installed";

    // The built-in address while the setting is empty.
    EXPECT_FALSE(script.base.empty());
}

TEST_F(UpdateCheckTest, TheQuestionCarriesTheHistoryAndOnlyYesDownloads)
{
    for (BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Cancel}) {
        script.calls.clear();
        fakes.frame.answers = {answer};
        EXPECT_EQ(Check(), (std::vector<std::wstring>{kQuestion}));
        EXPECT_EQ(fakes.frame.boxes[0].buttons, BoxButtons::YesNoCancel);
        // The history is fetched before the question because its text is part of it, and after No
        // or Cancel no download follows.
        EXPECT_EQ(script.calls, (std::vector<std::string>{"version 10", "history 25"}));
    }
    // Without news the question ends at the versions.
    script.news.clear();
    fakes.frame.answers = {BoxAnswer::No};
    EXPECT_EQ(Check()[0],
              L"A new version is available, would you like to update now?\nCurrent version:\t1.4.7\n"
              L"New version:\t1.5.0");
}

TEST_F(UpdateCheckTest, DownloadProgressAndItsCancelConfirmation)
{
    // The first step has a total of 0, from which no percentage can be worked out, so the text
    // stays at "Preparing download ...". The next gives 250000 / 1000000 = 25%, and its 0.25 MByte
    // appears as 0.2.
    script.steps = {{0, 0}, {250000, 1000000}, {500000, 1000000}, {1000000, 1000000}};
    // Yes, then Cancel pressed at the second pump; the confirmation is answered Cancel, so
    // the download goes on and installs.
    fakes.frame.answers = {BoxAnswer::Yes, BoxAnswer::Cancel};
    fakes.progress.cancelAtPump = 2;
    EXPECT_EQ(Check(), (std::vector<std::wstring>{kQuestion, L"Press OK to cancel operation.",
                                                  L"The update succeeded, please restart the application."}));
    EXPECT_EQ(fakes.frame.boxes[1].buttons, BoxButtons::OkCancel);
    EXPECT_EQ(fakes.frame.boxes[1].icon, BoxIcon::Warning);
    // All four texts appear, although Cancel was pressed at the second pump, because the download
    // was resumed.
    EXPECT_EQ(fakes.progress.texts,
              (std::vector<std::wstring>{L"Preparing download ...", L"0.2 / 1.0 MByte (25%) completed.",
                                         L"0.5 / 1.0 MByte (50%) completed.",
                                         L"1.0 / 1.0 MByte (100%) completed."}));
    EXPECT_EQ(script.calls.back(), "install");

    // Confirmed with OK: the download stops, nothing is installed and nothing is said.
    script.calls.clear();
    // Starts the second run with fresh progress; otherwise the texts and the state of the first
    // run would carry over.
    fakes.progress = {};
    fakes.progress.cancelAtPump = 3;
    fakes.frame.answers = {BoxAnswer::Yes, BoxAnswer::Ok};
    EXPECT_EQ(Check(), (std::vector<std::wstring>{kQuestion, L"Press OK to cancel operation."}));
    EXPECT_EQ(script.calls.back(), "download");
}

TEST_F(UpdateCheckTest, ARefusalShowsTheUpdatersReason)
{
    const struct {
        int download;
        int install;
        const wchar_t* text;
    } rows[] = {
        {IUpdater::kNotSigned, IUpdater::kDone, L"reason 9"},
        {IUpdater::kNotSecure, IUpdater::kDone, L"reason 10"},
        {IUpdater::kDownloadFailed, IUpdater::kDone, L"reason 2"},
        {IUpdater::kDone, IUpdater::kReplaceFailed, L"reason 8"},
    };
    // In the first three rows the install is scripted to succeed, so going on to it after a failed
    // download would show the success text instead of the reason.
    for (const auto& row : rows) {
        script.downloadResult = row.download;
        script.installResult = row.install;
        script.calls.clear();
        fakes.frame.answers = {BoxAnswer::Yes};
        EXPECT_EQ(Check(), (std::vector<std::wstring>{kQuestion, row.text}));
        EXPECT_EQ(fakes.frame.boxes.back().icon, BoxIcon::Warning);
        EXPECT_EQ(script.calls.back(), row.download == IUpdater::kDone ? "install" : "download");
    }
}

} // namespace
