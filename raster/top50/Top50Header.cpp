/*
 * Turns the bytes of a map header into a record of plain fields, checks it, and writes it back as
 * tagged records. A load runs from LoadFile through ParseFile to Parse, which picks the form by
 * the first bytes; ParseBinary copies payloads into the fields, recomputes the derived sizes and
 * validates them. A failed load leaves the header cleared, so no half-read record remains.
 * WriteBinary mirrors ParseBinary offset by offset, so a layout change has to be made in both.
 * Identity hashes a separate, fixed little-endian layout.
 */
#include "raster/top50/Top50Header.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <zlib.h>

#include "model/binary/ByteReader.h"
#include "model/binary/Endian.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"

using model::binary::ByteOrder;
using model::binary::ByteReader;
using model::binary::StoreBe;
using model::binary::StoreF64Le;
using model::binary::StoreLe;

namespace {

// Record tags of the binary form.
enum : std::uint16_t {
    // ParseBinary refuses a tag it has no payload size for, so a new tag needs a case in its first
    // switch even if the second one ignores it.
    kTagGeometry = 100,
    kTagContent = 110,
    kTagCompression = 111,
    kTagGeoref = 112,
    kTagProjection = 120,
    kTagTitle = 121,
    kTagScale = 130,
    kTagPxPerMm = 131,
    kTagDhm = 132,
    kTagIgnored = 133,
    kTagRefPoints = 141,
    kTagRefPoints4 = 142,
    kTagColours = 150,
    kTagPalette = 151,
    kTagLayer = 160,
    kTagEnd = 199,
};

// Payload sizes in bytes, without the 8-byte record head of tag, type and count.
constexpr std::size_t kProjectionRecordSize = 512;
constexpr std::size_t kRefPointRecordSize = 64;
// Three 16-bit values for each of 256 colours, present in full however few are used.
constexpr std::size_t kPaletteRecordSize = 256 * 6;
constexpr std::size_t kLayerRecordSize = 48;
// Counted from the start of the projection payload. For polynomial maps the term count sits here
// and the row count two bytes on.
constexpr std::size_t kMeridianOffset = 480;

// The georef record holds 0 for a georeference of our own making, 7 for none.
constexpr std::uint32_t kGeorefSet = 0;
constexpr std::uint32_t kGeorefNotSet = 7;

// ReadProjection and WriteBinary both branch on this, so a kind added here is read and written
// with the same fields.
bool HasScaleFields(std::uint32_t projection)
{
    return projection == Top50Header::CYL_UTM || projection == Top50Header::CYL_GK ||
           projection == Top50Header::CYL_BMN || projection == Top50Header::WEBMERCATOR_LVPRIV;
}

// Takes the reader by value, so the caller's position does not move. What the bytes from offset 16
// mean depends on the projection kind; a kind without parameters succeeds with only the common
// words read.
bool ReadProjection(ByteReader c, Top50Header& h)
{
    std::uint32_t zero = 0;
    if (!c.U32(h.datum) || !c.U32(h.word78_1) || !c.U32(h.projection) || !c.U32(zero))
        return false;
    const ByteReader fields = c; // at offset 16
    if (HasScaleFields(h.projection)) {
        // This second cursor jumps 480 - 16 = 464 bytes to the meridian while c goes on with the
        // doubles.
        ByteReader m = fields;
        return c.F64(h.metresPerPixelRight) && c.F64(h.metresPerPixelUp) && m.Skip(kMeridianOffset - 16) &&
               m.I16(h.meridian);
    }
    if (h.projection == Top50Header::CON_LAMBERT)
        return c.F64(h.lat1) && c.F64(h.lat2) && c.F64(h.lon0);
    if (h.projection == Top50Header::POLYNOMIAL) {
        // All 4 x 10 coefficients are read, offsets 16 to 336, whatever the term and row counts
        // say.
        for (auto& row : h.polynomial) {
            for (double& t : row) {
                if (!c.F64(t))
                    return false;
            }
        }
        ByteReader m = fields;
        return m.Skip(kMeridianOffset - 16) && m.I16(h.polyTerms) && m.I16(h.polyRows);
    }
    return true;
}

// Consumes exactly one 64-byte entry: four 32-bit values, two doubles and 32 bytes that are
// stepped over.
bool ReadRefPoint(ByteReader& c, Top50RefPoint& p)
{
    return c.I32(p.pixelX) && c.I32(p.pixelY) && c.I32(p.type) && c.I32(p.datum) && c.F64(p.first) &&
           c.F64(p.second) && c.Skip(32);
}

void AppendRefPoint(Top50Header& h, const Top50RefPoint& p)
{
    // Points past the 32nd are dropped without failing the parse, which keeps refPointCount within
    // the array.
    if (h.refPointCount < Top50Header::kMaxRefPoints)
        h.refPoints[h.refPointCount++] = p;
}

// Tests a product against 32 bits: 65536 x 65535 = 4294901760 passes, 65536 x 65536 = 4294967296
// does not.
bool MulFits32(std::uint64_t a, std::uint64_t b, std::uint64_t& product)
{
    return !__builtin_mul_overflow(a, b, &product) && product <= UINT32_MAX;
}

// Stores numbers in one byte order.
class ByteStore {
public:
    explicit ByteStore(ByteOrder order) : m_order(order) {}

    void Put(std::uint8_t* at, std::uint64_t value, std::size_t width) const
    {
        if (m_order == ByteOrder::Big)
            StoreBe(at, value, width);
        else
            StoreLe(at, value, width);
    }

    // Going through the bit pattern gives doubles the same byte order handling as integers.
    void PutF64(std::uint8_t* at, double value) const { Put(at, std::bit_cast<std::uint64_t>(value), 8); }

    // Fills 32 bytes. WriteBinary spaces the entries 64 bytes apart and leaves the rest zero;
    // IdentityImage packs them at 32.
    void PutRefPoint(std::uint8_t* at, const Top50RefPoint& p) const
    {
        // The unsigned casts keep a negative value from being sign-extended to 64 bits: -1 is
        // passed on as 0xFFFFFFFF.
        Put(at, static_cast<std::uint32_t>(p.pixelX), 4);
        Put(at + 4, static_cast<std::uint32_t>(p.pixelY), 4);
        Put(at + 8, static_cast<std::uint32_t>(p.type), 4);
        Put(at + 12, static_cast<std::uint32_t>(p.datum), 4);
        PutF64(at + 16, p.first);
        PutF64(at + 24, p.second);
    }

private:
    ByteOrder m_order;
};

// Appends records of the binary form in one byte order.
class RecordWriter : public ByteStore {
public:
    RecordWriter(std::vector<std::uint8_t>& out, ByteOrder order) : ByteStore(order), m_out(out) {}

    // Starts a record and returns its zeroed payload.
    std::uint8_t* Record(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::size_t size)
    {
        // The resize may move the buffer, so a pointer returned by an earlier call is dead after
        // this one. Fill each payload before starting the next record.
        const std::size_t at = m_out.size();
        m_out.resize(at + 8 + size, 0);
        Put(&m_out[at], tag, 2);
        Put(&m_out[at + 2], type, 2);
        Put(&m_out[at + 4], count, 4);
        return &m_out[at + 8];
    }

    void U32(std::uint16_t tag, std::uint16_t type, std::uint32_t value)
    {
        Put(Record(tag, type, 1, 4), value, 4);
    }

private:
    std::vector<std::uint8_t>& m_out;
};

} // namespace

// Assigning a fresh object also drops the projection, the datum shift and the pixel grid, not just
// the parsed fields.
void Top50Header::Clear()
{
    *this = Top50Header{};
}

bool Top50Header::Parse(const std::uint8_t* begin, const std::uint8_t* end)
{
    Clear();
    if (!begin || end - begin < 4)
        return false;
    bool ok = false;
    if ((begin[0] == 'I' && begin[1] == 'I') || (begin[0] == 'M' && begin[1] == 'M'))
        ok = ParseBinary(begin, end);
    else if (begin[0] == '[')
        ok = ParseText(begin, end);
    if (!ok)
        Clear();
    return ok;
}

bool Top50Header::ParseBinary(const std::uint8_t* begin, const std::uint8_t* end)
{
    Clear();
    if (!begin || end - begin < 4) {
        return false;
    }
    // Parse has already matched both letters, so the first alone decides here. Bytes 2 and 3 are
    // passed over unread.
    bigEndian = begin[0] == 'M' ? 1 : 0;
    ByteReader c(begin + 4, end, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    bool complete = false;
    while (!complete) {
        std::uint16_t tag = 0, type = 0;
        std::uint32_t count = 0;
        if (!c.U16(tag) || !c.U16(type) || !c.U32(count)) {
            Clear();
            return false;
        }
        std::uint64_t size = 0;
        // The tag alone fixes the payload size, except for kTagRefPoints, where the count does: 3
        // points take 3 x 64 = 192 bytes. A 32-bit count times 64 cannot overflow the 64-bit size.
        switch (tag) {
        case kTagGeometry:
            size = 20;
            break;
        case kTagContent:
        case kTagCompression:
        case kTagGeoref:
        case kTagScale:
        case kTagIgnored:
            size = 4;
            break;
        case kTagProjection:
            size = kProjectionRecordSize;
            break;
        case kTagTitle:
            size = 256;
            break;
        case kTagPxPerMm:
            size = 8;
            break;
        case kTagDhm:
            size = 12;
            break;
        case kTagRefPoints:
            size = std::uint64_t{count} * kRefPointRecordSize;
            break;
        case kTagRefPoints4:
            size = 4 * kRefPointRecordSize;
            break;
        case kTagColours:
            size = 2;
            break;
        case kTagPalette:
            size = kPaletteRecordSize;
            break;
        case kTagLayer:
            size = kLayerRecordSize;
            break;
        case kTagEnd:
            size = 1;
            break;
        default:
            Clear();
            return false;
        }
        if (size > c.Remaining()) {
            Clear();
            return false;
        }
        // p is confined to its own record, which the check above has shown to lie within the data.
        // c moves on at once, so the kTagEnd case can test whether anything follows.
        ByteReader p(c.Position(), c.Position() + size, c.Order());
        c.Skip(static_cast<std::size_t>(size));
        switch (tag) {
        case kTagGeometry:
            p.U32(tileWidth), p.U32(tileHeight), p.U32(tilesX), p.U32(tilesY), p.U32(bitsPerPixel);
            break;
        case kTagContent:
            p.U32(content);
            break;
        case kTagCompression:
            p.U32(compression);
            break;
        case kTagGeoref: {
            std::uint32_t v = 0;
            p.U32(v);
            // Other values leave georef as it was, which is 0 unless an earlier record set it.
            if (v == kGeorefSet)
                georef = 1;
            else if (v == kGeorefNotSet)
                georef = 0;
            break;
        }
        case kTagProjection:
            ReadProjection(p, *this);
            break;
        case kTagTitle: {
            title.fill(0);
            const char* text = reinterpret_cast<const char*>(p.Position());
            // Copies at most 255 bytes, so the last one stays 0 even when the payload holds no
            // NUL. The fill before it keeps the tail of an earlier title record out of the
            // identity image.
            std::memcpy(title.data(), text, strnlen(text, title.size() - 1));
            break;
        }
        case kTagScale:
            p.U32(scale);
            break;
        case kTagPxPerMm:
            p.F64(pxPerMm);
            break;
        case kTagDhm:
            p.U32(dhmX), p.U32(dhmY);
            break;
        case kTagRefPoints:
        case kTagRefPoints4: {
            Top50RefPoint point;
            // The payload is a multiple of 64 bytes, so the loop stops exactly at its end. Points
            // of several records add up.
            while (ReadRefPoint(p, point))
                AppendRefPoint(*this, point);
            break;
        }
        case kTagColours:
            p.I16(colours);
            break;
        case kTagPalette: {
            // The colour count record has to come first: before it colours is 0 and no entry is
            // read. Validate runs only after the loop, so this clamp is what keeps i within the
            // palette for a count such as 300.
            const int used = colours < 0 ? 0 : (colours > 256 ? 256 : colours);
            for (int i = 0; i < used; ++i) {
                std::uint16_t r = 0, g = 0, b = 0;
                p.U16(r), p.U16(g), p.U16(b);
                // The file has red, green, blue in 16 bits each. Only the low byte is kept, so
                // 0x00FF becomes 0xFF, and the order is turned round.
                palette[i] = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                              static_cast<std::uint8_t>(r), 0};
            }
            break;
        }
        case kTagEnd:
            // Valid only where it ends the data; an inner one is read past.
            complete = c.Remaining() == 0;
            break;
        default:
            break; // kTagIgnored, kTagLayer
        }
        // Data that stops without a final end record is refused. A few stray bytes after an end
        // record fail too, since the loop takes them for another record head.
        if (!complete && c.Remaining() == 0) {
            Clear();
            return false;
        }
    }
    ComputeDerived();
    if (!Validate()) {
        Clear();
        return false;
    }
    return true;
}

// Fills the record only; converting coordinates also needs InitProjection and InitGeoRef, which
// LoadFile adds.
bool Top50Header::ParseFile(const std::wstring& path)
{
    Clear();
    FileBytes file;
    if (!file.Read(NativePath(path)))
        return false;
    return Parse(file.GetData(), file.GetData() + file.GetSize());
}

bool Top50Header::LoadFile(const std::wstring& path)
{
    // The order matters: InitGeoRef refuses a projected map whose projection is not built yet, and
    // may need it to place a reference point.
    if (!ParseFile(path) || !InitProjection() || !InitGeoRef()) {
        Clear();
        return false;
    }
    return true;
}

void Top50Header::ComputeDerived()
{
    // Validate refuses what does not fit; the values are only meaningful then.
    width = static_cast<std::uint32_t>(std::uint64_t{tileWidth} * tilesX);
    height = static_cast<std::uint32_t>(std::uint64_t{tileHeight} * tilesY);
    std::uint64_t pixels = 0, bits = 0;
    // Rounds up to whole bytes: a 5 x 3 tile at 1 bit per pixel has 15 bits and gives 2. A product
    // beyond 64 bits gives 0.
    if (!__builtin_mul_overflow(std::uint64_t{tileWidth}, std::uint64_t{tileHeight}, &pixels) &&
        !__builtin_mul_overflow(pixels, std::uint64_t{bitsPerPixel}, &bits))
        tileBytes = static_cast<std::uint32_t>((bits + 7) / 8);
    else
        tileBytes = 0;
}

void Top50Header::SetGeometry(std::uint32_t tileW, std::uint32_t tileH, std::uint32_t columns,
                              std::uint32_t rows, std::uint32_t bits)
{
    tileWidth = tileW;
    tileHeight = tileH;
    tilesX = columns;
    tilesY = rows;
    bitsPerPixel = bits;
    ComputeDerived();
}

bool Top50Header::Validate() const
{
    std::uint64_t product = 0;
    if (tileWidth == 0 || tileHeight == 0)
        return false;
    // Only the depths a tile can be coded in: any other makes every tile decode allocate
    // and fill up to the 32-bit size limit before it fails.
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    // Works from the tile geometry, not from width and height, because ComputeDerived has already
    // cut those to 32 bits.
    if (!MulFits32(tileWidth, tilesX, product) || !MulFits32(tileHeight, tilesY, product))
        return false;
    std::uint64_t pixels = 0, bits = 0;
    if (__builtin_mul_overflow(std::uint64_t{tileWidth}, std::uint64_t{tileHeight}, &pixels) ||
        __builtin_mul_overflow(pixels, std::uint64_t{bitsPerPixel}, &bits) || (bits + 7) / 8 > UINT32_MAX)
        return false;
    if (refPointCount > kMaxRefPoints || colours < 0 || colours > static_cast<int>(kMaxColours))
        return false;
    if (polyTerms < 0 || polyTerms > static_cast<int>(kPolyTerms) || polyRows < 0 ||
        polyRows > static_cast<int>(kPolyRows))
        return false;
    // An infinity or NaN read from the file would otherwise spread through the projection
    // parameters and pixel sizes.
    const double numbers[] = {metresPerPixelRight, metresPerPixelUp, lat1, lat2, lon0, pxPerMm};
    for (double v : numbers) {
        if (!std::isfinite(v))
            return false;
    }
    for (const auto& row : polynomial) {
        for (double v : row) {
            if (!std::isfinite(v))
                return false;
        }
    }
    for (std::uint32_t i = 0; i < refPointCount; ++i) {
        const Top50RefPoint& p = refPoints[i];
        if (!std::isfinite(p.first) || !std::isfinite(p.second))
            return false;
        // The poles and the 180th meridian themselves pass. Other point types hold metres, so they
        // only have to be finite.
        if (p.type == Top50RefPoint::LATLON && (std::fabs(p.first) > 90 || std::fabs(p.second) > 180))
            return false;
    }
    return true;
}

// Rounds down where tileBytes rounds up: 15 bits give 1 byte here and 2 there. For a header that
// passes Validate the result fits in 32 bits.
std::uint32_t Top50Header::RawTileSize() const
{
    const std::uint64_t bits = std::uint64_t{bitsPerPixel} * tileHeight * tileWidth;
    return static_cast<std::uint32_t>(bits / 8);
}

std::vector<std::uint8_t> Top50Header::WriteBinary() const
{
    std::vector<std::uint8_t> out;
    out.reserve(4096); // about what a header takes; one allocation in place of many
    const bool big = bigEndian != 0;
    out.insert(out.end(), {std::uint8_t(big ? 'M' : 'I'), std::uint8_t(big ? 'M' : 'I'), 0, 0});
    RecordWriter w(out, big ? ByteOrder::Big : ByteOrder::Little);
    // The offsets below have to match the order of reads in ParseBinary. It does not act on the
    // type numbers, such as 300 here.
    std::uint8_t* p = w.Record(kTagGeometry, 300, 1, 20);
    w.Put(p, tileWidth, 4);
    w.Put(p + 4, tileHeight, 4);
    w.Put(p + 8, tilesX, 4);
    w.Put(p + 12, tilesY, 4);
    w.Put(p + 16, bitsPerPixel, 4);
    w.U32(kTagContent, 4, content);
    w.U32(kTagCompression, 4, compression);
    w.U32(kTagGeoref, 4, georef ? kGeorefSet : kGeorefNotSet);

    // Bytes 12 to 15 stay zero; ReadProjection reads that word and drops it.
    p = w.Record(kTagProjection, 200, 1, kProjectionRecordSize);
    w.Put(p, datum, 4);
    w.Put(p + 4, word78_1, 4);
    w.Put(p + 8, projection, 4);
    if (HasScaleFields(projection)) {
        w.PutF64(p + 16, metresPerPixelRight);
        w.PutF64(p + 24, metresPerPixelUp);
        w.Put(p + kMeridianOffset, static_cast<std::uint16_t>(meridian), 2);
    } else if (projection == CON_LAMBERT) {
        w.PutF64(p + 16, lat1);
        w.PutF64(p + 24, lat2);
        w.PutF64(p + 32, lon0);
    } else if (projection == POLYNOMIAL) {
        // Clamped because the fields are public and may not have been validated. Only the counted
        // coefficients are written, each at its full-grid place: row 2, term 3 goes to 16 + 160 +
        // 24 = 200. The others read back as zero.
        const std::size_t rows = polyRows < 0 ? 0 : std::min<std::size_t>(polyRows, kPolyRows);
        const std::size_t terms = polyTerms < 0 ? 0 : std::min<std::size_t>(polyTerms, kPolyTerms);
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t t = 0; t < terms; ++t)
                w.PutF64(p + 16 + 80 * r + 8 * t, polynomial[r][t]);
        }
        w.Put(p + kMeridianOffset, static_cast<std::uint16_t>(polyTerms), 2);
        w.Put(p + kMeridianOffset + 2, static_cast<std::uint16_t>(polyRows), 2);
    }

    p = w.Record(kTagTitle, 2, 1, 256);
    std::memcpy(p, title.data(), Title().size());
    // A zero scale, pixel density or grid spacing gets no record, and a missing record reads back
    // as zero.
    if (scale != 0)
        w.U32(kTagScale, 4, scale);
    if (pxPerMm != 0)
        w.PutF64(w.Record(kTagPxPerMm, 5, 1, 8), pxPerMm);
    if (dhmX != 0 || dhmY != 0) {
        p = w.Record(kTagDhm, 800, 1, 12);
        w.Put(p, dhmX, 4);
        w.Put(p + 4, dhmY, 4);
    }
    const std::uint32_t points = std::min<std::uint32_t>(refPointCount, kMaxRefPoints);
    if (points != 0) {
        // The count goes into the record head, where ParseBinary takes the payload size from it.
        p = w.Record(kTagRefPoints, 101, points, points * kRefPointRecordSize);
        for (std::uint32_t i = 0; i < points; ++i)
            w.PutRefPoint(p + i * kRefPointRecordSize, refPoints[i]);
    }
    const int used = colours < 0 ? 0 : std::min<int>(colours, kMaxColours);
    // Written even when 0, and before the palette, because ParseBinary needs the count to know how
    // many entries to take.
    w.Put(w.Record(kTagColours, 3, 1, 2), static_cast<std::uint16_t>(used), 2);
    if (used != 0) {
        p = w.Record(kTagPalette, 400, 1, kPaletteRecordSize);
        for (int i = 0; i < used; ++i) {
            // The palette holds blue first and the file red first, so the indices run backwards.
            w.Put(p + 6 * i, palette[i][2], 2);
            w.Put(p + 6 * i + 2, palette[i][1], 2);
            w.Put(p + 6 * i + 4, palette[i][0], 2);
        }
    }
    // ParseBinary skips this payload. The 12 letters carry no NUL of their own; the zeroed bytes
    // behind them supply it.
    p = w.Record(kTagLayer, 700, 1, kLayerRecordSize);
    w.Put(p, 49, 2);
    std::memcpy(p + 8, "Single-Layer", 12);
    // Has to stay last: ParseBinary accepts the data only if nothing follows this record.
    w.Record(kTagEnd, 1, 1, 1);
    return out;
}

// Neither this nor WriteBinary calls Validate, so a caller that has edited fields should do so if
// the file is to load again.
bool Top50Header::Save(const std::wstring& path) const
{
    const std::vector<std::uint8_t> bytes = WriteBinary();
    return WriteFileAtomically(NativePath(path),
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Each field has a fixed offset and the gaps stay zero, for example 257 to 259 after the byte
// order flag. Moving a field or filling a gap would change the CRC of existing maps. Width, height
// and tileBytes are included, so ComputeDerived must have run after a change of geometry.
std::array<std::uint8_t, Top50Header::kIdentitySize> Top50Header::IdentityImage() const
{
    std::array<std::uint8_t, kIdentitySize> image{};
    std::uint8_t* at = image.data();
    const ByteStore little(ByteOrder::Little);
    std::memcpy(at, title.data(), Title().size());
    at[256] = bigEndian;
    const std::uint32_t words[] = {content,    compression, georef, sheetInfo,    tileWidth,
                                   tileHeight, tilesX,      tilesY, bitsPerPixel, width,
                                   height,     tileBytes,   datum,  word78_1,     projection};
    // Fifteen words of 4 bytes fill 260 to 320, where the doubles begin.
    for (std::size_t i = 0; i < std::size(words); ++i)
        StoreLe(at + 260 + 4 * i, words[i], 4);
    StoreF64Le(at + 320, metresPerPixelRight);
    StoreF64Le(at + 328, metresPerPixelUp);
    StoreLe(at + 336, static_cast<std::uint16_t>(meridian), 2);
    StoreF64Le(at + 344, lat1);
    StoreF64Le(at + 352, lat2);
    StoreF64Le(at + 360, lon0);
    for (std::size_t r = 0; r < kPolyRows; ++r) {
        for (std::size_t t = 0; t < kPolyTerms; ++t)
            StoreF64Le(at + 368 + 80 * r + 8 * t, polynomial[r][t]);
    }
    StoreLe(at + 688, static_cast<std::uint16_t>(polyTerms), 2);
    StoreLe(at + 690, static_cast<std::uint16_t>(polyRows), 2);
    StoreLe(at + 696, scale, 4);
    StoreF64Le(at + 704, pxPerMm);
    StoreLe(at + 712, dhmX, 4);
    StoreLe(at + 716, dhmY, 4);
    StoreLe(at + 720, refPointCount, 4);
    // 32 slots of 32 bytes fill 728 to 1752. Unused slots count too, so values left behind
    // refPointCount change the identity; the same holds for the palette below.
    for (std::size_t i = 0; i < kMaxRefPoints; ++i)
        little.PutRefPoint(at + 728 + 32 * i, refPoints[i]);
    StoreLe(at + 1752, static_cast<std::uint16_t>(colours), 2);
    for (std::size_t i = 0; i < kMaxColours; ++i)
        std::memcpy(at + 1754 + 4 * i, palette[i].data(), 4);
    return image;
}

// The image contains the byte order flag, so the same map saved in the other byte order gets a
// different identity.
std::uint32_t Top50Header::Identity() const
{
    const auto image = IdentityImage();
    return static_cast<std::uint32_t>(crc32(0L, image.data(), static_cast<uInt>(image.size())));
}

// At most 255 bytes, viewed in place: the result is good only while the header lives and its title
// is unchanged.
std::string_view Top50Header::Title() const
{
    return std::string_view(title.data(), strnlen(title.data(), title.size() - 1));
}

// Cuts at the first NUL or at 255 bytes, so a 300-byte text loses its last 45. The text must not
// view this header's own title, which is zeroed before the copy.
void Top50Header::SetTitle(std::string_view text)
{
    title.fill(0);
    text = text.substr(0, std::min(text.find('\0'), title.size() - 1));
    std::memcpy(title.data(), text.data(), text.size());
}

// The match is exact and case-sensitive, so "ger" keeps the previous datum.
std::uint32_t Top50DatumFromText(std::string_view text, std::uint32_t previous)
{
    if (text == "GER")
        return Top50Header::POTSDAM;
    if (text == "WGS84")
        return Top50Header::WGS84;
    if (text == "MGI")
        return Top50Header::MGI;
    if (text == "ETRS89")
        return Top50Header::ETRS89;
    return previous;
}
