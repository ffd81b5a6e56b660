/*
 * Turns map levels, labels and roads into the bytes of Garmin sub-files and wraps them in a
 * sub-image. The record functions make single points and polys, whose results a test joins into
 * the section strings of a subdivision; poly streams come from EncodeGeometry or from hand-made
 * bits. BuildTreBytes and BuildRgnBytes must get the same levels, because TRE stores offsets into
 * data that RGN lays out separately, and both rely on walking the subdivisions in the same order.
 * MakeImage comes last, when the sub-file strings are final.
 */
#include "garmin/img/MapBuilder.h"

#include <algorithm>
#include <cstdlib>

#include "garmin/img/ImgBuilder.h"

namespace lvtest {
namespace {

constexpr uint16_t kTreHeader = 188;
constexpr uint16_t kRgnHeader = 125;

std::string Header(uint16_t length, const char* type)
{
    std::string s(length, '\0');
    PutLe(s, 0, length, 2);
    std::string signature = std::string("GARMIN ") + type;
    s.replace(2, signature.size(), signature);
    return s;
}

// The standard sections of a subdivision with their offset table.
std::string SubdivisionData(const MapSubdivision& d, uint8_t& kinds)
{
    // The section order fixes the bits of `kinds`: 0x10 points, 0x20 indexed points, 0x40
    // polylines, 0x80 polygons.
    const std::string* sections[4] = {&d.points, &d.indexedPoints, &d.polylines, &d.polygons};
    kinds = 0;
    int present = 0;
    for (int k = 0; k < 4; ++k) {
        if (!sections[k]->empty()) {
            kinds |= static_cast<uint8_t>(0x10 << k);
            ++present;
        }
    }
    std::string table, body;
    // Offsets count from the start of the table, and the first section has none because it follows
    // the table directly. With 9 bytes of points and some polylines, the table is one u16: `at`
    // starts at 2 and the polylines are listed at 11.
    uint32_t at = 2 * (present > 0 ? present - 1 : 0);
    bool first = true;
    for (int k = 0; k < 4; ++k) {
        if (sections[k]->empty())
            continue;
        if (!first)
            table += Le(at, 2);
        first = false;
        body += *sections[k];
        at += static_cast<uint32_t>(sections[k]->size());
    }
    return table + body;
}

// Returns the nibble, not the width. 12 bits do not fit in 11, so they give nibble 10, which means
// 13. Beyond 23 bits the result stays 15, and EncodeGeometry masks off the high bits.
uint32_t WidthFor(uint32_t magnitudeBits)
{
    // Widths a nibble can name: 2..11, then 13, 15, ..., 23.
    for (uint32_t n = 0; n < 16; ++n) {
        uint32_t w = n <= 9 ? n + 2 : 2 * n - 7;
        if (w >= magnitudeBits)
            return n;
    }
    return 15;
}

} // namespace

std::string Le(uint32_t v, int bytes)
{
    std::string s(bytes, '\0');
    PutLe(s, 0, v, bytes);
    return s;
}

uint32_t AddLabel(LblContents& contents, const std::string& bytes)
{
    // The stored offset is in units of 1 << labelShift, so the shift must be set before the first
    // label is added. With shift 1 the initial single byte is padded to 2 and the first label gets
    // offset 1.
    size_t align = size_t{1} << contents.labelShift;
    while (contents.labels.size() % align)
        contents.labels.push_back('\0');
    uint32_t offset = static_cast<uint32_t>(contents.labels.size() >> contents.labelShift);
    contents.labels += bytes;
    contents.labels.push_back('\0');
    return offset;
}

std::string SixBit(const std::vector<uint8_t>& codes, bool endCode)
{
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    auto put = [&](uint32_t code) {
        acc = (acc << 6) | (code & 0x3F);
        bits += 6;
        // At most 7 bits are left over between calls, so old bits shifted out at the top of `acc`
        // have already been written.
        while (bits >= 8) {
            out.push_back(static_cast<char>((acc >> (bits - 8)) & 0xFF));
            bits -= 8;
        }
    };
    for (uint8_t c : codes)
        put(c);
    if (endCode)
        put(0x3F);
    // Code 1 and the end code make 12 bits: 0x07, then four set bits padded to 0xFF. Without the
    // end code, three codes leave 6 padding bits, which read as 0x3F as well.
    if (bits > 0)
        out.push_back(static_cast<char>(((acc << (8 - bits)) | ((1u << (8 - bits)) - 1)) & 0xFF));
    return out;
}

std::string SixBitText(const std::string& text)
{
    std::vector<uint8_t> codes;
    for (char c : text) {
        // Any other character, lower case included, becomes code 0 like a blank.
        if (c >= 'A' && c <= 'Z')
            codes.push_back(static_cast<uint8_t>(c - 'A' + 1));
        else if (c >= '0' && c <= '9')
            codes.push_back(static_cast<uint8_t>(c - '0' + 0x20));
        else
            codes.push_back(0);
    }
    return SixBit(codes);
}

std::string StdPoint(uint8_t type, uint32_t labelField, int16_t lon, int16_t lat, int subtype)
{
    // The top bit of the label field announces the subtype byte, so the record grows from 8 to 9
    // bytes.
    if (subtype >= 0)
        labelField |= 0x800000;
    std::string s = std::string(1, static_cast<char>(type)) + Le(labelField, 3) +
                    Le(static_cast<uint16_t>(lon), 2) + Le(static_cast<uint16_t>(lat), 2);
    if (subtype >= 0)
        s.push_back(static_cast<char>(subtype));
    return s;
}

std::string ExtPoint(uint8_t type, uint8_t subtype, int16_t lon, int16_t lat, int64_t labelField,
                     const std::string& extraBytes)
{
    // Low 5 bits hold the subtype, 0x20 announces a label and 0x80 extra bytes. Label field 0 is
    // still written; only a negative one leaves it out.
    uint8_t flags = static_cast<uint8_t>((subtype & 0x1F) | (labelField >= 0 ? 0x20 : 0) |
                                         (extraBytes.empty() ? 0 : 0x80));
    std::string s = std::string(1, static_cast<char>(type)) + std::string(1, static_cast<char>(flags)) +
                    Le(static_cast<uint16_t>(lon), 2) + Le(static_cast<uint16_t>(lat), 2);
    if (labelField >= 0)
        s += Le(static_cast<uint32_t>(labelField), 3);
    return s + extraBytes;
}

std::string StdPoly(uint8_t typeByte, uint32_t labelField, int16_t lon, int16_t lat,
                    const std::string& stream)
{
    // The length leaves out the base byte, so the stream must hold at least that byte. A 301-byte
    // stream stores 300 as 2C 01 and sets 0x80 in the type.
    uint32_t streamBytes = static_cast<uint32_t>(stream.size()) - 1;
    bool wide = streamBytes > 0xFF;
    if (wide)
        typeByte |= 0x80;
    return std::string(1, static_cast<char>(typeByte)) + Le(labelField, 3) +
           Le(static_cast<uint16_t>(lon), 2) + Le(static_cast<uint16_t>(lat), 2) +
           Le(streamBytes, wide ? 2 : 1) + stream;
}

std::string ExtPoly(uint8_t type, uint8_t subtype, int16_t lon, int16_t lat, const std::string& stream,
                    int64_t labelField, const std::string& extraBytes)
{
    uint8_t flags = static_cast<uint8_t>((subtype & 0x1F) | (labelField >= 0 ? 0x20 : 0) |
                                         (extraBytes.empty() ? 0 : 0x80));
    std::string s = std::string(1, static_cast<char>(type)) + std::string(1, static_cast<char>(flags)) +
                    Le(static_cast<uint16_t>(lon), 2) + Le(static_cast<uint16_t>(lat), 2);
    // Here the length includes the base byte. The lowest set bit tells the form: 10 becomes the
    // single byte 0x15, 200 becomes 22 03, that is 200 * 4 + 2. Two bytes hold lengths up to
    // 16383.
    uint32_t length = static_cast<uint32_t>(stream.size());
    if (length < 0x80)
        s.push_back(static_cast<char>((length << 1) | 1));
    else
        s += std::string(1, static_cast<char>(((length & 0x3F) << 2) | 2)) +
             std::string(1, static_cast<char>(length >> 6));
    s += stream;
    if (labelField >= 0)
        s += Le(static_cast<uint32_t>(labelField), 3);
    return s + extraBytes;
}

LsbBits& LsbBits::Put(uint32_t value, int bits)
{
    for (int i = 0; i < bits; ++i) {
        // `m_used` starts at 8, so the first bit opens a byte. Put(1, 1) followed by Put(5, 3)
        // gives 0x0B.
        if (m_used == 8) {
            m_bytes.push_back('\0');
            m_used = 0;
        }
        if ((value >> i) & 1)
            m_bytes.back() = static_cast<char>(m_bytes.back() | (1 << m_used));
        ++m_used;
    }
    return *this;
}

// Finds sign mode and width per axis, then writes the whole stream, again if the latitude has to
// be widened. Deltas (3, -1) and (5, 2) give longitude width 3 with a common sign and latitude
// width 2 + 1 in two's complement: 15 bits, bytes 01 D9 2B. Non-empty extraBits must have one
// element more than the deltas.
std::string EncodeGeometry(const std::vector<std::pair<int32_t, int32_t>>& deltas,
                           const std::vector<bool>& extraBits, bool extended)
{
    struct Axis {
        bool same = true;
        bool negative = false;
        uint32_t nibble = 0, width = 0;
    } axes[2];
    for (int a = 0; a < 2; ++a) {
        bool anyPositive = false, anyNegative = false;
        uint32_t magnitude = 1;
        for (const auto& d : deltas) {
            int32_t v = a == 0 ? d.first : d.second;
            anyPositive |= v > 0;
            anyNegative |= v < 0;
            uint32_t m = static_cast<uint32_t>(std::abs(v));
            uint32_t bits = 1;
            while ((m >> bits) != 0)
                ++bits;
            magnitude = std::max(magnitude, bits);
        }
        // Zero deltas count for neither sign, so an axis of zeros has a common positive sign.
        axes[a].same = !(anyPositive && anyNegative);
        axes[a].negative = anyNegative;
        axes[a].nibble = WidthFor(magnitude);
    }
    // The padding of the last byte must not hold one more point: widen the latitude
    // until it does not, as encoders do.
    for (;;) {
        for (Axis& axis : axes)
            axis.width = (axis.nibble <= 9 ? axis.nibble + 2 : 2 * axis.nibble - 7) + (axis.same ? 0 : 1);
        LsbBits bits;
        for (const Axis& axis : axes) {
            bits.Put(axis.same ? 1 : 0, 1);
            if (axis.same)
                bits.Put(axis.negative ? 1 : 0, 1);
        }
        if (extended)
            bits.Put(0, 1);
        if (!extraBits.empty())
            bits.Put(extraBits[0] ? 1 : 0, 1);
        for (size_t i = 0; i < deltas.size(); ++i) {
            for (int a = 0; a < 2; ++a) {
                const Axis& axis = axes[a];
                int32_t v = a == 0 ? deltas[i].first : deltas[i].second;
                // With a common sign the sign bit is already in the stream head, so only the
                // magnitude is stored.
                uint32_t field = axis.same ? static_cast<uint32_t>(std::abs(v)) : static_cast<uint32_t>(v);
                bits.Put(field & ((1u << axis.width) - 1), static_cast<int>(axis.width));
            }
            if (!extraBits.empty())
                bits.Put(extraBits[i + 1] ? 1 : 0, 1);
        }
        // Two deltas of (1, 1) at widths 2 and 2 take 4 + 8 = 12 bits and leave 4, room for a
        // third point. Latitude width 3 makes 14 bits and leaves 2. Nibble 15 ends the loop, as no
        // wider one exists.
        if (bits.Padding() < axes[0].width + axes[1].width || axes[1].nibble == 15) {
            uint8_t base = static_cast<uint8_t>(axes[0].nibble | (axes[1].nibble << 4));
            return std::string(1, static_cast<char>(base)) + bits.Bytes();
        }
        ++axes[1].nibble;
    }
}

std::string BuildTreBytes(const std::vector<MapLevel>& levels)
{
    std::string s = Header(kTreHeader, "TRE");
    // The bounds span the full signed 24-bit range: 0x7FFFFF is its largest value, 0x800000 its
    // smallest.
    PutLe(s, 0x15, 0x7FFFFF, 3);
    PutLe(s, 0x18, 0x7FFFFF, 3);
    PutLe(s, 0x1B, 0x800000, 3);
    PutLe(s, 0x1E, 0x800000, 3);
    std::string records, subdivisions, ext;
    uint32_t rgnOffset = 0, extOffsets[3] = {};
    for (size_t k = 0; k < levels.size(); ++k) {
        const MapLevel& level = levels[k];
        records += std::string(1, static_cast<char>(level.number)) +
                   std::string(1, static_cast<char>(level.bits)) +
                   Le(static_cast<uint32_t>(level.subdivisions.size()), 2);
        for (const MapSubdivision& d : level.subdivisions) {
            uint8_t kinds;
            std::string data = SubdivisionData(d, kinds);
            std::string rec = Le(rgnOffset, 3) + std::string(1, static_cast<char>(kinds)) +
                              Le(static_cast<uint32_t>(d.lon), 3) + Le(static_cast<uint32_t>(d.lat), 3) +
                              Le(d.halfWidth, 2) + Le(d.halfHeight, 2);
            // Records of the last level are 14 bytes long, those of the levels before it 16.
            if (k + 1 != levels.size())
                rec += Le(0, 2);
            subdivisions += rec;
            // Must grow by exactly the bytes BuildRgnBytes appends for this subdivision.
            rgnOffset += static_cast<uint32_t>(data.size());
            bool hasExt = !d.extPolygons.empty() || !d.extPolylines.empty() || !d.extPoints.empty();
            ext += Le(extOffsets[0], 4) + Le(extOffsets[1], 4) + Le(extOffsets[2], 4) +
                   std::string(1, hasExt ? 1 : 0);
            extOffsets[0] += static_cast<uint32_t>(d.extPolygons.size());
            extOffsets[1] += static_cast<uint32_t>(d.extPolylines.size());
            extOffsets[2] += static_cast<uint32_t>(d.extPoints.size());
        }
    }
    // A closing record holds the totals, so each subdivision's extended data ends where the next
    // record's begins. Polygon sizes 10 and 6 give offsets 0, 10 and 16.
    ext += Le(extOffsets[0], 4) + Le(extOffsets[1], 4) + Le(extOffsets[2], 4) + std::string(1, '\0');
    PutLe(s, 0x21, static_cast<uint32_t>(s.size()), 4);
    PutLe(s, 0x25, static_cast<uint32_t>(records.size()), 4);
    PutLe(s, 0x29, static_cast<uint32_t>(s.size() + records.size()), 4);
    PutLe(s, 0x2D, static_cast<uint32_t>(subdivisions.size()), 4);
    PutLe(s, 0x7C, static_cast<uint32_t>(s.size() + records.size() + subdivisions.size()), 4);
    PutLe(s, 0x80, static_cast<uint32_t>(ext.size()), 4);
    PutLe(s, 0x84, 13, 2);
    return s + records + subdivisions + ext;
}

std::string BuildRgnBytes(const std::vector<MapLevel>& levels)
{
    std::string s = Header(kRgnHeader, "RGN");
    std::string data, ext[3];
    for (const MapLevel& level : levels) {
        for (const MapSubdivision& d : level.subdivisions) {
            uint8_t kinds;
            data += SubdivisionData(d, kinds);
            // Polygons, polylines, points: the same order as the extended offsets in TRE.
            ext[0] += d.extPolygons;
            ext[1] += d.extPolylines;
            ext[2] += d.extPoints;
        }
    }
    uint32_t at = kRgnHeader;
    PutLe(s, 0x15, at, 4);
    PutLe(s, 0x19, static_cast<uint32_t>(data.size()), 4);
    at += static_cast<uint32_t>(data.size());
    const size_t fields[3] = {0x1D, 0x39, 0x55};
    for (int i = 0; i < 3; ++i) {
        PutLe(s, fields[i], at, 4);
        PutLe(s, fields[i] + 4, static_cast<uint32_t>(ext[i].size()), 4);
        at += static_cast<uint32_t>(ext[i].size());
    }
    return s + data + ext[0] + ext[1] + ext[2];
}

std::string BuildLblBytes(const LblContents& contents)
{
    // Room for every field, also the code page of a header that claims to be too short for it.
    std::string s = Header(std::max<uint16_t>(contents.headerLength, 0xAC), "LBL");
    // Puts back the claimed length, which may be less than the bytes really present. Sections
    // start after the real ones: a claim of 170 still puts the labels at 172.
    PutLe(s, 0, contents.headerLength, 2);
    uint32_t at = static_cast<uint32_t>(s.size());
    std::string body;
    // Records the position before appending, so the order of the calls is the order of the
    // sections in the body.
    auto section = [&](size_t field, const std::string& bytes) {
        PutLe(s, field, at + static_cast<uint32_t>(body.size()), 4);
        PutLe(s, field + 4, static_cast<uint32_t>(bytes.size()), 4);
        body += bytes;
    };
    section(0x15, contents.labels);
    s[0x1D] = static_cast<char>(contents.labelShift);
    s[0x1E] = static_cast<char>(contents.encoding);
    section(0x1F, contents.countries);
    PutLe(s, 0x27, contents.countrySize, 2);
    section(0x2D, contents.regions);
    PutLe(s, 0x35, contents.regionSize, 2);
    section(0x3B, contents.cities);
    PutLe(s, 0x43, contents.citySize, 2);
    section(0x57, contents.pois);
    s[0x5F] = static_cast<char>(contents.poiShift);
    section(0x72, contents.zips);
    PutLe(s, 0x7A, contents.zipSize, 2);
    PutLe(s, 0xAA, contents.codePage, 2);
    return s + body;
}

std::string BuildNetBytes(const std::string& roads, uint8_t shift, const std::string& index,
                          uint16_t indexRecordSize)
{
    std::string s = Header(0x37, "NET");
    PutLe(s, 0x15, static_cast<uint32_t>(s.size()), 4);
    PutLe(s, 0x19, static_cast<uint32_t>(roads.size()), 4);
    // The shift is only recorded; `roads` is taken as it is, so its records must already be
    // aligned to it.
    s[0x1D] = static_cast<char>(shift);
    PutLe(s, 0x27, static_cast<uint32_t>(s.size() + roads.size()), 4);
    PutLe(s, 0x2B, static_cast<uint32_t>(index.size()), 4);
    PutLe(s, 0x2F, indexRecordSize, 2);
    return s + roads + index;
}

void MakeImage(BuiltMap& map)
{
    ImgMapName name{};
    std::string text = "00000042";
    std::copy(text.begin(), text.end(), name.begin());
    // Each call replaces the image, so it can be called again after a sub-file string has changed.
    map.image = std::make_unique<GarminSubImage>(name);
    auto attach = [&map](ImgSubFileType type, const std::string& bytes) {
        if (!bytes.empty())
            map.image->Attach(type, ByteRange{reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<uint32_t>(bytes.size())});
    };
    attach(ImgSubFileType::Tre, map.tre);
    attach(ImgSubFileType::Rgn, map.rgn);
    attach(ImgSubFileType::Lbl, map.lbl);
    attach(ImgSubFileType::Net, map.net);
    attach(ImgSubFileType::Nod, map.nod);
}

BuiltMap BuildMap(const std::vector<MapLevel>& levels, const LblContents* lbl, const std::string& net)
{
    BuiltMap map;
    map.tre = BuildTreBytes(levels);
    map.rgn = BuildRgnBytes(levels);
    // Without `lbl` the string stays empty and no LBL is attached. `net` is taken as finished
    // bytes, such as those from BuildNetBytes.
    if (lbl)
        map.lbl = BuildLblBytes(*lbl);
    map.net = net;
    MakeImage(map);
    return map;
}

} // namespace lvtest
