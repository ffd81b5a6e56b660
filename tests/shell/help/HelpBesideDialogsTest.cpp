// The help window beside a modal dialog of the program: the dialog runs the way the program
// runs it (the document's Preferences command, QDialog::exec), under the program's dialog
// modality; F1 in it brings the help up, and the help takes clicks while the dialog still
// blocks the main window.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/DocumentServices.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "platform/gui/HelpContext.h"
#include "platform/qt/DialogModality.h"
#include "resources/CommandIds.h"
#include "shell/help/CDlgHelp.h"
#include "shell/help/CHelpSystem.h"
#include "shell/help/HelpPageTestUtil.h"
#include "shell/mainframe/CMainFrame.h"
#include "shell/prefs/CPrefSheet.h"

namespace {

// Counts what reaches a window: presses, and whether Qt holds it blocked by a modal one.
class InputWatch : public QObject {
public:
    int presses = 0;
    bool blocked = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        else if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            blocked = false;
        return false;
    }
};

struct HelpBesideDialogs : ::testing::Test {
    std::shared_ptr<RegistryStore> store = std::make_shared<RegistryStore>();
    DialogModality modality; // as the program's setup makes it
    CommandTarget app;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CAppDoc> doc;
    std::unique_ptr<CHelpSystem> help;

    void SetUp() override
    {
        SetActiveProfileStore(store);
        frame = std::make_unique<CMainFrame>(&app, CMainFrame::Hooks{});
        DocumentServices services;
        services.frame = frame.get();
        services.createPreferencesSheet = [this] {
            return shell::MakePreferencesSheet(frame.get(), nullptr);
        };
        doc = std::make_unique<CAppDoc>(std::move(services));
        frame->SetDocument(doc.get());
        doc->OnNewDocument();
        help = std::make_unique<CHelpSystem>(L"HELP__CONTENTS");
        help->SetOwner(frame.get());
        SetHelpTopicHandler(
            [this](uint32_t context) { help->ShowContextHelp(CHelpSystem::kContext, context); });
        frame->ShowWindow(SW_SHOW);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override
    {
        SetHelpTopicHandler({});
        help.reset();
        frame->SetDocument(nullptr);
        doc.reset();
        frame.reset();
        SetActiveProfileStore(nullptr);
    }

    // Runs the Preferences command; `inside` runs while its dialog is up, then the dialog is
    // cancelled.
    void WithPreferences(const std::function<void(QWidget& dialog)>& inside)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog && QTest::qWaitForWindowActive(dialog)) {
                ran = true;
                inside(*dialog);
            }
            if (dialog)
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        frame->SendCommand(kCmdPreferences);
        ASSERT_TRUE(ran) << "the Preferences dialog did not come up";
    }
};

} // namespace

TEST_F(HelpBesideDialogs, F1InAModalDialogGivesAUsableHelpWindow)
{
    InputWatch frameInput;
    frame->installEventFilter(&frameInput);
    QString shownFirst;
    WithPreferences([&](QWidget& dialog) {
        EXPECT_TRUE(dialog.isModal());
        // F1 where the dialog's focus is (its page tree, unless a field has it).
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return help->GetDialog() && help->GetDialog()->isActiveWindow(); }))
            << "the help window comes to the front";
        CDlgHelp& window = *help->GetDialog();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays up under it";
        shownFirst = QString::fromStdWString(window.GetHistory().Current());

        // The main window is still blocked: a click there reaches nothing.
        EXPECT_TRUE(frameInput.blocked);
        QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {},
                          QPoint(frame->width() / 2, frame->height() / 2));
        EXPECT_EQ(frameInput.presses, 0);

        // Back to the dialog, then a click in the help window as a user makes it: the
        // window manager activates the window clicked, and the click follows a link.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QPoint link;
        QString href;
        ASSERT_TRUE(helptest::FindHelpLink(window, link, href)) << shownFirst.toStdString();
        window.windowHandle()->requestActivate();
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, link);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }));
        EXPECT_TRUE(QString::fromStdWString(window.GetHistory().Current()).startsWith(href))
            << "the link opened " << href.toStdString();
        // Back returns to the page F1 opened: Alt+Left where the click left the focus, the page.
        ASSERT_EQ(QApplication::focusWidget(), window.GetBrowser());
        QTest::keyClick(window.GetBrowser(), Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(QString::fromStdWString(window.GetHistory().Current()), shownFirst);
        if (const char* shots = std::getenv("LV_SHOTS"))
            window.grab().save(QString::fromUtf8(shots) + "/help-beside-preferences.png");

        // A second request while the dialog has the focus brings the help to the front again.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ShowHelpTopic(0x20000 + 285);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }));
        EXPECT_EQ(window.GetHistory().Current(), L"about:HELP_TIME_PLANNER");
    });
    EXPECT_FALSE(shownFirst.isEmpty());
    ASSERT_NE(help->GetDialog(), nullptr);
    EXPECT_TRUE(help->GetDialog()->isVisible()) << "the help stays when the dialog closes";
    EXPECT_FALSE(frameInput.blocked) << "the closed dialog no longer blocks the main window";
    frame->removeEventFilter(&frameInput);
}
