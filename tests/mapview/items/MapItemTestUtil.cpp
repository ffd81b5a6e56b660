#include "MapItemTestUtil.h"

#include <cmath>

#include "model/items/Route.h"
#include "model/items/Track.h"
#include "platform/gui/Gdi.h"

namespace itemtest {

const std::wstring& LinearServer::GetKind() const
{
    static const std::wstring kKind = L"{linear-test-server}";
    return kKind;
}

bool LinearServer::ClientToGeo(double x, double y, double* lon, double* lat, int)
{
    *lon = lon0 + x * kDegreesPerPixel;
    *lat = lat0 - y * kDegreesPerPixel;
    return true;
}

bool LinearServer::GeoToClient(double lon, double lat, double* x, double* y, int)
{
    if (lon < horizon)
        return false;
    // Whole pixels come out whole: the rounding error of the degrees would truncate them to
    // the pixel before.
    *x = std::round((lon - lon0) / kDegreesPerPixel * 1e6) / 1e6;
    *y = std::round((lat0 - lat) / kDegreesPerPixel * 1e6) / 1e6;
    return true;
}

namespace {

// Points given in degrees, latitude first.
class DegreesOffer : public IRouteOffer {
public:
    explicit DegreesOffer(std::vector<std::pair<double, double>> points) : m_points(std::move(points)) {}
    unsigned GetCount() const override { return static_cast<unsigned>(m_points.size()); }
    const GarminLatLon* GetPointRef(unsigned) const override { return nullptr; }
    bool GetPoint(unsigned i, double* lat, double* lon) const override
    {
        if (i >= m_points.size())
            return false;
        *lat = m_points[i].first;
        *lon = m_points[i].second;
        return true;
    }

private:
    std::vector<std::pair<double, double>> m_points;
};

} // namespace

RouteAnswer LinearServer::ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                                       RouteContinueFn callback, void* data)
{
    if (GetInner())
        return GetInner()->ComputeRoute(from, to, profile, callback, data);
    RouteAnswer answer;
    answer.offer = std::make_unique<DegreesOffer>(
        std::vector<std::pair<double, double>>{{from[0], from[1]}, {from[0], to[1]}, {to[0], to[1]}});
    return answer;
}

std::pair<double, double> Geo(int x, int y)
{
    return {x * LinearServer::kDegreesPerPixel, 0.6 - y * LinearServer::kDegreesPerPixel};
}

std::string Indices(const IndexSet& set)
{
    std::string out = "{";
    for (int32_t i : set)
        out += (out.size() > 1 ? "," : "") + std::to_string(i);
    return out + "}";
}

std::string RecordingCtrl::Name(const MetaItem& item)
{
    ProjectData& project = m_doc.GetProject();
    MetaItem container;
    int index = -1;
    const bool inProject = item.GetContainer(project, container, index);
    switch (item.GetKind()) {
    case MetaItem::kProject:
        return "project";
    case MetaItem::kWaypointList:
        return item.GetWaypointList() == &project.m_waypoints
                   ? "waypoints"
                   : "points(" + std::to_string(item.GetCount()) + ")";
    case MetaItem::kRouteList:
        return item.GetRouteList() == &project.m_routes ? "routes"
                                                        : "routes(" + std::to_string(item.GetCount()) + ")";
    case MetaItem::kTrackList:
        return item.GetTrackList() == &project.m_tracks ? "tracks"
                                                        : "tracks(" + std::to_string(item.GetCount()) + ")";
    case MetaItem::kRoute:
        return inProject ? "route " + std::to_string(index)
                         : "route(" + std::to_string(item.GetCount()) + ")";
    case MetaItem::kTrack:
        return inProject ? "track " + std::to_string(index)
                         : "track(" + std::to_string(item.GetCount()) + ")";
    case MetaItem::kTrackSegment: {
        MetaItem track;
        track.SetTrack(item.GetParent());
        int trackIndex = -1;
        MetaItem list;
        if (!track.GetContainer(project, list, trackIndex))
            return "segment(" + std::to_string(item.GetCount()) + ")";
        return "segment " + std::to_string(trackIndex) + "." + std::to_string(index);
    }
    case MetaItem::kPoint:
        return inProject ? "point " + std::to_string(index) : "point";
    default:
        return "none";
    }
}

std::string RecordingCtrl::Selections(const ItemSelectionList& selections)
{
    std::string out;
    for (const ItemSelection& s : selections)
        out += (out.empty() ? "" : " ") + Name(s.m_container) + " " + Indices(s.m_indexes);
    return out;
}

void RecordingCtrl::SelectItem(const MetaItem& item, const void* sender)
{
    Record("SelectItem " + Name(item));
    m_doc.SelectItem(item, sender);
}

bool RecordingCtrl::DeleteItems(const MetaItem& container, const IndexSet& indices, bool cut)
{
    Record("DeleteItems " + Name(container) + " " + Indices(indices) + (cut ? " cut" : ""));
    return m_doc.DeleteItems(container, indices, cut);
}

bool RecordingCtrl::DeleteSelections(const ItemSelectionList& selections, bool cut)
{
    Record("DeleteSelections " + Selections(selections) + (cut ? " cut" : ""));
    return m_doc.DeleteSelections(selections, cut);
}

bool RecordingCtrl::CopySelections(const ItemSelectionList& selections)
{
    Record("CopySelections " + Selections(selections));
    return m_doc.CopySelections(selections);
}

bool RecordingCtrl::Paste(const MetaItem& target, int position)
{
    Record("Paste " + Name(target) + " " + std::to_string(position));
    return m_doc.Paste(target, position);
}

bool RecordingCtrl::InsertItems(const MetaItem& container, const MetaItem& source, int position)
{
    Record("InsertItems " + Name(container) + " " + Name(source) + " " + std::to_string(position));
    return m_doc.InsertItems(container, source, position);
}

bool RecordingCtrl::InvertOrderMulti(const ItemSelectionList& selections)
{
    Record("InvertOrderMulti " + Selections(selections));
    return m_doc.InvertOrderMulti(selections);
}

bool RecordingCtrl::SetItems(const MetaItem& container, const MetaItem& source, const IndexSet& indices)
{
    Record("SetItems " + Name(container) + " " + Name(source) + " " + Indices(indices));
    return m_doc.SetItems(container, source, indices);
}

bool RecordingCtrl::SetItem(const MetaItem& container, int index, const MetaItem& source, int sourceIndex)
{
    Record("SetItem " + Name(container) + " " + std::to_string(index) + " " + Name(source) + " " +
           std::to_string(sourceIndex));
    return m_doc.SetItem(container, index, source, sourceIndex);
}

bool RecordingCtrl::LinkItems(const MetaItem& container, const IndexSet& indices, const MetaItem& source)
{
    Record("LinkItems " + Name(container) + " " + Indices(indices) + " " + Name(source));
    return m_doc.LinkItems(container, indices, source);
}

bool RecordingCtrl::SplitItem(const MetaItem& container, int position, const MetaItem& source)
{
    Record("SplitItem " + Name(container) + " " + std::to_string(position) + " " + Name(source));
    return m_doc.SplitItem(container, position, source);
}

bool RecordingCtrl::ReplaceRange(const MetaItem& container, int first, int last, const MetaItem& source)
{
    Record("ReplaceRange " + Name(container) + " " + std::to_string(first) + " " + std::to_string(last) +
           " " + Name(source));
    return m_doc.ReplaceRange(container, first, last, source);
}

bool RecordingCtrl::BranchItems(const MetaItem& container, const IndexSet& targets, const MetaItem& source,
                                const IndexSet& sourceIndices)
{
    Record("BranchItems " + Name(container) + " " + Indices(targets) + " " + Name(source) + " " +
           Indices(sourceIndices));
    return m_doc.BranchItems(container, targets, source, sourceIndices);
}

bool RecordingCtrl::FocusPoint(const MetaItem& item, int index)
{
    Record("FocusPoint " + Name(item) + " " + std::to_string(index));
    return m_doc.FocusPoint(item, index);
}

bool RecordingCtrl::SendToDevice(const MetaItem& container, const IndexSet& indices, bool convert)
{
    Record("SendToDevice " + Name(container) + " " + Indices(indices) + (convert ? " convert" : ""));
    return true;
}

bool RecordingCtrl::ObtainElevationMulti(const ItemSelectionList& selections)
{
    Record("ObtainElevationMulti " + Selections(selections));
    return m_doc.ObtainElevationMulti(selections);
}

bool RecordingCtrl::ClearElevationMulti(const ItemSelectionList& selections)
{
    Record("ClearElevationMulti " + Selections(selections));
    return m_doc.ClearElevationMulti(selections);
}

bool RecordingCtrl::StraightenMulti(const ItemSelectionList& selections)
{
    Record("StraightenMulti " + Selections(selections));
    return m_doc.StraightenMulti(selections);
}

bool RecordingCtrl::ShowExclusively(const ItemSelectionList& selections)
{
    Record("ShowExclusively " + Selections(selections));
    return m_doc.ShowExclusively(selections);
}

std::unique_ptr<Route> MakeRoute(const std::wstring& name, const std::vector<std::pair<int, int>>& pixels)
{
    auto route = std::make_unique<Route>();
    route->m_name = name;
    for (size_t i = 0; i < pixels.size(); ++i) {
        auto point = std::make_unique<Waypoint>();
        std::tie(point->m_lon, point->m_lat) = Geo(pixels[i].first, pixels[i].second);
        point->SetName(L"P" + std::to_wstring(i));
        route->m_points.Add(std::move(point));
    }
    return route;
}

std::unique_ptr<Track> MakeTrack(const std::wstring& name,
                                 const std::vector<std::vector<std::pair<int, int>>>& segments)
{
    auto track = std::make_unique<Track>();
    track->m_name = name;
    for (const auto& pixels : segments) {
        auto segment = std::make_unique<TrkSeg>();
        for (const auto& [x, y] : pixels) {
            auto point = std::make_unique<Waypoint>();
            std::tie(point->m_lon, point->m_lat) = Geo(x, y);
            segment->m_points.Add(std::move(point));
        }
        track->m_segments.Add(std::move(segment));
    }
    return track;
}

void ItemTest::SetUp()
{
    lvtest::DocFixture::SetUp();
    ctrl = std::make_unique<RecordingCtrl>(*doc);
}

} // namespace itemtest
