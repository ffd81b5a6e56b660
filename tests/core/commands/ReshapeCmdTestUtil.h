// Helpers of the tests of the set, visibility, order, simplification and straightening
// commands: a view that records what commands announce, small projects, and a text dump
// of everything a command can change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Cmd.h"
#include "core/services/UpdateHint.h"
#include "model/items/ProjectData.h"

namespace lvtest {

// One announcement as the document would see it.
struct Announcement {
    UpdateCode code;
    MetaItem item;
    std::vector<int32_t> indices;
    bool operator==(const Announcement&) const = default;
};

class AnnouncementRecorder : public IDocView {
public:
    void Notify(UpdateCode code, CUpdateHint* hint) override
    {
        std::vector<int32_t> indices;
        if (hint)
            indices.assign(hint->GetIndices().begin(), hint->GetIndices().end());
        updates.push_back({code, hint ? hint->GetItem() : MetaItem(), indices});
    }
    void SetModified() override { ++modified; }
    void Clear()
    {
        updates.clear();
        modified = 0;
    }
    std::vector<UpdateCode> Codes() const
    {
        std::vector<UpdateCode> codes;
        for (const Announcement& a : updates)
            codes.push_back(a.code);
        return codes;
    }

    std::vector<Announcement> updates;
    int modified = 0;
};

inline std::unique_ptr<Waypoint> MakePoint(double lat, double lon, const std::wstring& name = L"")
{
    auto p = std::make_unique<Waypoint>();
    p->m_lat = lat;
    p->m_lon = lon;
    p->SetName(name);
    return p;
}

// Positions as (lat, lon); each point is named by its index in the list ("0", "1", ...).
inline void AddPoints(SmartArray<Waypoint>& list, const std::vector<std::pair<double, double>>& positions)
{
    for (const auto& [lat, lon] : positions)
        list.Add(MakePoint(lat, lon, std::to_wstring(list.GetCount())));
}

inline Route* AddRoute(ProjectData& project, const std::wstring& name,
                       const std::vector<std::pair<double, double>>& positions = {})
{
    auto route = std::make_unique<Route>();
    route->m_name = name;
    AddPoints(route->m_points, positions);
    return project.m_routes.Add(std::move(route));
}

// One segment per entry of `segments`.
inline Track* AddTrack(ProjectData& project, const std::wstring& name,
                       const std::vector<std::vector<std::pair<double, double>>>& segments = {})
{
    auto track = std::make_unique<Track>();
    track->m_name = name;
    for (const auto& positions : segments) {
        auto segment = std::make_unique<TrkSeg>();
        AddPoints(segment->m_points, positions);
        track->m_segments.Add(std::move(segment));
    }
    return project.m_tracks.Add(std::move(track));
}

inline MetaItem ItemOf(Route* route)
{
    MetaItem item;
    item.SetRoute(route);
    return item;
}

inline MetaItem ItemOf(Track* track)
{
    MetaItem item;
    item.SetTrack(track);
    return item;
}

// The names of a point list's points, in order.
inline std::vector<std::wstring> Names(const SmartArray<Waypoint>& points)
{
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < points.GetCount(); ++i)
        names.push_back(points.GetAt(i)->Name());
    return names;
}

// Every value of the project that a command can change, one line per item or point.
std::string DumpProject(const ProjectData& project);

} // namespace lvtest
