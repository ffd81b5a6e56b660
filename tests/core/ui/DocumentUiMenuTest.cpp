// The document's menu command table: what each command changes, which update code it
// sends, and the enabled, check and radio state its menu item shows; the windows that
// other libraries open through the menu dialog factory.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../commands/ItemsTestUtil.h"
#include "core/CAppDoc.h"
#include "core/DocLayerTestUtil.h"
#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "core/services/IMapImportWindow.h"
#include "core/services/MenuDialogs.h"
#include "core/ui/DocumentUi.h"
#include "resources/CommandIds.h"

namespace {

using namespace DocMenuCommand;

// Logs each broadcast as "CODE", with " empty" for a hint naming no item.
class CodeView : public IAppView {
public:
    // The hint is read and dropped here, so the log holds plain strings that stay valid after the
    // broadcast.
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint) override
    {
        std::string line = std::to_string(static_cast<int>(code));
        // Both conditions must hold. A null hint, or a hint that names an item or an index, leaves
        // the bare code, so "34 empty" proves that a blank hint object was really passed.
        if (hint && hint->GetItem().GetKind() == MetaItem::kNone && hint->GetIndex() == -1)
            line += " empty";
        codes.push_back(line);
    }
    bool IsWindowVisible() const override { return true; }
    std::vector<std::string> codes;
};

// Writes into the log of the FakeMenuDialogs that made it, so window calls and factory calls share
// one order. The log is held by reference and must outlive the window.
class FakeImportWindow : public IMapImportWindow {
public:
    explicit FakeImportWindow(std::vector<std::string>& log) : m_log(log) {}
    bool OpenImageFile(const std::wstring&) override
    {
        // Logged before the answer is known, so a refused attempt shows up as well.
        m_log.push_back("recalibrate");
        return accept;
    }
    void Activate() override { m_log.push_back("activate"); }
    void Destroy() override { m_log.push_back("destroy"); }
    // False at first, which makes the first recalibration fail; the test flips it through
    // FakeMenuDialogs::import.
    bool accept = false;

private:
    std::vector<std::string>& m_log;
};

// Records each window the document opens and keeps the closed callbacks, so that a test can play
// the user closing a window by calling closeImport or closeList.
class FakeMenuDialogs : public IMenuDialogs {
public:
    bool HasDialog(MenuDialog) const override { return true; }
    void ShowGeoCalculator() override { log.push_back("geo calculator"); }
    void ShowGarminMapAnalysis(const std::wstring& map, const std::wstring& typ) override
    {
        // Copying character by character narrows correctly only for ASCII, which the test's paths
        // are.
        log.push_back("analysis " + std::string(map.begin(), map.end()) + " " +
                      std::string(typ.begin(), typ.end()));
    }
    void ShowTypImageImporter() override { log.push_back("typ images"); }
    void ShowTypPolygonOrder() override { log.push_back("typ order"); }
    std::unique_ptr<IMapImportWindow> CreateMapImport(Settings&, IMapUpdate&,
                                                      std::function<void()> closed) override
    {
        log.push_back("map import");
        closeImport = std::move(closed);
        // The caller gets ownership, so the plain pointer is taken before the return. It is valid
        // only as long as the document keeps this window, and the next CreateMapImport replaces
        // it.
        auto window = std::make_unique<FakeImportWindow>(log);
        import = window.get();
        return window;
    }
    bool ShowMapList(IMapListController&, int x, int y, std::function<void()> closed) override
    {
        // The coordinates go into the entry so that the log shows which call opened the list, not
        // just that one did.
        log.push_back("map list " + std::to_string(x) + " " + std::to_string(y));
        closeList = std::move(closed);
        return true;
    }
    std::vector<std::string> log;
    std::function<void()> closeImport, closeList;
    FakeImportWindow* import = nullptr;
};

// Runs commands on a document with one logging view attached. It starts without menu dialogs; a
// test that needs them calls InstallDialogs first.
class DocMenuTest : public doclayer::DocLayerTest {
protected:
    void SetUp() override
    {
        DocLayerTest::SetUp();
        doc->AddView(&view);
    }
    void TearDown() override
    {
        // The view is a member of this derived fixture and is destroyed before the base class's
        // members, so it has to be detached while the document is still there.
        doc->RemoveView(&view);
        DocLayerTest::TearDown();
    }
    // The transfers run as the program runs them.
    void AddServices(DocumentServices& services) override { AddDocumentUi(services); }
    // Makes the document again with the menu windows installed.
    void InstallDialogs()
    {
        // The view moves from the old document to the new one, so it is detached before the old
        // one is replaced. What a test took from the old document, such as a project reference,
        // must not be used afterwards.
        doc->RemoveView(&view);
        DocumentServices services = fakes.Services();
        // Set before the document is built, because the services are handed over in its
        // constructor.
        services.menuDialogs = &dialogs;
        AddServices(services);
        doc = std::make_unique<CAppDoc>(services);
        doc->AddView(&view);
    }
    MenuCommandState State(unsigned id)
    {
        MenuCommandState state;
        // EXPECT rather than ASSERT, as a function that returns a value can't use ASSERT; after a
        // failure the default state is returned.
        EXPECT_TRUE(doc->GetMenuCommandState(id, state)) << id;
        return state;
    }
    // Clears the log first, so the result holds only this command's broadcasts. True from
    // OnMenuCommand means that the id is known, not that something happened: greyed commands are
    // run through here too.
    std::vector<std::string> Run(unsigned id)
    {
        view.codes.clear();
        EXPECT_TRUE(doc->OnMenuCommand(id)) << id;
        return view.codes;
    }

    CodeView view;
    FakeMenuDialogs dialogs;
};

// Every row runs its command, then compares the broadcasts, the stored setting and the item's
// marks.
TEST_F(DocMenuTest, EachCommandSetsItsSettingSendsItsCodeAndShowsItsMark)
{
    struct Row {
        unsigned id;
        std::function<int(const Settings&)> setting; // null: changes no setting
        int value;
        std::vector<std::string> codes;
        // For check and radio, 1 is marked, 0 is unmarked, and -1 means the item has no mark of
        // that sort.
        int check;
        int radio;
    };
    const auto concat = [](const Settings& s) { return s.m_ConcatTrkSeg ? 1 : 0; };
    const auto type = [](const Settings& s) { return s.m_RoutingProfileType; };
    // The avoidance commands toggle one bit each: tracks gives 4, ferry 4+1=5, toll roads 5+2=7,
    // and ferry again 7-1=6, with its check back to 0.
    const auto flags = [](const Settings& s) { return s.m_RoutingProfileFlags; };
    // Choosing the system already in use sends nothing, hence the repeated rows with an empty code
    // list.
    const auto system = [](const Settings& s) { return s.m_SystemOfMeasurement; };
    // Changing the device interface sends no update at all, and its two items show check marks
    // where the other either-or groups show radio marks.
    const auto device = [](const Settings& s) { return s.m_DeviceInterface; };
    // Run in order, each on the state the rows before left.
    const Row rows[] = {
        {kCmdHideTrackSegments, concat, 0, {"26"}, 0, -1},
        {kCmdHideTrackSegments, concat, 1, {"26"}, 1, -1},
        {kCmdRoutingNone, type, 0, {"15"}, -1, 1},
        {kCmdRoutingCar, type, 1, {"15"}, -1, 1},
        {kCmdRoutingRaceBike, type, 2, {"15"}, -1, 1},
        {kCmdRoutingMountainBike, type, 3, {"15"}, -1, 1},
        {kCmdRoutingCityBike, type, 4, {"15"}, -1, 1},
        {kCmdRoutingPedestrian, type, 5, {"15"}, -1, 1},
        {kCmdNoTracks, flags, 4, {"15"}, 1, -1},
        {kCmdNoFerry, flags, 5, {"15"}, 1, -1},
        {kCmdNoTollRoads, flags, 7, {"15"}, 1, -1},
        {kCmdNoFerry, flags, 6, {"15"}, 0, -1},
        {kCmdImperial, system, 1, {"23"}, -1, 1},
        {kCmdImperial, system, 1, {}, -1, 1},
        {kCmdMetric, system, 0, {"23"}, -1, 1},
        {kCmdMetric, system, 0, {}, -1, 1},
        {kCmdCom, device, 0, {}, 1, -1},
        {kCmdUsb, device, 1, {}, 1, -1},
        {kCmdMapReload, nullptr, 0, {"25"}, -1, -1},
        {kCmdHideTracker, nullptr, 0, {"34 empty"}, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(Run(row.id), row.codes);
        // Calling an empty std::function throws, so rows without a setting skip this.
        if (row.setting) {
            EXPECT_EQ(row.setting(doc->GetSettings()), row.value);
        }
        const MenuCommandState state = State(row.id);
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.check, row.check);
        EXPECT_EQ(state.radio, row.radio);
    }
    // One radio mark in each group: on the routing type and on the system just chosen.
    for (unsigned id = kCmdRoutingNone; id <= kCmdRoutingPedestrian; ++id)
        EXPECT_EQ(State(id).radio, id == kCmdRoutingPedestrian ? 1 : 0);
    // The rows ended on metric and USB, so the other item of each pair must have lost its mark: 0,
    // not -1.
    EXPECT_EQ(State(kCmdImperial).radio, 0);
    EXPECT_EQ(State(kCmdCom).check, 0);
    // An id outside the table is refused by both calls, which lets a caller tell it from a
    // disabled command.
    MenuCommandState unknown;
    EXPECT_FALSE(doc->GetMenuCommandState(33211, unknown));
    EXPECT_FALSE(doc->OnMenuCommand(33211));
}

TEST_F(DocMenuTest, TheThreeAvoidanceBitsCombineFreely)
{
    const unsigned commands[] = {kCmdNoFerry, kCmdNoTollRoads, kCmdNoTracks}; // bits 0, 1, 2
    // Steps through all eight combinations by toggling only the bits that differ. From 3 to 4, for
    // example, all three commands run: ferry and toll roads go off, tracks goes on.
    for (int wanted = 0; wanted < 8; ++wanted) {
        SCOPED_TRACE(wanted);
        for (int bit = 0; bit < 3; ++bit) {
            const bool on = doc->GetSettings().m_RoutingProfileFlags & (1 << bit);
            // The cast to bool matters: for bit 2 the mask yields 4, which would never equal a
            // true value of 1.
            if (on != bool(wanted & (1 << bit)))
                Run(commands[bit]);
        }
        EXPECT_EQ(doc->GetSettings().m_RoutingProfileFlags, wanted);
        for (int bit = 0; bit < 3; ++bit)
            EXPECT_EQ(State(commands[bit]).check, (wanted >> bit) & 1);
    }
}

TEST_F(DocMenuTest, UndoRedoAndTransfersFollowTheProject)
{
    EXPECT_FALSE(State(kCmdUndo).enabled);
    EXPECT_FALSE(State(kCmdRedo).enabled);
    for (unsigned id : {kCmdSendWaypoints, kCmdSendRoutes, kCmdSendTracks})
        EXPECT_FALSE(State(id).enabled) << id;
    for (unsigned id : {kCmdReceiveWaypoints, kCmdReceiveRoutes, kCmdReceiveTracks})
        EXPECT_TRUE(State(id).enabled) << id;
    // A disabled command does nothing even when called.
    Run(kCmdSendRoutes);
    EXPECT_TRUE(fakes.devices.script->calls.empty());

    // Added straight to the project, not through a command, so the item states must come from the
    // project's present content.
    itemtest::AddRoute(doc->GetProject(), L"r", 3);
    EXPECT_TRUE(State(kCmdSendRoutes).enabled);
    EXPECT_FALSE(State(kCmdSendTracks).enabled);
    itemtest::AddTrack(doc->GetProject(), L"t", {2});
    itemtest::AddPoints(doc->GetProject().m_waypoints, L"w", 2);
    EXPECT_TRUE(State(kCmdSendTracks).enabled);
    EXPECT_TRUE(State(kCmdSendWaypoints).enabled);

    // "Receive All Routes" passes the convert flag, which names the step "as tracks"; the
    // routes still arrive in the route list, as one undoable step.
    fakes.devices.script->holds = doc->GetProject();
    // The device now holds the same project, one route and one track, so receiving routes makes
    // 1+1=2 routes while the track count stays 1.
    Run(kCmdReceiveRoutes);
    EXPECT_EQ(layer->dialogs->captions.back(), L"Receive routes as tracks");
    EXPECT_EQ(doc->GetProject().m_routes.GetCount(), 2u);
    EXPECT_EQ(doc->GetProject().m_tracks.GetCount(), 1u);
    EXPECT_TRUE(State(kCmdUndo).enabled);
    Run(kCmdReceiveTracks);
    EXPECT_EQ(layer->dialogs->captions.back(), L"Receive tracks");
    EXPECT_EQ(doc->GetProject().m_tracks.GetCount(), 2u);

    // Only the latest step, the received track, is taken back: 2 tracks become 1, and redo makes
    // them 2 again.
    Run(kCmdUndo);
    EXPECT_EQ(doc->GetProject().m_tracks.GetCount(), 1u);
    EXPECT_TRUE(State(kCmdRedo).enabled);
    Run(kCmdRedo);
    EXPECT_EQ(doc->GetProject().m_tracks.GetCount(), 2u);
    EXPECT_FALSE(State(kCmdRedo).enabled);

    Run(kCmdSendWaypoints);
    EXPECT_EQ(layer->dialogs->captions.back(), L"Send waypoints");
    EXPECT_EQ(fakes.devices.script->sent.m_waypoints.m_points.GetCount(), 2u);
}

TEST_F(DocMenuTest, WindowsOfOtherLibrariesAreGreyedUntilInstalled)
{
    const unsigned windows[] = {kCmdGeoCalculator, kCmdGarminMapAnalysis, kCmdTypImageImporter,
                                kCmdTypPolygonOrder, kCmdImportMap};
    // Without a dialog factory the ids are still known, so Run succeeds although the item is grey.
    for (unsigned id : windows) {
        EXPECT_FALSE(State(id).enabled) << id;
        Run(id); // nothing to open
    }
    doc->ShowMapListDropDown(1, 2);
    EXPECT_FALSE(doc->RecalibrateMap(L"/maps/a.tmc"));

    InstallDialogs();
    // Read after InstallDialogs, which has put a new document in place. The two paths set here
    // must turn up in the "analysis" entry.
    Settings settings = doc->GetSettings();
    settings.m_GarminMap.m_MapFile = L"/maps/gmapsupp.img";
    settings.m_GarminMap.m_TypFile = L"/maps/style.typ";
    doc->ApplySettings(settings);
    for (unsigned id : windows) {
        EXPECT_TRUE(State(id).enabled) << id;
        Run(id);
    }
    // The import window is made once; the second command brings it up.
    Run(kCmdImportMap);
    EXPECT_EQ(dialogs.log,
              (std::vector<std::string>{"geo calculator", "analysis /maps/gmapsupp.img /maps/style.typ",
                                        "typ images", "typ order", "map import", "activate"}));

    // A recalibration the window refuses: the message with the path, the window up again.
    dialogs.log.clear();
    fakes.frame.boxes.clear();
    EXPECT_FALSE(doc->RecalibrateMap(L"/maps/a.tmc"));
    // The open window is brought up, asked to recalibrate, and brought up again after its refusal.
    EXPECT_EQ(dialogs.log, (std::vector<std::string>{"activate", "recalibrate", "activate"}));
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text,
              L"/maps/a.tmc\n\nCan't recalibrate map due to another map calibration process.");
    dialogs.import->accept = true;
    EXPECT_TRUE(doc->RecalibrateMap(L"/maps/a.tmc"));

    // Closed by the user, the window is made anew.
    dialogs.log.clear();
    // The callback makes the document destroy its window, so the next command has none to activate
    // and asks the factory for another.
    dialogs.closeImport();
    Run(kCmdImportMap);
    EXPECT_EQ(dialogs.log, (std::vector<std::string>{"destroy", "map import"}));

    // A second click on the map list's arrow while it is open opens no second list.
    dialogs.log.clear();
    doc->ShowMapListDropDown(10, 20);
    doc->ShowMapListDropDown(10, 20);
    // Only this callback lets a list open again; without it the third call would be swallowed like
    // the second.
    dialogs.closeList();
    doc->ShowMapListDropDown(30, 40);
    EXPECT_EQ(dialogs.log, (std::vector<std::string>{"map list 10 20", "map list 30 40"}));
}

} // namespace
