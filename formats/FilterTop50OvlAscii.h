// The text form of Top50 overlays: an ini file of numbered symbol sections. Markers import
// as waypoints and polylines as tracks; a text symbol names the marker nearest to it.
// An export writes each waypoint as a marker (after a text symbol carrying its name, when
// it has one) and each route and track as a polyline. The map position of the last file
// read is kept and written into the next file exported.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/Filter.h"

class FilterTop50OvlAscii : public Filter {
public:
    explicit FilterTop50OvlAscii(const DeviceTraits* traits = nullptr);

    // Forgets the kept map position.
    void Reset() override;
    // Empties the project and names it after the file, then reads the symbols; only when
    // all of them are sound are items added and the map position kept. Errors 2 (no path,
    // a file that cannot be read) and 4 (no symbol count, a polyline of fewer than 2
    // points, a position that is missing, not a number or not on the earth).
    bool Import(const std::wstring& path, ProjectData& project) override;
    // Writes the whole file (Windows-1252, CR LF) to a temporary name beside it and renames
    // it over the target. Errors 2 (no path, or the file cannot be created there) and 5
    // (the write failed).
    bool Export(const std::wstring& path, const ProjectData& project) override;
    std::wstring GetFileTypes() const override;
    // The file has a symbol count of 0 or more.
    bool Probe(const std::wstring& path) override;
    // A new filter with the same traits and no map position.
    std::unique_ptr<Filter> Clone() const override;

    // The kept map position: the "key=value" lines of the last file's map section, at most
    // 512 characters with a terminator after each line, as the platform's section read
    // gives them.
    const std::vector<std::wstring>& GetMapPosition() const { return m_mapPosition; }
    // The bytes Export writes.
    std::string ExportText(const ProjectData& project) const;

private:
    std::vector<std::wstring> m_mapPosition;
};
