/*
 * Decodes the bitmaps, labels and label styles found in TYP definitions, and turns line and area
 * patterns into GDI pens and brushes. Each reader takes a cursor and a position and moves the
 * position only on success, so that blocks can be read one after another. Bitmaps come out as
 * 8-bit packed DIBs holding mask and picture, patterns as 1-bit DIBs 32 pixels wide. The pattern
 * functions at the end accept only that second form, which PatternGeometry checks for them.
 */
#include "garmin/render/GarminTypBlocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "garmin/img/GarminCodePage.h"
#include "model/binary/BitReader.h"

using model::binary::ByteCursor;

namespace {

constexpr uint32_t kHeaderSize = 40;
constexpr int kPatternWidth = 32;
// 32 pixels of one bit are 4 bytes, already the multiple of 4 that DIB rows need, so patterns have
// no padding.
constexpr int kPatternRowBytes = 4;

void PutHeader(PackedDib& dib, const BITMAPINFOHEADER& header)
{
    std::memcpy(dib.data(), &header, kHeaderSize);
}

// Colour table entries are stored blue, green, red, reserved. The block must already be large
// enough for the index.
void PutColour(PackedDib& dib, size_t index, COLORREF colour, uint8_t reserved = 0)
{
    uint8_t* entry = dib.data() + kHeaderSize + 4 * index;
    entry[0] = GetBValue(colour);
    entry[1] = GetGValue(colour);
    entry[2] = GetRValue(colour);
    entry[3] = reserved;
}

COLORREF GetColour(const PackedDib& dib, size_t index)
{
    const uint8_t* entry = dib.data() + kHeaderSize + 4 * index;
    return RGB(entry[2], entry[1], entry[0]);
}

// Takes 4 x rows bytes, top row first, the lowest bit of each byte leftmost. A DIB of positive
// height is stored bottom up with the highest bit leftmost, so rows are flipped and bits reversed:
// of 32 rows, row 0 lands in stored row 31. The block then has 40 + 8 + 128 = 176 bytes.
PackedDib MakePattern(COLORREF colour1, COLORREF colour0, int rows, const uint8_t* bytes)
{
    const uint32_t imageSize = static_cast<uint32_t>(kPatternRowBytes * rows);
    PackedDib dib(kHeaderSize + 8 + imageSize);
    BITMAPINFOHEADER header;
    header.biWidth = kPatternWidth;
    header.biHeight = rows;
    header.biBitCount = 1;
    header.biSizeImage = imageSize;
    header.biClrUsed = 2;
    PutHeader(dib, header);
    PutColour(dib, 0, colour0);
    PutColour(dib, 1, colour1);
    uint8_t* bits = dib.data() + kHeaderSize + 8;
    for (int r = 0; r < rows; ++r)
        for (int b = 0; b < kPatternRowBytes; ++b)
            bits[(rows - 1 - r) * kPatternRowBytes + b] = ReverseBits(bytes[r * kPatternRowBytes + b]);
    return dib;
}

// The fixed offsets used below hold only for this layout. `rows` is set before the size test, so
// use it only when the result is true.
bool PatternGeometry(const PackedDib& pattern, int& rows)
{
    BITMAPINFOHEADER header;
    if (!ReadDibHeader(pattern, header) || header.biBitCount != 1 || header.biWidth != kPatternWidth ||
        header.biHeight <= 0 || header.biClrUsed != 2)
        return false;
    rows = header.biHeight;
    return pattern.size() >= kHeaderSize + 8 + size_t{kPatternRowBytes} * static_cast<size_t>(rows);
}

// Row y from the top; bit x of it, the leftmost pixel the most significant bit.
const uint8_t* PatternRow(const PackedDib& pattern, int rows, int y)
{
    return pattern.data() + kHeaderSize + 8 + (rows - 1 - y) * kPatternRowBytes;
}

// Pixel 10 is bit 5 of byte 1.
bool RowBit(const uint8_t* row, int x)
{
    return (row[x / 8] >> (7 - x % 8) & 1) != 0;
}

} // namespace

// Swaps the nibbles, then bit pairs, then neighbouring bits: 0x01 becomes 0x10, 0x40 and at last
// 0x80.
uint8_t ReverseBits(uint8_t byte)
{
    byte = static_cast<uint8_t>((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
    byte = static_cast<uint8_t>((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
    return static_cast<uint8_t>((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}

COLORREF TypColour(const uint8_t* bgr)
{
    return RGB(bgr[2], bgr[1], bgr[0]);
}

// Reads a colour count, a mode byte, the palette and the pixels, in that order, and widens the
// pixels to one byte each. On failure `out` is empty and pos unmoved.
bool DecodeTypBitmap(const ByteCursor& c, uint64_t& pos, int width, int height, PackedDib& out,
                     TypDefImage* image)
{
    out.clear();
    uint8_t count = 0, mode = 0;
    if (!c.U8(pos, count))
        return false;
    // No colours means no bitmap: success with `out` empty, while pos and `image` stay as they
    // were.
    if (count == 0)
        return true;
    if (!c.U8(pos + 1, mode))
        return false;
    // Mode bit 0x10 without 0x20 adds one index to the count, which can widen the pixels: 3
    // colours take 2 bits, but 4 bits with the extra index.
    const int effective = (mode & 0x30) == 0x10 ? count + 1 : count;
    const int bpp = effective < 2 ? 1 : effective < 4 ? 2 : effective < 16 ? 4 : 8;
    const bool alphaColours = (mode & 0x20) != 0;

    // The palette, with the alpha of 28-bit colours (0 for 3-byte ones).
    struct Entry {
        COLORREF colour;
        uint8_t alpha;
    };
    std::vector<Entry> palette(count);
    uint64_t at = pos + 2;
    // Colours with alpha take 28 bits each without gaps, the total rounded up to bytes: 3 colours
    // are 84 bits or 11 bytes, against 9 bytes without alpha.
    const uint64_t paletteBytes = alphaColours ? (28ull * count + 7) / 8 : 3ull * count;
    const uint8_t* table = c.At(at, paletteBytes);
    if (!table)
        return false;
    if (alphaColours) {
        BitReaderLsb bits;
        bits.Init(table, paletteBytes);
        for (Entry& e : palette) {
            uint32_t b = 0, g = 0, r = 0, a = 0;
            bits.ReadBits(b, 8);
            bits.ReadBits(g, 8);
            bits.ReadBits(r, 8);
            bits.ReadBits(a, 4);
            e = {RGB(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)),
                 static_cast<uint8_t>(a)};
        }
    } else {
        for (size_t i = 0; i < count; ++i)
            palette[i] = {TypColour(table + 3 * i), 0};
    }
    at += paletteBytes;

    if (width < 0 || height < 0)
        return false;
    const auto columns = static_cast<uint32_t>(width), rows = static_cast<uint32_t>(height);
    // Source rows are padded to whole bytes only: 5 pixels of 2 bits take 2 bytes. The sizes are
    // 64-bit so that they cannot wrap before the bounds check.
    const uint64_t rowBytes = (static_cast<uint64_t>(bpp) * columns + 7) / 8;
    const uint8_t* pixels = c.At(at, rowBytes * rows);
    if (!pixels)
        return false;
    pos = at + rowBytes * rows;

    // Black and white follow the palette, at 3 and 4 for 3 colours. With 255 colours black takes
    // over entry 254, so that both fit into the 256 entries of an 8-bit DIB.
    const size_t black = std::min<size_t>(count, 254);
    const size_t white = std::min<size_t>(count + 1u, 255);
    // DIB rows are rounded up to 4 bytes: 5 columns take 8.
    const uint32_t stride = ((8u * columns + 31) & ~31u) / 8;
    const uint32_t imageSize = 2 * stride * rows;
    const uint32_t colours = std::min<uint32_t>(count + 2u, 256u);
    PackedDib dib(kHeaderSize + 4 * colours + imageSize);
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = 2 * height;
    header.biBitCount = 8;
    header.biSizeImage = imageSize;
    header.biClrUsed = colours;
    PutHeader(dib, header);
    for (size_t i = 0; i < count; ++i)
        PutColour(dib, i, palette[i].colour, palette[i].alpha);
    PutColour(dib, black, RGB(0, 0, 0));
    PutColour(dib, white, RGB(255, 255, 255));

    // Rows are stored bottom up, so the mask, first in memory, is the lower half of the
    // double-height bitmap and the image the upper half.
    uint8_t* maskRows = dib.data() + kHeaderSize + 4 * colours;
    uint8_t* imageRows = maskRows + size_t{stride} * rows;
    bool anyOpaque = false;
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* row = pixels + rowBytes * r;
        uint8_t* mask = maskRows + size_t{stride} * (rows - 1 - r);
        uint8_t* img = imageRows + size_t{stride} * (rows - 1 - r);
        for (uint32_t x = 0; x < columns; ++x) {
            unsigned index = 0;
            // Below 8 bits the leftmost pixel sits in the lowest bits of its byte.
            switch (bpp) {
            case 1:
                index = row[x / 8] >> (x % 8) & 1;
                break;
            case 2:
                index = row[x / 4] >> (2 * (x % 4)) & 3;
                break;
            case 4:
                index = (x % 2 == 0 ? row[x / 2] : row[x / 2] >> 4) & 0xF;
                break;
            default:
                index = row[x];
                break;
            }
            // An index past the palette is transparent, such as 3 with 3 colours in 2 bits;
            // testing it first keeps the alpha lookup inside the palette. Alpha 8 to 15 counts as
            // transparent, 0 to 7 as opaque.
            const bool transparent = index >= count || (alphaColours && palette[index].alpha > 7);
            anyOpaque |= !transparent;
            // Transparent pixels are white in both halves; opaque ones are black in the mask and
            // keep their palette index in the image.
            mask[x] = static_cast<uint8_t>(transparent ? white : black);
            img[x] = static_cast<uint8_t>(transparent ? white : index);
        }
    }
    // Copied before `out` takes the block by move. A bitmap without an opaque pixel comes out
    // empty but still counts as success.
    if (image) {
        image->colourCount = count;
        image->colourKind = mode;
        image->bitsPerPixel = static_cast<uint8_t>(bpp);
        image->bitmap = anyOpaque ? dib : PackedDib();
    }
    if (anyOpaque)
        out = std::move(dib);
    return true;
}

// After the length, the block repeats a language byte and a zero-terminated text. One text is
// picked and converted from the code page; a block without usable text still succeeds, with an
// empty label.
bool ReadTypLabel(const ByteCursor& c, uint64_t& pos, uint16_t codePage, std::wstring& label)
{
    label.clear();
    // The length is stored in 1, 2 or 3 bytes; the lowest set bit says how many (TYP
    // compilers write 2 bytes once the labels pass 127 bytes).
    uint32_t head = 0;
    uint64_t headSize = 0;
    uint8_t first = 0;
    if (!c.U8(pos, first))
        return false;
    // The marker bits are shifted out of the length: 0x15 gives 21 >> 1 = 10 bytes, and a two-byte
    // value of 802 gives 802 >> 2 = 200.
    if (first & 1) {
        head = first >> 1;
        headSize = 1;
    } else if (first & 2) {
        uint16_t v = 0;
        if (!c.U16(pos, v))
            return false;
        head = v >> 2u;
        headSize = 2;
    } else if (first & 4) {
        if (!c.U24(pos, head))
            return false;
        head >>= 3u;
        headSize = 3;
    } else {
        return false;
    }
    const uint64_t length = head;
    const uint8_t* block = c.At(pos + headSize, length);
    if (!block)
        return false;
    // Moved past the whole block now, so that leaving the loop early does not disturb the next
    // read.
    pos += headSize + length;

    int chosen = -1; // the language of the label chosen so far
    std::wstring text;
    for (uint64_t at = 0; at < length;) {
        const uint8_t language = block[at++];
        const uint8_t* start = block + at;
        // A last text without its zero ends with the block; `at` then passes the length and the
        // loop stops.
        const uint8_t* end = std::find(start, block + length, 0);
        at = static_cast<uint64_t>(end - block) + 1;
        if (end == start)
            continue;
        CodePageToWide(reinterpret_cast<const char*>(start), static_cast<size_t>(end - start), codePage,
                       text);
        if (text.empty())
            continue;
        // Language 4 wins at once, otherwise 0 replaces an earlier choice, otherwise the first
        // text stays: languages 2, 0, 3 give the text of 0.
        if (language == 4) {
            label = text;
            break;
        }
        if (language == 0 || chosen < 0) {
            label = text;
            chosen = language;
        }
    }
    return true;
}

// `colour` and `font` come in holding defaults, which stay where the flags name nothing else. Both
// are written only after the last bounds check, so a failure leaves them alone. The record takes
// 1, 4 or 7 bytes.
bool ReadTypLabelStyle(const ByteCursor& c, uint64_t& pos, COLORREF& colour, CFont*& font, CFont* smallFont,
                       CFont* normalFont, CFont* largeFont)
{
    uint8_t flags = 0;
    if (!c.U8(pos, flags))
        return false;
    uint64_t at = pos + 1;
    COLORREF day = colour;
    if (flags & 0x08) {
        const uint8_t* bgr = c.At(at, 3);
        if (!bgr)
            return false;
        day = TypColour(bgr);
        at += 3;
    }
    // This second colour is stepped over, not returned.
    if (flags & 0x10) {
        if (!c.Has(at, 3))
            return false;
        at += 3;
    }
    // 1 selects no font, passed on as null; 0 and 5 to 7 keep the caller's font.
    switch (flags & 7) {
    case 1:
        font = nullptr;
        break;
    case 2:
        font = smallFont;
        break;
    case 3:
        font = normalFont;
        break;
    case 4:
        font = largeFont;
        break;
    default:
        break;
    }
    colour = day;
    pos = at;
    return true;
}

// `bytes` must hold 128 bytes, 4 for each of the 32 rows.
PackedDib MakeTypAreaPattern(COLORREF colour1, COLORREF colour0, const uint8_t* bytes)
{
    return MakePattern(colour1, colour0, 32, bytes);
}

PackedDib MakeTypLinePattern(COLORREF colour1, COLORREF colour0, int rows, const uint8_t* bytes)
{
    return MakePattern(colour1, colour0, rows, bytes);
}

// False means a clear pixel, but also a position outside the pattern or a block that is no
// pattern.
bool TypPatternBit(const PackedDib& pattern, int x, int y)
{
    int rows = 0;
    if (!PatternGeometry(pattern, rows) || x < 0 || x >= kPatternWidth || y < 0 || y >= rows)
        return false;
    return RowBit(PatternRow(pattern, rows, y), x);
}

bool TypPatternSolidColour(const PackedDib& pattern, COLORREF& colour)
{
    int rows = 0;
    if (!PatternGeometry(pattern, rows))
        return false;
    const uint8_t* bits = pattern.data() + kHeaderSize + 8;
    const size_t bytes = size_t{kPatternRowBytes} * static_cast<size_t>(rows);
    // The first pixel decides what every byte must be, all ones or all zeros. Without padding
    // bits, comparing whole bytes is exact.
    const uint8_t first = bits[0] & 0x80 ? 0xFF : 0x00;
    for (size_t i = 0; i < bytes; ++i)
        if (bits[i] != first)
            return false;
    colour = GetColour(pattern, first ? 1 : 0);
    return true;
}

// A pen varies only along the line and leaves its gaps undrawn. So the pattern must be
// transparent, as colour 0 would be lost, and all its rows must be alike; otherwise the result is
// null.
std::unique_ptr<CPen> TypPatternToPen(const PackedDib& pattern, bool transparent)
{
    int rows = 0;
    if (!transparent || !PatternGeometry(pattern, rows))
        return nullptr;
    const uint8_t* first = PatternRow(pattern, rows, 0);
    for (int y = 1; y < rows; ++y)
        if (std::memcmp(PatternRow(pattern, rows, y), first, kPatternRowBytes) != 0)
            return nullptr;
    bool column[kPatternWidth];
    for (int x = 0; x < kPatternWidth; ++x)
        column[x] = RowBit(first, x);
    // Lengths of equal neighbouring columns, adding up to 32: 24 set and then 8 clear give 24, 8.
    std::vector<uint32_t> runs;
    for (int x = 0; x < kPatternWidth;) {
        int end = x;
        while (end < kPatternWidth && column[end] == column[x])
            ++end;
        runs.push_back(static_cast<uint32_t>(end - x));
        x = end;
    }
    auto pen = std::make_unique<CPen>();
    // Flat caps keep each dash at its length; round ones would reach into the gaps. The row count
    // becomes the pen width.
    const int style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_ROUND;
    const COLORREF colour = GetColour(pattern, 1);
    // One run: every column alike, a plain line (an all-clear pattern is not drawn as one).
    if (runs.size() == 1) {
        if (!column[0])
            return nullptr;
        return pen->ExtCreatePen(style | PS_SOLID, rows, colour) ? std::move(pen) : nullptr;
    }
    return pen->ExtCreatePen(style | PS_USERSTYLE, rows, colour, runs) ? std::move(pen) : nullptr;
}

// With `mask`, set pixels become white and clear ones black, whatever the pattern's colours. Rows
// are handed over top first, unlike in the DIB.
std::unique_ptr<CBrush> TypPatternBrush(const PackedDib& pattern, bool mask)
{
    int rows = 0;
    if (!PatternGeometry(pattern, rows))
        return nullptr;
    // COLORREF keeps red in the lowest byte, these pixels keep blue there: pure red goes from
    // 0x0000FF to 0xFF0000.
    auto toPixel = [](COLORREF c) {
        return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 |
               GetBValue(c);
    };
    const uint32_t one = mask ? 0xFFFFFF : toPixel(GetColour(pattern, 1));
    const uint32_t zero = mask ? 0x000000 : toPixel(GetColour(pattern, 0));
    std::vector<uint32_t> pixels(size_t{kPatternWidth} * static_cast<size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = PatternRow(pattern, rows, y);
        for (int x = 0; x < kPatternWidth; ++x)
            pixels[static_cast<size_t>(y) * kPatternWidth + static_cast<size_t>(x)] =
                RowBit(row, x) ? one : zero;
    }
    auto brush = std::make_unique<CBrush>();
    if (!brush->CreatePatternBrush(kPatternWidth, rows, pixels))
        return nullptr;
    return brush;
}
