// The label reader of one sub-image: label references of map objects, POI records and
// road records as wide text, and the country, region, city and postal-code records of
// the LBL sub-file. Reads the mapped sub-files in place; every offset is checked against
// its section after scaling. The sub-image keeps one (GarminSubImage::GetLbl) for its
// decoders, which also keeps the last few labels looked up.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "garmin/img/GarminLabel.h"
#include "garmin/img/GarminRgnCursor.h"

class GarminRgnPoint;
class GarminSubImage;

class GarminLbl {
public:
    // Records are numbered from 1 in each table.
    enum Table : int { kCountries, kRegions, kCities, kZips, kTableCount };

    explicit GarminLbl(const GarminSubImage* image);
    GarminLbl(const GarminLbl&) = delete;
    GarminLbl& operator=(const GarminLbl&) = delete;

    bool HasLabels() const { return m_lbl != nullptr; }
    // 6, or 9 and 10 for 8-bit text; other values decode nothing.
    uint8_t GetEncoding() const { return m_encoding; }
    // 0 when the header names none (Windows-1252 then).
    uint16_t GetCodePage() const { return m_codePage; }
    // Whole records in a table.
    uint32_t GetRecordCount(Table table) const;

    // The label of a reference of GarminLabelKind. False when the map has no LBL (or NET
    // for kind 2), the offset lies outside its section, a label offset is 0 (no label),
    // or nothing decodes. Safe to call from several threads.
    bool GetLabel(GarminLabel& out, uint32_t offset, int kind) const;
    // The label of a record in [record, end) that begins with a 3-byte label field; the
    // source becomes the record.
    bool GetLabelAt(GarminLabel& out, const uint8_t* record, const uint8_t* end) const;

    bool GetCountry(std::wstring& out, uint32_t number) const;
    // The country is emptied when the region names none that can be read.
    bool GetRegion(std::wstring& region, std::wstring& country, uint32_t number) const;
    // A city with its region and country (emptied when unknown). A city that is an
    // indexed point of the map has its position, else the position is NaN.
    bool GetCity(std::wstring& name, std::wstring& region, std::wstring& country, uint32_t number,
                 GarminLatLon* position = nullptr) const;
    // Point `point` (from 1) of the indexed points of subdivision `subdivision` (from 1,
    // over all levels).
    bool FindCityPoint(GarminRgnPoint& out, uint32_t subdivision, uint32_t point) const;
    // A postal code, in upper case.
    bool GetZip(std::wstring& out, uint32_t number) const;

private:
    struct Section {
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        uint32_t recordSize = 0;
        uint64_t Size() const { return static_cast<uint64_t>(end - begin); }
        // Record `number` when it lies whole in the section, else null.
        const uint8_t* Record(uint32_t number) const;
    };
    // The last labels found, by reference: the pieces of one road (cut at subdivision
    // edges and every 250 points) follow one another and share their label.
    struct CachedLabel {
        uint32_t offset = 0;
        int kind = -1; // -1: empty
        GarminLabel label;
    };
    static constexpr size_t kCachedLabels = 8;

    bool FindCached(GarminLabel& out, uint32_t offset, int kind) const;
    void Cache(const GarminLabel& label, uint32_t offset, int kind) const;
    bool Look(GarminLabel& out, uint32_t offset, int kind) const;
    bool DecodeAt(GarminLabel& out, const uint8_t* address, const Section& section) const;
    bool ReadRecordLabel(std::wstring& out, const Section& section, uint32_t number) const;

    const GarminSubImage* m_image = nullptr;
    const uint8_t* m_lbl = nullptr;
    Section m_labels, m_pois, m_roads;
    Section m_tables[kTableCount];
    uint8_t m_labelShift = 0, m_poiShift = 0, m_roadShift = 0;
    uint8_t m_encoding = 0;
    uint16_t m_codePage = 0;
    mutable std::mutex m_cacheMutex;
    mutable std::array<CachedLabel, kCachedLabels> m_cache;
    mutable size_t m_cacheNext = 0; // the entry replaced next
};
