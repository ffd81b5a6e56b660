// Elevations from a folder of SRTM height tiles: one file per 1° × 1° cell, named after
// its south-west corner ("N47E011.hgt", "s05w072.HGT"), a square grid of big-endian
// 16-bit heights, rows from north to south, -32768 where the survey has no value.
//
// Tiles are found when the source is made and mapped when first read; with a limit, the
// least recently read tile leaves use to make room, so neither address space nor file
// descriptors grow with the size of the folder. The mappings of as many tiles as the limit,
// those that left use last, are kept: a track that cycles through one tile more than the
// limit then costs no map and unmap per visit. One source serves one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/services/GeoElevServer.h"
#include "platform/MappedFile.h"

class SrtmLocal : public GeoElevServer {
public:
    static constexpr int16_t kVoid = -32768;

    // Scans `folder` (trailing '/' and '\' ignored; an empty text finds nothing). At most
    // `mappedLimit` tiles are in use at once, and as many more stay mapped for reuse; 0
    // leaves every tile read mapped.
    SrtmLocal(std::wstring folder, unsigned samplesPerSide, int mappedLimit);

    bool IsLocal() const override { return true; }
    // Bilinear between the four samples around the position; false outside every tile,
    // next to a void sample, and for a position that is not finite or not on the globe.
    bool GetElevation(double& elevation, double latitude, double longitude) override;
    double GetResolution() const override { return 1.0 / (m_samples - 1); }
    bool IsAvailable() const override { return !m_tiles.empty(); }

    std::size_t GetTileCount() const { return m_tiles.size(); }
    // Tiles in use (at most the limit), and mappings kept of tiles that left use.
    std::size_t GetMappedCount() const;
    std::size_t GetKeptCount() const { return m_mapped.size() - GetMappedCount(); }
    // How many times a tile file was mapped since the source was made.
    std::size_t GetMapsMade() const { return m_mapsMade; }
    const std::wstring& GetFolder() const { return m_folder; }

    // The corner of a tile named "N47E011.hgt" (hemisphere letters and extension in any
    // case); false for any other name.
    static bool ParseTileName(std::string_view name, int& latitude, int& longitude);

private:
    struct Tile {
        std::filesystem::path path;
        MappedFile file;
        std::list<Tile*>::iterator mappedAt;
    };

    static std::int32_t Key(int latitude, int longitude) { return latitude * 65536 + longitude; }
    void Scan();
    // The tile's samples, mapping it (and unmapping the least recently used beyond the
    // kept ones) as needed; null when it cannot be mapped.
    const std::uint8_t* Samples(Tile& tile);

    unsigned m_samples;
    std::uint64_t m_tileBytes;
    std::wstring m_folder;
    std::unordered_map<std::int32_t, Tile> m_tiles;
    std::list<Tile*> m_mapped; // most recently used first: those in use, then those kept
    int m_mappedLimit;
    std::size_t m_mapsMade = 0;
};

class Srtm3Local : public SrtmLocal {
public:
    static constexpr unsigned kSamples = 1201;
    Srtm3Local(std::wstring folder, int mappedLimit) : SrtmLocal(std::move(folder), kSamples, mappedLimit) {}
    std::wstring GetName() const override { return L"SRTM3 offline data"; }
};

class Srtm1Local : public SrtmLocal {
public:
    static constexpr unsigned kSamples = 3601;
    Srtm1Local(std::wstring folder, int mappedLimit) : SrtmLocal(std::move(folder), kSamples, mappedLimit) {}
    std::wstring GetName() const override { return L"SRTM1 offline data"; }
};
