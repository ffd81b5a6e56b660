#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "platform/qt/Application.h"
#include "shell/help/CDlgHelp.h"
#include "shell/help/MarkdownConverter.h"
#include "shell/help/CHelpSystem.h"
#include "shell/help/HelpContentProvider.h"
#include "shell/help/HelpPageTestUtil.h"
#include "support/KeyEvents.h"
#include "support/TestSupport.h"

namespace {

struct HelpFixture : ::testing::Test {
    std::shared_ptr<RegistryStore> store = std::make_shared<RegistryStore>();
    std::vector<std::wstring> opened;

    void SetUp() override { SetActiveProfileStore(store); }
    void TearDown() override { SetActiveProfileStore(nullptr); }
};

// Three pages in a row, each linking to the next, so that Back and Forward have two steps.
struct KeysFixture : HelpFixture {
    ApplicationFilters filters; // as the program's setup installs them
    HelpContentProvider provider{L"HELP_KEYS_ONE"};
    QPointer<CDlgHelp> dialog;

    void SetUp() override
    {
        HelpFixture::SetUp();
        provider.SetContent(L"HELP_KEYS_ONE", L"# One\n\nOn to [page two](about:HELP_KEYS_TWO).\n");
        provider.SetContent(L"HELP_KEYS_TWO", L"# Two\n\nOn to [page three](about:HELP_KEYS_THREE).\n");
        provider.SetContent(L"HELP_KEYS_THREE", L"# Three\n\nThe end.\n");
        dialog = new CDlgHelp(provider, nullptr);
        dialog->Present();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        ASSERT_EQ(Current(), L"about:HELP_KEYS_ONE");
    }
    void TearDown() override
    {
        delete dialog.data();
        HelpFixture::TearDown();
    }
    std::wstring Current() const { return dialog->GetHistory().Current(); }
    QPushButton* Button(const QString& text) const
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
    // How many of the editor and its Convert, Example and Sync buttons are on screen: all
    // four or none.
    int EditorControlsShown() const
    {
        int shown = 0;
        for (QWidget* widget :
             {static_cast<QWidget*>(dialog->GetEditor()), static_cast<QWidget*>(Button("Co&nvert")),
              static_cast<QWidget*>(Button("&Example")), static_cast<QWidget*>(Button("&Sync"))})
            shown += widget && widget->isVisible() ? 1 : 0;
        return shown;
    }
    // A user's click at a point of the widget, through the window; the focus follows it.
    void Click(QWidget* widget, QPoint at) const
    {
        // Laid out first, as the window on screen is once a control shows.
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, widget->mapTo(dialog.data(), at));
    }
    // Keys go where a user's keys go: to the widget with the focus.
    static void CtrlSpace()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::ControlModifier);
    }
    static void OtherKey() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_X); }
    // A first press, as a user's key click.
    static void Press(QWidget* widget, Qt::Key key)
    {
        ASSERT_NE(widget, nullptr);
        QTest::keyClick(widget, key, Qt::AltModifier);
    }
    // The key held down: the first press, two presses the keyboard repeats, the release.
    static void Hold(QWidget* widget, Qt::Key key)
    {
        ASSERT_NE(widget, nullptr);
        QTest::keyPress(widget, key, Qt::AltModifier);
        for (int i = 0; i < 2; ++i)
            QTest::simulateEvent(widget, true, key, Qt::AltModifier, QString(), true);
        QTest::keyRelease(widget, key, Qt::AltModifier);
    }
};

} // namespace

using HelpWindow = HelpFixture;
using HelpKeys = KeysFixture;

// A link opened from inside the page leaves the focus in the page, which has keys of its own
// for Alt+Left and Alt+Right; the window's Back and Forward win there.
TEST_F(HelpKeys, AltArrowsStepInThePageAfterALink)
{
    // A click on the link, through the window as a user's click comes.
    QPoint at;
    QString href;
    ASSERT_TRUE(helptest::FindHelpLink(*dialog, at, href));
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_EQ(Current(), L"about:HELP_KEYS_TWO");
    QWidget* page = QApplication::focusWidget();
    ASSERT_EQ(page, dialog->GetBrowser()) << "the click put the focus in the page";
    Press(page, Qt::Key_Left);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_ONE");
    Press(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_TWO");

    // Tab to the page's link, Return to follow it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog->GetBrowser()) << "Tab stays on the page's link";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(Current(), L"about:HELP_KEYS_THREE");
    page = QApplication::focusWidget();
    ASSERT_EQ(page, dialog->GetBrowser());
    Press(page, Qt::Key_Left);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_TWO");
    Press(page, Qt::Key_Right);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_THREE");

    // Held down, a key steps once.
    Hold(page, Qt::Key_Left);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_TWO");
    Press(page, Qt::Key_Left);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_ONE");
    Hold(page, Qt::Key_Right);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_TWO");
    EXPECT_EQ(QApplication::focusWidget(), page) << "the focus stays in the page";
    if (const char* shots = std::getenv("LV_SHOTS"))
        dialog->grab().save(QString::fromUtf8(shots) + "/help-keys.png");
}

// The keys step wherever else the focus is (the window, a button, the page author's editor),
// and the mouse's side buttons step when released over the page.
TEST_F(HelpKeys, BackAndForwardFromTheWindowButtonsEditorAndMouse)
{
    dialog->ShowTopic(L"HELP_KEYS_TWO");
    dialog->ShowTopic(L"HELP_KEYS_THREE");
    Press(dialog, Qt::Key_Left);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_TWO");
    Press(dialog, Qt::Key_Right);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_THREE");

    // On a button an arrow key would move the focus.
    QPushButton* contents = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("C&ontents"))
            contents = button;
    ASSERT_NE(contents, nullptr);
    contents->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), contents);
    Press(contents, Qt::Key_Left);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_TWO");
    EXPECT_EQ(QApplication::focusWidget(), contents);
    Hold(contents, Qt::Key_Right);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_THREE");

    dialog->ShowEditor(true);
    dialog->GetEditor()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dialog->GetEditor());
    Press(dialog->GetEditor(), Qt::Key_Left);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_TWO");
    Press(dialog->GetEditor(), Qt::Key_Right);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_THREE");
    dialog->ShowEditor(false);

    QWidget* viewport = dialog->GetBrowser()->viewport();
    QTest::mousePress(viewport, Qt::BackButton);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_THREE") << "a press alone does not step";
    QTest::mouseRelease(viewport, Qt::BackButton);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_TWO");
    QTest::mouseClick(viewport, Qt::BackButton);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_ONE");
    QTest::mouseClick(viewport, Qt::ForwardButton);
    EXPECT_EQ(Current(), L"about:HELP_KEYS_TWO");
}

// Ctrl+Space twice shows or hides the editor and its buttons wherever the focus is: in the
// page, which would scroll on it, in the editor, on a button. Any key between disarms.
TEST_F(HelpKeys, CtrlSpaceTwiceTogglesTheEditorWhereverTheFocusIs)
{
    std::wstring lines;
    for (int i = 0; i < 200; ++i)
        lines += L"Line " + std::to_wstring(i) + L".\n\n";
    provider.SetContent(L"HELP_KEYS_LONG", L"# Long\n\n" + lines);
    dialog->ShowTopic(L"HELP_KEYS_LONG");
    QScrollBar* scroll = dialog->GetBrowser()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the page can scroll";
    // From the focus as it is: a key between the two presses disarms; two in a row toggle.
    const auto check = [&](const char* where, int before) {
        SCOPED_TRACE(where);
        ASSERT_EQ(EditorControlsShown(), before);
        CtrlSpace();
        OtherKey();
        CtrlSpace();
        EXPECT_EQ(EditorControlsShown(), before) << "a key between the two disarms";
        OtherKey();
        CtrlSpace();
        EXPECT_EQ(EditorControlsShown(), before) << "the first press only arms";
        CtrlSpace();
        EXPECT_EQ(EditorControlsShown(), 4 - before);
        EXPECT_EQ(dialog->IsEditorShown(), before == 0);
    };

    QWidget* viewport = dialog->GetBrowser()->viewport();
    Click(viewport, viewport->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), dialog->GetBrowser()) << "the click put the focus in the page";
    check("in the page", 0);
    EXPECT_EQ(scroll->value(), 0) << "Ctrl+Space never scrolls the page";
    if (const char* shots = std::getenv("LV_SHOTS")) {
        QCoreApplication::sendPostedEvents();
        dialog->grab().save(QString::fromUtf8(shots) + "/help-editor.png");
    }

    Click(dialog->GetEditor()->viewport(), dialog->GetEditor()->viewport()->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), dialog->GetEditor());
    check("in the editor", 4);

    QPushButton* contents = Button("C&ontents");
    ASSERT_NE(contents, nullptr);
    Click(contents, contents->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), contents);
    check("on a button", 0);
    CtrlSpace();
    CtrlSpace();
    EXPECT_EQ(EditorControlsShown(), 0) << "twice more hides it";
}

// A key held down reaches the window as release/press pairs, each press stamped with the
// time of its release, and often not flagged as a repeat: it acts once all the same. A
// press at a later time is a new press.
TEST_F(HelpKeys, AHeldKeyActsOnceByItsTimes)
{
    dialog->ShowTopic(L"HELP_KEYS_TWO");
    dialog->ShowTopic(L"HELP_KEYS_THREE");
    QWidget* viewport = dialog->GetBrowser()->viewport();
    Click(viewport, viewport->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), dialog->GetBrowser());
    const auto state = [&] { return Current() + (dialog->IsEditorShown() ? L" editor" : L""); };
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::wstring held;  // after the key held down
        std::wstring again; // after one more press
    };
    const Row rows[] = {
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, L"about:HELP_KEYS_TWO", L"about:HELP_KEYS_ONE"},
        {"Alt+Right", Qt::Key_Right, Qt::AltModifier, L"about:HELP_KEYS_TWO", L"about:HELP_KEYS_THREE"},
        // Held, the first press of the two only arms.
        {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, L"about:HELP_KEYS_THREE",
         L"about:HELP_KEYS_THREE editor"},
    };
    quint64 time = 100000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lvtest::SendKey(QEvent::KeyPress, row.key, row.modifiers, time);
        EXPECT_EQ(state(), row.held);
        // The keyboard repeats after a delay, then every 33 ms.
        for (int i = 0; i < 20 && state() == row.held; ++i) {
            time += i == 0 ? 600 : 33;
            lvtest::SendKey(QEvent::KeyRelease, row.key, row.modifiers, time);
            lvtest::SendKey(QEvent::KeyPress, row.key, row.modifiers, time);
            EXPECT_EQ(state(), row.held) << "after repeat " << i + 1;
        }
        lvtest::SendKey(QEvent::KeyRelease, row.key, row.modifiers, time += 20);
        time += 400;
        lvtest::SendKey(QEvent::KeyPress, row.key, row.modifiers, time);
        lvtest::SendKey(QEvent::KeyRelease, row.key, row.modifiers, time += 90);
        EXPECT_EQ(state(), row.again) << "a press at a later time is a new one";
        time += 400;
    }
}

TEST_F(HelpWindow, TopicsHistoryAndLinks)
{
    HelpContentProvider provider(L"HELP__CONTENTS");
    auto* dialog = new CDlgHelp(provider, nullptr);
    QPointer<CDlgHelp> alive(dialog);
    dialog->SetExternalOpener([this](const std::wstring& url) {
        opened.push_back(url);
        return true;
    });
    dialog->Present();
    EXPECT_EQ(dialog->GetHistory().Current(), L"about:HELP__CONTENTS")
        << "a new window opens on the contents";
    EXPECT_NE(dialog->GetBrowser()->toPlainText().indexOf(QStringLiteral("Lomvarendo Help")), -1);

    EXPECT_TRUE(dialog->OpenLink(L"about:HELP_TUTORIAL#Draw-a-route", true));
    EXPECT_EQ(dialog->GetHistory().Current(), L"about:HELP_TUTORIAL#Draw-a-route");
    // A jump within the page only scrolls, and is recorded with the page's topic.
    EXPECT_FALSE(dialog->OpenLink(L"about:#Save", true));
    EXPECT_EQ(dialog->GetHistory().Current(), L"about:HELP_TUTORIAL#Save");
    // An unknown topic keeps the page.
    EXPECT_FALSE(dialog->OpenLink(L"about:HELP_NOTHING", true));
    EXPECT_EQ(dialog->GetHistory().Current(), L"about:HELP_TUTORIAL#Save");

    // Only web and mail links leave; local files and programs never do.
    EXPECT_TRUE(dialog->OpenLink(L"https://example.org/x", true));
    EXPECT_FALSE(dialog->OpenLink(L"file:///etc/passwd", true));
    EXPECT_FALSE(dialog->OpenLink(L"/usr/bin/xterm", true));
    EXPECT_EQ(opened, std::vector<std::wstring>{L"https://example.org/x"});
    EXPECT_EQ(dialog->GetHistory().Current(), L"about:HELP_TUTORIAL#Save") << "the page stays";

    // Back and Forward by button and by the mouse's side buttons.
    dialog->OnBack();
    EXPECT_EQ(dialog->GetHistory().Current(), L"about:HELP_TUTORIAL#Draw-a-route");
    QTest::mouseClick(dialog->GetBrowser()->viewport(), Qt::BackButton);
    EXPECT_EQ(dialog->GetHistory().Current(), L"about:HELP__CONTENTS");
    QTest::mouseClick(dialog->GetBrowser()->viewport(), Qt::ForwardButton);
    EXPECT_EQ(dialog->GetHistory().Current(), L"about:HELP_TUTORIAL#Draw-a-route");

    // A link clicked in the page: relative anchors resolve against "about:".
    emit dialog->GetBrowser()->anchorClicked(QUrl(QStringLiteral("about:HELP_ELEVATION_TUTORIAL#Sources")));
    EXPECT_EQ(dialog->GetHistory().Current(), L"about:HELP_ELEVATION_TUTORIAL#Sources");
    if (const char* shots = std::getenv("LV_SHOTS"))
        dialog->grab().save(QString::fromUtf8(shots) + "/help-window.png");
    delete dialog;
    EXPECT_EQ(store->GetInt(L"Appearance\\DlgHelp", L"Heigth", 0) > 0, true) << "the size is kept, spelt so";
}

// Without an opener of its own the window hands web links to the desktop's (xdg-open on a
// desktop); file links never get there. A browser's setSource slot stands in for the
// desktop's handlers, which the offscreen platform lacks.
// Every page is built into the program's template with its style sheet; Esc closes the
// window wherever the focus is.
TEST_F(HelpWindow, PagesCarryTheStyleAndEscCloses)
{
    MarkdownConverter converter;
    UseHelpPageResources(converter);
    std::string page;
    ASSERT_TRUE(converter.BuildPage(page, "# Title\n\n[toc]\n\n## Part\n\n|a|b|\n|-|-|\n|1|2|\n"));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\r\n", 0), 0u);
    for (const char* piece : {".toc_frame", ".toc_title", "font-size: 14px", "sans-serif", "nth-child(even)",
                              "class=\"toc_frame\"", "<table>"})
        EXPECT_NE(page.find(piece), std::string::npos) << piece;
    EXPECT_LT(page.find(".toc_frame"), page.find("</style>"));

    HelpContentProvider provider(L"HELP__CONTENTS");
    auto* dialog = new CDlgHelp(provider, nullptr);
    QPointer<CDlgHelp> alive(dialog);
    dialog->Present();
    ASSERT_TRUE(dialog->isVisible());
    dialog->GetBrowser()->setFocus();
    QTest::keyClick(dialog->GetBrowser(), Qt::Key_Escape);
    EXPECT_FALSE(alive && alive->isVisible());
    delete alive.data();
}

TEST_F(HelpWindow, WebLinksGoToTheDesktopOpener)
{
    QTextBrowser web, file;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "setSource");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &file, "setSource");
    HelpContentProvider provider(L"HELP__CONTENTS");
    auto dialog = std::make_unique<CDlgHelp>(provider, nullptr);
    EXPECT_TRUE(dialog->OpenLink(L"https://example.org/x", true));
    EXPECT_FALSE(dialog->OpenLink(L"file:///etc/passwd", true));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(web.source(), QUrl(QStringLiteral("https://example.org/x")));
    EXPECT_TRUE(file.source().isEmpty());
}

TEST_F(HelpWindow, EditorBehindCtrlSpaceTwice)
{
    HelpContentProvider provider(L"HELP__CONTENTS");
    CDlgHelp dialog(provider, nullptr);
    dialog.Present();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.ShowTopic(L"HELP_TUTORIAL");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(dialog.IsEditorShown());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(dialog.IsEditorShown());
    EXPECT_TRUE(dialog.GetEditor()->toPlainText().startsWith(QStringLiteral("# Tutorial")));
    dialog.GetEditor()->setPlainText(QStringLiteral("# Draft\n\ntext"));
    dialog.OnConvert();
    EXPECT_NE(dialog.GetPageHtml().find("<h1 id=\"Draft\">Draft</h1>"), std::string::npos);
    EXPECT_EQ(dialog.GetHistory().Current(), L"") << "a draft is no page of the history";
}

TEST_F(HelpWindow, SystemShowsContextsAndStartsAgainAfterClosing)
{
    CHelpSystem help(L"HELP__CONTENTS");
    EXPECT_TRUE(help.ShowContextHelp(CHelpSystem::kContext, 0x2011D));
    ASSERT_TRUE(QTest::qWaitFor([&] { return help.GetDialog() && help.GetDialog()->isVisible(); }, 2000));
    EXPECT_EQ(help.GetDialog()->GetHistory().Current(), L"about:HELP_TIME_PLANNER");
    // An unknown context gives the contents.
    help.ShowContextHelp(CHelpSystem::kContext, 0x2FFFF);
    QTest::qWait(20);
    EXPECT_EQ(help.GetDialog()->GetHistory().Current(), L"about:HELP__CONTENTS");
    // A registered page is re-rendered when it is the one on display.
    help.SetTopicContent(L"help_menu_functions", L"# Menu one");
    help.ShowTopic(L"HELP_MENU_FUNCTIONS");
    QTest::qWait(20);
    help.SetTopicContent(L"HELP_MENU_FUNCTIONS", L"# Menu two");
    QTest::qWait(20);
    EXPECT_NE(help.GetDialog()->GetPageHtml().find("Menu two"), std::string::npos);

    QPointer<CDlgHelp> first = help.GetDialog();
    first->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 2000)) << "closing ends the window";
    help.ShowDefaultTopic();
    ASSERT_TRUE(QTest::qWaitFor([&] { return help.GetDialog() != nullptr; }, 2000))
        << "and asking starts anew";
}
