// Helpers of the GPX tests: building projects and reading and writing GPX text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "model/items/ProjectData.h"

namespace gpxtest {

inline Waypoint* AddPoint(Wpts& list, double lat, double lon, const wchar_t* name = L"")
{
    auto point = std::make_unique<Waypoint>();
    point->m_lat = lat;
    point->m_lon = lon;
    point->SetName(name);
    return list.m_points.Add(std::move(point));
}

// The project every golden file and round trip starts from: each item and point field in
// its written and its omitted form.
ProjectData SampleProject();

// FilterGPX::Write with a fresh indent of level 0.
std::string WriteText(const ProjectData& project);
// FilterGPX::Parse into `project`.
bool ParseText(const std::string& text, ProjectData& project);

// The project's points, one line each, fields tab-separated, as the tests compare them.
std::string Describe(const ProjectData& project);

} // namespace gpxtest
