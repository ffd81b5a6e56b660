// A point object: type, position and label of the record a cursor holds.
#pragma once

#include <cstdint>
#include <string>

#include "garmin/img/GarminLabel.h"
#include "garmin/img/GarminRgnCursor.h"

class GarminRgnPoint : public GarminRgnCursor {
public:
    GarminRgnPoint() = default;
    explicit GarminRgnPoint(const GarminRgnCursor& cursor) : GarminRgnCursor(cursor) {}

    // Position in degrees and, when wanted, the label (emptied when the point has none or
    // it cannot be read). False when the cursor holds no record, its position lies outside
    // the section, or the map lacks its TRE or RGN.
    bool Decode(GarminLatLon& position, GarminLabel* label = nullptr) const;
    // type << 8 plus the subtype; extended: 0x10000 + (type << 8) + subtype. 0 without a
    // record.
    uint32_t GetType() const;
    // 0 when the record cannot be sized inside its section.
    uint32_t GetRecordSize() const;
    bool GetLabelText(std::wstring& text) const;
    // The label reference: offset and kind (kGarminLabelText or kGarminLabelPoi); false
    // when the record carries none.
    bool GetLabelRef(uint32_t& offset, int& kind) const;
};
