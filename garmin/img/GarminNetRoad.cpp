/*
 * Parses a road record front to back, since each part starts where the one before it ends: labels,
 * flags, length, segment counts, segments, address block, road data. Parse keeps pointers into the
 * mapped data and the few decoded numbers; the getters then decode labels, geometry and addresses
 * from those pointers on demand. The mapped sub-files must therefore outlive the object, and a
 * getter on an unparsed road returns nothing.
 */
#include "garmin/img/GarminNetRoad.h"

#include <algorithm>

#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/GarminSubImage.h"
#include "garmin/img/detail/NetLayout.h"
#include "garmin/img/detail/RoadNumberReader.h"
#include "garmin/img/detail/RoadPlaceListReader.h"
#include "garmin/img/routing/GarminNodDecoder.h"
#include "model/binary/ByteReader.h"
#include "model/binary/Endian.h"

using model::binary::ByteReader;
using model::binary::LoadU16Le;
using model::binary::LoadU24Le;

namespace {

constexpr uint32_t kLastLabel = 0x800000;
constexpr uint32_t kLabelMask = 0x3FFFFF;
constexpr uint8_t kLastCount = 0x80;
constexpr uint32_t kSegmentSize = 3;

} // namespace

bool GarminNetRoad::Parse(const GarminSubImage* image, const uint8_t* record)
{
    *this = GarminNetRoad();
    garmin::img::detail::NetLayout net;
    if (!record || !image || !net.Read(image) || !image->GetTre() || !net.nod || !net.HoldsRoad(record))
        return false;
    ByteReader r(record, net.roadsEnd);
    bool last = false;
    // A fourth label without the last-label bit leaves `last` false, and the record is rejected
    // below.
    for (unsigned n = 0; n < kMaxLabels && !last && r.Ok(); ++n)
        last = (r.U24() & kLastLabel) != 0;
    const uint8_t flags = r.U8();
    r.Skip(3); // the road's length
    const uint8_t* counts = r.Position();
    uint32_t segments = 0;
    // The high bit marks the last count and the low seven bits hold the segments of one level.
    // Bytes 02 81 mean two levels with 2 and 1 segments, so 9 bytes of segments are skipped.
    for (uint8_t c = 0; !(c & kLastCount) && r.Ok();) {
        c = r.U8();
        segments += c & 0x7Fu;
    }
    r.Skip(uint64_t{kSegmentSize} * segments);
    if (!last || !r.Ok())
        return false;
    // Stored only now, so a record that fails the checks above leaves the object in its reset
    // state.
    m_image = image;
    m_record = record;
    m_end = net.roadsEnd;
    m_flags = flags;
    m_segmentCounts = counts;

    if (flags & kHasAddress) {
        const uint8_t* block = r.Position();
        m_a = r.U8();
        m_b = r.U8();
        GarminLbl lbl(image);
        // A list gives its data; a single number is 1 or 2 bytes by the size of its table.
        // False where parsing cannot go on.
        auto read = [&](Mode mode, GarminLbl::Table table, Data& data, uint32_t* single) {
            switch (mode) {
            case kList1:
            case kList2: {
                // The two list modes differ only in the width of the length field, one byte or
                // two.
                uint32_t length = mode == kList1 ? r.U8() : r.U16();
                data = Data{r.Position(), length};
                r.Skip(length);
                break;
            }
            case kSingle:
                // House numbers pass no `single`, so mode kSingle stops the parse for them.
                // Without labels the table size, and so the width of the number, is unknown.
                if (!single || !lbl.HasLabels())
                    return false;
                *single = lbl.GetRecordCount(table) < 256 ? r.U8() : r.U16();
                break;
            case kAbsent:
                break;
            }
            return r.Ok();
        };
        // The three parts must be read in this order. If one fails, the position of the road data
        // is unknown too, so the road stays parsed with its labels and segments but without
        // address block or road data.
        if (!r.Ok() || !read(GetZipMode(), GarminLbl::kZips, m_zips, &m_singleZip) ||
            !read(GetCityMode(), GarminLbl::kCities, m_cities, &m_singleCity) ||
            !read(GetNumbersMode(), GarminLbl::kZips, m_numbers, nullptr))
            return true;
        m_addressBlock = block;
    }

    if (flags & kHasRoadData) {
        const uint8_t size = r.U8() & 0x03;
        uint32_t offset;
        // Size 1 means a two-byte offset and size 2 a three-byte one; for 0 and 3 the road data
        // stays null.
        if (size == 1)
            offset = r.U16();
        else if (size == 2)
            offset = r.U24();
        else
            return true;
        if (r.Ok() && net.roadData && offset < static_cast<uint64_t>(net.roadDataEnd - net.roadData)) {
            m_roadData = net.roadData + offset;
            m_roadDataEnd = net.roadDataEnd;
        }
    }
    return true;
}

unsigned GarminNetRoad::GetLabels(uint32_t* out, unsigned capacity) const
{
    if (!m_record)
        return 0;
    ByteReader r(m_record, m_end);
    unsigned n = 0;
    for (bool last = false; !last && n < kMaxLabels;) {
        const uint32_t field = r.U24();
        if (!r.Ok())
            break;
        last = (field & kLastLabel) != 0;
        // Labels beyond `capacity` are walked over but not stored, and the result is limited to
        // match.
        if (n < capacity && out)
            out[n] = field & kLabelMask;
        ++n;
    }
    return std::min(n, capacity);
}

unsigned GarminNetRoad::GetLevelCount() const
{
    if (!m_segmentCounts)
        return 0;
    ByteReader r(m_segmentCounts, m_end);
    unsigned n = 0;
    for (uint8_t c = 0; !(c & kLastCount);) {
        c = r.U8();
        if (!r.Ok())
            break;
        ++n;
    }
    return n;
}

RoutingNodeRef GarminNetRoad::GetFirstNode(const GarminNodDecoder& decoder) const
{
    // The node offset takes bytes 1 to 3 of the road data, so four bytes must be there.
    if (!m_roadData || m_roadDataEnd - m_roadData < 4)
        return RoutingNodeRef();
    return decoder.NodeAt(LoadU24Le(m_roadData + 1));
}

uint32_t GarminNetRoad::GetGeometry(std::vector<GarminLatLon>& points, unsigned level, bool markNodes) const
{
    const GarminTre* tre = m_image ? m_image->GetTre() : nullptr;
    if (!m_segmentCounts || !tre || level >= GarminTre::kLevels) {
        points.clear();
        return 0;
    }
    // The entries of the level asked for, or of the last level the record lists; the
    // segments follow the last count byte (Parse saw them all inside NET1).
    ByteReader counts(m_segmentCounts, m_end);
    // `skip` sums the segments of the levels before the chosen one. If the level is not listed,
    // `found` stays false and the last count wins: counts 2 and 3 with level 5 give skip 2 and
    // count 3, so the entries start 6 bytes in. The loop still runs to the last count byte,
    // because the entries begin behind it.
    uint64_t skip = 0, count = 0;
    bool found = false;
    for (unsigned l = 0;; ++l) {
        const uint8_t c = counts.U8();
        if (!counts.Ok()) {
            points.clear();
            return 0;
        }
        if (!found) {
            skip += count;
            count = c & 0x7Fu;
            found = l == level;
        }
        if (c & kLastCount)
            break;
    }
    const uint8_t* entries = counts.Position() + kSegmentSize * skip;

    const uint32_t base = tre->GetLevel(level).indexBase;
    const uint32_t subdivisions = tre->GetSubdivisionCount(level);
    std::vector<GarminRgnPolyline> cache;
    uint32_t cachedSubdivision = 0, cacheStart = 0;
    // Decoding writes straight into the whole capacity, so a reused vector seldom has to grow; the
    // size is cut to the real count at the end.
    points.resize(std::max<size_t>(points.capacity(), 1));
    uint32_t gathered = 0;
    for (uint64_t s = 0; s < count; ++s) {
        const uint8_t* entry = entries + kSegmentSize * s;
        const uint32_t line = entry[0];
        const uint32_t number = LoadU16Le(entry + 1);
        // Subdivision numbers run across levels and start at 1 within each: with base 10, number
        // 12 is index 1. A segment outside the level is skipped, not treated as an error.
        if (line == 0 || number == 0 || number < base + 1 || number - base - 1 >= subdivisions)
            continue;
        const uint32_t index = number - base - 1;
        if (number != cachedSubdivision || line < cacheStart || line - cacheStart >= cache.size()) {
            cache.clear();
            cachedSubdivision = number;
            cacheStart = line;
            GarminPolylineIterator it;
            uint32_t n = 1;
            for (it.Begin(m_image, level, index, true); !it.AtEnd() && cache.size() < count; it.Next(), ++n) {
                if (n >= line)
                    cache.push_back(it.Current());
            }
            // The line does not exist in the subdivision. Number 0 was ruled out above, so it
            // marks the cache as empty.
            if (cache.empty()) {
                cachedSubdivision = 0;
                continue;
            }
        }
        const GarminRgnPolyline& polyline = cache[line - cacheStart];
        uint32_t room = static_cast<uint32_t>(points.size()) - gathered;
        uint32_t n = polyline.Decode(points.data() + gathered, room, nullptr, markNodes);
        // Decode can report more points than it had room for. The buffer then grows and the
        // polyline is decoded again: 10 points gathered and 8 needed give a size of 26. Earlier
        // points survive the resize, but pointers into the vector do not.
        if (n > room) {
            points.resize(gathered + 2ull * n);
            n = polyline.Decode(points.data() + gathered, static_cast<uint32_t>(points.size()) - gathered,
                                nullptr, markNodes);
        }
        gathered += n;
    }
    points.resize(gathered);
    return gathered;
}

uint32_t GarminNetRoad::GetAddress(GarminRoadAddress& out) const
{
    out.Clear();
    const Mode numbers = GetNumbersMode();
    if (!m_addressBlock || (numbers != kList1 && numbers != kList2))
        return 0;
    garmin::img::detail::RoadNumberReader reader;
    // The low two bits of the second address byte extend the first to ten bits, plus one: bytes 05
    // and 01 give 0x105 + 1 = 262. The intervals must be read before the places, which are written
    // into their sides.
    reader.Init(m_numbers.data, m_numbers.size, (((m_b & 3u) << 8) | m_a) + 1, (m_flags & kEvenLeft) != 0);
    reader.ReadAll(out.intervals);

    GarminLbl lbl(m_image);
    auto places = [&](Mode mode, const Data& data, uint32_t single, GarminLbl::Table table,
                      garmin::img::detail::RoadPlaceListReader::Kind kind) {
        if ((mode == kList1 || mode == kList2) && data.size != 0) {
            garmin::img::detail::RoadPlaceListReader list;
            list.Init(data.data, data.size, lbl.GetRecordCount(table), kind);
            list.Read(out);
            return;
        }
        // Also reached for an absent mode or an empty list, where `single` is 0. Sides without
        // house numbers are left alone.
        const bool cities = kind == garmin::img::detail::RoadPlaceListReader::kCities;
        (cities ? out.city : out.zip) = single;
        for (RoadNumberInterval& interval : out.intervals) {
            for (RoadNumberSide* side : {&interval.left, &interval.right}) {
                if (side->style != RoadNumberSide::kNone)
                    (cities ? side->city : side->zip) = single;
            }
        }
    };
    places(GetCityMode(), m_cities, m_singleCity, GarminLbl::kCities,
           garmin::img::detail::RoadPlaceListReader::kCities);
    places(GetZipMode(), m_zips, m_singleZip, GarminLbl::kZips,
           garmin::img::detail::RoadPlaceListReader::kZips);
    return static_cast<uint32_t>(out.intervals.size());
}
