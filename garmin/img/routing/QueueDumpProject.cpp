/*
 * Collects tracks one at a time in m_track and hands each to the project only at EndTrack, so a
 * track still open when Save runs is left out of the file.
 */
#include "garmin/img/routing/QueueDumpProject.h"

#include "formats/FilterGPX.h"

void QueueDumpProject::BeginTrack(const std::wstring& name, uint32_t colour)
{
    m_track = std::make_unique<Track>();
    m_track->m_name = name;
    m_track->m_color = colour;
    m_track->m_segments.Add(std::make_unique<TrkSeg>());
}

void QueueDumpProject::AddPoint(double lat, double lon, const std::wstring* name)
{
    if (!m_track)
        return;
    auto point = std::make_unique<Waypoint>();
    point->m_lat = lat;
    point->m_lon = lon;
    if (name)
        point->SetName(*name);
    // BeginTrack has added the one segment, so the count is at least 1 here.
    m_track->m_segments.GetAt(m_track->m_segments.GetCount() - 1)->m_points.Add(std::move(point));
}

void QueueDumpProject::EndTrack()
{
    if (m_track)
        m_project.m_tracks.Add(std::move(m_track));
}

bool QueueDumpProject::Save(const std::wstring& path, const std::wstring& projectName)
{
    m_project.m_name = projectName;
    return FilterGPX().Export(path, m_project);
}
