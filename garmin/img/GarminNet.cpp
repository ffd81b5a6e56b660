/*
 * Resolves a drawn road polyline to its NET record, that record to an edge of the road graph, and
 * a record to one of its labels. A polyline's label field doubles as the road offset, which
 * GetRoadEdge later compares with each edge's road reference. Layout checks happen first, so a
 * missing sub-file ends in null or false.
 */
#include "garmin/img/GarminNet.h"

#include "garmin/img/GarminNetRoad.h"
#include "garmin/img/GarminRgnPolyline.h"
#include "garmin/img/detail/NetLayout.h"
#include "garmin/img/routing/GarminNodDecoder.h"
#include "model/binary/ByteReader.h"

namespace {

constexpr uint32_t kLastLabel = 0x800000;
constexpr uint32_t kLabelFieldMask = 0x7FFFFF;
constexpr unsigned kRoadEdgeOptions = GarminNodDecoder::kNoHeadingLookup | GarminNodDecoder::kNoRestrictions;

} // namespace

const uint8_t* GarminNet::GetRoadRecord(const GarminRgnPolyline& polyline, uint32_t* roadOffset)
{
    uint32_t offset;
    int kind;
    if (polyline.IsExtended() || !polyline.GetLabelRef(offset, kind) || kind != kGarminLabelRoad)
        return nullptr;
    garmin::img::detail::NetLayout net;
    if (!net.Read(polyline.GetSubImage()))
        return nullptr;
    const uint8_t* record = net.RoadAt(offset);
    if (record && roadOffset)
        *roadOffset = offset;
    return record;
}

bool GarminNet::GetRoadEdge(const GarminRgnPolyline& polyline, RoutingEdge& edge)
{
    uint32_t offset = 0;
    GarminNetRoad road;
    GarminNodDecoder decoder;
    // A null record from GetRoadRecord makes Parse fail, so `offset` is used below only after it
    // was set.
    if (!road.Parse(polyline.GetSubImage(), GetRoadRecord(polyline, &offset)) || !road.GetRoadData() ||
        !decoder.Init(polyline.GetSubImage()))
        return false;
    RoutingEdge edges[GarminNodDecoder::kEdgeArraySize];
    const unsigned count = decoder.DecodeNode(road.GetFirstNode(decoder), edges,
                                              GarminNodDecoder::kEdgeArraySize, kRoadEdgeOptions);
    // The second bound keeps the loop inside the array whatever count comes back.
    for (unsigned i = 0; i < count && i < GarminNodDecoder::kEdgeArraySize; ++i) {
        if (edges[i].roadRef == offset) {
            edge = edges[i];
            return true;
        }
    }
    return false;
}

uint32_t GetNthRoadLabel(const uint8_t* record, const uint8_t* end, unsigned n)
{
    if (!record)
        return 0;
    model::binary::ByteReader r(record, end);
    for (unsigned i = 0; i < GarminNetRoad::kMaxLabels; ++i) {
        const uint32_t field = r.U24();
        if (!r.Ok())
            return 0;
        // Tested before the last-label bit so that the last label itself can still be returned;
        // only a higher n gives 0.
        if (i == n)
            return field & kLabelFieldMask;
        if (field & kLastLabel)
            return 0;
    }
    return 0;
}
