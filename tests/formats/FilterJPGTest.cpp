// FilterJPG: the EXIF GPS block of a photo into one waypoint, what the probe claims, and
// the errors. The photos are made here: a tiny JPEG that FreeImage writes, with an EXIF
// segment built byte by byte spliced in after its start marker.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "formats/FilterJPG.h"
#include "formats/FilterList.h"
#include "formats/FormatsTestUtil.h"
#include "formats/IsoTime.h"
#include "model/items/GarminSymbolTable.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"
#include "support/ImageReproducers.h"
#include "support/MissingDecoder.h"
#include "support/TestSupport.h"

namespace {

using formatstest::Wide;

// An 8x8 image in the given format, as FreeImage writes it.
std::string TinyImage(FREE_IMAGE_FORMAT format)
{
    // If any step fails, the result is an empty string. The probe test checks for that; Photo
    // would throw from substr(2), as it needs the two bytes of the start marker.
    FIBITMAP* bitmap = FreeImage_Allocate(8, 8, 24);
    FIMEMORY* memory = FreeImage_OpenMemory();
    std::string bytes;
    if (bitmap && memory && FreeImage_SaveToMemory(format, bitmap, memory, 0)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        // The pointer leads into the memory stream's own buffer, so the bytes are copied before
        // the stream is closed.
        if (FreeImage_AcquireMemory(memory, &data, &size))
            bytes.assign(reinterpret_cast<const char*>(data), size);
    }
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(bitmap);
    return bytes;
}

// EXIF in the TIFF layout, in either byte order.
enum : uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSRational = 10 };

// A tag: text for the byte types, numbers (a rational is two) for the others.
struct Entry {
    uint16_t tag;
    uint16_t type;
    // The number of values, not of bytes: three rationals count as 3 although they fill 24 bytes.
    // It is kept apart from the data so that a test can contradict it, as the "no count" row does
    // with 0.
    uint32_t count;
    std::string text;
    std::vector<uint32_t> numbers;
};

// Text as the tag holds it: the terminating zero is part of `text` when wanted.
Entry Ascii(uint16_t tag, const std::string& text)
{
    // Size counts a zero inside the string: "N" with its zero gives 2, a bare "N" gives 1. Callers
    // pass the length to std::string because a plain literal would end at its first zero.
    return {tag, kAscii, static_cast<uint32_t>(text.size()), text, {}};
}

// Each pair becomes two numbers in a row, numerator first. `type` changes only the declared type,
// so the same bits can also be offered as signed rationals, which the reader has to refuse for a
// position.
Entry Rationals(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values,
                uint16_t type = kRational)
{
    Entry entry{tag, type, static_cast<uint32_t>(values.size()), {}, {}};
    for (const auto& [numerator, denominator] : values)
        entry.numbers.insert(entry.numbers.end(), {numerator, denominator});
    return entry;
}

Entry Byte(uint16_t tag, uint8_t value)
{
    // The value is held as text because AppendIfd writes a number with at least two bytes, while a
    // byte value has to take up one.
    return {tag, kByte, 1, std::string(1, static_cast<char>(value)), {}};
}

Entry Number(uint16_t tag, uint16_t type, uint32_t value)
{
    // The value's width is settled later by AppendIfd: two bytes for kShort, four for the other
    // types.
    return {tag, type, 1, {}, {value}};
}

// Builds a TIFF block from front to back. The header points to offset 8, so the first AppendIfd
// call has to make the main directory. Further directories go to the end, and Patch writes their
// offset into the entry that refers to them. Offsets count from the start of this block, so bytes
// in front of it, such as a JPEG marker, are added afterwards.
class TiffWriter {
public:
    // The byte order mark is followed by 42 in that order: 00 2A for "MM" and 2A 00 for "II". The
    // explicit length 4 is needed because the text contains a zero.
    explicit TiffWriter(bool big) : m_big(big), m_out(big ? std::string("MM\0*", 4) : std::string("II*\0", 4))
    {
        Put(m_out, 8, 4);
    }

    // Appends an IFD (sorted by tag) and the values too long for its entries. Returns
    // where it starts; `valueAt` receives where each entry keeps its value.
    uint32_t AppendIfd(std::vector<Entry> entries, std::map<uint16_t, size_t>* valueAt = nullptr)
    {
        // TIFF wants ascending tags, and tests add them out of order, such as altitude 6 before
        // its reference 5. The vector is a copy, so the caller's order stays.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        const auto at = static_cast<uint32_t>(m_out.size());
        // The directory takes 2 bytes for its count, 12 for each entry and 4 for the link to the
        // next one. With the four entries of a position that is 54 bytes, so long values start at
        // `at` + 54.
        const size_t dataAt = at + 2 + 12 * entries.size() + 4;
        std::string data;
        Put(m_out, static_cast<uint32_t>(entries.size()), 2);
        for (const Entry& e : entries) {
            Put(m_out, e.tag, 2);
            Put(m_out, e.type, 2);
            Put(m_out, e.count, 4);
            // The tag, type and count take up the first eight bytes of the entry, so this is the
            // place of its value or offset, the four bytes that Patch may overwrite.
            if (valueAt)
                (*valueAt)[e.tag] = m_out.size();
            std::string value = e.text;
            for (uint32_t number : e.numbers)
                Put(value, number, e.type == kShort ? 2 : 4);
            // A value of up to four bytes stands in the entry itself, at the left and filled with
            // zeros: "N" with its zero fits. Three rationals do not, so the entry holds an offset
            // to them instead.
            if (value.size() <= 4) {
                m_out += value + std::string(4 - value.size(), '\0');
            } else {
                Put(m_out, static_cast<uint32_t>(dataAt + data.size()), 4);
                data += value;
                // The filler keeps the next value on an even offset. It is not part of the entry's
                // count: the date stamp declares 11 bytes and takes up 12.
                if (data.size() % 2)
                    data += '\0';
            }
        }
        // Zero means that no directory follows. The Exif and GPS blocks are reached through tags
        // of the main directory, not through this link.
        Put(m_out, 0, 4);
        // The values must come directly behind the link, since the offsets already written assume
        // that they start at `dataAt`.
        m_out += data;
        return at;
    }

    // Replaces four bytes by four in the block's byte order, so nothing moves and the offsets stay
    // true. `at` has to be a place that AppendIfd reported for a four-byte value.
    void Patch(size_t at, uint32_t value)
    {
        std::string bytes;
        Put(bytes, value, 4);
        m_out.replace(at, 4, bytes);
    }

    std::string& Bytes() { return m_out; }

private:
    void Put(std::string& out, uint32_t value, size_t width) const
    {
        // Big-endian starts with the highest byte, little-endian with the lowest: 0x8825 in two
        // bytes becomes 88 25 or 25 88.
        for (size_t i = 0; i < width; ++i)
            out += static_cast<char>((value >> (8 * (m_big ? width - 1 - i : i))) & 0xFF);
    }

    bool m_big;
    std::string m_out;
};

// IFD0 with `main` and the pointers to an Exif block and a GPS block (each left out when
// it would be empty).
std::string ExifBlock(const std::vector<Entry>& gps, const std::vector<Entry>& exif, bool big = false,
                      std::vector<Entry> main = {})
{
    // The two pointers go in as 0 at first, because the offsets of their blocks are known only
    // once those are appended behind the main directory.
    TiffWriter tiff(big);
    if (!exif.empty())
        main.push_back(Number(0x8769, kLong, 0));
    if (!gps.empty())
        main.push_back(Number(0x8825, kLong, 0));
    std::map<uint16_t, size_t> valueAt;
    tiff.AppendIfd(main, &valueAt);
    // The block is appended without `valueAt`, so the places recorded for the main directory are
    // not overwritten by tags of this one.
    if (!exif.empty())
        tiff.Patch(valueAt[0x8769], tiff.AppendIfd(exif));
    if (!gps.empty())
        tiff.Patch(valueAt[0x8825], tiff.AppendIfd(gps));
    return tiff.Bytes();
}

// A JPEG (8x8 unless given) whose EXIF segment holds an Exif block and a GPS block.
std::string Photo(const std::vector<Entry>& gps, const std::vector<Entry>& exif = {}, bool big = false,
                  std::string jpeg = TinyImage(FIF_JPEG))
{
    const std::string tiff = ExifBlock(gps, exif, big);
    std::string segment = "\xFF\xE1";
    // The length counts its own two bytes, the six of "Exif" with two zeros and the TIFF block,
    // but not the marker FF E1. JPEG stores it high byte first, whatever order the TIFF block
    // uses. It has to stay below 65536, as no more than 16 bits are written.
    const auto length = static_cast<uint32_t>(2 + 6 + tiff.size());
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += std::string("Exif\0\0", 6) + tiff;
    // The first two bytes are the start marker, which has to stay in front; the new segment comes
    // before everything else that FreeImage wrote.
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// A TIFF of one grey pixel with the two blocks. The pixel is the file's first byte: the
// header is read, never the pixels.
std::string TiffPhoto(const std::vector<Entry>& gps, const std::vector<Entry>& exif = {})
{
    // These tags describe an uncompressed image of one by one pixel with one 8-bit sample, in a
    // single strip of one byte at offset 0.
    return ExifBlock(gps, exif, false,
                     {Number(256, kShort, 1), Number(257, kShort, 1), Number(258, kShort, 8),
                      Number(259, kShort, 1), Number(262, kShort, 1), Number(273, kLong, 0),
                      Number(277, kShort, 1), Number(278, kShort, 1), Number(279, kLong, 1)});
}

// 48°8'30" N, 11°34'45" E.
std::vector<Entry> Position(const std::string& latRef = std::string("N\0", 2),
                            const std::string& lonRef = std::string("E\0", 2))
{
    // The order is part of the contract: the row without a latitude reference picks the entries 1,
    // 2 and 3 by index. The seconds are stored in hundredths, 3000/100 being 30, so the
    // denominator has to be applied.
    return {Ascii(1, latRef), Rationals(2, {{48, 1}, {8, 1}, {3000, 100}}), Ascii(3, lonRef),
            Rationals(4, {{11, 1}, {34, 1}, {4500, 100}})};
}

std::vector<Entry> With(std::vector<Entry> entries, const std::vector<Entry>& more)
{
    // Nothing is replaced: a tag that is already there would appear twice. Replaced is the
    // function for the four position tags.
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// The position with one of its tags replaced.
std::vector<Entry> Replaced(const Entry& entry)
{
    // An entry whose tag is not in the position changes nothing and is dropped without notice, so
    // other tags have to be added through With.
    std::vector<Entry> entries = Position();
    for (Entry& e : entries) {
        if (e.tag == entry.tag)
            e = entry;
    }
    return entries;
}

const Entry kDateStamp = Ascii(29, std::string("2019:08:14\0", 11));
// 305/10 is 30.5 seconds. The expected time has 30, so the fraction is cut off, not rounded up.
const Entry kTimeStamp = Rationals(7, {{10, 1}, {20, 1}, {305, 10}});
const Entry kOriginal = Ascii(36867, std::string("2019:08:14 10:20:30\0", 20));
const Entry kOffset = Ascii(36881, std::string("+02:00\0", 7));

} // namespace

TEST(FilterJPGTest, GpsBlockToWaypoint)
{
    // The sum in decimal degrees: 8/60 + 30/3600 gives about 48.141667, and 34/60 + 45/3600 gives
    // about 11.579167.
    constexpr double kLat = 48 + 8 / 60.0 + 30 / 3600.0, kLon = 11 + 34 / 60.0 + 45 / 3600.0;
    constexpr double kNone = -999; // no waypoint, or no elevation
    const int64_t gpsTime = ParseIsoTime("2019-08-14T10:20:30Z");
    // A row that ends after its EXIF entries keeps the defaults and so expects no waypoint. Faults
    // in the position cost the waypoint; faults in altitude or time cost only that value.
    struct Row {
        const char* name;
        std::vector<Entry> gps;
        std::vector<Entry> exif;
        double lat = kNone; // kNone: no waypoint
        double lon = kNone;
        double ele = kNone; // kNone: no elevation
        // Comes from the GPS date and time together, and stays 0 if either is missing or
        // malformed. The capture time never fills it, as its rows show.
        int64_t time = 0;
        // The date of the GPS time if there is one, else that of the capture time, else "Photo".
        const wchar_t* title = L"";
        const wchar_t* commentTail = L""; // after "<path>"
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"position only", Position(), {}, kLat, kLon, kNone, 0, L"Photo", L""},
        {"south west", Position(std::string("S\0", 2), std::string("W\0", 2)), {},
         -kLat, -kLon, kNone, 0, L"Photo", L""},
        {"longitude 180", Replaced(Rationals(4, {{180, 1}, {0, 1}, {0, 1}})), {},
         kLat, 180, kNone, 0, L"Photo", L""},
        {"minutes 60", Replaced(Rationals(2, {{48, 1}, {60, 1}, {0, 1}})), {}},
        {"seconds 60", Replaced(Rationals(4, {{11, 1}, {0, 1}, {60, 1}})), {}},
        {"latitude beyond 90", Replaced(Rationals(2, {{90, 1}, {0, 1}, {1, 10}})), {}},
        {"zero denominator", Replaced(Rationals(4, {{11, 0}, {34, 1}, {45, 1}})), {}},
        {"two rationals only", Replaced(Rationals(2, {{48, 1}, {8, 1}})), {}},
        {"signed rationals", Replaced(Rationals(2, {{48, 1}, {8, 1}, {30, 1}}, kSRational)), {}},
        {"no count", Replaced(Entry{2, kRational, 0, {}, {}}), {}},
        {"reference without zero", Replaced(Ascii(1, "N")), {}},
        {"reference of two letters", Replaced(Ascii(3, std::string("EW\0", 3))), {}},
        {"reference X", Replaced(Ascii(1, std::string("X\0", 2))), {}},
        {"no latitude reference", {Position()[1], Position()[2], Position()[3]}, {}},
        {"below sea level", With(Position(), {Rationals(6, {{5200, 10}}), Byte(5, 1)}), {},
         kLat, kLon, -520, 0, L"Photo", L""},
        {"above sea level", With(Position(), {Rationals(6, {{5200, 10}}), Byte(5, 0)}), {},
         kLat, kLon, 520, 0, L"Photo", L""},
        {"altitude without reference", With(Position(), {Rationals(6, {{5200, 10}})}), {},
         kLat, kLon, kNone, 0, L"Photo", L""},
        {"altitude reference 2", With(Position(), {Rationals(6, {{5200, 10}}), Byte(5, 2)}), {},
         kLat, kLon, kNone, 0, L"Photo", L""},
        {"altitude over zero", With(Position(), {Rationals(6, {{5200, 0}}), Byte(5, 0)}), {},
         kLat, kLon, kNone, 0, L"Photo", L""},
        {"gps date and time", With(Position(), {kDateStamp, kTimeStamp}), {},
         kLat, kLon, kNone, gpsTime, L"2019-08-14", L""},
        {"time without date", With(Position(), {kTimeStamp}), {},
         kLat, kLon, kNone, 0, L"Photo", L""},
        {"date without time", With(Position(), {kDateStamp}), {},
         kLat, kLon, kNone, 0, L"Photo", L""},
        {"hour 24", With(Position(), {kDateStamp, Rationals(7, {{24, 1}, {0, 1}, {0, 1}})}), {},
         kLat, kLon, kNone, 0, L"Photo", L""},
        {"date stamp too short", With(Position(), {Ascii(29, std::string("2019:08:14", 10)), kTimeStamp}), {},
         kLat, kLon, kNone, 0, L"Photo", L""},
        // A zero inside the date ends its field there, as it ends the text.
        {"zero inside the date",
         With(Position(), {Ascii(29, std::string("2019:0\0:14\0", 11)), kTimeStamp}), {},
         kLat, kLon, kNone, 0, L"Photo", L""},
        {"capture time and offset", Position(), {kOriginal, kOffset},
         kLat, kLon, kNone, 0, L"2019-08-14", L"\nDateTimeOriginal: 2019:08:14 10:20:30+02:00"},
        {"capture time alone", Position(), {kOriginal},
         kLat, kLon, kNone, 0, L"2019-08-14", L"\nDateTimeOriginal: 2019:08:14 10:20:30"},
        {"offset alone", Position(), {kOffset},
         kLat, kLon, kNone, 0, L"Photo", L""},
        {"capture time too short",
         Position(), {Ascii(36867, std::string("2019:08:14 10:20:3\0", 19)), kOffset},
         kLat, kLon, kNone, 0, L"Photo", L""},
        {"gps time names before capture time",
         With(Position(), {Ascii(29, std::string("2020:01:02\0", 11)), kTimeStamp}), {kOriginal},
         kLat, kLon, kNone, ParseIsoTime("2020-01-02T10:20:30Z"), L"2020-01-02",
         L"\nDateTimeOriginal: 2019:08:14 10:20:30"},
    };
    // clang-format on
    // Each row in both byte orders of a JPEG's EXIF segment, behind segments of length 0 and
    // 1 (which libjpeg reads as empty), and in a TIFF.
    const std::vector<std::pair<const char*, std::function<std::string(const Row&)>>> containers = {
        {"jpeg II", [](const Row& row) { return Photo(row.gps, row.exif); }},
        {"jpeg MM", [](const Row& row) { return Photo(row.gps, row.exif, true); }},
        {"jpeg behind APP0 of length 0",
         [](const Row& row) { return Photo(row.gps, row.exif).insert(2, std::string("\xFF\xE0\0\0", 4)); }},
        {"jpeg behind COM of length 1",
         [](const Row& row) {
             // Going in at offset 2 puts this segment in front of the EXIF one, so the reader has
             // to get past it first. Its explicit length 4 keeps the zero byte in the string.
             return Photo(row.gps, row.exif, true).insert(2, std::string("\xFF\xFE\0\1", 4));
         }},
        {"tiff", [](const Row& row) { return TiffPhoto(row.gps, row.exif); }},
    };
    lvtest::TempDir dir;
    // Looked up by name here and compared with the constant as well below, so that the symbol
    // table and kScenicAreaIndex cannot drift apart.
    const int scenic = GarminSymbolTable().IndexOfName("Scenic Area");
    for (const auto& [container, make] : containers) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(container) + ": " + row.name);
            // The TIFF container gets a .jpg name too; the probe has to go by the content.
            const auto path = dir / (std::string(row.name) + ".jpg");
            lvtest::WriteFileBytes(path, make(row));
            // The filter and the project are new for each row, so neither an earlier error nor an
            // earlier waypoint can show up in this one.
            FilterJPG filter;
            ASSERT_TRUE(filter.Probe(Wide(path)));
            ProjectData project;
            // Import has to succeed for rows without a waypoint as well: a photo with an unusable
            // position is a readable file that gives an empty project.
            ASSERT_TRUE(filter.Import(Wide(path), project)) << filter.GetLastError();
            EXPECT_TRUE(project.m_routes.IsEmpty() && project.m_tracks.IsEmpty());
            // The exact comparison works because kNone was copied into the row, not calculated.
            // The row has to end here, since there is no waypoint to look at.
            if (row.lat == kNone) {
                EXPECT_TRUE(project.m_waypoints.m_points.IsEmpty());
                continue;
            }
            ASSERT_EQ(project.m_waypoints.m_points.GetCount(), 1u);
            const Waypoint& p = *project.m_waypoints.m_points.GetAt(0);
            // The tolerance allows for the rounding of a different order of sums. An error of a
            // hundredth of a second of arc, about 3e-6 degrees, would still show.
            EXPECT_NEAR(p.m_lat, row.lat, 1e-12);
            EXPECT_NEAR(p.m_lon, row.lon, 1e-12);
            if (row.ele == kNone)
                EXPECT_FALSE(p.HasElevation());
            else
                EXPECT_DOUBLE_EQ(p.m_ele, row.ele);
            EXPECT_EQ(FormatIsoTime(p.m_time), FormatIsoTime(row.time));
            EXPECT_EQ(p.Name(), row.title);
            EXPECT_EQ(p.Comment(), L"<" + Wide(path) + L">" + row.commentTail);
            EXPECT_EQ(p.Symbol(), scenic);
            EXPECT_EQ(p.Symbol(), GarminSymbolTable::kScenicAreaIndex);
            std::wstring photo;
            EXPECT_TRUE(p.GetPhotoPath(&photo));
            EXPECT_EQ(photo, Wide(path));
        }
    }
}

// A 6000 x 4000 progressive 4:4:4 photo, for whose header alone libjpeg allocates every
// coefficient of the image (144 MB), gives its waypoint as its baseline twin does.
TEST(FilterJPGTest, LargeProgressivePhoto)
{
    // 6000 x 4000 pixels with three components at full resolution are 72 million coefficients, and
    // at two bytes each they need the 144 MB.
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> bitmap(FreeImage_Allocate(6000, 4000, 24),
                                                                  &FreeImage_Unload);
    lvtest::TempDir dir;
    // The progressive file comes first, then its twin without that flag. Both keep 4:4:4, so the
    // way the coefficients are stored is what differs.
    for (const int flags : {JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_444, JPEG_SUBSAMPLING_444}) {
        SCOPED_TRACE(flags);
        const auto path = dir / "photo.jpg";
        lvtest::WriteFileBytes(
            path, Photo(Position(), {}, false, lvtest::images::Encode(bitmap.get(), FIF_JPEG, flags)));
        FilterJPG filter;
        ProjectData project;
        ASSERT_TRUE(filter.Import(Wide(path), project)) << filter.GetLastError();
        ASSERT_EQ(project.m_waypoints.m_points.GetCount(), 1u);
        EXPECT_NEAR(project.m_waypoints.m_points.GetAt(0)->m_lat, 48 + 8 / 60.0 + 30 / 3600.0, 1e-12);
    }
}

TEST(FilterJPGTest, PhotoWithoutPositionAndNonAsciiName)
{
    lvtest::TempDir dir;
    FilterJPG filter;
    ProjectData project;
    project.m_name = L"old";
    // The project starts with a name and a waypoint to show that Import replaces the old content,
    // even when the photo has nothing to add.
    project.m_waypoints.m_points.Add(std::make_unique<Waypoint>());

    const auto plain = dir / "plain.jpg";
    lvtest::WriteFileBytes(plain, TinyImage(FIF_JPEG));
    ASSERT_TRUE(filter.Import(Wide(plain), project));
    EXPECT_TRUE(project.IsEmpty());
    EXPECT_TRUE(project.m_name.empty());

    // FreeImage gets the UTF-8 name (its wide-path functions do nothing here).
    const auto named = dir / "Gipfel \xC3\xBC\x62\x65r M\xC3\xBCnchen \xE2\x9B\xB0.jpg";
    // In the name above, b and e are written as \x62 and \x65 because they are hexadecimal digits:
    // as plain letters they would be taken into the escape before them.
    lvtest::WriteFileBytes(named, Photo(Position()));
    ASSERT_TRUE(filter.Probe(Wide(named)));
    ASSERT_TRUE(filter.Import(Wide(named), project)) << filter.GetLastError();
    ASSERT_EQ(project.m_waypoints.m_points.GetCount(), 1u);
    std::wstring photo;
    ASSERT_TRUE(project.m_waypoints.m_points.GetAt(0)->GetPhotoPath(&photo));
    EXPECT_EQ(photo, Wide(named));
    // The path kept with the waypoint has to lead back to the file after its conversion to UTF-8,
    // umlaut and symbol included.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(WideToUtf8(photo))));
}

TEST(FilterJPGTest, ProbeClaimsOnlyJpegAndTiff)
{
    lvtest::TempDir dir;
    // Claiming and importing are expected separately, since the probe looks at the start of a file
    // while Import needs a header it can read. The last two rows differ in just this way.
    struct Row {
        const char* name;
        std::string bytes;
        bool probe;
        bool imports;
    };
    const std::string jpeg = TinyImage(FIF_JPEG);
    const std::vector<Row> rows = {
        {"jpeg", jpeg, true, true},
        {"tiff", TinyImage(FIF_TIFF), true, true},
        // Other images FreeImage reads are not claimed: they never reach its loaders.
        {"png", TinyImage(FIF_PNG), false, false},
        {"bmp", TinyImage(FIF_BMP), false, false},
        {"text", "lat,lon\n48.1,11.5\n", false, false},
        {"empty", "", false, false},
        {"jpeg start only", "\xFF\xD8", false, false},
        // The right start and nothing behind it: claimed, but unreadable.
        {"truncated jpeg", jpeg.substr(0, 20), true, false},
        {"tiff start only", std::string("MM\0*", 4), true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row to be claimed with no bytes means that TinyImage failed, which would otherwise
        // look like a fault of the probe.
        ASSERT_FALSE(row.bytes.empty() && row.probe);
        const auto path = dir / (std::string(row.name) + ".jpg");
        lvtest::WriteFileBytes(path, row.bytes);
        FilterJPG filter;
        EXPECT_EQ(filter.Probe(Wide(path)), row.probe);
        ProjectData project;
        EXPECT_EQ(filter.Import(Wide(path), project), row.imports);
        // A file the probe turns down gives the same open error as one that is claimed but
        // damaged, even when Import is called without regard to the probe.
        EXPECT_EQ(filter.GetLastError(), row.imports ? kFilterOk : kFilterOpenError);
    }

    FilterJPG filter;
    ProjectData project;
    // An empty path, a file that is not there and a directory all end in the open error.
    for (const std::wstring& path : {std::wstring(), Wide(dir / "missing.jpg"), Wide(dir.Path())}) {
        EXPECT_FALSE(filter.Probe(path));
        EXPECT_FALSE(filter.Import(path, project));
        EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    }
}

TEST(FilterJPGTest, ReadOnlyAndLastInTheList)
{
    FilterJPG filter;
    EXPECT_EQ(filter.GetFileTypes(), L"JPG Location Info(*.jpg)|*.jpg|");
    EXPECT_TRUE(filter.CanImport());
    EXPECT_FALSE(filter.CanExport());
    lvtest::TempDir dir;
    ProjectData project;
    EXPECT_FALSE(filter.Export(Wide(dir / "out.jpg"), project));
    EXPECT_EQ(filter.GetLastError(), kFilterNotSupported);
    // A refused export must not leave an empty file behind either.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.jpg"));
    const auto clone = filter.Clone();
    // The type is asserted before the clone is used, as the cast gives null for another filter or
    // for no clone.
    ASSERT_TRUE(dynamic_cast<FilterJPG*>(clone.get()));
    EXPECT_EQ(clone->GetDeviceTraits(), filter.GetDeviceTraits());

    const FilterList filters = CreateFilterList(nullptr);
    ASSERT_FALSE(filters.empty());
    EXPECT_TRUE(dynamic_cast<FilterJPG*>(filters.back().get()));
    const auto path = dir / "photo.jpg";
    lvtest::WriteFileBytes(path, Photo(Position()));
    // The photo has to be matched with the last filter, so no filter in front of it may be chosen
    // for such a file.
    EXPECT_EQ(FindImportFilter(filters, Wide(path)), filters.back().get());
}

// Damaged EXIF segments. FreeImage's own reader runs past the end of a directory that
// claims more entries than it holds; here such a directory counts as absent.
TEST(FilterJPGTest, DamagedExifDoesNoHarm)
{
    const std::string photo =
        Photo(With(Position(), {kDateStamp, kTimeStamp, Rationals(6, {{5200, 10}}), Byte(5, 1)}),
              {kOriginal, kOffset});
    const size_t tiffAt = 2 + 4 + 6; // behind the start marker, the segment header and "Exif\0\0"
    // Bytes 4 and 5 hold the segment length, high byte first. Taking off the 8 bytes in front of
    // the TIFF block leaves its size: 298 - 8 = 290 here, so the block ends at 302. The casts keep
    // a byte from 0x80 up from turning negative where char is signed.
    const size_t tiffEnd =
        tiffAt + ((static_cast<unsigned char>(photo[4]) << 8) | static_cast<unsigned char>(photo[5])) - 8;
    lvtest::TempDir dir;
    const auto path = dir / "damaged.jpg";
    FilterJPG filter;
    ProjectData project;

    std::string bytes = photo;
    // The count of the main directory starts at offset 8, low byte first. It was 2, for the two
    // block pointers, and with the high byte 0x12 it becomes 0x1202, which is 4610.
    bytes[tiffAt + 9] = '\x12'; // IFD0 of 4610 entries
    lvtest::WriteFileBytes(path, bytes);
    // The import succeeds, but both blocks hang on the directory that counts as absent, so no
    // waypoint comes of it.
    ASSERT_TRUE(filter.Import(Wide(path), project));
    EXPECT_TRUE(project.IsEmpty());
    bytes = photo;
    // The length grows from 0x012A to 0x012B, and the file is then cut where the block really
    // ends, so the last byte it promises is missing. The low byte must not be FF here, or it would
    // wrap to 0 and shorten the segment.
    bytes[5] = static_cast<char>(bytes[5] + 1); // the segment runs past the end of the header
    lvtest::WriteFileBytes(path, bytes.substr(0, tiffEnd));
    EXPECT_FALSE(filter.Import(Wide(path), project));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);

    // With a fixed seed a failing round can be repeated; its number is in the message.
    std::mt19937 random(11);
    // The range starts at the directory count, behind the 8-byte TIFF header, and ends with the
    // last byte of the block, as both bounds are included. The segment length and the rest of the
    // JPEG stay whole, which is why each import below has to succeed.
    std::uniform_int_distribution<size_t> at(tiffAt + 8, tiffEnd - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the undamaged photo, so damage does not pile up. Rounds 0 to 3
        // change one to four bytes, and then the count begins again; a place may be hit twice.
        bytes = photo;
        for (int n = 1 + round % 4; n > 0; --n)
            bytes[at(random)] = static_cast<char>(byte(random));
        lvtest::WriteFileBytes(path, bytes);
        ASSERT_TRUE(filter.Import(Wide(path), project)) << round;
        // Damage may remove the position or alter it, and both are accepted. What does arrive has
        // to be finite and in range, since a changed denominator could otherwise bring in an
        // infinity or NaN.
        if (!project.m_waypoints.m_points.IsEmpty()) {
            const Waypoint& p = *project.m_waypoints.m_points.GetAt(0);
            EXPECT_TRUE(std::isfinite(p.m_lat) && std::fabs(p.m_lat) <= 90) << round;
            EXPECT_TRUE(std::isfinite(p.m_lon) && std::fabs(p.m_lon) <= 180) << round;
            EXPECT_TRUE(std::isfinite(p.m_ele)) << round;
        }
    }
}

// A photo that cannot be read for want of a decoder has an error of its own, which the
// document words with the decoder's name.
TEST(FilterJPGTest, MissingDecoderHasItsOwnError)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "photo.jpg", lvtest::images::Gradient(8, 8, 24, FIF_JPEG));
    FilterJPG filter;
    ProjectData project;
    {
        // The decoder is missing for as long as this object lives. The braces end its life before
        // the last import, which has to succeed with the same filter and file, so the error must
        // not stick to the filter.
        const lvtest::MissingDecoder missing;
        EXPECT_FALSE(filter.Import(Wide(dir / "photo.jpg"), project));
        EXPECT_EQ(filter.GetLastError(), kFilterDecoderMissing);
    }
    EXPECT_TRUE(filter.Import(Wide(dir / "photo.jpg"), project));
}
