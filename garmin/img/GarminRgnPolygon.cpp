/*
 * Reads a polygon record by handing this cursor to the poly record functions shared with
 * GarminRgnPolyline; it differs in passing a 7-bit type mask and in never asking for nodes to be
 * marked.
 */
#include "garmin/img/GarminRgnPolygon.h"

#include "garmin/img/detail/PolyRecord.h"

uint32_t GarminRgnPolygon::Decode(GarminLatLon* points, uint32_t capacity, GarminLabel* label) const
{
    return garmin::img::detail::DecodePolyRecord(*this, points, capacity, label, false);
}

uint32_t GarminRgnPolygon::GetType() const
{
    return garmin::img::detail::GetPolyType(*this, 0x7Fu);
}

uint32_t GarminRgnPolygon::GetRecordSize() const
{
    return garmin::img::detail::GetPolyRecordSize(*this);
}

bool GarminRgnPolygon::GetLabelRef(uint32_t& offset, int& kind) const
{
    return garmin::img::detail::GetPolyLabelRef(*this, offset, kind);
}
