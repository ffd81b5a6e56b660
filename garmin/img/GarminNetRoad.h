// One road record of a map's NET sub-file, parsed: its labels, the polylines that draw it
// on each level, its house numbers with their cities and postal codes, and where its data
// in the road graph (NOD) lies. A plain value over the mapped sub-files; every read is
// bounded by the road records section.
#pragma once

#include <cstdint>
#include <vector>

#include "garmin/img/GarminRgnCursor.h"
#include "garmin/img/GarminRoadAddress.h"
#include "garmin/img/routing/RoutingEdge.h"

class GarminNodDecoder;
class GarminSubImage;

class GarminNetRoad {
public:
    // Record flags.
    static constexpr uint8_t kHasAddress = 0x10;
    static constexpr uint8_t kEvenLeft = 0x20; // house numbers start even on the left, odd on the right
    static constexpr uint8_t kHasRoadData = 0x40;
    static constexpr unsigned kMaxLabels = 4;

    // Data modes of the postal codes, cities and house numbers of the address block.
    enum Mode : uint8_t { kList1 = 0, kList2 = 1, kSingle = 2, kAbsent = 3 };

    // Parses the record at `record` (inside NET1). Nothing is parsed (all fields 0,
    // false) unless the map has NET, TRE and NOD and the record's labels and segments lie
    // in NET1; what follows the segments is read as far as it is whole.
    bool Parse(const GarminSubImage* image, const uint8_t* record);
    bool IsParsed() const { return m_record != nullptr; }

    const GarminSubImage* GetSubImage() const { return m_image; }
    const uint8_t* GetRecord() const { return m_record; }
    uint8_t GetFlags() const { return m_flags; }
    const uint8_t* GetSegmentCounts() const { return m_segmentCounts; }
    // Null unless the record has an address block whose numbers can be read.
    const uint8_t* GetAddressBlock() const { return m_addressBlock; }
    // The road's record in NOD2, or null.
    const uint8_t* GetRoadData() const { return m_roadData; }
    uint8_t GetAddressA() const { return m_a; }
    uint8_t GetAddressB() const { return m_b; }
    Mode GetZipMode() const { return static_cast<Mode>((m_b >> 2) & 3); }
    Mode GetCityMode() const { return static_cast<Mode>((m_b >> 4) & 3); }
    Mode GetNumbersMode() const { return static_cast<Mode>((m_b >> 6) & 3); }
    // The number of a single city or postal code (mode kSingle), else 0.
    uint32_t GetSingleCity() const { return m_singleCity; }
    uint32_t GetSingleZip() const { return m_singleZip; }

    // The label offsets (LBL1) of the record in order, at most kMaxLabels.
    unsigned GetLabels(uint32_t* out, unsigned capacity) const;
    // Segment count bytes listed, one per level from level 0.
    unsigned GetLevelCount() const;
    // The node of the road graph that the road data names (a node on the road), or none.
    RoutingNodeRef GetFirstNode(const GarminNodDecoder& decoder) const;

    // The points of the road's polylines of `level` in segment order, in points[0, n),
    // the vector resized to n (its capacity is kept for the next call). A point shared by
    // consecutive segments comes once per segment. With markNodes, graph nodes have 720
    // added to their longitude.
    uint32_t GetGeometry(std::vector<GarminLatLon>& points, unsigned level, bool markNodes = false) const;
    // The house-number intervals with cities and postal codes; 0 unless the record has
    // numbers of mode kList1 or kList2.
    uint32_t GetAddress(GarminRoadAddress& out) const;

private:
    struct Data {
        const uint8_t* data = nullptr; // after the length field
        uint32_t size = 0;
    };
    const GarminSubImage* m_image = nullptr;
    const uint8_t* m_record = nullptr;
    const uint8_t* m_end = nullptr; // of NET1
    const uint8_t* m_segmentCounts = nullptr;
    const uint8_t* m_addressBlock = nullptr;
    const uint8_t* m_roadData = nullptr;
    const uint8_t* m_roadDataEnd = nullptr; // of NOD2
    uint8_t m_flags = 0;
    uint8_t m_a = 0;
    uint8_t m_b = 0;
    Data m_zips, m_cities, m_numbers;
    uint32_t m_singleCity = 0;
    uint32_t m_singleZip = 0;
};
