/*
 * Decodes one point record in place, fetching its fields through Bytes(), which gives null when
 * they would run past the section, so a truncated record fails cleanly. Standard and extended
 * records keep their fields at different offsets, hence the branches on IsExtended(). Decode adds
 * the record's deltas to the frame of its subdivision, then resolves the label through
 * GetLabelRef.
 */
#include "garmin/img/GarminRgnPoint.h"

#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminSubImage.h"
#include "garmin/img/detail/RgnRecord.h"
#include "model/binary/Endian.h"

using model::binary::LoadU16Le;
using model::binary::LoadU24Le;

namespace {

// The label field packs 22 bits of offset and two flags: 0x400123 is offset 0x123 of kind
// kGarminLabelPoi.
constexpr uint32_t kLabelMask = 0x3FFFFF;
constexpr uint32_t kPoiBit = 0x400000;
constexpr uint32_t kSubtypeBit = 0x800000;

} // namespace

uint32_t GarminRgnPoint::GetRecordSize() const
{
    if (!GetRecord())
        return 0;
    return IsExtended() ? garmin::img::detail::ExtPointSize(GetRecord(), GetEnd())
                        : garmin::img::detail::StdPointSize(GetRecord(), GetEnd());
}

uint32_t GarminRgnPoint::GetType() const
{
    if (IsExtended()) {
        const uint8_t* p = Bytes(0, 2);
        return p ? garmin::img::detail::ExtendedTypeOf(p) : 0;
    }
    const uint8_t* p = Bytes(0, 4);
    if (!p)
        return 0;
    uint32_t type = uint32_t{p[0]} << 8;
    // Type byte 0x2A with subtype 0x03 gives 0x2A03; if byte 8 lies past the section, the result
    // stays 0x2A00.
    if (LoadU24Le(p + 1) & kSubtypeBit) {
        if (const uint8_t* sub = Bytes(8, 1))
            type |= *sub;
    }
    return type;
}

bool GarminRgnPoint::GetLabelRef(uint32_t& offset, int& kind) const
{
    const uint8_t* field = nullptr;
    if (IsExtended()) {
        const uint8_t* p = Bytes(0, 2);
        if (p && (p[1] & 0x20))
            field = Bytes(6, 3);
    } else {
        field = Bytes(1, 3);
    }
    if (!field)
        return false;
    uint32_t value = LoadU24Le(field);
    offset = value & kLabelMask;
    kind = (value & kPoiBit) ? kGarminLabelPoi : kGarminLabelText;
    return true;
}

bool GarminRgnPoint::Decode(GarminLatLon& position, GarminLabel* label) const
{
    double lat0, lon0, scale;
    const uint8_t* deltas = IsExtended() ? Bytes(2, 4) : Bytes(4, 4);
    if (!deltas || !GetFrame(lat0, lon0, scale))
        return false;
    // The deltas are signed 16-bit counts of level units: 0xFFFF is -1, one unit west of the
    // centre.
    position.longitude = lon0 + static_cast<int16_t>(LoadU16Le(deltas)) * scale;
    position.latitude = lat0 + static_cast<int16_t>(LoadU16Le(deltas + 2)) * scale;
    if (label) {
        uint32_t offset;
        int kind;
        // A missing label does not fail the decode; the position is already valid.
        if (!GetLabelRef(offset, kind) || !GetSubImage()->GetLbl().GetLabel(*label, offset, kind))
            label->Clear();
    }
    return true;
}

bool GarminRgnPoint::GetLabelText(std::wstring& text) const
{
    text.clear();
    uint32_t offset;
    int kind;
    GarminLabel label;
    if (!GetRecord() || !GetSubImage() || !GetLabelRef(offset, kind) ||
        !GetSubImage()->GetLbl().GetLabel(label, offset, kind))
        return false;
    text = std::move(label.text);
    return true;
}
