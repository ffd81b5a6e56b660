#include "garmin/img/routing/GarminNodDecoder.h"

#include <algorithm>

#include "garmin/img/GarminSubImage.h"
#include "garmin/img/GarminTre.h"
#include "model/binary/ByteCursor.h"
#include "model/binary/ByteReader.h"
#include "model/binary/Endian.h"

using model::binary::ByteCursor;
using model::binary::ByteReader;
using model::binary::LoadI24Le;
using model::binary::LoadU16Le;
using model::binary::LoadU24Le;

namespace {

constexpr uint32_t kGroupAlignment = 64;
constexpr uint32_t kRoadEntrySize = 5;
constexpr uint32_t kNodeRefEntrySize = 3;
constexpr uint32_t kTablesFixedSize = 9;
constexpr uint32_t kMaxRestrictionTable = 0x8000;
constexpr int32_t kBiasedLatitude = 0x800000;

int32_t SignExtend12(uint32_t v)
{
    v &= 0xFFF;
    return (v & 0x800) ? static_cast<int32_t>(v) - 0x1000 : static_cast<int32_t>(v);
}

// Entry `index` of a group's road table, and of its node table.
uint32_t RoadRefAt(const GarminNodGroupTables& tables, uint32_t index)
{
    return LoadU24Le(tables.roads + kRoadEntrySize * index) & RoutingEdge::kRoadRefMask;
}
uint32_t NodeRefAt(const GarminNodGroupTables& tables, uint32_t index)
{
    return LoadU24Le(tables.nodeRefs + kNodeRefEntrySize * index);
}

// One arc of a node record as stored, before it becomes a RoutingEdge.
struct Arc {
    RoutingNodeRef target;
    uint32_t length = 0;
    uint8_t roadIndex = 0;
    bool direction = false;
    bool curve = false;
    uint8_t curveValue = 0;
    uint8_t heading = 0;
};

} // namespace

// NOD header, as far as it is read here (little-endian, offsets from the sub-file's start):
//   0x15  u32  offset of the node section       0x19  u32  its size in bytes
//   0x31  u32  offset of the boundary table     0x35  u32  its size in bytes
// Both ranges are clipped to the sub-file. A sub-file shorter than kMinNodSize bytes is
// refused.
bool GarminNodDecoder::Init(const GarminSubImage* image)
{
    *this = GarminNodDecoder();
    ByteRange nod = image ? image->GetSubFile(ImgSubFileType::Nod) : ByteRange{};
    if (!nod || nod.size < kMinNodSize)
        return false;
    ByteCursor header(nod.data, nod.size);
    m_image = image;
    header.SectionAt(0x15, m_nodeSectionStart, m_nodeSectionEnd);
    header.SectionAt(0x31, m_boundaryStart, m_boundaryEnd);

    // Some maps store boundary latitudes biased by half the circle; the first record tells.
    int32_t lat = 0, lon = 0, nodeLat = 0, nodeLon = 0;
    uint32_t offset = 0;
    if (ReadBoundaryRecord(0, false, lat, lon, offset) &&
        GetNodePositionUnits(NodeAt(offset), nodeLat, nodeLon) && lat + kBiasedLatitude == nodeLat)
        m_biasedBoundaryLatitude = true;
    return true;
}

bool GarminNodDecoder::Contains(RoutingNodeRef node) const
{
    return node.Value() >= reinterpret_cast<uintptr_t>(m_nodeSectionStart) &&
           node.Value() < reinterpret_cast<uintptr_t>(m_nodeSectionEnd);
}

RoutingNodeRef GarminNodDecoder::NodeAt(uint32_t offset) const
{
    if (!m_nodeSectionStart || offset >= static_cast<uint64_t>(m_nodeSectionEnd - m_nodeSectionStart))
        return RoutingNodeRef();
    return RoutingNodeRef::FromRecord(m_nodeSectionStart + offset);
}

uint32_t GarminNodDecoder::OffsetOf(RoutingNodeRef node) const
{
    return Contains(node) ? static_cast<uint32_t>(node.Record() - m_nodeSectionStart) : 0;
}

uint8_t GarminNodDecoder::GetNodeFlags(RoutingNodeRef node) const
{
    if (!Contains(node) || m_nodeSectionEnd - node.Record() < 2)
        return 0;
    return node.Record()[1];
}

// The node section holds groups: node records, then the group's tables block. A node finds
// its block through its first byte t: the block lies (t + 1) * 64 bytes past the node's
// offset in the section rounded down to a multiple of 64.
const uint8_t* GarminNodDecoder::GetGroupTables(RoutingNodeRef node) const
{
    if (!Contains(node))
        return nullptr;
    uint64_t offset = static_cast<uint64_t>(node.Record() - m_nodeSectionStart);
    uint64_t block = offset / kGroupAlignment * kGroupAlignment + (node.Record()[0] + 1ull) * kGroupAlignment;
    uint64_t size = static_cast<uint64_t>(m_nodeSectionEnd - m_nodeSectionStart);
    if (!model::binary::FitsIn(block, kTablesFixedSize, size))
        return nullptr;
    return m_nodeSectionStart + block;
}

// Tables block of a group:
//   0     u8     flags: bits 0-1 bytes of the restriction-table length (0 no table, 1 one,
//                2 or 3 two); bits 2, 3, 4: a first-group, track, ferry count follows
//   1     s24    longitude of the group's centre, map units
//   4     s24    latitude of the group's centre
//   7     u8     A, entries of the road table
//   8     u8     B, entries of the node table
//   9     5 * A  road table: u24 road reference (low 22 bits: the road's NET record),
//                u8 road info, u8 access
//   then  3 * B  node table: u24 offset of a node in the node section
//   then  u8 or u16 restriction-table length L (by flags bits 0-1), then L bytes of
//                restriction records
//   then  u8 each, as flagged: first-group count F, track count T, ferry count R
// Road-table entries [0, F) form the first group, the next T are tracks, the next R ferries.
bool GarminNodDecoder::ParseGroupTables(RoutingNodeRef node, GarminNodGroupTables& out) const
{
    out = GarminNodGroupTables();
    const uint8_t* block = GetGroupTables(node);
    if (!block)
        return false;
    GarminNodGroupTables t;
    t.block = block;
    t.flags = block[0];
    t.centreLongitude = LoadI24Le(block + 1);
    t.centreLatitude = LoadI24Le(block + 4);
    t.roadCount = block[7];
    t.nodeRefCount = block[8];
    uint64_t left = static_cast<uint64_t>(m_nodeSectionEnd - block) - kTablesFixedSize;
    uint64_t tables = uint64_t{kRoadEntrySize} * t.roadCount + uint64_t{kNodeRefEntrySize} * t.nodeRefCount;
    if (tables > left)
        return false;
    t.roads = block + kTablesFixedSize;
    t.nodeRefs = t.roads + kRoadEntrySize * t.roadCount;
    ByteReader r(t.nodeRefs + kNodeRefEntrySize * t.nodeRefCount, m_nodeSectionEnd);
    switch (t.flags & 0x03) {
    case 0:
        t.restrictionLength = 0;
        break;
    case 1:
        t.restrictionLength = r.U8();
        break;
    default:
        t.restrictionLength = r.U16();
        break;
    }
    if (!r.Ok() || t.restrictionLength > static_cast<uint64_t>(m_nodeSectionEnd - r.Position()))
        return false;
    t.restrictions = r.Position();
    ByteReader counts(t.restrictions + t.restrictionLength, m_nodeSectionEnd);
    t.firstCount = (t.flags & 0x04) ? counts.U8() : 0;
    t.trackCount = (t.flags & 0x08) ? counts.U8() : 0;
    t.ferryCount = (t.flags & 0x10) ? counts.U8() : 0;
    if (!counts.Ok())
        return false;
    out = t;
    return true;
}

// Node record:
//   0     u8     tables pointer (see GetGroupTables)
//   1     u8     flags: 0x08 boundary node (the junction is also in a neighbouring map),
//                0x10 restriction references follow the arcs, 0x20 long position,
//                0x40 arc records follow; the other bits are not read
//   2     position from the group's centre, map units: with 0x20 s16 longitude, s16
//         latitude; without, one u24 whose bits 0-11 are the longitude and bits 12-23 the
//         latitude, each a signed 12-bit number
//   5/6   arc records (see WalkArcs), then restriction references (see DecodeNode)
bool GarminNodDecoder::GetNodePositionUnits(RoutingNodeRef node, int32_t& latUnits, int32_t& lonUnits) const
{
    GarminNodGroupTables tables;
    if (!ParseGroupTables(node, tables))
        return false;
    ByteReader r(node.Record() + 1, m_nodeSectionEnd);
    uint8_t flags = r.U8();
    int32_t dLat, dLon;
    if (flags & kLongPosition) {
        dLon = static_cast<int16_t>(r.U16());
        dLat = static_cast<int16_t>(r.U16());
    } else {
        uint32_t v = r.U24();
        dLon = SignExtend12(v);
        dLat = SignExtend12(v >> 12);
    }
    if (!r.Ok())
        return false;
    latUnits = tables.centreLatitude + dLat;
    lonUnits = tables.centreLongitude + dLon;
    return true;
}

bool GarminNodDecoder::GetNodePosition(RoutingNodeRef node, double& latitude, double& longitude) const
{
    int32_t lat, lon;
    if (!GetNodePositionUnits(node, lat, lon))
        return false;
    latitude = lat * GarminTre::kMapUnit;
    longitude = lon * GarminTre::kMapUnit;
    return true;
}

// Arc record, repeated until one whose byte b1 has bit 7:
//   b0       bit 7: on the first arc, the node's headings are nibbles; on a later one, a
//            road index follows. Bit 6 direction. Bits 3-5 all set: long length form;
//            else bits 3-4 are bits 8-9 of the length and bit 5 says curve data follows.
//            Bits 0-2 are not read.
//   b1       bit 7 last arc. Bit 6 set: the target is in the node table, bits 0-5 its
//            index (0x3F: a u8 index follows). Bit 6 clear: bits 0-5 and the next byte
//            are a signed 14-bit offset, high byte first, of the target from this record.
//   u8       road-table index, on the first arc and where b0 bit 7 asks for it; otherwise
//            the index of the arc before
//   length   short form: u8 bits 0-7. Long form: a byte h, then
//              h < 0x80:  (h & 0x7F) + u8 * 128, curve data follows
//              h < 0xC0:  (h & 0x3F) + u8 * 64
//              else:      (h & 0x3F) + u8 * 64 + u8 * 16384, curve data follows
//   heading  u8, or in nibble mode: the 1st, 3rd ... stored arc reads a byte and takes its
//            low nibble * 16, the 2nd, 4th ... take the high nibble of that byte. None for a
//            continuation: an arc after the first with the road index and direction of the
//            arc before it, which is read through and not stored.
//   curve    when flagged: a byte c; with any of bits 5-7 set the curve value is c * 8
//            (8 bits), else the next byte is the curve value
template <typename Visit>
unsigned GarminNodDecoder::WalkArcs(const uint8_t* node, const GarminNodGroupTables& tables, Visit&& visit,
                                    const uint8_t** arcsEnd) const
{
    ByteReader r(node + 1, m_nodeSectionEnd);
    const uint8_t flags = r.U8();
    if (flags & kLongPosition)
        r.U16(), r.U16();
    else
        r.U24();
    if (arcsEnd)
        *arcsEnd = nullptr;
    if (!r.Ok() || !(flags & kHasArcs))
        return 0;

    const uint64_t sectionSize = static_cast<uint64_t>(m_nodeSectionEnd - m_nodeSectionStart);
    const int64_t nodeOffset = node - m_nodeSectionStart;
    unsigned stored = 0;
    bool first = true, nibbleMode = false, go = true;
    unsigned headings = 0;
    uint8_t headingByte = 0;
    uint8_t previousIndex = 0;
    bool previousDirection = false;
    for (;;) {
        Arc arc;
        const uint8_t b0 = r.U8();
        const uint8_t b1 = r.U8();
        if (first)
            nibbleMode = (b0 & 0x80) != 0;
        arc.direction = (b0 & 0x40) != 0;

        int64_t target;
        if (b1 & 0x40) {
            uint32_t index = b1 & 0x3F;
            if (index == 0x3F)
                index = r.U8();
            if (index >= tables.nodeRefCount)
                return stored;
            target = NodeRefAt(tables, index);
        } else {
            int32_t offset = ((b1 & 0x3F) << 8) | r.U8();
            if (offset & 0x2000)
                offset -= 0x4000;
            target = nodeOffset + offset;
        }
        if (first || (b0 & 0x80))
            arc.roadIndex = r.U8();
        else
            arc.roadIndex = previousIndex;

        if (((b0 >> 3) & 0x07) != 0x07) {
            arc.length = ((b0 >> 3) & 0x03) * 256u + r.U8();
            arc.curve = (b0 & 0x20) != 0;
        } else {
            const uint8_t h = r.U8();
            if (h < 0x80) {
                arc.length = (h & 0x7Fu) + r.U8() * 128u;
                arc.curve = true;
            } else if (h < 0xC0) {
                arc.length = (h & 0x3Fu) + r.U8() * 64u;
                arc.curve = false;
            } else {
                arc.length = (h & 0x3Fu) + r.U8() * 64u;
                arc.length += r.U8() * 16384u;
                arc.curve = true;
            }
        }

        const bool continuation =
            !first && arc.roadIndex == previousIndex && arc.direction == previousDirection;
        if (!continuation) {
            if (!nibbleMode) {
                arc.heading = r.U8();
            } else if (headings++ % 2 == 0) {
                headingByte = r.U8();
                arc.heading = static_cast<uint8_t>((headingByte & 0x0F) << 4);
            } else {
                arc.heading = headingByte & 0xF0;
            }
        }
        if (arc.curve) {
            const uint8_t c = r.U8();
            arc.curveValue = (c & 0xE0) ? static_cast<uint8_t>(c * 8) : r.U8();
        }
        if (!r.Ok() || target < 0 || static_cast<uint64_t>(target) >= sectionSize ||
            arc.roadIndex >= tables.roadCount)
            return stored;
        arc.target = RoutingNodeRef::FromRecord(m_nodeSectionStart + target);

        if (!continuation) {
            if (go)
                go = visit(arc);
            ++stored;
            if (!go && !arcsEnd)
                return stored;
        }
        previousIndex = arc.roadIndex;
        previousDirection = arc.direction;
        first = false;
        if (b1 & 0x80)
            break;
    }
    if (arcsEnd)
        *arcsEnd = r.Position();
    return stored;
}

uint8_t GarminNodDecoder::LookUpFinalHeading(RoutingNodeRef target, uint32_t roadRef, bool direction,
                                             uint8_t curve) const
{
    GarminNodGroupTables tables;
    if (!ParseGroupTables(target, tables))
        return curve;
    uint8_t heading = curve;
    unsigned seen = 0;
    WalkArcs(
        target.Record(), tables,
        [&](const Arc& arc) {
            if (seen++ >= kEdgeArraySize)
                return false;
            if (RoadRefAt(tables, arc.roadIndex) == roadRef && arc.direction != direction) {
                heading = static_cast<uint8_t>(arc.heading - 128);
                return false;
            }
            return true;
        },
        nullptr);
    return heading;
}

// Restriction references follow the last arc of a node whose flags have 0x10: offsets into
// the group's restriction table, until one marked last. With a table shorter than 0x80
// bytes a u8 each (bits 0-6 offset, bit 7 last), else a u16 each (bits 0-14 offset, bit 15
// last); a table of 0x8000 bytes or more is not read.
unsigned GarminNodDecoder::DecodeNode(RoutingNodeRef node, RoutingEdge* out, unsigned capacity,
                                      unsigned options) const
{
    GarminNodGroupTables tables;
    if (!ParseGroupTables(node, tables))
        return 0;
    if (!out)
        capacity = 0;
    const uint8_t* arcsEnd = nullptr;
    unsigned stored = 0;
    const unsigned count = WalkArcs(
        node.Record(), tables,
        [&](const Arc& arc) {
            if (stored >= capacity)
                return false; // the walk goes on counting
            const uint8_t* entry = tables.roads + kRoadEntrySize * arc.roadIndex;
            RoutingEdge& e = out[stored++];
            e = RoutingEdge();
            e.source = node;
            e.target = arc.target;
            e.length.units = static_cast<uint16_t>(std::min<uint32_t>(arc.length, 0xFFFF));
            e.roadRef = RoadRefAt(tables, arc.roadIndex);
            e.roadInfo = entry[3];
            e.access = entry[4];
            e.initialHeading = arc.heading;
            if (!arc.curve)
                e.finalHeading = arc.heading;
            else if (options & kNoHeadingLookup)
                e.finalHeading = arc.curveValue;
            else
                e.finalHeading = LookUpFinalHeading(arc.target, e.roadRef, arc.direction, arc.curveValue);
            uint8_t group = 0;
            if (arc.roadIndex < tables.firstCount)
                group = RoutingEdge::kFirstGroup;
            else if (arc.roadIndex < tables.firstCount + tables.trackCount)
                group = RoutingEdge::kTrack;
            else if (arc.roadIndex < tables.firstCount + tables.trackCount + tables.ferryCount)
                group = RoutingEdge::kFerry;
            e.flags = static_cast<uint8_t>((arc.curve ? RoutingEdge::kCurve : 0) |
                                           (arc.direction ? RoutingEdge::kDirection : 0) | group);
            e.roadIndex = arc.roadIndex;
            return true;
        },
        &arcsEnd);

    if ((options & kNoRestrictions) || !(GetNodeFlags(node) & kHasRestrictions) || !arcsEnd)
        return count;
    const unsigned edges = std::min(count, capacity);
    // References are one byte into a table shorter than 0x80 bytes, else two.
    if (tables.restrictionLength >= kMaxRestrictionTable)
        return count;
    const bool wide = tables.restrictionLength >= 0x80;
    const uint32_t last = wide ? 0x8000 : 0x80;
    ByteReader r(arcsEnd, m_nodeSectionEnd);
    for (;;) {
        const uint32_t v = wide ? r.U16() : r.U8();
        if (!r.Ok())
            break;
        ApplyRestriction(v & (last - 1), tables, out, edges);
        if (v & last)
            break;
    }
    return count;
}

// Restriction record, at an offset into the group's restriction table:
//   0     u8     not read
//   1     u8     bits 5-7 n: the record names n + 1 nodes and n roads; bit 3 an exemption
//                byte follows byte 2
//   2     u8     not read
//   3     u8     exemptions, when flagged: 0x01 cars, 0x20 bicycles
//   then  u16 * (n + 1) nodes: with bit 15 the node lies (value & 0x7FFF) bytes before the
//                group's tables block, else the value is a node-table index
//   then  u8 * n road-table indices
// Only n = 2 is used: from, via and to nodes, and the roads from and to.
void GarminNodDecoder::ApplyRestriction(uint32_t offset, const GarminNodGroupTables& tables,
                                        RoutingEdge* edges, unsigned count) const
{
    if (!tables.restrictions || offset >= tables.restrictionLength)
        return;
    ByteReader r(tables.restrictions + offset, tables.restrictions + tables.restrictionLength);
    r.U8();
    const uint8_t info = r.U8();
    r.U8();
    const uint32_t n = info >> 5;
    const uint8_t exemptions = (info & 0x08) ? r.U8() : 0;
    if (n != 2)
        return;
    RoutingNodeRef nodes[3];
    for (RoutingNodeRef& node : nodes) {
        const uint16_t v = r.U16();
        if (v & 0x8000) {
            const int64_t at = (tables.block - m_nodeSectionStart) - static_cast<int64_t>(v & 0x7FFF);
            if (at < 0)
                return;
            node = NodeAt(static_cast<uint32_t>(at));
        } else {
            if (v >= tables.nodeRefCount)
                return;
            node = NodeAt(NodeRefAt(tables, v));
        }
    }
    uint32_t roads[2];
    for (uint32_t& road : roads) {
        const uint8_t index = r.U8();
        if (index >= tables.roadCount)
            return;
        road = RoadRefAt(tables, index);
    }
    if (!r.Ok())
        return;
    for (unsigned i = 0; i < count; ++i) {
        RoutingEdge& e = edges[i];
        if (e.source != nodes[1] || e.target != nodes[2] || e.roadRef != roads[1])
            continue;
        if (e.restrictionCount >= RoutingEdge::kMaxRestrictions)
            return;
        e.restrictions[e.restrictionCount++] = TurnRestrictionEntry{nodes[0], roads[0], exemptions};
    }
}

// Boundary table: records of kBoundaryRecordSize bytes, sorted by longitude, then latitude:
//   0     s24    longitude, map units
//   3     s24    latitude; in maps that bias it, a u24 holding latitude + 0x800000 (see Init)
//   6     u24    offset of the node in the node section
bool GarminNodDecoder::ReadBoundaryRecord(uint32_t i, bool biased, int32_t& latUnits, int32_t& lonUnits,
                                          uint32_t& offset) const
{
    if (i >= GetBoundaryCount())
        return false;
    const uint8_t* record = m_boundaryStart + uint64_t{kBoundaryRecordSize} * i;
    lonUnits = LoadI24Le(record);
    latUnits = biased ? static_cast<int32_t>(LoadU24Le(record + 3)) - kBiasedLatitude : LoadI24Le(record + 3);
    offset = LoadU24Le(record + 6);
    return true;
}

uint32_t GarminNodDecoder::GetBoundaryCount() const
{
    return m_boundaryStart ? static_cast<uint32_t>((m_boundaryEnd - m_boundaryStart) / kBoundaryRecordSize)
                           : 0;
}

bool GarminNodDecoder::GetBoundaryNode(uint32_t i, RoutingNodeRef* node, double& latitude,
                                       double& longitude) const
{
    int32_t lat, lon;
    uint32_t offset;
    if (!ReadBoundaryRecord(i, m_biasedBoundaryLatitude, lat, lon, offset))
        return false;
    if (node)
        *node = NodeAt(offset);
    latitude = lat * GarminTre::kMapUnit;
    longitude = lon * GarminTre::kMapUnit;
    return true;
}

RoutingNodeRef GarminNodDecoder::FindBoundaryNode(int32_t latUnits, int32_t lonUnits) const
{
    uint32_t low = 0, high = GetBoundaryCount();
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        int32_t lat = 0, lon = 0;
        uint32_t offset = 0;
        if (!ReadBoundaryRecord(mid, m_biasedBoundaryLatitude, lat, lon, offset))
            return RoutingNodeRef(); // a cut-off table: nothing to find in it
        if (lon == lonUnits && lat == latUnits)
            return NodeAt(offset);
        if (lon < lonUnits || (lon == lonUnits && lat < latUnits))
            low = mid + 1;
        else
            high = mid;
    }
    return RoutingNodeRef();
}
