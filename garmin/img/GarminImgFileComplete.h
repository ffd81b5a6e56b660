// The IMG reader that maps the whole container at once; its sub-images point into that
// one mapping, so they must be freed before the reader closes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "garmin/img/GarminImgFile.h"
#include "garmin/img/detail/MapCursor.h"
#include "platform/MappedFile.h"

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
    struct Part {
        uint16_t firstBlock = 0;
        uint32_t size = 0;
    };
    struct MapEntry {
        ImgMapName name{};
        std::array<Part, kImgSubFileTypeCount> parts; // part 0 of each type; size 0: none
    };

    using MapTable = std::map<uint64_t, MapEntry>; // by GetImgMapKey of the name
    friend class garmin::img::detail::MapCursor<GarminImgFileComplete, MapTable>;

    static uint64_t MapKeyOf(const MapTable::value_type& map) { return map.first; }
    std::unique_ptr<GarminSubImage> BuildSubImage(const MapTable::value_type& map) const;

    MappedFile m_file;
    const uint8_t* m_view = nullptr;
    MapTable m_maps;
};
