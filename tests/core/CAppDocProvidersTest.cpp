// The document's elevation provider, Garmin map list, map update brackets, routing profile
// and conversions, with the fakes of its services.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "core/commands/CmdObtainElevation.h"
#include "garmin/img/routing/PathRestrictedProfile.h"
#include "model/settings/ProfileStore.h"
#include "support/DocTestFixture.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"

namespace {

// Knows the elevation 1000 + n of point n (at longitude n) when `knows` says so.
class ScriptedSource : public GeoElevServer {
public:
    explicit ScriptedSource(std::function<bool(int)> knows) : m_knows(std::move(knows)) {}
    bool IsLocal() const override { return false; }
    std::wstring GetName() const override { return L"scripted"; }
    bool GetElevation(double& elevation, double, double longitude) override
    {
        // Adding 0.5 before the cast rounds a non-negative longitude to the nearest index, so
        // 6.9999 still counts as point 7 after floating-point arithmetic.
        const int n = static_cast<int>(longitude + 0.5);
        // A refusal leaves the caller's elevation untouched; only a true result carries a value.
        if (!m_knows(n))
            return false;
        elevation = 1000 + n;
        return true;
    }
    double GetResolution() const override { return 0; }
    bool IsAvailable() const override { return true; }

private:
    std::function<bool(int)> m_knows;
};

// Answers the map-update questions and logs them.
class MapView : public IAppView {
public:
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint) override
    {
        // Other update codes are ignored, so the log holds the bracket calls alone and can be
        // compared as a whole.
        if (code == UpdateCode::MapUpdateBegin || code == UpdateCode::MapUpdateEnd) {
            // Logging comes before the flag is changed, so the entry shows what the document sent
            // and not this view's answer.
            log.push_back(std::to_string(static_cast<int>(code)) + " value " +
                          std::to_string(hint->GetValue()) + " flag " + std::to_string(hint->GetFlag()));
            // At the beginning the view adds its consent to the flag. At the end it ORs the flag
            // with itself, which leaves the document's value as it was.
            hint->OrFlag(code == UpdateCode::MapUpdateBegin ? agree : hint->GetFlag());
        }
    }
    bool IsWindowVisible() const override { return true; }
    bool agree = true;
    std::vector<std::string> log;
};

class Providers : public lvtest::DocFixture {
protected:
    // The document's sources become these, in this order.
    void UseSources(std::vector<std::function<bool(int)>> answers)
    {
        // The factory captures the answers by value because it stays in the fixture's fakes after
        // this call has returned. The source kind serves as the index, and at() throws if a kind
        // without an answer is requested.
        fakes.elevServers.make = [answers](ElevationSourceKind kind) {
            return std::make_unique<ScriptedSource>(answers.at(static_cast<size_t>(kind)));
        };
        // Slot k gets 2k + 1 when it has an answer and 0 otherwise: two answers give 1, 3 and then
        // zeros. The size check at the end relies on zero slots producing no source.
        Settings settings = doc->GetSettings();
        for (int k = 0; k < kElevSourceCount; ++k)
            settings.m_ElevSources[k] = k < static_cast<int>(answers.size()) ? 2 * k + 1 : 0;
        doc->ApplySettings(settings);
        // Unchanged settings rebuild nothing: the new answers need new sources.
        doc->RebuildElevationSources();
        // A fatal assertion returns from this helper only, not from the calling test, and needs
        // the helper to return void.
        ASSERT_EQ(doc->GetElevationSources().size(), answers.size());
    }

    static Wpts Points(int count)
    {
        Wpts list;
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<Waypoint>();
            // The longitude doubles as the point's index, which ScriptedSource reads back to
            // decide its answer.
            p->m_lon = i;
            // A starting elevation makes clearing visible: without it, a cleared point would look
            // the same as an untouched one.
            p->m_ele = 1;
            list.m_points.Add(std::move(p));
        }
        return list;
    }
};

// Expected only where a single source leaves points open; the case with two sources expects the
// plain message.
const wchar_t kHint[] = L"\n\nConsider enabling additional data sources in Preferences (Elevation).";

} // namespace

TEST_F(Providers, QueryElevationsTellsHowManyPointsStayedOpen)
{
    struct Case {
        const char* name;
        std::vector<std::function<bool(int)>> sources;
        std::wstring box; // empty: none
    };
    // The first source covers points 0 to 6 and the second 7 and 8, so only point 9 stays open. In
    // the second case the source starts at 4, leaving 0 to 3, four points.
    const Case cases[] = {
        {"7 then 2 of 10",
         {[](int n) { return n < 7; }, [](int n) { return n == 7 || n == 8; }},
         L"Unable to obtain elevation for 1 of 10 points."},
        {"one source missing 4",
         {[](int n) { return n >= 4; }},
         std::wstring(L"Unable to obtain elevation for 4 of 10 points.") + kHint},
        {"all answered", {[](int) { return true; }}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSources(c.sources);
        // The fakes live through the whole loop, so boxes from the previous case would spoil the
        // count below.
        fakes.frame.boxes.clear();
        Wpts points = Points(10);
        // Open points are still a success; the result turns false on cancellation, as the next
        // test shows.
        EXPECT_TRUE(doc->QueryElevations(points, IndexSet(0, 10), false));
        if (c.box.empty()) {
            EXPECT_TRUE(fakes.frame.boxes.empty());
            continue;
        }
        ASSERT_EQ(fakes.frame.boxes.size(), 1u);
        EXPECT_EQ(fakes.frame.boxes[0].text, c.box);
        EXPECT_EQ(fakes.frame.boxes[0].caption, L"Lomvarendo");
    }
    // One progress run per case, even for the case with two sources; this counter is deliberately
    // not reset in the loop.
    EXPECT_EQ(fakes.progress.started, 3);
    EXPECT_EQ(fakes.progress.texts.front(), L"scripted\n0 of 10, invalid: 0");
}

TEST_F(Providers, CancelReturnsFalseWithoutBoxAndFailsTheCommandQuietly)
{
    UseSources({[](int) { return false; }});
    fakes.progress.cancelAtPump = 3;
    Wpts points = Points(10);
    EXPECT_FALSE(doc->QueryElevations(points, IndexSet(0, 10), false));
    EXPECT_TRUE(fakes.frame.boxes.empty());

    Route* route = doc->GetProject().m_routes.Add(std::make_unique<Route>());
    // The command addresses its points through a MetaItem, so they move into a route that the
    // project owns.
    route->m_points.MoveAllFrom(points.m_points, 0);
    MetaItem item;
    item.SetRoute(route);
    // The pump count restarts so that the cancel point of 1 applies to the command's own run, not
    // to the query above.
    fakes.progress.pumps = 0;
    fakes.progress.cancelAtPump = 1;
    EXPECT_FALSE(doc->ExecuteCommand(
        std::make_unique<CmdObtainElevation>(L"Obtain", doc.get(), doc.get(), item, IndexSet(0, 2)), 0,
        true));
    EXPECT_TRUE(fakes.frame.boxes.empty()) << "submitted silently";
    // A cancelled command must not enter the undo history.
    EXPECT_FALSE(doc->GetCmdProcessor().CanUndo());
}

TEST_F(Providers, WithoutSourcesPointsAreClearedSilently)
{
    UseSources({});
    Wpts points = Points(3);
    EXPECT_TRUE(doc->QueryElevations(points, IndexSet(0, 3), false));
    // The points started with elevation 1, so having none now proves that the query erased it even
    // with no source to ask.
    EXPECT_FALSE(points.m_points.GetAt(1)->HasElevation());
    EXPECT_TRUE(fakes.frame.boxes.empty());
    EXPECT_EQ(fakes.progress.started, 0);
    EXPECT_FALSE(doc->HasSource(false));
    double ele = 5;
    EXPECT_FALSE(doc->QueryElevation(&ele, 0, 1, false));
    UseSources({[](int n) { return n == 1; }});
    EXPECT_TRUE(doc->HasSource(false));
    EXPECT_FALSE(doc->HasSource(true)) << "the scripted source needs the network";
    EXPECT_TRUE(doc->QueryElevation(&ele, 0, 1, false));
    // The last coordinate is the longitude: 1 selects point 1, giving 1000 + 1.
    EXPECT_EQ(ele, 1001);
}

TEST_F(Providers, GarminMapSelectionGoesThroughSettingsAndTheFrame)
{
    GarminMapConfig alps;
    alps.m_MapFile = L"/maps/alps.img";
    alps.m_Detail = 50;
    EXPECT_TRUE(doc->SelectGarminMap(&alps));
    GarminMapConfig now;
    ASSERT_TRUE(doc->GetGarminMap(&now));
    EXPECT_EQ(now, alps);
    EXPECT_EQ(fakes.frame.commands, (std::vector<unsigned>{33344}));
    // A null map clears the selection and also leads the user to a preferences page, with a second
    // frame command after the one checked above.
    EXPECT_TRUE(doc->SelectGarminMap(nullptr));
    EXPECT_EQ(doc->GetPreferencesPage(), 5);
    EXPECT_EQ(fakes.frame.commands.back(), 33200u);
    EXPECT_FALSE(doc->GetGarminMap(nullptr));
    // Comparing addresses checks that the list is the one inside the document's settings, not a
    // copy.
    EXPECT_EQ(doc->GetRecentGarminMaps(), &doc->GetSettings().m_GarminRecentMaps);
}

TEST_F(Providers, MapUpdateBracketsAskTheMapViewAndHoldTheFrameOpen)
{
    MapView view;
    doc->AddView(&view);
    doc->SetMapImportWindow(std::make_unique<lvtest::FakeMapImportWindow>());
    EXPECT_TRUE(doc->BeginMapUpdate(7));
    EXPECT_FALSE(doc->CanCloseFrame()) << "an update runs";
    EXPECT_TRUE(doc->EndMapUpdate(7, true));
    EXPECT_TRUE(doc->CanCloseFrame());
    // The 7 passes through unchanged. Flag 0 is the state before the view consents, while flag 1
    // is the success value given to EndMapUpdate.
    EXPECT_EQ(view.log, (std::vector<std::string>{"39 value 7 flag 0", "40 value 7 flag 1"}));
    view.agree = false;
    EXPECT_FALSE(doc->BeginMapUpdate(1));
    EXPECT_FALSE(doc->EndMapUpdate(1, false));
    // The view is a local object registered by pointer, so it must be removed before it goes out
    // of scope.
    doc->RemoveView(&view);
}

TEST_F(Providers, PathProfileFollowsTheRoutingSettings)
{
    Settings settings = doc->GetSettings();
    settings.m_RoutingProfileType = 7;
    settings.m_RoutingProfileFlags = 1;
    doc->ApplySettings(settings);
    std::unique_ptr<IPathProfile> profile = doc->CreatePathProfile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->GetName(), nullptr) << "the default profile";
    // Casting to a reference throws on a wrong profile type, so a mismatch fails the test instead
    // of dereferencing null.
    EXPECT_TRUE(dynamic_cast<const PathRestrictedProfile&>(*profile).noFerry);
    // Type 0 yields no profile at all, although the flags are still set to 1.
    settings.m_RoutingProfileType = 0;
    doc->ApplySettings(settings);
    EXPECT_EQ(doc->CreatePathProfile(), nullptr);
}

TEST_F(Providers, ConvertToRouteAndTrackRunOneCommandWithTheMenuCaption)
{
    ProjectData& project = doc->GetProject();
    for (int i = 0; i < 3; ++i)
        project.m_waypoints.m_points.Add(std::make_unique<Waypoint>());
    MetaItem waypoints, routes;
    waypoints.SetWaypointList(&project.m_waypoints);
    routes.SetRouteList(&project.m_routes);
    // Indices 0 and 2 leave a gap, so the conversion has to handle a selection that is not
    // contiguous.
    IndexSet two;
    two.Insert(0);
    two.Insert(2);
    EXPECT_FALSE(doc->ConvertToRoute(routes, IndexSet(0, 1), true)) << "routes into routes";
    EXPECT_FALSE(doc->ConvertToRoute(waypoints, IndexSet(), true)) << "nothing chosen";
    ASSERT_TRUE(doc->ConvertToRoute(waypoints, two, true));
    EXPECT_EQ(project.m_routes.GetCount(), 1u);
    // With true as the last argument the chosen points are moved: of three waypoints, only the
    // middle one remains.
    EXPECT_EQ(project.m_waypoints.m_points.GetCount(), 1u);
    ASSERT_TRUE(doc->ConvertToTrack(routes, IndexSet(0, 1), false));
    EXPECT_EQ(project.m_tracks.GetCount(), 1u);
    EXPECT_EQ(project.m_routes.GetCount(), 1u) << "copied";
    std::list<Cmd*> history;
    // The count of 2 also shows that the two refused conversions left nothing in the history. The
    // newest command comes first, so the track conversion is at the front.
    ASSERT_EQ(doc->GetCmdProcessor().GetUndoList(history), 2);
    EXPECT_EQ(history.front()->GetName(), L"Command 33001");
    EXPECT_EQ(history.back()->GetName(), L"Command 33000");
    EXPECT_TRUE(doc->IsModified());
}
