/*
 * Pins how a command id finds its handler and how its menu or button state is worked out. Targets
 * hold handlers for single ids and ranges, and the router asks them slot by slot: view, document,
 * frame, application, with an optional direct target ahead of them. Execute consults the update
 * state first, so a disabled command neither runs nor reaches the observer. Handlers capture
 * locals of the test by reference, which lets a test change a state between two calls.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/CommandRouter.h"

TEST(CommandRouter, FirstTargetInOrderTakesTheCommand)
{
    CommandRouter router;
    CommandTarget view, doc, frame, app;
    std::vector<int> ran;
    view.OnCommand(1, [&](unsigned) { ran.push_back(10); });
    doc.OnCommand(1, [&](unsigned) { ran.push_back(20); });
    doc.OnCommandRange(100, 105, [&](unsigned id) { ran.push_back(static_cast<int>(id)); });
    frame.OnCommand(2, [&](unsigned) { ran.push_back(30); });
    app.OnCommand(2, [&](unsigned) { ran.push_back(40); });
    // The slots are filled from last to first on purpose: the order of asking must come from the
    // slot, not from the order of the SetTarget calls.
    router.SetTarget(CommandRouter::Slot::Application, &app);
    router.SetTarget(CommandRouter::Slot::Frame, &frame);
    router.SetTarget(CommandRouter::Slot::Document, &doc);
    router.SetTarget(CommandRouter::Slot::View, &view);

    EXPECT_TRUE(router.Execute(1));
    EXPECT_TRUE(router.Execute(2));
    EXPECT_TRUE(router.Execute(103));
    EXPECT_FALSE(router.Execute(106));
    // Id 1 stops at the view (10) and never reaches the document's 20; id 2 passes both and stops
    // at the frame (30); 103 lies in the document's range 100 to 105. 106 is just past that range
    // and adds nothing.
    EXPECT_EQ(ran, (std::vector<int>{10, 30, 103}));

    // Without a view the document gets it.
    router.SetTarget(CommandRouter::Slot::View, nullptr);
    ran.clear();
    router.Execute(1);
    EXPECT_EQ(ran, (std::vector<int>{20}));
}

// The map view is asked first for its ids whatever has the focus; ids it leaves, such as
// the document's map import, still reach the document.
TEST(CommandRouter, DirectTargetComesFirstAndPassesOnWhatItLeaves)
{
    CommandRouter router;
    CommandTarget map, list, doc;
    std::vector<int> ran;
    map.OnCommand(1, [&](unsigned) { ran.push_back(10); });
    list.OnCommand(1, [&](unsigned) { ran.push_back(20); });
    doc.OnCommand(2, [&](unsigned) { ran.push_back(30); });
    doc.OnUpdate(2, [](CCmdUI& ui) { ui.Enable(true); });
    router.SetTarget(CommandRouter::Slot::View, &list);
    router.SetTarget(CommandRouter::Slot::Document, &doc);
    // The predicate only says which ids the map is asked about first. It accepts 2 as well, for
    // which the map has no handler, so that id has to go on to the document.
    router.SetDirectTarget([](unsigned id) { return id <= 2; }, &map);

    EXPECT_TRUE(router.IsEnabled(2));
    EXPECT_TRUE(router.Execute(1));
    EXPECT_TRUE(router.Execute(2));
    EXPECT_EQ(ran, (std::vector<int>{10, 30}));

    // With the map view focused it is not asked twice.
    router.SetTarget(CommandRouter::Slot::View, &map);
    ran.clear();
    EXPECT_TRUE(router.Execute(1));
    EXPECT_EQ(ran, (std::vector<int>{10}));
}

TEST(CommandRouter, UpdateStatesAndDisabledCommands)
{
    CommandRouter router;
    CommandTarget doc, frame;
    int runs = 0;
    bool canUndo = false;
    doc.OnCommand(57643, [&](unsigned) { ++runs; });
    // The handler reads canUndo at each call, so changing the variable below is enough to enable
    // the command; nothing is registered again.
    doc.OnUpdate(57643, [&](CCmdUI& ui) { ui.Enable(canUndo); });
    doc.OnCommandRange(33202, 33207, [](unsigned) {});
    doc.OnCommand(33208, [](unsigned) {});
    doc.OnUpdateRange(33202, 33207, [](CCmdUI& ui) {
        ui.SetRadio(ui.GetID() == 33204);
        ui.SetText(L"Profile");
    });
    frame.OnUpdate(35001, [](CCmdUI& ui) { ui.SetCheck(2); });
    router.SetTarget(CommandRouter::Slot::Document, &doc);
    router.SetTarget(CommandRouter::Slot::Frame, &frame);

    EXPECT_FALSE(router.Execute(57643));
    EXPECT_EQ(runs, 0);
    canUndo = true;
    EXPECT_TRUE(router.Execute(57643));
    EXPECT_EQ(runs, 1);

    CCmdUI radio(33204), other(33205);
    router.Update(radio);
    router.Update(other);
    EXPECT_EQ(radio.GetRadio(), true);
    EXPECT_EQ(other.GetRadio(), false);
    EXPECT_EQ(radio.GetText(), L"Profile");
    // The range handler set radio and text but never called Enable, so the enabled state has no
    // value, which is different from false.
    EXPECT_FALSE(radio.GetEnabled().has_value()) << "untouched parts stay unset";

    CCmdUI check(35001);
    EXPECT_TRUE(router.Update(check));
    EXPECT_EQ(check.GetCheck(), 2);
    // Update succeeds for this id, yet with no command handler there is nothing to run, so it
    // counts as disabled.
    EXPECT_FALSE(router.IsEnabled(35001)) << "an update handler alone runs nothing";

    // Handled without an update handler: enabled; handled by nobody: greyed.
    CCmdUI plain(33208), unknown(4242);
    EXPECT_TRUE(router.Update(plain));
    EXPECT_EQ(plain.GetEnabled(), true);
    EXPECT_FALSE(router.Update(unknown));
    EXPECT_EQ(unknown.GetEnabled(), false);
}

TEST(CommandRouter, ObserverSeesRoutedIds)
{
    CommandRouter router;
    CommandTarget app;
    // The range covers both ids used below, so 7 is missing from the observer's list only because
    // its update handler disables it.
    app.OnCommandRange(0, 65535, [](unsigned) {});
    app.OnUpdate(7, [](CCmdUI& ui) { ui.Enable(false); });
    router.SetTarget(CommandRouter::Slot::Application, &app);
    std::vector<unsigned> seen;
    router.SetExecuteObserver([&](unsigned id) { seen.push_back(id); });
    router.Execute(5);
    router.Execute(7);
    EXPECT_EQ(seen, (std::vector<unsigned>{5}));
}

// A second handler of the same single id would never run: debug builds stop at it. Ranges
// that cover an id registered alone stay allowed.
TEST(CommandRouterDeathTest, SameIdTwiceOnOneTargetStopsDebugBuilds)
{
    CommandTarget target;
    target.OnCommand(7, [](unsigned) {});
    target.OnUpdate(7, [](CCmdUI&) {});
    // None of these three registrations may stop: command and update handlers for 7 are kept
    // apart, and a range over 7 is no duplicate of the single id.
    target.OnCommandRange(1, 10, [](unsigned) {});
    // The text is matched against what the failed assertion prints, so renaming HasSingle breaks
    // this test. With NDEBUG the statement simply runs and no death is expected.
    EXPECT_DEBUG_DEATH(target.OnCommand(7, [](unsigned) {}), "HasSingle");
    EXPECT_DEBUG_DEATH(target.OnUpdate(7, [](CCmdUI&) {}), "HasSingle");
}
