// A small builder of the project that the router's queue dump writes: tracks of one
// segment each, points with a position and an optional name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/items/ProjectData.h"

class QueueDumpProject {
public:
    // Discards an unfinished track and starts a new one with one empty segment.
    void BeginTrack(const std::wstring& name, uint32_t colour);
    // Appends a point to the unfinished track; nothing without one.
    void AddPoint(double lat, double lon, const std::wstring* name = nullptr);
    // Moves the unfinished track into the project.
    void EndTrack();
    // Names the project and writes it as GPX; false when the file could not be written.
    bool Save(const std::wstring& path, const std::wstring& projectName);

    const ProjectData& GetProject() const { return m_project; }

private:
    ProjectData m_project;
    std::unique_ptr<Track> m_track;
};
