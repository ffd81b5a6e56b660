/*
 * Drives a real demo window and checks what comes out of it: routed command ids, menu captions,
 * the text dump and the status panes. A fixture builds the window with the default shortcuts and
 * records each id the callback gets. The tests then press keys, attach a temporary view target to
 * the router, or build further windows from their own shortcut bytes. They need a running
 * QApplication and a desktop that lets the window become active.
 */
#include <span>
#include <sstream>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "DemoWindow.h"
#include "platform/qt/QtKeys.h"
#include "resources/Accelerators.h"

namespace {

// `routed` is declared before `window`, so it exists before the callback can write to it and is
// destroyed after the window.
struct Demo : ::testing::Test {
    std::vector<unsigned> routed;
    uidemo::DemoWindow window{{}, [this](unsigned id) { routed.push_back(id); }};

    void SetUp() override
    {
        window.show();
        // A widget gets the keyboard focus only in an active window, so a test stops here if
        // activation fails.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST_F(Demo, EachDefaultShortcutRoutesItsId)
{
    std::span<const ACCEL> table;
    ASSERT_TRUE(FindAcceleratorTable(kMainAcceleratorTable, table));
    // A widget without text: the central text field keeps the keys it edits with.
    auto* focus = new QWidget(&window);
    focus->setFocusPolicy(Qt::StrongFocus);
    focus->show();
    focus->setFocus();
    for (const ACCEL& a : table) {
        SCOPED_TRACE(a.cmd);
        // VK -> Qt -> VK gives the binding back.
        QKeyCombination combo = KeyCombinationFromAccel(a);
        ASSERT_NE(combo.key(), Qt::Key_unknown);
        EXPECT_EQ(VirtualKeyFromQt(combo.key(), combo.keyboardModifiers()), a.key);
        // The mask leaves out FVIRTKEY and FNOINVERT, which describe the table entry and not a key
        // held down.
        EXPECT_EQ(AccelModifiersFromQt(combo.keyboardModifiers()), a.fVirt & (FSHIFT | FCONTROL | FALT));
        // Cleared for each binding, so the comparison also fails when one key press routes its
        // command twice.
        routed.clear();
        QTest::keyClick(focus, combo.key(), combo.keyboardModifiers());
        EXPECT_EQ(routed, std::vector<unsigned>{a.cmd});
    }
}

TEST_F(Demo, MenuShowsKeyTextsAndDumps)
{
    EXPECT_EQ(window.GetActions().FindAction(57634)->text(), "&Copy\tCtrl+C;Ctrl+Ins");
    std::ostringstream out;
    window.DumpMenu(out);
    std::string dump = out.str();
    // A submenu's row has the id -1 and no name, hence the tab right before the line end.
    EXPECT_NE(dump.find("1\t-1\t&File\tFile\t\n"), std::string::npos) << dump.substr(0, 200);
    EXPECT_NE(
        dump.find(
            "3\t33000\t&0 Convert to Route\tProject - Convert - 0 Convert to Route\tConvert to Route\n"),
        std::string::npos);
    EXPECT_NE(dump.find("2\t57634\t&Copy\\tCtrl+C;Ctrl+Ins\tEdit - Copy\tCopy\n"), std::string::npos);
}

TEST_F(Demo, StatusPanesFollowTheirUpdateHandlers)
{
    StatusPanes& panes = window.GetPanes();
    EXPECT_EQ(panes.GetPaneText(35002), L"1:50 000 (100%)");
    CommandTarget view;
    bool locked = false;
    view.OnUpdate(35004, [&](CCmdUI& ui) { ui.Enable(locked); });
    view.OnUpdate(35002, [](CCmdUI& ui) { ui.SetText(L"1:50 000 (50%)"); });
    window.GetRouter().SetTarget(CommandRouter::Slot::View, &view);
    // The handlers take effect only when Update asks the router, not when they are registered.
    panes.Update(window.GetRouter());
    EXPECT_EQ(panes.GetPaneText(35004), L"") << "a disabled pane is blank";
    EXPECT_EQ(panes.GetPaneText(35002), L"1:50 000 (50%)");
    // The handler only enables the pane and sets no text, so the caption seen next shows that
    // blanking did not lose it.
    locked = true;
    panes.Update(window.GetRouter());
    EXPECT_EQ(panes.GetPaneText(35004), L" MAP LOCKED");
    EXPECT_EQ(panes.Pane(35001)->toolTip(), "Current position");
    // The routing pane shows an icon, which an update keeps.
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    panes.SetPaneIcon(35005, QIcon(icon));
    panes.Update(window.GetRouter());
    EXPECT_FALSE(panes.Pane(35005)->pixmap().isNull());
    panes.SetPaneWidth(35005, 40);
    EXPECT_EQ(panes.Pane(35005)->minimumWidth(), 40);
    // `view` is local while the router lives on in the fixture, so it is detached before it goes
    // out of scope.
    window.GetRouter().SetTarget(CommandRouter::Slot::View, nullptr);
}

TEST_F(Demo, ShortcutSetFromBytes)
{
    ShortcutTable one;
    one.Add(ACCEL{FVIRTKEY | FNOINVERT | FALT, 'F', 33100});
    std::string bytes;
    ASSERT_TRUE(one.Save(bytes));
    uidemo::DemoWindow custom(bytes, [this](unsigned id) { routed.push_back(id); });
    EXPECT_TRUE(custom.ShortcutsLoaded());
    EXPECT_EQ(custom.GetActions().FindAction(33100)->text(), "Geo &Calculator...\tAlt+F");
    // Copy has lost its key text: a given set replaces the defaults and does not add to them.
    EXPECT_EQ(custom.GetActions().FindAction(57634)->text(), "&Copy");
    // An unreadable set still gives a window, with the failure shown by the flag; the null
    // callback is allowed.
    uidemo::DemoWindow broken("\x02", nullptr);
    EXPECT_FALSE(broken.ShortcutsLoaded());
}
