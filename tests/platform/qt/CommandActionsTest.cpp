/*
 * Drives a real main window with simulated keys and checks which command IDs come out. A key
 * passes the pre-translate hook, then the accelerator table, unless a focused text field edits
 * with it, and the router carries the command to its targets. State flows the other way: update
 * handlers set enabled, checked and text, which the menu actions take over when the event loop
 * goes idle.
 */
#include <memory>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/qt/CommandActions.h"
#include "platform/qt/MainWindowKeys.h"
#include "platform/qt/QtKeys.h"

namespace {

// Lets the event loop block once, which is when the command state is polled.
void RunIdle()
{
    QEventLoop loop;
    // The timer ends the loop; without it exec would not return.
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// FVIRTKEY makes the key field a virtual key code, so 'O' in the table means the O key and not the
// character.
constexpr uint8_t V = FVIRTKEY | FNOINVERT;

// File (Open, Geo Calculator) and Options (profiles, hide segments, tracker, undo); the
// accelerators in table order, Ctrl+O twice to show that the first wins.
MenuPtr SmallMenu()
{
    auto file = CMenu::Create();
    file->AppendMenu(MF_STRING, 57601, L"&Open...\tCtrl+O");
    file->AppendMenu(MF_STRING, 33100, L"Geo &Calculator...");
    auto options = CMenu::Create();
    // Six consecutive IDs, 33202 to 33207, so that one range handler can treat them as a radio
    // group.
    for (unsigned id = 33202; id <= 33207; ++id)
        options->AppendMenu(MF_STRING, id, L"Profile");
    options->AppendMenu(MF_STRING, 33201, L"&Hide Track Segments");
    options->AppendMenu(MF_STRING, 33504, L"&Hide Tracker");
    options->AppendMenu(MF_STRING, 57643, L"&Undo");
    options->AppendMenu(MF_STRING, 57634, L"&Copy\tCtrl+C;Ctrl+Ins");
    auto menu = CMenu::Create();
    menu->AppendPopup(file, L"&File");
    menu->AppendPopup(options, L"&Options");
    return menu;
}

// Sets up a fresh window, router and key handling for each test. The IDs that reach the
// application target gather in routed, so an empty list means that no command ran. The actions are
// declared after the router they were built with, so they are destroyed before it.
struct MainWindowFixture : ::testing::Test {
    QMainWindow window;
    CommandRouter router;
    CommandTarget app;
    std::unique_ptr<CommandActions> actions;
    MainWindowKeys* keys = nullptr;
    QWidget* view = nullptr; // takes the focus but no text
    QLineEdit* edit = nullptr;
    std::vector<unsigned> routed;
    // A test that adds a row builds a new AcceleratorTable from this list and sets it again.
    std::vector<ACCEL> table = {
        {V | FCONTROL, 'O', 57601},       {V | FCONTROL, 'O', 1}, {V | FCONTROL, 'C', 57634},
        {V | FCONTROL, VK_INSERT, 57634}, {V, VK_INSERT, 32900},  {V, VK_DELETE, 32901},
        {V | FCONTROL, VK_ADD, 33334},    {V | FALT, '3', 33503}, {V, VK_HOME, 33339},
    };

    void SetUp() override
    {
        // The application takes any ID from 1 to 65535, so a command is missing from routed only
        // if something ahead of it stopped the key or the command.
        app.OnCommandRange(1, 65535, [this](unsigned id) { routed.push_back(id); });
        router.SetTarget(CommandRouter::Slot::Application, &app);
        actions = std::make_unique<CommandActions>(router);
        actions->FillMenuBar(window.menuBar(), *SmallMenu());
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        view = new QWidget(central);
        view->setFocusPolicy(Qt::StrongFocus);
        view->setMinimumHeight(100);
        edit = new QLineEdit(central);
        layout->addWidget(view);
        layout->addWidget(edit);
        window.setCentralWidget(central);
        keys = new MainWindowKeys(&window, router);
        keys->SetAcceleratorTable(std::make_shared<AcceleratorTable>(table));
        window.resize(600, 400);
        window.show();
        window.activateWindow();
        view->setFocus();
        // Focus and pop-ups need an active window; a failure here keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, AcceleratorsRouteTheFirstMatch)
{
    for (const ACCEL& a : table) {
        if (a.cmd == 1)
            continue; // shadowed by the Ctrl+O before it
        SCOPED_TRACE(a.cmd);
        routed.clear();
        // The key press is derived from the table row itself, so a new row is tested without
        // further code.
        QKeyCombination combo = KeyCombinationFromAccel(a);
        QTest::keyClick(view, combo.key(), combo.keyboardModifiers());
        EXPECT_EQ(routed, std::vector<unsigned>{a.cmd});
    }
    // A key bound to nothing reaches the focus widget.
    routed.clear();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Q);
    EXPECT_TRUE(routed.empty());
    EXPECT_EQ(edit->text(), "q");
}

TEST_F(MainWindow, BindingBeatsTheMenuMnemonic)
{
    // Without a binding Alt+F opens the File menu.
    QTest::keyClick(view, Qt::Key_F, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // The open menu has to go before the second half, which checks that no pop-up is active.
    popup->close();
    table.push_back({V | FALT, 'F', 33100});
    keys->SetAcceleratorTable(std::make_shared<AcceleratorTable>(table));
    QTest::keyClick(view, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(routed, std::vector<unsigned>{33100});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the File menu stayed shut";
}

TEST_F(MainWindow, PreTranslateComesFirst)
{
    // Returning true uses up Delete, so its 32901 does not run. Insert gets false and goes on to
    // the table, which gives 32900.
    keys->SetPreTranslate([](uint16_t vk, uint8_t, bool) { return vk == VK_DELETE; });
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(routed, std::vector<unsigned>{32900});
}

// Enter in a text field is the field's; elsewhere it runs its command.
TEST_F(MainWindow, EnterInATextFieldStaysThere)
{
    table.push_back({V, VK_RETURN, 32902});
    keys->SetAcceleratorTable(std::make_shared<AcceleratorTable>(table));
    int returns = 0;
    edit->setFocus();
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returns; });
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    // The main Enter key and the one on the keypad both count as the field's own.
    EXPECT_EQ(returns, 2);
    EXPECT_TRUE(routed.empty());
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    // The same key now runs its command, because the focus is on a widget that is no text field.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(routed, std::vector<unsigned>{32902});
}

// A text field keeps the keys it edits with, bound or not; the keys it has no use for, and
// every key outside it, run their commands.
TEST_F(MainWindow, TextFieldKeepsItsEditingKeys)
{
    // These rows compete with the field for typing, select all and undo. Home, Delete and Ctrl+C
    // are already bound in the fixture's table, so the empty list further down covers all six
    // keys.
    table.push_back({V, 'Q', 33100});
    table.push_back({V | FCONTROL, 'A', 57642});
    table.push_back({V | FCONTROL, 'Z', 57643});
    keys->SetAcceleratorTable(std::make_shared<AcceleratorTable>(table));
    edit->setFocus();
    edit->setText("abcdef");
    // The keys go to whichever widget holds the focus. setText left the cursor at the end, so
    // position 0 shows that the field handled Home.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "bcdef");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q);
    EXPECT_EQ(edit->text(), "qbcdef");
    // Undo takes back only the typed q; the deletion before it stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "bcdef");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText(), "bcdef");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(routed.empty());
    // Ctrl+O is nothing to a text field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(routed, std::vector<unsigned>{57601});
    routed.clear();
    view->setFocus();
    // Outside the field the same kind of keys reach their commands, and the expected IDs follow
    // the order of this list.
    for (auto [key, mods] : {std::pair{Qt::Key_Home, Qt::NoModifier},
                             {Qt::Key_Delete, Qt::NoModifier},
                             {Qt::Key_Q, Qt::NoModifier},
                             {Qt::Key_A, Qt::ControlModifier}})
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    EXPECT_EQ(routed, (std::vector<unsigned>{33339, 32901, 33100, 57642}));
}

TEST_F(MainWindow, DisabledCommandsDoNotRun)
{
    bool canCopy = false;
    CommandTarget doc;
    // This target has an update handler but no command handler, so an enabled Copy still travels
    // on to the application.
    doc.OnUpdate(57634, [&](CCmdUI& ui) { ui.Enable(canCopy); });
    router.SetTarget(CommandRouter::Slot::Document, &doc);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(routed.empty());
    // Triggering the action directly must be held back too, not just the accelerator.
    actions->Action(57634)->trigger();
    EXPECT_TRUE(routed.empty());
    // The handler reads the flag by reference when the key arrives, so no idle pass is needed
    // before the next click.
    canCopy = true;
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(routed, std::vector<unsigned>{57634});
}

TEST_F(MainWindow, StateReachesTheActionsAtIdle)
{
    CommandTarget doc;
    int profile = 2;
    bool hidden = false;
    // The item whose offset from 33202 equals the profile gets the mark: 2 marks 33204, and 5
    // marks 33207.
    doc.OnUpdateRange(33202, 33207,
                      [&](CCmdUI& ui) { ui.SetRadio(ui.GetID() - 33202u == unsigned(profile)); });
    doc.OnUpdate(33201, [&](CCmdUI& ui) { ui.SetCheck(hidden ? 1 : 0); });
    doc.OnUpdate(33504, [&](CCmdUI& ui) { ui.SetText(hidden ? L"&Show Tracker" : L"&Hide Tracker"); });
    doc.OnUpdate(57643, [](CCmdUI& ui) { ui.Enable(false); });
    router.SetTarget(CommandRouter::Slot::Document, &doc);
    // The actions take over the handlers' state only at idle, so this has to run before the checks
    // and again after the variables change.
    RunIdle();
    EXPECT_TRUE(actions->FindAction(33204)->isChecked());
    EXPECT_FALSE(actions->FindAction(33203)->isChecked());
    EXPECT_FALSE(actions->FindAction(33201)->isChecked());
    EXPECT_FALSE(actions->FindAction(57643)->isEnabled());
    EXPECT_EQ(actions->FindAction(33504)->text(), "&Hide Tracker");
    // Copy has no update handler here, so it keeps its caption, shortcut included.
    EXPECT_EQ(actions->FindAction(57634)->text(), "&Copy\tCtrl+C;Ctrl+Ins");
    profile = 5;
    hidden = true;
    RunIdle();
    EXPECT_TRUE(actions->FindAction(33207)->isChecked());
    EXPECT_FALSE(actions->FindAction(33204)->isChecked());
    EXPECT_TRUE(actions->FindAction(33201)->isChecked());
    EXPECT_EQ(actions->FindAction(33504)->text(), "&Show Tracker");
}
