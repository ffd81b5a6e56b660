// Start → quit rounds of the main window on a 1600 × 1000 screen: the dividers stand where
// they were stored whether the window opens maximised or normal, and a stored position the
// window cannot hold leaves every pane its minimum.
#include <filesystem>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/DocumentServices.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "platform/gui/CommandRouter.h"
#include "shell/mainframe/CMainFrame.h"
#include "views/CProjectView.h"
#include "views/pointlist/CPtsView.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kSection[] = L"Appearance\\MainWnd";
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

bool OnTheScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->geometry().size() == QSize(kScreenWidth, kScreenHeight);
}

// The offscreen platform's screen is smaller unless a configuration gives it a size: the
// test runs again in a child of this binary with the screen it needs.
void RunOnTheScreen(const std::string& test)
{
    lvtest::TempDir dir;
    const fs::path config = dir / "screen.json";
    lvtest::WriteFileBytes(config, "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": " +
                                       std::to_string(kScreenWidth) + ", \"height\": " +
                                       std::to_string(kScreenHeight) + ", \"logicalDpi\": 96}]}");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string output;
    const int status = lvtest::RunCommand("QT_QPA_PLATFORM='offscreen:configfile=" + config.string() + "' '" +
                                              self + "' --gtest_filter=" + test + " 2>&1",
                                          &output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

struct Round {
    int treeWidth = 0;
    int pointsWidth = 0;
    int pointsMinimum = 0;
    bool maximized = false;
};

// One start and quit of the window over the settings in the active store, as the program
// makes them: placement restored, shown, then closed once its size has settled.
Round StartAndQuit()
{
    CommandTarget app;
    auto frame = std::make_unique<CMainFrame>(&app, CMainFrame::Hooks{});
    DocumentServices services;
    services.frame = frame.get();
    auto doc = std::make_unique<CAppDoc>(std::move(services));
    frame->SetDocument(doc.get());
    doc->OnNewDocument();
    frame->RestorePlacement();
    frame->ShowWindow(SW_SHOW);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // The platform sizes a maximised window after it shows.
    QSize last;
    for (int quiet = 0, i = 0; quiet < 3 && i < 100; ++i) {
        QTest::qWait(20);
        quiet = frame->size() == last ? quiet + 1 : 0;
        last = frame->size();
    }
    Round round;
    round.maximized = frame->isMaximized();
    round.treeWidth = frame->GetProjectView()->width();
    round.pointsWidth = frame->GetPointsView()->width();
    round.pointsMinimum = frame->GetPointsView()->minimumSizeHint().width();
    EXPECT_TRUE(frame->close());
    frame->SetDocument(nullptr);
    doc.reset();
    frame.reset();
    return round;
}

struct FramePlacement : ::testing::Test {
    std::shared_ptr<RegistryStore> store = std::make_shared<RegistryStore>();

    void SetUp() override { SetActiveProfileStore(store); }
    void TearDown() override { SetActiveProfileStore(nullptr); }
};

} // namespace

TEST_F(FramePlacement, StartAndQuitKeepTheDividers)
{
    if (!OnTheScreen())
        return RunOnTheScreen("FramePlacement.StartAndQuitKeepTheDividers");
    const struct {
        const wchar_t* windowPos;
        bool maximized;
    } cases[] = {
        {L"0,3,-1,-1,-1,-1,100,80,1100,780", true},  // maximised, normally 1000 × 700
        {L"0,1,-1,-1,-1,-1,100,80,1100,780", false}, // normal
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.maximized ? "maximised" : "normal");
        store->WriteString(kSection, L"WindowPos", row.windowPos);
        store->WriteString(kSection, L"CrossbarPos", L"560,300");
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const Round round = StartAndQuit();
            EXPECT_EQ(round.maximized, row.maximized);
            EXPECT_EQ(round.treeWidth, 560);
            EXPECT_GE(round.pointsWidth, round.pointsMinimum);
            EXPECT_EQ(store->GetString(kSection, L"CrossbarPos", L""), L"560,300");
        }
    }
}

TEST_F(FramePlacement, StoredDividerBeyondTheScreenIsClamped)
{
    if (!OnTheScreen())
        return RunOnTheScreen("FramePlacement.StoredDividerBeyondTheScreenIsClamped");
    // A position kept on a wider screen, in a window maximised on this one.
    store->WriteString(kSection, L"WindowPos", L"0,3,-1,-1,-1,-1,100,80,1100,780");
    store->WriteString(kSection, L"CrossbarPos", L"2400,300");
    const Round first = StartAndQuit();
    EXPECT_TRUE(first.maximized);
    EXPECT_LT(first.treeWidth, kScreenWidth);
    EXPECT_GE(first.pointsWidth, first.pointsMinimum) << "the point list keeps its minimum";
    const std::wstring kept = store->GetString(kSection, L"CrossbarPos", L"");
    EXPECT_EQ(kept, std::to_wstring(first.treeWidth) + L",300");
    // From then on the window keeps that position.
    const Round second = StartAndQuit();
    EXPECT_EQ(second.treeWidth, first.treeWidth);
    EXPECT_EQ(store->GetString(kSection, L"CrossbarPos", L""), kept);
}
