// One map of an IMG container: its name, its parsed tile directory and where its other
// sub-files lie. The addresses point into the container's mapping (whole-file reader) or
// into mappings the sub-image owns (mapped reader); either must outlive the decoders.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "garmin/img/GarminTre.h"
#include "garmin/img/ImgDamage.h"
#include "garmin/img/ImgDirectoryEntry.h"
#include "platform/MappedFile.h"

class GarminLbl;

// A sub-file in memory; data is null when it is absent.
struct ByteRange {
    const uint8_t* data = nullptr;
    uint32_t size = 0;

    explicit operator bool() const { return data != nullptr; }
};

class GarminSubImage {
public:
    explicit GarminSubImage(const ImgMapName& name);
    ~GarminSubImage();
    GarminSubImage(const GarminSubImage&) = delete;
    GarminSubImage& operator=(const GarminSubImage&) = delete;

    const ImgMapName& GetName() const { return m_name; }
    std::string GetNameText() const { return std::string(m_name.data(), m_name.size()); }
    uint64_t GetMapKey() const { return GetImgMapKey(m_name); }

    // The parsed tile directory, or null when the map has none.
    const GarminTre* GetTre() const { return m_tre.get(); }
    // Any sub-file, TRE included.
    ByteRange GetSubFile(ImgSubFileType type) const;
    bool HasSubFile(ImgSubFileType type) const { return static_cast<bool>(GetSubFile(type)); }
    bool GetTyp(const uint8_t*& data, uint32_t& size) const;
    // 0 without a tile directory or for a level above 15.
    uint32_t GetSubdivisionCount(unsigned level) const;
    // The label reader of this map, made on first use (after the readers attached every
    // sub-file) and shared by every decoder and thread.
    const GarminLbl& GetLbl() const;

    // Used by the readers: sets a sub-file not set before (a TRE is parsed), keeping the
    // mapping that holds it, if any. False when the type was already set.
    bool Attach(ImgSubFileType type, ByteRange range, MappedFile mapping = {});
    // Used by the readers: a sub-file of this map that was skipped, and why.
    void AddDamage(ImgSubFileType type, std::wstring reason);
    // Used by the readers once every sub-file is attached: records the sections and
    // subdivisions that lie past the end of their sub-files.
    void CheckSections();

    // What was skipped of this map; empty for an intact one. The container's own list
    // (GarminImgFile::GetDamage) holds what its table lost.
    const ImgDamageList& GetDamage() const { return m_damage; }

private:
    ImgMapName m_name;
    std::unique_ptr<GarminTre> m_tre;
    std::array<ByteRange, kImgSubFileTypeCount> m_subFiles{};
    std::array<MappedFile, kImgSubFileTypeCount> m_mappings;
    ImgDamageList m_damage;
    mutable std::once_flag m_lblMade;
    mutable std::unique_ptr<GarminLbl> m_lbl;
};
