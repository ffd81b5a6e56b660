/*
 * Runs the document without real windows and checks how it sends updates, asks before closing,
 * runs commands and rebuilds its elevation sources and filters when settings change. The fixture
 * makes a fresh profile store active before a test body runs, and each document is built on the
 * same set of fakes. A test scripts the answers of the fakes first, calls the document, and then
 * reads what they recorded. The logging view and pane write into one shared log, so the order
 * between different receivers can be compared, and a small command that succeeds or fails on
 * demand drives the command path.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/CExView.h"
#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "core/services/IMapImportWindow.h"
#include "formats/FilterFIT.h"
#include "support/DocFakes.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"

namespace {

using lvtest::EventLog;

// Every test runs on a store of its own, with secrets sealed under a key of its own.
class DocTest : public ::testing::Test {
protected:
    // The active store is shared by the whole process, so the one found here is kept and TearDown
    // puts it back. Without that, later tests would go on using this test's store.
    void SetUp() override { m_previous = SetActiveProfileStore(store); }
    void TearDown() override { SetActiveProfileStore(m_previous); }

    // Two documents made in one test share the same fakes, so their boxes and log lines land in
    // the same lists.
    std::unique_ptr<CAppDoc> MakeDoc() { return std::make_unique<CAppDoc>(fakes.Services()); }

    // Has to be declared before config, whose initialiser reads it: members are built in the order
    // of declaration and destroyed in reverse.
    lvtest::TempDir dir;
    lvtest::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();
    // Documents are locals of the test bodies, so they are gone before the fakes they were built
    // on.
    lvtest::DocFakes fakes;

private:
    std::shared_ptr<ProfileStore> m_previous;
};

// A view or a pane that logs what it receives as "NAME CODE".
class LogView : public IAppView {
public:
    // The log is held by reference and has to outlive the view. The visible flag matters to the
    // test of title updates, which needs one shown and one hidden view.
    LogView(EventLog& log, std::string name, bool visible = true)
        : m_log(log), m_name(std::move(name)), m_visible(visible)
    {
    }
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint*) override
    {
        // The code is logged as its number, so a Tracker update to view1 reads "view1 34".
        m_log.push_back(m_name + " " + std::to_string(static_cast<int>(code)));
    }
    bool IsWindowVisible() const override { return m_visible; }

private:
    EventLog& m_log;
    std::string m_name;
    bool m_visible;
};

// The pane counterpart of LogView. It can also refuse to close, and it counts how often it was
// attached.
class LogPane : public CExView {
public:
    LogPane(EventLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint) override
    {
        m_log.push_back(m_name + " " + std::to_string(static_cast<int>(code)));
        // Only a MayClose update has its hint touched, and that one must come with a hint. Other
        // updates in these tests arrive with a null hint. The refusal travels back to the sender
        // through the flag.
        if (code == UpdateCode::MayClose && refuseClose)
            hint->SetFlag(false);
    }
    void OnInitialUpdate() override { ++initialUpdates; }

    bool refuseClose = false;
    int initialUpdates = 0;

private:
    EventLog& m_log;
    std::string m_name;
};

// Adds an element to a list of numbers; fails when told to.
class CmdToy : public Cmd {
public:
    CmdToy(IDocView& view, bool fail) : Cmd(L"Toy Step"), m_view(view), m_fail(fail) {}
    // State and return value always agree, and the document is marked as modified only on success,
    // so a failed command leaves the flag alone.
    bool Do() override
    {
        m_state = m_fail ? kFailed : kDone;
        if (!m_fail)
            m_view.SetModified();
        return !m_fail;
    }
    bool Undo() override
    {
        // Undoing is a change to the document as well, so it marks it as modified just like Do.
        m_state = kUndone;
        m_view.SetModified();
        return true;
    }

private:
    IDocView& m_view;
    bool m_fail;
};

TEST_F(DocTest, BroadcastReachesViewsThenPanesInSetOrderAndSkipsTheSender)
{
    auto doc = MakeDoc();
    EventLog log;
    LogView view1(log, "view1"), view2(log, "view2");
    // The panes are held by pointer so that their addresses stay put while the vector grows; the
    // expected order depends on those addresses.
    auto panes = std::vector<std::unique_ptr<LogPane>>();
    for (const char* name : {"a", "b", "c"})
        panes.push_back(std::make_unique<LogPane>(log, name));
    doc->AddView(&view1);
    doc->AddView(&view2);
    // Added from c to a, so that panes lying in memory in the order a, b, c would reveal a set
    // that kept the order of adding.
    for (auto it = panes.rbegin(); it != panes.rend(); ++it)
        doc->AddObserver(it->get());
    // The set orders panes by address.
    std::vector<LogPane*> byAddress;
    for (auto& pane : panes)
        byAddress.push_back(pane.get());
    std::sort(byAddress.begin(), byAddress.end());
    // Turns a pane back into its letter by its place in the vector, so place 1 gives "b". It is
    // needed because the order by address is known only at run time.
    auto nameOf = [&](LogPane* pane) {
        for (size_t i = 0; i < panes.size(); ++i) {
            if (panes[i].get() == pane)
                return std::string(1, static_cast<char>('a' + i));
        }
        return std::string();
    };

    CUpdateHint hint;
    // The sender is the middle pane by address, so the test sees that the one before it and the
    // one after it are both still reached.
    doc->BroadcastUpdate(byAddress[1], UpdateCode::Tracker, &hint);
    EXPECT_EQ(log,
              (EventLog{"view1 34", "view2 34", nameOf(byAddress[0]) + " 34", nameOf(byAddress[2]) + " 34"}));

    log.clear();
    // A view as the sender is skipped in the same way, and all three panes hear the update.
    doc->BroadcastUpdate(&view2, UpdateCode::Tracker, nullptr);
    EXPECT_EQ(log, (EventLog{"view1 34", nameOf(byAddress[0]) + " 34", nameOf(byAddress[1]) + " 34",
                             nameOf(byAddress[2]) + " 34"}));

    // Commands send with no sender: everybody hears them.
    log.clear();
    doc->Notify(UpdateCode::Changed, nullptr);
    // Two views and three panes make five lines.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(DocTest, ObserverSetKeepsEachPaneOnceAndDetachesSafely)
{
    auto doc = MakeDoc();
    auto other = MakeDoc();
    EventLog log;
    LogPane pane(log, "p");

    doc->AddObserver(&pane);
    doc->AddObserver(&pane);
    // Adding the pane again makes no second entry, as the single log line below shows, but it does
    // run the initial update again.
    EXPECT_EQ(pane.initialUpdates, 2);
    EXPECT_EQ(pane.GetDocument(), doc.get());
    doc->Notify(UpdateCode::Changed, nullptr);
    EXPECT_EQ(log, (EventLog{"p 32"}));

    // Removing from a document that never had it changes nothing there, but detaches it.
    other->RemoveObserver(&pane);
    EXPECT_EQ(pane.GetDocument(), nullptr);
    log.clear();
    doc->Notify(UpdateCode::Changed, nullptr);
    EXPECT_EQ(log, (EventLog{"p 32"}));

    // This document still holds the pane although the pane's own document pointer is already null,
    // so removal has to go by the set and not by that pointer.
    doc->RemoveObserver(&pane);
    log.clear();
    doc->Notify(UpdateCode::Changed, nullptr);
    EXPECT_TRUE(log.empty());

    // A pane destroyed first leaves the set; a document destroyed first detaches its panes.
    {
        // The inner block ends the pane's life while the document goes on. A pane left in the set
        // would be called by the next Notify through a dangling pointer.
        LogPane shortLived(log, "s");
        doc->AddObserver(&shortLived);
    }
    doc->Notify(UpdateCode::Changed, nullptr);
    EXPECT_TRUE(log.empty());
    doc->AddObserver(&pane);
    doc.reset();
    EXPECT_EQ(pane.GetDocument(), nullptr);
}

TEST_F(DocTest, ClosingAskedOfPanesFirstThenOfTheUser)
{
    auto doc = MakeDoc();
    EventLog log;
    LogPane pane(log, "p");
    doc->AddObserver(&pane);
    // The one waypoint tells a kept project (count 1) from a replaced one (count 0).
    doc->GetProject().m_waypoints.m_points.Add(std::make_unique<Waypoint>());
    // Without this flag New would ask nothing, as the end of the test shows.
    doc->SetModifiedFlag(true);

    // A pane's refusal stops New before any question.
    pane.refuseClose = true;
    EXPECT_FALSE(doc->OnFileNew());
    EXPECT_TRUE(fakes.frame.boxes.empty());
    EXPECT_EQ(doc->GetProject().m_waypoints.m_points.GetCount(), 1u);

    // Then the save question decides: Cancel keeps the project, Yes cannot save yet (and
    // so keeps it too), No lets New go on.
    pane.refuseClose = false;
    struct Case {
        BoxAnswer answer;
        bool replaced;
    };
    // The order matters: Cancel and Yes leave the project and its modified flag in place for the
    // next round, while No replaces the project and so has to come last.
    for (const Case& c :
         {Case{BoxAnswer::Cancel, false}, Case{BoxAnswer::Yes, false}, Case{BoxAnswer::No, true}}) {
        fakes.frame.boxes.clear();
        fakes.frame.answers = {c.answer};
        EXPECT_EQ(doc->OnFileNew(), c.replaced);
        ASSERT_EQ(fakes.frame.boxes.size(), 1u);
        EXPECT_EQ(fakes.frame.boxes[0].text, L"Save changes to Untitled?");
        EXPECT_EQ(fakes.frame.boxes[0].buttons, BoxButtons::YesNoCancel);
        EXPECT_EQ(doc->GetProject().m_waypoints.m_points.GetCount(), c.replaced ? 0u : 1u);
    }
    EXPECT_EQ(doc->GetProject().m_name, L"Project");
    EXPECT_FALSE(doc->IsModified());

    // Unmodified: no question at all.
    fakes.frame.boxes.clear();
    EXPECT_TRUE(doc->OnFileNew());
    EXPECT_TRUE(fakes.frame.boxes.empty());
}

TEST_F(DocTest, CloseRefusedWhileTheMapImportWindowUpdatesAMap)
{
    auto doc = MakeDoc();
    doc->SetMapImportWindow(std::make_unique<lvtest::FakeMapImportWindow>(&fakes.log));
    doc->SetMapUpdateRunning(true);
    // The running update alone blocks closing: nothing was modified, so the one box is the warning
    // and not the save question.
    EXPECT_FALSE(doc->CanCloseFrame());
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text, L"Map update is in progress.");
    EXPECT_EQ(fakes.frame.boxes[0].caption, L"Lomvarendo");
    EXPECT_EQ(fakes.frame.boxes[0].icon, BoxIcon::Warning);
    EXPECT_EQ(fakes.frame.commands, (std::vector<unsigned>{33351}));

    doc->SetMapUpdateRunning(false);
    // The same window is still set, so it is the running update that blocks closing, not the
    // window being there.
    EXPECT_TRUE(doc->CanCloseFrame());
    doc.reset();
    // The document owns the window, so destroying the document destroys the window, which logs
    // this as the last line.
    EXPECT_EQ(fakes.log.back(), "map import destroyed");
}

TEST_F(DocTest, ModifiedFlagAsksTheFrameForItsTitleOncePerShownView)
{
    auto doc = MakeDoc();
    EventLog log;
    LogView shown(log, "shown"), hidden(log, "hidden", false);
    doc->AddView(&shown);
    doc->AddView(&hidden);
    doc->SetModified();
    EXPECT_TRUE(doc->IsModified());
    // With two views attached the title is asked for once, because the hidden one does not count.
    // The counter runs on, so clearing the flag brings it to 2.
    EXPECT_EQ(fakes.frame.titleUpdates, 1);
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(fakes.frame.titleUpdates, 2);
}

TEST_F(DocTest, ExecuteCommandReportsFailuresUnlessQuiet)
{
    auto doc = MakeDoc();
    EXPECT_TRUE(doc->ExecuteCommand(std::make_unique<CmdToy>(*doc, false)));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(fakes.frame.boxes.empty());

    // The name in the warning is the one the toy command passes to its base class.
    EXPECT_FALSE(doc->ExecuteCommand(std::make_unique<CmdToy>(*doc, true)));
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text, L"Error in command <Toy Step>.");
    EXPECT_EQ(fakes.frame.boxes[0].icon, BoxIcon::Warning);

    // The last argument turns the warning off. The command still fails, but the number of boxes
    // stays at 1.
    EXPECT_FALSE(doc->ExecuteCommand(std::make_unique<CmdToy>(*doc, true), 0, true));
    EXPECT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.waitCursors, 0);

    // New clears the history.
    EXPECT_TRUE(doc->GetCmdProcessor().CanUndo());
    // That command also left the document modified, so New asks to save and needs an answer to go
    // on.
    fakes.frame.answers = {BoxAnswer::No};
    EXPECT_TRUE(doc->OnFileNew());
    EXPECT_FALSE(doc->GetCmdProcessor().CanUndo());
}

TEST_F(DocTest, ShortcutsOffLeaveNoAcceleratorAtAll)
{
    auto doc = MakeDoc();
    doc->OnNewDocument();
    ASSERT_TRUE(fakes.frame.accelerators);
    EXPECT_EQ(doc->GetDefaultAccelerator(), fakes.frame.accelerators);
    // A lower bound rather than an exact count, so shortcuts can be added without touching this
    // test.
    EXPECT_GT(fakes.frame.accelerators->GetEntries().size(), 10u);
    EXPECT_EQ(fakes.frame.menuShortcuts, doc->GetShortcuts().GetCount());

    Settings off = doc->GetSettings();
    off.m_ShortcutsEnable = false;
    doc->ApplySettings(off);
    // Switching off takes effect at once in all three places: the frame's table, the document's
    // own pointer to it, and the shortcut texts in the menus.
    EXPECT_EQ(fakes.frame.accelerators, nullptr);
    EXPECT_EQ(doc->GetDefaultAccelerator(), nullptr);
    EXPECT_EQ(fakes.frame.menuShortcuts, 0u);
}

TEST_F(DocTest, ElevationSourcesByRankWithEqualRanksKeepingTheLowerKind)
{
    auto doc = MakeDoc();
    Settings s = doc->GetSettings();
    for (int& value : s.m_ElevSources)
        value = 0;
    // The lowest bit switches a source on and the rest is its rank, so 2 * 3 + 1 = 7 means on with
    // rank 3. An even value such as 0 is off.
    s.m_ElevSources[kElevGeonamesSrtm3] = 2 * 3 + 1;
    s.m_ElevSources[kElevSrtm3Local] = 2 * 3 + 1; // same rank: dropped
    s.m_ElevSources[kElevGeonamesAstergdem] = 2 * 1 + 1;
    s.m_ElevSources[kElevUsgs] = 2 * 0; // off
    s.m_ElevSources[kElevSrtm1Local] = 2 * 5 + 1;
    s.m_ElevSources[kElevOpenElevation] = 2 * 4 + 1;
    // This source is on with rank 4 but cannot be made. It is left out without disturbing its
    // neighbours, so ranks 1, 3 and 5 remain in that order.
    fakes.elevServers.failing = {kElevOpenElevation};
    doc->ApplySettings(s);

    std::vector<ElevationSourceKind> kinds;
    for (const auto& source : doc->GetElevationSources())
        kinds.push_back(static_cast<lvtest::FakeElevServer&>(*source).kind);
    EXPECT_EQ(kinds, (std::vector<ElevationSourceKind>{kElevGeonamesAstergdem, kElevGeonamesSrtm3,
                                                       kElevSrtm1Local}));
    // The map view shades with the first local one.
    ASSERT_NE(doc->FindActiveElevationProvider(), nullptr);
    EXPECT_EQ(static_cast<lvtest::FakeElevServer*>(doc->FindActiveElevationProvider())->kind,
              kElevSrtm1Local);

    // The sources see the document's current Top50 model.
    auto& first = static_cast<lvtest::FakeElevServer&>(*doc->GetElevationSources()[0]);
    // top50 is a call and not a stored value, so a source gets the model the document has at the
    // time it asks.
    EXPECT_EQ(first.options.top50(), doc->GetTop50Model());
    EXPECT_FALSE(first.options.geonamesUser.empty());
}

TEST_F(DocTest, FilterRebuildKeepsTheCurrentFilterAtItsPlace)
{
    auto doc = MakeDoc();
    ASSERT_EQ(doc->GetFilters().size(), 9u);
    // Place 7 holds the FIT filter, which the cast further down relies on.
    doc->SetCurrentFilter(doc->GetFilters()[7].get(), true);
    const Filter* old = doc->GetCurrentFilter();

    Settings s = doc->GetSettings();
    // Two of the three FIT options are flipped and the third is left alone, so the checks below
    // cover both changed and unchanged values.
    s.m_FitImportLapToWaypoint = !s.m_FitImportLapToWaypoint;
    s.m_FitImportIndoorSupport = !s.m_FitImportIndoorSupport;
    doc->ApplySettings(s);

    ASSERT_EQ(doc->GetFilters().size(), 9u);
    EXPECT_EQ(doc->GetCurrentFilter(), doc->GetFilters()[7].get());
    // The new FIT filter carries the new options (and using it touches no freed filter).
    auto* fit = dynamic_cast<FilterFIT*>(doc->GetCurrentFilter());
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->GetLapToWaypoint(), s.m_FitImportLapToWaypoint);
    EXPECT_EQ(fit->GetCptToWaypoint(), s.m_FitImportCptToWaypoint);
    EXPECT_EQ(fit->GetIndoorSupport(), s.m_FitImportIndoorSupport);
    EXPECT_FALSE(fit->GetFileTypes().empty());
    EXPECT_TRUE(doc->IsFilterChosen());
    (void)old;

    // Without a current filter there is none afterwards either.
    doc->DeleteContents();
    // Another flip gives ApplySettings a real change to act on, this time with no current filter
    // to carry over.
    s.m_FitImportCptToWaypoint = !s.m_FitImportCptToWaypoint;
    doc->ApplySettings(s);
    EXPECT_EQ(doc->GetCurrentFilter(), nullptr);
}

TEST_F(DocTest, SmallHelpers)
{
    auto doc = MakeDoc();
    std::wstring text;
    EXPECT_FALSE(CAppDoc::DeviceErrorText(1, text));
    EXPECT_EQ(text, L"Communication failure.");
    EXPECT_FALSE(CAppDoc::DeviceErrorText(2, text));
    EXPECT_EQ(text, L"The command is not supported by this device.");
    // Codes other than 1 and 2 count as no error: the call returns true and leaves the text as it
    // was, so a caller must not expect it to be cleared.
    for (int code : {0, 3, -1}) {
        text = L"kept";
        EXPECT_TRUE(CAppDoc::DeviceErrorText(code, text));
        EXPECT_EQ(text, L"kept");
    }

    Settings s = doc->GetSettings();
    s.m_MapAutoSwitch = true;
    doc->ApplySettings(s);
    EXPECT_EQ(doc->GetMapCoverageMessage(), L"Available maps don't cover the wanted position.");
    s.m_MapAutoSwitch = false;
    doc->ApplySettings(s);
    EXPECT_EQ(doc->GetMapCoverageMessage(),
              L"Current map doesn't cover the wanted position.\nUnlock map to include all available maps.");

    Route route;
    Track track;
    Waypoint point;
    // A point sits in the list beside the route and the track, to show that such an item is
    // accepted; only the other two are checked afterwards.
    std::vector<MetaItem> items(3);
    items[0].SetRoute(&route);
    items[1].SetTrack(&track);
    items[2].SetPoint(&point);
    // The second argument is 0 to hide, 1 to show and 2 to leave visibility alone.
    CAppDoc::SetItemsVisibleAndColour(items, 0, 0x123456);
    EXPECT_FALSE(route.m_visible);
    EXPECT_FALSE(track.m_visible);
    EXPECT_EQ(route.m_color, 0x123456u);
    EXPECT_EQ(track.m_color, 0x123456u);
    // 2 and the default colour leave both as they are.
    CAppDoc::SetItemsVisibleAndColour(items, 2, kDefaultColor);
    EXPECT_FALSE(track.m_visible);
    EXPECT_EQ(track.m_color, 0x123456u);
    // The visibility changes although the colour is the default one, so the two settings work
    // independently.
    CAppDoc::SetItemsVisibleAndColour(items, 1, kDefaultColor);
    EXPECT_TRUE(route.m_visible);
    EXPECT_TRUE(track.m_visible);
}

} // namespace
