// The Top50 elevation model the document owns: the elevation grids found below a folder.
// The document loads it from its Top50 folder at start and again when that setting
// changes; the raster library implements it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ITop50ElevationModel {
public:
    virtual ~ITop50ElevationModel() = default;

    // Scans the folder and its sub-folders for elevation grids and adds them, each behind
    // a cache of `capacity` tiles; returns the number added.
    virtual std::size_t LoadFolder(const std::wstring& folder, std::uint32_t capacity) = 0;
    // Forgets every grid.
    virtual void Clear() = 0;
    // Metres at a WGS84 position; false when no grid has a value there.
    virtual bool GetElevation(double& elevation, double latitude, double longitude) = 0;
    // The number of grids held.
    virtual std::size_t Count() const = 0;
};
