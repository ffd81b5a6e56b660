/*
 * Turns a TIFF layout into a flat list of tags, and splits a JPEG into a stream without metadata
 * and a view of its EXIF bytes. That view can be handed to ReadExifTags, which checks the byte
 * order mark, then runs ReadDirectory on IFD0 and on the blocks it points to. Each run appends to
 * the same list, and an entry that fails its bounds check is skipped while the others are kept.
 */
#include "formats/detail/ExifBlock.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "formats/detail/JpegSegments.h"
#include "model/binary/ByteCursor.h"

namespace formats::detail {
namespace {

using model::binary::ByteCursor;
using model::binary::ByteOrder;

constexpr uint16_t kExifPointer = 0x8769;
constexpr uint16_t kGpsPointer = 0x8825;
constexpr size_t kEntryBytes = 12;

// Bytes of one number inside a value of the type (a rational is two numbers).
size_t UnitWidth(uint16_t type)
{
    // A rational is two 4-byte numbers, so reversing its 8 bytes as one would also exchange
    // numerator and denominator.
    switch (type) {
    case 5:
    case 10:
        return 4;
    default:
        return ExifTypeWidth(type);
    }
}

// `length` bytes of a checked range, each number of `unit` bytes turned into the
// machine's order.
std::string Value(const ByteCursor& tiff, uint64_t at, uint64_t length, size_t unit)
{
    const auto* p = reinterpret_cast<const char*>(tiff.At(at, length));
    std::string value(p, static_cast<size_t>(length));
    const bool big = tiff.Order() == ByteOrder::Big;
    // Text and single bytes have a unit of 1 and stay as they are. On a little-endian machine a
    // big-endian SHORT 00 01 becomes 01 00.
    if (unit > 1 && big != (std::endian::native == std::endian::big)) {
        for (size_t i = 0; i + unit <= value.size(); i += unit)
            std::reverse(value.begin() + static_cast<std::ptrdiff_t>(i),
                         value.begin() + static_cast<std::ptrdiff_t>(i + unit));
    }
    return value;
}

// Appends the tags of one directory; the offset of a following directory is not read, so a block
// cannot make this loop.
void ReadDirectory(const ByteCursor& tiff, uint64_t offset, ExifModel model, std::vector<ExifTag>& tags)
{
    if (!tiff.Has(offset, 2))
        return;
    const uint32_t count = tiff.U16Or0(offset);
    if (!tiff.Has(offset + 2, uint64_t{count} * kEntryBytes))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = offset + 2 + uint64_t{i} * kEntryBytes;
        const uint16_t type = tiff.U16Or0(entry + 2);
        const uint32_t values = tiff.U32Or0(entry + 4);
        // Multiplied in 64 bits, since a count near 2^32 times 8 would wrap in 32 and could pass
        // the range check. An unknown type has width 0 and is skipped below.
        const uint64_t length = uint64_t{values} * ExifTypeWidth(type);
        if (length == 0)
            continue;
        // Values of up to four bytes sit in the entry itself: two SHORTs (4 bytes) are read at
        // entry + 8, one RATIONAL (8 bytes) at the offset stored there.
        const uint64_t at = length <= 4 ? entry + 8 : tiff.U32Or0(entry + 8);
        if (!tiff.Has(at, length))
            continue;
        tags.push_back({model, tiff.U16Or0(entry), type, values, Value(tiff, at, length, UnitWidth(type))});
    }
}

// The offset a pointer tag of IFD0 holds, or 0 without one.
uint32_t Pointer(const std::vector<ExifTag>& tags, uint16_t id)
{
    for (const ExifTag& tag : tags) {
        // Both types are 4 bytes wide, so with a count of 1 the value holds exactly the bytes
        // copied below, already in machine order.
        if (tag.model == ExifModel::Main && tag.id == id && (tag.type == 4 || tag.type == 13) &&
            tag.count == 1) {
            uint32_t offset;
            std::memcpy(&offset, tag.value.data(), sizeof offset);
            return offset;
        }
    }
    return 0;
}

} // namespace

size_t ExifTypeWidth(uint16_t type)
{
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5:  // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
        return 8;
    default:
        return 0;
    }
}

std::vector<ExifTag> ReadExifTags(std::string_view tiff)
{
    std::vector<ExifTag> tags;
    if (tiff.size() < 8)
        return tags;
    const bool big = tiff.substr(0, 4) == std::string_view("MM\0*", 4);
    if (!big && tiff.substr(0, 4) != std::string_view("II*\0", 4))
        return tags;
    const ByteCursor bytes(reinterpret_cast<const uint8_t*>(tiff.data()), tiff.size(),
                           big ? ByteOrder::Big : ByteOrder::Little);
    ReadDirectory(bytes, bytes.U32Or0(4), ExifModel::Main, tags);
    // Read before either block is added: the pointers are IFD0's own.
    const uint32_t exif = Pointer(tags, kExifPointer);
    const uint32_t gps = Pointer(tags, kGpsPointer);
    if (exif != 0)
        ReadDirectory(bytes, exif, ExifModel::Exif, tags);
    if (gps != 0)
        ReadDirectory(bytes, gps, ExifModel::Gps, tags);
    return tags;
}

bool SplitJpeg(std::string_view jpeg, std::string& image, std::string_view& exif)
{
    exif = {};
    image.clear();
    JpegSegmentWalk walk(jpeg);
    JpegSegment segment;
    std::string header = "\xFF\xD8";
    bool found = false;
    while (walk.Next(segment)) {
        if (segment.code == 0xDA) {
            header.append(jpeg.substr(segment.start));
            image = std::move(header);
            return true;
        }
        if (segment.code == 0xD9)
            return false;
        const std::string_view body = jpeg.substr(segment.body, segment.end - segment.body);
        // The mask catches 0xE0 to 0xEF: 0xE1 is dropped, while 0xDB gives 0xD0 and is kept.
        if ((segment.code & 0xF0) != 0xE0 && segment.code != 0xFE)
            header.append(jpeg.substr(segment.start, segment.end - segment.start));
        else if (segment.code == 0xE1 && !found && body.starts_with(std::string_view("Exif\0\0", 6))) {
            exif = body.substr(6);
            found = true;
        }
    }
    return false;
}

} // namespace formats::detail
