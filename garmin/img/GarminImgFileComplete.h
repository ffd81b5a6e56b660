// The IMG reader that maps the whole container at once; its sub-images point into that
// one mapping, so they must be freed before the reader closes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "garmin/img/CMemMapFile.h"
#include "garmin/img/GarminImgFile.h"

class GarminImgFileComplete : public GarminImgFile {
public:
    GarminImgFileComplete() = default;
    ~GarminImgFileComplete() override;

    bool Open(const std::filesystem::path& path) override;
    void Close() override;
    bool IsOpen() const override { return m_view != nullptr; }
    std::unique_ptr<SubImageFactory> CreateFactory() override;
    bool HasSeveralMaps() const override { return m_maps.size() > 1; }

private:
    class Factory;

    struct Part {
        uint16_t firstBlock = 0;
        uint32_t size = 0;
    };
    struct MapEntry {
        ImgMapName name{};
        std::array<std::map<uint8_t, Part>, kImgSubFileTypeCount> parts;   // by type, by part number
    };

    std::unique_ptr<GarminSubImage> CreateSubImage(const MapEntry& map) const;

    CMemMapFile m_file;
    const uint8_t* m_view = nullptr;
    std::map<uint64_t, MapEntry> m_maps;   // by GetImgMapKey of the name
};
