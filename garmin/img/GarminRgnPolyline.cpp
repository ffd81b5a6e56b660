/*
 * Reads a polyline record by handing this cursor to the poly record functions shared with
 * GarminRgnPolygon, with a 6-bit type mask and the caller's choice of node marking.
 */
#include "garmin/img/GarminRgnPolyline.h"

#include "garmin/img/detail/PolyRecord.h"

uint32_t GarminRgnPolyline::Decode(GarminLatLon* points, uint32_t capacity, GarminLabel* label,
                                   bool markNodes) const
{
    return garmin::img::detail::DecodePolyRecord(*this, points, capacity, label, markNodes);
}

uint32_t GarminRgnPolyline::GetType() const
{
    return garmin::img::detail::GetPolyType(*this, 0x3Fu);
}

uint32_t GarminRgnPolyline::GetRecordSize() const
{
    return garmin::img::detail::GetPolyRecordSize(*this);
}

bool GarminRgnPolyline::GetLabelRef(uint32_t& offset, int& kind) const
{
    return garmin::img::detail::GetPolyLabelRef(*this, offset, kind);
}

bool GarminRgnPolyline::IsRoad() const
{
    uint32_t offset;
    int kind;
    // kind is uninitialised until GetLabelRef succeeds, so the call must stay left of the
    // comparison.
    return GetLabelRef(offset, kind) && kind == kGarminLabelRoad;
}
