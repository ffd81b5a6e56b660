/*
 * Tests sending to and receiving from a GPS device through the document, with a scripted device in
 * place of hardware. The script holds what the device would deliver, collects what is sent and
 * logs the calls, while a fake window layer records the progress captions, texts and percentages.
 * A transfer runs on a worker beside the progress dialog, and the project changes only after a
 * complete download, as a single undo step. Failure and Cancel have to leave both the project and
 * the history as they were.
 */
#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../commands/ItemsTestUtil.h"
#include "core/CAppDoc.h"
#include "core/DocLayerTestUtil.h"
#include "core/ui/DocumentUi.h"

namespace {

using itemtest::AddPoints;
using itemtest::AddRoute;
using itemtest::AddTrack;
using itemtest::Snapshot;

// Keeps the order of the array, so one comparison covers both which routes there are and their
// sequence.
std::vector<std::wstring> Names(const SmartArray<Route>& routes)
{
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < routes.GetCount(); ++i)
        names.push_back(routes.GetAt(i)->m_name);
    return names;
}

using lvtest::GarminDeviceScript;

// Adds to the document fixture the three container items that can be transferred, and settings
// that select a serial device.
class DeviceTransferTest : public doclayer::DocLayerTest {
protected:
    void SetUp() override
    {
        DocLayerTest::SetUp();
        waypoints = doclayer::At(doc->GetProject(), "wpts");
        routes = doclayer::At(doc->GetProject(), "rtes");
        tracks = doclayer::At(doc->GetProject(), "trks");
        Set([](Settings& s) {
            // Interface 0 with port 1 is what the device log shows as "open com 1"; interface 1 is
            // USB.
            s.m_DeviceInterface = 0;
            s.m_DeviceComGps = 1;
        });
    }

    void AddServices(DocumentServices& services) override { AddDocumentUi(services); }
    // Looks the script up on each call, because a test may put another script in its place.
    GarminDeviceScript& Device() { return *fakes.devices.script; }
    // Texts of the message boxes shown by the main frame, oldest first; the progress texts are
    // recorded separately by the dialogs.
    std::vector<std::wstring> Boxes() const
    {
        std::vector<std::wstring> texts;
        for (const auto& box : fakes.frame.boxes)
            texts.push_back(box.text);
        return texts;
    }
    // Edits a copy and applies it as a whole, the way the document takes new settings. The plain
    // function pointer admits only lambdas without captures, so the table of cases below can store
    // them.
    void Set(void (*edit)(Settings&))
    {
        Settings copy = doc->GetSettings();
        edit(copy);
        doc->ApplySettings(copy);
    }

    MetaItem waypoints, routes, tracks;
};

TEST_F(DeviceTransferTest, CaptionsByContainerAndDirection)
{
    // The second argument means sending, the third means converting between routes and tracks.
    // Waypoints have no counterpart, so their caption ignores the third.
    EXPECT_EQ(CAppDoc::DeviceTransferCaption(MetaItem::kWaypointList, true, true), L"Send waypoints");
    EXPECT_EQ(CAppDoc::DeviceTransferCaption(MetaItem::kRouteList, true, true), L"Send routes as tracks");
    EXPECT_EQ(CAppDoc::DeviceTransferCaption(MetaItem::kRouteList, false, false), L"Receive routes");
    EXPECT_EQ(CAppDoc::DeviceTransferCaption(MetaItem::kTrackList, false, true), L"Receive tracks as routes");
    EXPECT_EQ(CAppDoc::DeviceTransferCaption(MetaItem::kTrackList, true, false), L"Send tracks");
    // A single route is not a container; the empty caption goes with the refusal tested next.
    EXPECT_EQ(CAppDoc::DeviceTransferCaption(MetaItem::kRoute, true, false), L"");
    // Another container: false at once, no dialog and no device.
    AddRoute(doc->GetProject(), L"r", 2);
    const MetaItem route = doclayer::At(doc->GetProject(), "rte 0");
    EXPECT_FALSE(doc->SendToDevice(route, IndexSet(0), false));
    EXPECT_FALSE(doc->ReceiveFromDevice(route, false));
    EXPECT_TRUE(layer->dialogs->captions.empty());
    EXPECT_TRUE(Device().calls.empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DeviceTransferTest, ReceivingFromADeviceWithNothingSucceedsWithoutHistory)
{
    EXPECT_TRUE(doc->ReceiveFromDevice(waypoints, false));
    // An empty download counts as success but must not leave an undo step that does nothing.
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Device().calls, (std::vector<std::string>{"open com 1", "download waypoints", "close"}));
    EXPECT_EQ(layer->dialogs->captions, std::vector<std::wstring>{L"Receive waypoints"});
    EXPECT_EQ(layer->dialogs->texts, std::vector<std::wstring>{L"Open device..."});
}

TEST_F(DeviceTransferTest, FailuresShowTheirTextAndInsertNothing)
{
    struct Case {
        const char* name;
        void (*settings)(Settings&);
        bool openFails;
        unsigned failAt;
        int failCode;
        std::wstring box;
    };
    // A failAt of 3 lets two routes arrive before the third record fails; 0 means the failure
    // comes from opening instead. The failCode picks between the two later messages.
    const Case cases[] = {
        {"interface 2", [](Settings& s) { s.m_DeviceInterface = 2; }, false, 0, 0, L"Unable to open device."},
        {"the link does not open", [](Settings& s) { s.m_DeviceInterface = 1; }, true, 0, 0,
         L"Unable to open device."},
        {"communication failure", [](Settings& s) { s.m_DeviceInterface = 0; }, false, 3, 1,
         L"Communication failure."},
        {"not supported", [](Settings& s) { s.m_DeviceInterface = 0; }, false, 1, 2,
         L"The command is not supported by this device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.settings);
        // A new script for each case, so the call log and the count of open devices start from
        // zero.
        auto script = std::make_shared<GarminDeviceScript>();
        for (int i = 0; i < 4; ++i)
            AddRoute(script->holds, L"dev" + std::to_wstring(i), 2);
        script->openFails = c.openFails;
        script->failAt = c.failAt;
        script->failCode = c.failCode;
        fakes.devices.script = script;
        fakes.frame.boxes.clear();
        EXPECT_FALSE(doc->ReceiveFromDevice(routes, false));
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{c.box});
        EXPECT_EQ(doc->GetProject().m_routes.GetCount(), 0u) << "two routes had arrived";
        EXPECT_TRUE(UndoNames().empty());
        EXPECT_EQ(script->liveDevices.load(), 0) << "the device is closed";
        // Compares function pointers to recognise the first row: with interface 2 the transfer
        // must stop before it touches the device.
        if (c.settings == cases[0].settings) {
            EXPECT_TRUE(script->calls.empty()) << "nothing is opened";
        }
    }
}

TEST_F(DeviceTransferTest, CancelDuringADownloadInsertsNoneOfWhatArrived)
{
    for (int i = 0; i < 5; ++i)
        AddRoute(Device().holds, L"dev" + std::to_wstring(i), 3);
    // Texts: "Open device...", then one per record: Cancel as the second record shows.
    layer->dialogs->cancelAtText = 3;
    EXPECT_FALSE(doc->ReceiveFromDevice(routes, true));
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Process canceled."});
    EXPECT_EQ(doc->GetProject().m_routes.GetCount(), 0u);
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_EQ(layer->dialogs->captions, std::vector<std::wstring>{L"Receive routes as tracks"});
}

TEST_F(DeviceTransferTest, SendsCopiesOfExactlyTheChosenElementsInOrder)
{
    ProjectData& p = doc->GetProject();
    // Route i gets 2 + i points, so r4 has 6; the check on its copy shows that the points travel
    // along with the name.
    for (int i = 0; i < 5; ++i)
        AddRoute(p, L"r" + std::to_wstring(i), 2 + i);
    IndexSet chosen;
    // Inserted out of order on purpose: the routes go out by ascending index as r0, r2, r4, not in
    // the order of choosing.
    for (int32_t i : {4, 0, 2})
        chosen.Insert(i);
    // Taken before sending and compared afterwards, which shows that the transfer works on copies
    // and leaves the project alone.
    const std::string before = Snapshot(p);
    EXPECT_TRUE(doc->SendToDevice(routes, chosen, false));
    EXPECT_EQ(Names(Device().sent.m_routes), (std::vector<std::wstring>{L"r0", L"r2", L"r4"}));
    EXPECT_EQ(Device().sent.m_routes.GetAt(2)->m_points.GetCount(), 6u);
    EXPECT_EQ(Snapshot(p), before);
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Device().calls, (std::vector<std::string>{"open com 1", "upload routes 3", "close"}));
    // Progress: the product name with the records, and the bar in percent.
    const std::wstring product = L"eTrex Fake Software Version 3.70";
    EXPECT_EQ(
        layer->dialogs->texts,
        (std::vector<std::wstring>{L"Open device...", product + L"\r\nRecords: 1 of 3",
                                   product + L"\r\nRecords: 2 of 3", product + L"\r\nRecords: 3 of 3"}));
    // Whole percentages, rounded down: 1 of 3 is 33, 2 of 3 is 66, 3 of 3 is 100.
    EXPECT_EQ(layer->dialogs->percents, (std::vector<int>{33, 66, 100}));

    // Waypoints over USB, with a device that announces no total: the bar is busy.
    AddPoints(p.m_waypoints, L"w", 2);
    Set([](Settings& s) {
        s.m_DeviceInterface = 1;
        s.m_DeviceUsbStrict = true;
    });
    // Without a total no percentage can be worked out; the bar then gets -1 once, as its sign for
    // busy.
    Device().announcedTotal = 0;
    layer->dialogs->percents.clear();
    EXPECT_TRUE(doc->SendToDevice(waypoints, IndexSet(1), false));
    EXPECT_EQ(Device().sent.m_waypoints.m_points.GetCount(), 1u);
    EXPECT_EQ(Device().sent.m_waypoints.m_points.GetAt(0)->Name(), L"w1");
    EXPECT_EQ(layer->dialogs->percents, std::vector<int>{-1});
    // The same script is still in use: entries 0 to 2 come from sending the routes, so this
    // transfer starts at entry 3.
    EXPECT_EQ(Device().calls[3], "open usb strict");
}

TEST_F(DeviceTransferTest, TracksGoOutWithTheDisplayFlagAndColourOfTheSettings)
{
    ProjectData& p = doc->GetProject();
    AddTrack(p, L"t0", {2});
    AddTrack(p, L"t1", {1, 1});
    const std::string before = Snapshot(p);
    // Display flag and colour are written into the tracks that are sent; the snapshot compared
    // below shows that the project's tracks keep their own.
    Set([](Settings& s) {
        s.m_DeviceTrackShow = 0;
        s.m_DeviceTrackColor = 0x0000FF00;
    });
    // This set covers the indexes 0 and 1, that is both tracks.
    EXPECT_TRUE(doc->SendToDevice(tracks, IndexSet(0, 2), true));
    ASSERT_EQ(Device().sent.m_tracks.GetCount(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_FALSE(Device().sent.m_tracks.GetAt(i)->m_visible);
        EXPECT_EQ(Device().sent.m_tracks.GetAt(i)->m_color, 0x0000FF00u);
    }
    EXPECT_EQ(Snapshot(p), before);
    EXPECT_EQ(layer->dialogs->captions, std::vector<std::wstring>{L"Send tracks as routes"});
}

TEST_F(DeviceTransferTest, FourTracksReceivedAsOneStep)
{
    ProjectData& p = doc->GetProject();
    AddTrack(p, L"mine", {1});
    for (int i = 0; i < 4; ++i)
        AddTrack(Device().holds, L"dev" + std::to_wstring(i), {2, 1});
    // The four tracks are appended after the existing one: "mine" stays at index 0 and dev3 lands
    // at 1 + 3 = 4. One Undo takes all four away again.
    EXPECT_TRUE(doc->ReceiveFromDevice(tracks, false));
    ASSERT_EQ(p.m_tracks.GetCount(), 5u);
    EXPECT_EQ(p.m_tracks.GetAt(0)->m_name, L"mine");
    EXPECT_EQ(p.m_tracks.GetAt(4)->m_name, L"dev3");
    EXPECT_EQ(UndoNames(), std::vector<std::wstring>{L"Receive tracks"});
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(p.m_tracks.GetCount(), 1u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DeviceTransferTest, WithoutADialogTheWorkerRunsAlone)
{
    // With no window layer there is no progress dialog, yet the download has to finish and be
    // inserted as usual.
    SetWindowLayer(nullptr);
    AddPoints(Device().holds.m_waypoints, L"d", 3);
    EXPECT_TRUE(doc->ReceiveFromDevice(waypoints, false));
    EXPECT_EQ(doc->GetProject().m_waypoints.m_points.GetCount(), 3u);
    EXPECT_EQ(UndoNames(), std::vector<std::wstring>{L"Receive waypoints"});
    // The fixture's layer goes back in before TearDown runs.
    SetWindowLayer(layer);
}

TEST_F(DeviceTransferTest, CancelOnAStalledDeviceReturnsWhileTheWorkerRunsOn)
{
    for (int i = 0; i < 3; ++i)
        AddRoute(Device().holds, L"dev" + std::to_wstring(i), 2);
    // The device stalls for 1800 ms, Cancel comes after 50 ms and the call must be back within
    // 1500 ms. The limit lies below the stall, so passing means that the call did not wait for the
    // worker.
    Device().stallMs = 1800;
    layer->cancelAfterMs = 50;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(doc->ReceiveFromDevice(routes, false));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500)) << "control comes back after the waits";
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Process canceled."});
    EXPECT_EQ(Device().liveDevices.load(), 1) << "the worker still holds its device";
    EXPECT_EQ(Device().cancels.load(), 1) << "Cancel reaches the device the worker waits for";
    // The worker wakes, finds Cancel, writes into the job it shares and ends; nothing
    // reaches the project.
    layer->WaitForWorkers();
    EXPECT_EQ(Device().liveDevices.load(), 0);
    EXPECT_EQ(doc->GetProject().m_routes.GetCount(), 0u);
    EXPECT_TRUE(UndoNames().empty());
}

} // namespace
