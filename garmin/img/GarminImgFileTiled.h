// The IMG reader for containers too large to map at once: it reads the header and the
// table with plain reads and maps each sub-file only when its map is built, each
// sub-image owning its mappings.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "garmin/img/GarminImgFile.h"
#include "garmin/img/detail/MapCursor.h"

class GarminImgFileTiled : public GarminImgFile {
public:
    // Maps are not built while less address space than this is free.
    static constexpr uint64_t kMinFreeAddressSpace = 250ull << 20;

    GarminImgFileTiled();
    ~GarminImgFileTiled() override;

    bool Open(const std::filesystem::path& path) override;
    void Close() override;
    bool IsOpen() const override { return m_open; }
    std::unique_ptr<SubImageFactory> CreateFactory() override;
    bool HasSeveralMaps() const override { return m_maps.size() > 1; }

private:
    struct Slot {
        uint64_t offset = 0;
        uint32_t size = 0; // 0: absent
    };
    // Names compare byte by byte as unsigned values, first character first.
    struct NameLess {
        bool operator()(const ImgMapName& a, const ImgMapName& b) const
        {
            return std::memcmp(a.data(), b.data(), a.size()) < 0;
        }
    };
    using MapTable = std::map<ImgMapName, std::array<Slot, kImgSubFileTypeCount>, NameLess>;
    friend class garmin::img::detail::MapCursor<GarminImgFileTiled, MapTable>;

    static uint64_t MapKeyOf(const MapTable::value_type& map) { return GetImgMapKey(map.first); }
    // Null while less than kMinFreeAddressSpace is free.
    std::unique_ptr<GarminSubImage> BuildSubImage(const MapTable::value_type& map) const;

    bool m_open = false;
    MapTable m_maps;
};
