#include "garmin/img/routing/GarminNodDecoder.h"

#include <algorithm>

#include "garmin/img/GarminSubImage.h"
#include "garmin/img/GarminTre.h"
#include "garmin/img/detail/ByteCursor.h"
#include "garmin/img/detail/ByteReader.h"

using garmin::img::detail::ByteCursor;
using garmin::img::detail::ByteReader;
using garmin::img::detail::LoadI24;
using garmin::img::detail::LoadU16;
using garmin::img::detail::LoadU24;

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
    return LoadU24(tables.roads + kRoadEntrySize * index) & RoutingEdge::kRoadRefMask;
}
uint32_t NodeRefAt(const GarminNodGroupTables& tables, uint32_t index)
{
    return LoadU24(tables.nodeRefs + kNodeRefEntrySize * index);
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

const uint8_t* GarminNodDecoder::GetGroupTables(RoutingNodeRef node) const
{
    if (!Contains(node))
        return nullptr;
    uint64_t offset = static_cast<uint64_t>(node.Record() - m_nodeSectionStart);
    uint64_t block = offset / kGroupAlignment * kGroupAlignment + (node.Record()[0] + 1ull) * kGroupAlignment;
    uint64_t size = static_cast<uint64_t>(m_nodeSectionEnd - m_nodeSectionStart);
    if (!garmin::img::detail::FitsIn(block, kTablesFixedSize, size))
        return nullptr;
    return m_nodeSectionStart + block;
}

bool GarminNodDecoder::ParseGroupTables(RoutingNodeRef node, GarminNodGroupTables& out) const
{
    out = GarminNodGroupTables();
    const uint8_t* block = GetGroupTables(node);
    if (!block)
        return false;
    GarminNodGroupTables t;
    t.block = block;
    t.flags = block[0];
    t.centreLongitude = LoadI24(block + 1);
    t.centreLatitude = LoadI24(block + 4);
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
    case 0: t.restrictionLength = 0; break;
    case 1: t.restrictionLength = r.U8(); break;
    default: t.restrictionLength = r.U16(); break;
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

        const bool continuation = !first && arc.roadIndex == previousIndex && arc.direction == previousDirection;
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
                return false;   // the walk goes on counting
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

void GarminNodDecoder::ApplyRestriction(uint32_t offset, const GarminNodGroupTables& tables, RoutingEdge* edges,
                                        unsigned count) const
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

bool GarminNodDecoder::ReadBoundaryRecord(uint32_t i, bool biased, int32_t& latUnits, int32_t& lonUnits,
                                          uint32_t& offset) const
{
    if (i >= GetBoundaryCount())
        return false;
    const uint8_t* record = m_boundaryStart + uint64_t{kBoundaryRecordSize} * i;
    lonUnits = LoadI24(record);
    latUnits = biased ? static_cast<int32_t>(LoadU24(record + 3)) - kBiasedLatitude : LoadI24(record + 3);
    offset = LoadU24(record + 6);
    return true;
}

uint32_t GarminNodDecoder::GetBoundaryCount() const
{
    return m_boundaryStart ? static_cast<uint32_t>((m_boundaryEnd - m_boundaryStart) / kBoundaryRecordSize) : 0;
}

bool GarminNodDecoder::GetBoundaryNode(uint32_t i, RoutingNodeRef* node, double& latitude, double& longitude) const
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
