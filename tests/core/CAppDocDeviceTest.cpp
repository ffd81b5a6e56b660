// The document's side of the device transfers, over a scripted transfer service: the
// request it hands over (caption, settings, a new device, copies of exactly the chosen
// elements) and what becomes of the answer (one undoable insert, or the error box).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/commands/ItemsTestUtil.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "support/DocTestFixture.h"

namespace {

using itemtest::AddPoints;
using itemtest::AddRoute;
using itemtest::AddTrack;
using itemtest::Snapshot;

// Lists the names in list order, so one comparison covers the number, the choice and the order of
// the routes.
std::vector<std::wstring> Names(const SmartArray<Route>& routes)
{
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < routes.GetCount(); ++i)
        names.push_back(routes.GetAt(i)->m_name);
    return names;
}

// Adds shorthand for the three lists a transfer accepts. Each MetaItem points into the project of
// the fixture's own document, so it does not suit a second document.
class DocDeviceTest : public lvtest::DocFixture {
protected:
    MetaItem Waypoints() const
    {
        MetaItem item;
        item.SetWaypointList(&doc->GetProject().m_waypoints);
        return item;
    }
    MetaItem Routes() const
    {
        MetaItem item;
        item.SetRouteList(&doc->GetProject().m_routes);
        return item;
    }
    MetaItem Tracks() const
    {
        MetaItem item;
        item.SetTrackList(&doc->GetProject().m_tracks);
        return item;
    }
    // Reduces the frame's boxes to their texts in order of appearance. Comparing the whole vector
    // also proves that no further box came up.
    std::vector<std::wstring> Boxes() const
    {
        std::vector<std::wstring> texts;
        for (const auto& box : fakes.frame.boxes)
            texts.push_back(box.text);
        return texts;
    }
};

// A transfer to the device only reads the project: it leaves no undo step and no modified flag,
// and the contents stay as they were.
TEST_F(DocDeviceTest, SendHandsOverTheSettingsANewDeviceAndCopiesOfTheChosenElements)
{
    ProjectData& p = doc->GetProject();
    // The routes get 2 to 6 points, so they differ in size as well as in name.
    for (int i = 0; i < 5; ++i)
        AddRoute(p, L"r" + std::to_wstring(i), 2 + i);
    Settings settings = doc->GetSettings();
    settings.m_DeviceInterface = 1;
    settings.m_DeviceComGps = 3;
    settings.m_DeviceUsbStrict = true;
    settings.m_DeviceTrackShow = 0;
    settings.m_DeviceTrackColor = 0x0000FF00;
    // The options in the request come from the document's settings, so these must be applied
    // before sending.
    doc->ApplySettings(settings);
    const std::string before = Snapshot(p);
    IndexSet chosen;
    // Inserted out of order on purpose. The routes still arrive as r0, r2, r4, in the order of the
    // project.
    for (int32_t i : {4, 0, 2})
        chosen.Insert(i);

    // The last argument asks for the routes to be sent as tracks, which shows in the caption. The
    // container handed over is still a route list.
    EXPECT_TRUE(doc->SendToDevice(Routes(), chosen, true));
    ASSERT_EQ(fakes.transfers.sends.size(), 1u);
    const DeviceTransferRequest& request = fakes.transfers.sends[0];
    EXPECT_EQ(request.caption, L"Send routes as tracks");
    EXPECT_EQ(request.options.deviceInterface, 1);
    EXPECT_EQ(request.options.comPort, 3u);
    EXPECT_TRUE(request.options.usbStrict);
    EXPECT_EQ(request.options.trackShow, 0);
    EXPECT_EQ(request.options.trackColor, 0x0000FF00u);
    EXPECT_NE(request.device, nullptr);
    ASSERT_EQ(request.items.GetItem().GetKind(), MetaItem::kRouteList);
    const SmartArray<Route>& sent = *request.items.GetItem().GetRouteList();
    EXPECT_EQ(Names(sent), (std::vector<std::wstring>{L"r0", L"r2", L"r4"}));
    EXPECT_NE(sent.GetAt(0), p.m_routes.GetAt(0)) << "copies, not the project's own";
    EXPECT_EQ(Snapshot(p), before);
    EXPECT_TRUE(lvtest::UndoNames(*doc).empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(Boxes().empty());

    fakes.transfers.ok = false;
    fakes.transfers.error = L"Communication failure.";
    // An empty selection from an empty list is still passed to the service, as the recorded
    // caption shows. The false result and the box come from the failure scripted above.
    EXPECT_FALSE(doc->SendToDevice(Waypoints(), IndexSet(), false));
    EXPECT_EQ(fakes.transfers.sends.back().caption, L"Send waypoints");
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Communication failure."});
}

// The same arrivals are offered twice, first by a failing transfer and then by a successful one,
// so the difference in the result is due to the transfer's outcome alone.
TEST_F(DocDeviceTest, WhatArrivesIsAppendedInOneStepAndAFailureOnlyShowsItsText)
{
    ProjectData& p = doc->GetProject();
    AddTrack(p, L"mine", {1});
    AddTrack(fakes.transfers.arrives, L"dev0", {2, 1});
    AddTrack(fakes.transfers.arrives, L"dev1", {3});

    fakes.transfers.ok = false;
    fakes.transfers.error = L"Process canceled.";
    EXPECT_FALSE(doc->ReceiveFromDevice(Tracks(), false));
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Process canceled."});
    EXPECT_EQ(p.m_tracks.GetCount(), 1u) << "what arrived before the failure is dropped";
    EXPECT_TRUE(lvtest::UndoNames(*doc).empty());

    // Cleared so that the check at the end covers everything after the failure.
    fakes.frame.boxes.clear();
    fakes.transfers.ok = true;
    // As with sending, the flag changes the caption to "as routes", while the arrivals still join
    // the track list.
    EXPECT_TRUE(doc->ReceiveFromDevice(Tracks(), true));
    ASSERT_EQ(fakes.transfers.receives.size(), 2u);
    EXPECT_EQ(fakes.transfers.receives[1].caption, L"Receive tracks as routes");
    EXPECT_NE(fakes.transfers.receives[1].device, nullptr);
    // One track of the project's own plus two from the device. They are appended, so dev1 is last
    // at index 2.
    ASSERT_EQ(p.m_tracks.GetCount(), 3u);
    EXPECT_EQ(p.m_tracks.GetAt(2)->m_name, L"dev1");
    EXPECT_EQ(lvtest::UndoNames(*doc), std::vector<std::wstring>{L"Receive tracks as routes"});
    // A single undo removes both tracks, which shows that they were inserted as one step.
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(p.m_tracks.GetCount(), 1u);

    // Nothing arrived: success without a step.
    EXPECT_TRUE(doc->ReceiveFromDevice(Waypoints(), false));
    EXPECT_EQ(p.m_waypoints.m_points.GetCount(), 0u);
    EXPECT_EQ(lvtest::UndoNames(*doc).size(), 0u);
    EXPECT_TRUE(Boxes().empty());
}

// These calls are turned down before any transfer starts. They return false without a message box,
// unlike a transfer that ran and failed.
TEST_F(DocDeviceTest, AnotherContainerOrNoTransferServiceRunsNothing)
{
    ProjectData& p = doc->GetProject();
    // A single route is not one of the lists that can be transferred, and neither is the empty
    // MetaItem further down.
    MetaItem route;
    route.SetRoute(AddRoute(p, L"r", 2));
    EXPECT_FALSE(doc->SendToDevice(route, IndexSet(0), false));
    EXPECT_FALSE(doc->ReceiveFromDevice(route, false));
    EXPECT_FALSE(doc->SendToDevice(MetaItem(), IndexSet(), false));
    EXPECT_TRUE(fakes.transfers.sends.empty());
    EXPECT_TRUE(fakes.transfers.receives.empty());

    DocumentServices services = fakes.Services();
    services.createDeviceTransfer = nullptr;
    // A second document without the factory for transfers. The container and the selection are
    // valid here, so only the absent service can be the reason for refusing.
    CAppDoc bare(std::move(services));
    MetaItem waypoints;
    // The list has to come from this document's project, so the fixture's Waypoints() is of no use
    // here.
    waypoints.SetWaypointList(&bare.GetProject().m_waypoints);
    AddPoints(bare.GetProject().m_waypoints, L"w", 2);
    EXPECT_FALSE(bare.SendToDevice(waypoints, IndexSet(0, 2), false));
    EXPECT_FALSE(bare.ReceiveFromDevice(waypoints, false));
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
