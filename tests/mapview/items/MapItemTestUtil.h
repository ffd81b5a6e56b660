// Helpers of the map item tests: a map server that is a plain grid (1 pixel = 0.001
// degree, north up, (0, 0) at the top-left of an 800 x 600 view), a document with a
// recording IDocCtrl in front of it, and makers of small projects.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/services/IDocCtrl.h"
#include "mapview/servers/ForwardingMapServer.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "platform/gui/Gdi.h"
#include "model/items/ProjectData.h"
#include "support/DocTestFixture.h"

namespace itemtest {

// Longitude grows to the right and latitude upwards, 0.001 degree a pixel, from (lon0,
// lat0) at client (0, 0). Conversions fail for positions west of `horizon` when set.
// Routes go to the inner server when there is one; otherwise each route runs along the
// start's latitude to the goal's longitude and then to the goal (an L).
class LinearServer : public ForwardingMapServer {
public:
    static constexpr double kDegreesPerPixel = 0.001;

    LinearServer(IMapServer* routing = nullptr) : ForwardingMapServer(routing) {}

    const std::wstring& GetKind() const override;
    const CRect* GetClientRect() override { return &m_rect; }
    void SetClientRect(const CRect* rect) override { m_rect = *rect; }
    bool ClientToGeo(double x, double y, double* lon, double* lat, int) override;
    bool GeoToClient(double lon, double lat, double* x, double* y, int) override;
    RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                             RouteContinueFn callback, void* data) override;

    double lon0 = 0;
    double lat0 = 0.6;
    // Positions west of this do not convert.
    double horizon = -1e9;

private:
    CRect m_rect{0, 0, 800, 600};
};

// The position of a client pixel's centre-free corner: exact in both directions.
std::pair<double, double> Geo(int x, int y);

// Forwards to the document and writes each edit as one line: "SetItems route 0 {2}".
class RecordingCtrl : public IDocCtrl {
public:
    explicit RecordingCtrl(CAppDoc& doc) : m_doc(doc) {}

    std::vector<std::string> calls;

    ProjectData& GetProject() override { return m_doc.GetProject(); }
    const DeviceTraits* GetDeviceTraits() const override { return m_doc.GetDeviceTraits(); }
    void SelectItem(const MetaItem& item, const void* sender) override;
    bool DeleteItems(const MetaItem& container, const IndexSet& indices, bool cut) override;
    bool DeleteSelections(const ItemSelectionList& selections, bool cut) override;
    bool CopyItems(const MetaItem& c, const IndexSet& i) override { return m_doc.CopyItems(c, i); }
    bool CopySelections(const ItemSelectionList& selections) override;
    bool Paste(const MetaItem& target, int position) override;
    bool InsertItems(const MetaItem& container, const MetaItem& source, int position) override;
    bool MergeItems(const MetaItem& c, const IndexSet& i) override { return m_doc.MergeItems(c, i); }
    bool ShiftItems(const MetaItem& c, const IndexSet& i, int p) override
    {
        return m_doc.ShiftItems(c, i, p);
    }
    bool InvertOrder(const MetaItem& item) override { return m_doc.InvertOrder(item); }
    bool ReorderItems(const MetaItem& c, const std::vector<uint32_t>& o) override
    {
        return m_doc.ReorderItems(c, o);
    }
    bool InvertOrderMulti(const ItemSelectionList& selections) override;
    bool SetItemsMulti(const ItemSelectionList& s, const Waypoint& v, uint32_t m) override
    {
        return m_doc.SetItemsMulti(s, v, m);
    }
    bool SetItems(const MetaItem& container, const MetaItem& source, const IndexSet& indices) override;
    bool SetItem(const MetaItem& container, int index, const MetaItem& source, int sourceIndex) override;
    bool LinkItems(const MetaItem& container, const IndexSet& indices, const MetaItem& source) override;
    bool SplitItem(const MetaItem& container, int position, const MetaItem& source) override;
    bool ReplaceRange(const MetaItem& container, int first, int last, const MetaItem& source) override;
    bool BranchItems(const MetaItem& container, const IndexSet& targets, const MetaItem& source,
                     const IndexSet& sourceIndices) override;
    bool FocusPoint(const MetaItem& item, int index) override;
    bool SendToDevice(const MetaItem& container, const IndexSet& indices, bool convert) override;
    bool ReceiveFromDevice(const MetaItem& c, bool convert) override
    {
        return m_doc.ReceiveFromDevice(c, convert);
    }
    bool ObtainElevationMulti(const ItemSelectionList& selections) override;
    bool ObtainElevation(const MetaItem& i, const IndexSet& s) override
    {
        return m_doc.ObtainElevation(i, s);
    }
    bool ClearElevationMulti(const ItemSelectionList& selections) override;
    bool ClearElevation(const MetaItem& i, const IndexSet& s) override { return m_doc.ClearElevation(i, s); }
    bool StraightenMulti(const ItemSelectionList& selections) override;
    bool Straighten(const MetaItem& item) override { return m_doc.Straighten(item); }
    bool SetVisibleState(const MetaItem& item, bool visible) override
    {
        return m_doc.SetVisibleState(item, visible);
    }
    bool ShowExclusively(const ItemSelectionList& selections) override;
    bool GetLabelsShow() override { return labels; }
    bool GetDirectionalArrowsShow() override { return arrows; }
    bool GetConcatTrkSeg() override { return concat; }
    bool MakeWaypointName(std::wstring& name) override { return m_doc.MakeWaypointName(name); }
    bool MakeRouteName(std::wstring& name) override { return m_doc.MakeRouteName(name); }
    bool MakeTrackName(std::wstring& name) override { return m_doc.MakeTrackName(name); }
    bool MakePointName(const Wpts& p, std::wstring& name) override { return m_doc.MakePointName(p, name); }
    bool SetProjectProperties(ProjectData& p, ProjectData* q) override
    {
        return m_doc.SetProjectProperties(p, q);
    }
    int GetMethod() override { return m_doc.GetMethod(); }
    uint32_t GetDefaultWptColor() override { return m_doc.GetDefaultWptColor(); }
    uint32_t GetDefaultRouteColor() override { return m_doc.GetDefaultRouteColor(); }
    uint32_t GetDefaultTrackColor() override { return m_doc.GetDefaultTrackColor(); }
    int GetDefaultTrackLine() override { return lineType; }
    int GetSystemOfMeasurement() override { return 0; }

    bool labels = false;
    bool arrows = false;
    bool concat = false;
    int lineType = 1;

    // How an item appears in the lines: "route 1", "track 0", "segment 0.1", "waypoints",
    // "point 3", "routes", "list of 2".
    std::string Name(const MetaItem& item);

private:
    std::string Selections(const ItemSelectionList& selections);
    void Record(std::string line) { calls.push_back(std::move(line)); }

    CAppDoc& m_doc;
};

std::string Indices(const IndexSet& set);

// (lon, lat) of the pixels, one point each, named "P0", "P1" ...
std::unique_ptr<Route> MakeRoute(const std::wstring& name, const std::vector<std::pair<int, int>>& pixels);
// Each segment a list of pixels.
std::unique_ptr<Track> MakeTrack(const std::wstring& name,
                                 const std::vector<std::vector<std::pair<int, int>>>& segments);

class ItemTest : public lvtest::DocFixture {
protected:
    void SetUp() override;
    ProjectData& Project() { return doc->GetProject(); }

    std::unique_ptr<RecordingCtrl> ctrl;
    LinearServer server;
};

} // namespace itemtest
