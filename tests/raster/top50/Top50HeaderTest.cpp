/*
 * Checks how map headers are read from binary records and from keyed text, how they are written
 * back, and which ones are refused. Byte sequences built by hand, text snippets and a sample file
 * go through Parse or ParseFile, and the resulting fields are compared. WriteBinary is checked by
 * parsing its output again and by walking its records. Whole headers are compared through
 * IdentityImage, a fixed byte layout, whose checksum Identity must stay stable. A refused header
 * must come back equal to a new one in the cases that compare its image.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model/binary/Endian.h"
#include "raster/top50/Top50Header.h"
#include "support/TestSupport.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;
using top50test::Payload;

namespace {

// Parse takes the start and the end of the data and finds out by itself whether it holds the
// binary or the text form.
bool ParseBytes(Top50Header& h, const Bytes& bytes)
{
    return h.Parse(bytes.data(), bytes.data() + bytes.size());
}

// Goes through the same entry as the binary form, so the text tests also cover telling the two
// apart.
bool ParseText(Top50Header& h, const std::string& text)
{
    return ParseBytes(h, Bytes(text.begin(), text.end()));
}

// The tags of a binary header in file order.
std::vector<int> Tags(const Bytes& file)
{
    std::vector<int> tags;
    // Skips the byte order mark and the two zero bytes after it.
    std::size_t at = 4;
    while (at + 8 <= file.size()) {
        // Each record starts with 8 bytes: a 16-bit tag, 16 bits of type that are not needed here,
        // and a 32-bit count. The values are read as little-endian, so this walks files that start
        // with II only.
        const int tag = model::binary::LoadU16Le(&file[at]);
        const std::uint32_t count = model::binary::LoadU32Le(&file[at + 4]);
        tags.push_back(tag);
        std::size_t size = 0;
        // Payload sizes are fixed by the tag. Only reference points use the count, with 64 bytes
        // for each; for the other tags the count does not tell the size in bytes.
        switch (tag) {
        case 100:
            size = 20;
            break;
        case 120:
            size = 512;
            break;
        case 121:
            size = 256;
            break;
        case 131:
            size = 8;
            break;
        case 132:
            size = 12;
            break;
        case 141:
            size = 64 * count;
            break;
        case 150:
            size = 2;
            break;
        case 151:
            size = 1536;
            break;
        case 160:
            size = 48;
            break;
        case 199:
            size = 1;
            break;
        default:
            size = 4;
            break;
        }
        at += 8 + size;
    }
    // A wrong size for any tag would throw the walk off all later records, so it must end exactly
    // at the end of the file.
    EXPECT_EQ(at, file.size());
    return tags;
}

// The least a text header needs: one 64 x 64 tile of 8 bits.
const std::string kPixel = "[Pixel]\nKlen_XY=64 64\nKacheln_XY=1 1\nBitsProPixel=8\n";

// A valid header of 768 x 512 pixels with no projection, points or palette, so that a test sees
// only the records and fields it adds.
Top50Header BaseHeader()
{
    Top50Header h;
    h.SetGeometry(256, 256, 3, 2, 8);
    return h;
}

} // namespace

TEST(Top50Header, IdentityImageFollowsTheStoredLayout)
{
    // The identity is stored in settings (the map blacklist), so its image must not move.
    // The expected CRC comes from the same record laid out independently:
    //   python3 struct.pack_into per field at its offset, zlib.crc32 of the 2784 bytes.
    Top50Header h = BaseHeader();
    // Fills fields of every type in the record, such as text, integers, doubles, points and
    // colours, so the checksum covers how each of them is laid out.
    h.SetTitle("Testkarte");
    h.compression = Top50Header::LZW2;
    h.georef = 1;
    h.datum = Top50Header::POTSDAM;
    h.word78_1 = 5;
    h.projection = Top50Header::CYL_GK;
    h.metresPerPixelRight = h.metresPerPixelUp = 2.5;
    h.meridian = 9;
    h.scale = 50000;
    h.pxPerMm = 11.81;
    h.refPointCount = 1;
    h.refPoints[0] = {100, 200, Top50RefPoint::GK_EN, Top50Header::POTSDAM, 3500000.5, 5500000.25};
    h.colours = 2;
    h.palette[0] = {10, 20, 30, 0};
    h.palette[1] = {200, 150, 100, 0};
    EXPECT_EQ(h.Identity(), 0x2BC81F30u);
    EXPECT_EQ(Top50Header().Identity(), 0xD90652AFu); // 2784 zero bytes

    // A setter and the bytes it should leave at one offset of an otherwise empty image.
    struct Field {
        const char* name;
        void (*set)(Top50Header&);
        std::size_t offset;
        Bytes bytes;
    };
    // The offsets fix the array strides too. Points start at 728 with 32 bytes each, so the type
    // of the second is at 728 + 32 + 8 = 768 and the last value of the 32nd at 728 + 31 * 32 + 24
    // = 1744. The palette starts at 1754 with 4 bytes an entry: 1754 + 255 * 4 = 2774.
    const Field fields[] = {
        {"big-endian", [](Top50Header& x) { x.bigEndian = 1; }, 256, {1}},
        {"tile width", [](Top50Header& x) { x.tileWidth = 0x04030201; }, 276, {1, 2, 3, 4}},
        {"tile bytes", [](Top50Header& x) { x.tileBytes = 0x0201; }, 304, {1, 2}},
        {"projection", [](Top50Header& x) { x.projection = 100; }, 316, {100}},
        {"meridian", [](Top50Header& x) { x.meridian = -2; }, 336, {0xFE, 0xFF}},
        {"lon_0", [](Top50Header& x) { x.lon0 = 2.0; }, 360, {0, 0, 0, 0, 0, 0, 0, 0x40}},
        {"last coefficient",
         [](Top50Header& x) { x.polynomial[3][9] = 2.0; },
         680,
         {0, 0, 0, 0, 0, 0, 0, 0x40}},
        {"terms and rows", [](Top50Header& x) { x.polyTerms = 3, x.polyRows = 4; }, 688, {3, 0, 4}},
        {"scale", [](Top50Header& x) { x.scale = 7; }, 696, {7}},
        {"DHM y", [](Top50Header& x) { x.dhmY = 9; }, 716, {9}},
        {"point count", [](Top50Header& x) { x.refPointCount = 2; }, 720, {2}},
        {"second point's type", [](Top50Header& x) { x.refPoints[1].type = 4; }, 768, {4}},
        {"last point's second",
         [](Top50Header& x) { x.refPoints[31].second = 2.0; },
         1744,
         {0, 0, 0, 0, 0, 0, 0, 0x40}},
        {"colours", [](Top50Header& x) { x.colours = 256; }, 1752, {0, 1}},
        {"last palette entry",
         [](Top50Header& x) {
             x.palette[255] = {1, 2, 3, 0};
         },
         2774,
         {1, 2, 3}},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        Top50Header x;
        f.set(x);
        const auto image = x.IdentityImage();
        Bytes expected(Top50Header::kIdentitySize, 0);
        std::copy(f.bytes.begin(), f.bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(f.offset));
        // Comparing the whole image also catches a field that writes outside its own bytes.
        EXPECT_EQ(Bytes(image.begin(), image.end()), expected);
    }
}

// Writes each header in both byte orders and reads it back. Equal images show that no field was
// lost, and writing the parsed header again must give the same bytes.
TEST(Top50Header, BinaryRoundTripKeepsEveryWrittenField)
{
    auto lambert = [] {
        Top50Header h = BaseHeader();
        h.projection = Top50Header::CON_LAMBERT;
        h.lat1 = 46.0, h.lat2 = 49.0, h.lon0 = 13.333333;
        return h;
    };
    auto polynomial = [] {
        Top50Header h = BaseHeader();
        h.projection = Top50Header::POLYNOMIAL;
        h.polyTerms = 10, h.polyRows = 4;
        for (std::size_t r = 0; r < 4; ++r) {
            // Every coefficient gets a value of its own, from 0.5 to 0.5000039, so exchanged rows
            // or columns and values cut to single precision are noticed.
            for (std::size_t t = 0; t < 10; ++t)
                h.polynomial[r][t] = 0.5 + static_cast<double>(r * 10 + t) * 1e-7;
        }
        return h;
    };
    auto full = [] {
        Top50Header h = BaseHeader();
        // The literal is split because a hex escape takes in all hex digits that follow, and the b
        // and e of the next letters would be read as part of it.
        h.SetTitle("Blatt L7934 \xDC"
                   "berlingen");
        h.content = Top50Header::DHM;
        h.compression = Top50Header::LZW3;
        h.bitsPerPixel = 16;
        // The bytes per tile depend on the bits per pixel, so they must be computed again after
        // the change: 256 * 256 * 16 / 8 = 131072.
        h.ComputeDerived();
        h.georef = 1;
        h.datum = 77; // unknown datums are kept
        h.word78_1 = 0xDEADBEEF;
        h.projection = Top50Header::WEBMERCATOR_LVPRIV;
        h.metresPerPixelRight = 4.777314267823516, h.metresPerPixelUp = -4.5;
        h.meridian = -3;
        h.scale = 25000;
        h.pxPerMm = 11.811023622047244;
        h.dhmX = 25, h.dhmY = 30;
        h.refPointCount = 32;
        // Latitudes run from 47 to 47.31 and longitudes from -122.5 to -91.5, so all 32 points
        // stay within the valid range while no two are alike.
        for (int i = 0; i < 32; ++i)
            h.refPoints[i] = {i, -i, Top50RefPoint::LATLON, 2, 47.0 + i * 0.01, -122.5 + i};
        h.colours = 256;
        // The fourth byte must stay 0 for the round trip to match: the palette record has 1536
        // bytes, which is three 16-bit values for each of 256 entries and no room for a fourth.
        for (int i = 0; i < 256; ++i)
            h.palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7, 0};
        return h;
    };
    const std::vector<std::pair<const char*, Top50Header>> cases = {
        {"plain", BaseHeader()}, {"lambert", lambert()}, {"polynomial", polynomial()}, {"full", full()}};
    for (const auto& [name, header] : cases) {
        // A big-endian header is written big-endian: its raster file's index is stored so.
        for (std::uint8_t big : {0, 1}) {
            SCOPED_TRACE(testing::Message() << name << (big ? " MM" : " II"));
            Top50Header original = header;
            original.bigEndian = big;
            // WriteBinary does not refuse bad values, so this makes sure the case itself is a
            // header that Parse should accept.
            ASSERT_TRUE(original.Validate());
            const Bytes file = original.WriteBinary();
            // The mark is followed by two zero bytes and the first tag, 100, whose two bytes
            // already depend on the byte order.
            EXPECT_EQ(Bytes(file.begin(), file.begin() + 6),
                      big ? (Bytes{'M', 'M', 0, 0, 0, 100}) : (Bytes{'I', 'I', 0, 0, 100, 0}));
            Top50Header back;
            ASSERT_TRUE(ParseBytes(back, file));
            // The image is compared before the checksum because it shows which bytes differ.
            EXPECT_EQ(back.IdentityImage(), original.IdentityImage());
            EXPECT_EQ(back.Identity(), original.Identity());
            EXPECT_EQ(back.WriteBinary(), file);
        }
    }
}

TEST(Top50Header, WriterEmitsOptionalRecordsOnlyWhenSet)
{
    Top50Header h = BaseHeader();
    // These records are written even when their fields are zero. Scale, pixel density, elevation
    // spacing, points and palette are absent.
    EXPECT_EQ(Tags(h.WriteBinary()), (std::vector<int>{100, 110, 111, 112, 120, 121, 150, 160, 199}));
    const Bytes file = h.WriteBinary();
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{'I', 'I', 0, 0}));
    // The georef record: 7 when none is set, 0 when it is ours.
    EXPECT_EQ(file[4 + 28 + 12 + 12 + 8], 7);
    h.georef = 1;
    EXPECT_EQ(h.WriteBinary()[4 + 28 + 12 + 12 + 8], 0);

    // Each of these brings in one optional record. For the elevation spacing a single non-zero
    // value is enough, as dhmX stays 0 here.
    h.colours = 1;
    h.scale = 50000;
    h.pxPerMm = 10;
    h.dhmY = 1;
    h.refPointCount = 2;
    EXPECT_EQ(Tags(h.WriteBinary()),
              (std::vector<int>{100, 110, 111, 112, 120, 121, 130, 131, 132, 141, 150, 151, 160, 199}));
    const Bytes layer = {49,  0,   0,   0,   0,   0,   0,   0,   'S', 'i', 'n',
                         'g', 'l', 'e', '-', 'L', 'a', 'y', 'e', 'r', 0};
    const Bytes written = h.WriteBinary();
    // Counted from the end: the closing record takes 8 + 1 bytes and the payload of record 160
    // before it 48, so this is where that payload starts.
    const std::size_t at = written.size() - 9 - 48;
    EXPECT_EQ(Bytes(written.begin() + static_cast<std::ptrdiff_t>(at),
                    written.begin() + static_cast<std::ptrdiff_t>(at + layer.size())),
              layer);
}

// Builds the same records in both byte orders and expects the same fields, so a value read without
// swapping shows up in the MM pass.
TEST(Top50Header, BigEndianReadsLikeLittleEndian)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        Payload projection(big);
        projection.U32(Top50Header::MGI).U32(1).U32(Top50Header::CYL_BMN).U32(0).F64(1.25).F64(1.5);
        // Pad fills the payload up to a total length, not by a number of bytes. The meridian
        // therefore lies at byte 480 and the payload ends at its full 512.
        projection.Pad(480).I16(31).Pad(512);
        Payload point(big);
        point.I32(10).I32(-20).I32(Top50RefPoint::BMN_EN).I32(6).F64(450000.5).F64(5250000.25).Pad(64);
        Payload palette(big);
        // Each colour is stored in 16 bits, of which the low byte is kept, and the three come in
        // the reverse of the order held in memory: 0x1234, 0x0056, 0xAB78 become 0x78, 0x56, 0x34.
        palette.U16(0x1234).U16(0x0056).U16(0xAB78).Pad(1536);
        const Bytes file = top50test::BinaryFile(
            big, {top50test::Record(big, 100, 300, 1, Payload(big).U32(256).U32(128).U32(2).U32(3).U32(4)),
                  top50test::Record(big, 111, 4, 1, Payload(big).U32(3)),
                  top50test::Record(big, 112, 4, 1, Payload(big).U32(0)),
                  top50test::Record(big, 120, 200, 1, projection),
                  top50test::Record(big, 131, 5, 1, Payload(big).F64(11.81)),
                  top50test::Record(big, 132, 800, 1, Payload(big).U32(25).U32(50).U32(0)),
                  top50test::Record(big, 141, 101, 1, point),
                  top50test::Record(big, 150, 3, 1, Payload(big).I16(1)),
                  top50test::Record(big, 151, 400, 1, palette),
                  top50test::Record(big, 199, 1, 1, Payload(big).Pad(1))});
        Top50Header h;
        ASSERT_TRUE(ParseBytes(h, file));
        EXPECT_EQ(h.bigEndian, big ? 1 : 0);
        EXPECT_EQ(h.meridian, 31);
        EXPECT_EQ(h.metresPerPixelRight, 1.25);
        EXPECT_EQ(h.metresPerPixelUp, 1.5);
        EXPECT_EQ(h.datum, Top50Header::MGI);
        EXPECT_EQ(h.compression, 3u);
        // Record 112 held 0, and that reads as 1 here, the counterpart of the writer's rule.
        EXPECT_EQ(h.georef, 1u);
        EXPECT_EQ(h.width, 512u);
        EXPECT_EQ(h.height, 384u);
        // The last value of record 100 is 4 bits per pixel, so a tile takes 16384 bytes, half a
        // byte for each pixel.
        EXPECT_EQ(h.tileBytes, 256u * 128u * 4u / 8u);
        EXPECT_EQ(h.pxPerMm, 11.81);
        EXPECT_EQ(h.dhmY, 50u);
        ASSERT_EQ(h.refPointCount, 1u);
        EXPECT_EQ(h.refPoints[0], (Top50RefPoint{10, -20, Top50RefPoint::BMN_EN, 6, 450000.5, 5250000.25}));
        EXPECT_EQ(h.palette[0], (std::array<std::uint8_t, 4>{0x78, 0x56, 0x34, 0}));
    }
}

// Joins ready-made records in different orders to pin down where a file may end and which tags it
// may hold. All of them are little-endian.
TEST(Top50Header, BinaryRecordSequenceRules)
{
    const bool le = false;
    const Bytes geometry = top50test::Record(le, 100, 300, 1, Payload(le).U32(8).U32(8).U32(1).U32(1).U32(8));
    const Bytes end = top50test::Record(le, 199, 1, 1, Payload(le).Pad(1));
    const Bytes content = top50test::Record(le, 110, 4, 1, Payload(le).U32(9));
    const Bytes unknown = top50test::Record(le, 170, 4, 1, Payload(le).U32(0));
    const Bytes ignored = top50test::Record(le, 133, 0, 1, Payload(le).U32(1234));
    Bytes shortPayload = content;
    // The record header still promises four bytes, but only three follow.
    shortPayload.pop_back();
    struct Case {
        const char* why;
        std::vector<Bytes> records;
        bool ok;
    };
    // The last record must be an end record and the data must stop right after it, yet an end
    // record further in does not stop the reading. The cut header has three of the eight bytes it
    // needs.
    const Case cases[] = {
        {"minimal", {geometry, end}, true},
        {"an unknown tag rejects the whole header", {geometry, unknown, end}, false},
        {"an inner end record is read past", {geometry, end, content, end}, true},
        {"no end record at the very end", {geometry, end, content}, false},
        {"no end record at all", {geometry}, false},
        {"a payload past the data", {geometry, shortPayload}, false},
        {"a cut record header", {geometry, end, Bytes{110, 0, 4}}, false},
        {"record 133 is read and dropped", {geometry, ignored, end}, true},
        {"missing tile geometry", {content, end}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Top50Header h;
        EXPECT_EQ(ParseBytes(h, top50test::BinaryFile(le, c.records)), c.ok);
        if (!c.ok) {
            EXPECT_EQ(h.IdentityImage(), Top50Header().IdentityImage()); // left cleared
        }
    }
    Top50Header h;
    // Shows that records after an inner end record are applied and not just skipped over: the
    // content value comes from one of them.
    ASSERT_TRUE(ParseBytes(h, top50test::BinaryFile(le, {geometry, end, content, end})));
    EXPECT_EQ(h.content, 9u);
}

TEST(Top50Header, ReferencePointsStopAt32InFileOrder)
{
    const bool le = false;
    // Numbers the points through their pixel x, so the test can tell which ones were kept. Every
    // point fills 32 bytes with values and is padded to 64; Pad counts from the start of the
    // payload, hence the growing target.
    auto points = [&](int first, int count) {
        Payload p(le);
        for (int i = 0; i < count; ++i)
            p.I32(first + i).I32(0).I32(2).I32(2).F64(1).F64(2).Pad(static_cast<std::size_t>(64 * (i + 1)));
        return p;
    };
    const Bytes file = top50test::BinaryFile(
        le, {top50test::Record(le, 100, 300, 1, Payload(le).U32(8).U32(8).U32(1).U32(1).U32(8)),
             top50test::Record(le, 141, 101, 20, points(0, 20)),
             top50test::Record(le, 141, 101, 20, points(100, 20)),
             // Record 142 always holds four points, whatever its count says.
             top50test::Record(le, 142, 0, 1, points(200, 4)),
             top50test::Record(le, 199, 1, 1, Payload(le).Pad(1))});
    Top50Header h;
    ASSERT_TRUE(ParseBytes(h, file));
    // The file offers 20 + 20 + 4 = 44 points. All of the first record and 12 of the second fit,
    // so the last one kept has pixel x 111. The surplus is dropped and the header is still
    // accepted.
    ASSERT_EQ(h.refPointCount, 32u);
    EXPECT_EQ(h.refPoints[19].pixelX, 19);
    EXPECT_EQ(h.refPoints[20].pixelX, 100);
    EXPECT_EQ(h.refPoints[31].pixelX, 111);
}

TEST(Top50Header, TextFormFromAMapProduct)
{
    Top50Header h;
    ASSERT_TRUE(h.ParseFile(lvtest::DataPath("raster/text-header.mph").wstring()));
    // The literal is split before the d, which the hex escape would otherwise take as one more
    // digit.
    EXPECT_EQ(h.Title(), "Blatt M\xFCnchen S\xFC"
                         "d");
    EXPECT_EQ(h.bigEndian, 0);
    EXPECT_EQ(h.compression, Top50Header::LZW3);
    EXPECT_EQ(h.tileWidth, 256u);
    EXPECT_EQ(h.tilesX, 4u);
    EXPECT_EQ(h.tilesY, 3u);
    // Width, height and bytes per tile are not keys of their own but follow from the tiles: 4 *
    // 256, 3 * 256 and 256 * 256 * 8 / 8.
    EXPECT_EQ(h.width, 1024u);
    EXPECT_EQ(h.height, 768u);
    EXPECT_EQ(h.tileBytes, 65536u);
    EXPECT_EQ(h.scale, 50000u);
    EXPECT_EQ(h.pxPerMm, 11.81); // also under a German locale
    EXPECT_EQ(h.datum, Top50Header::POTSDAM);
    EXPECT_EQ(h.projection, Top50Header::CYL_GK);
    EXPECT_EQ(h.metresPerPixelRight, 1.5);
    EXPECT_EQ(h.metresPerPixelUp, 1.75);
    EXPECT_EQ(h.meridian, 9);
    EXPECT_EQ(h.sheetInfo, 1u);
    ASSERT_EQ(h.refPointCount, 2u);
    EXPECT_EQ(h.refPoints[0], (Top50RefPoint{0, 0, Top50RefPoint::GK_EN, 3, 3500000.0, 5600000.0}));
    EXPECT_EQ(h.refPoints[1], (Top50RefPoint{1024, 768, Top50RefPoint::LATLON, 2, 48.5, 9.25}));
    ASSERT_EQ(h.colours, 3);
    EXPECT_EQ(h.palette[0], (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
    EXPECT_EQ(h.palette[2], (std::array<std::uint8_t, 4>{64, 128, 44, 0})); // 300 keeps its low byte
}

// Each case parses a small text and checks only the fields it is about. All the texts must be
// accepted: odd keys and values are skipped here without refusing the header.
TEST(Top50Header, TextFormKeysAndValues)
{
    struct Case {
        const char* why;
        std::string text;
        void (*check)(const Top50Header&);
    };
    const Case cases[] = {
        {"value texts keep their case, section names do not",
         "[general]\nKompMode=komp_lzw2\n[PIXEL]\nklen_xy=64 64\nbitsPROpixel=8\n",
         [](const Top50Header& h) {
             // The lower case value is not recognised, so the compression stays 0, while the
             // section and keys in the wrong case are found.
             EXPECT_EQ(h.compression, 0u);
             EXPECT_EQ(h.tileWidth, 64u);
             EXPECT_EQ(h.bitsPerPixel, 8u);
         }},
        {"a point with only its pixel position", kPixel + "[Referenz]\nAnzRefPunkte=3\nRefPixXY02=5 6\n",
         [](const Top50Header& h) {
             // The count alone decides how many points there are. Key numbers start at 01, so
             // RefPixXY02 fills index 1, and the points without keys keep their defaults.
             ASSERT_EQ(h.refPointCount, 3u);
             EXPECT_EQ(h.refPoints[0], Top50RefPoint{});
             EXPECT_EQ(h.refPoints[1], (Top50RefPoint{5, 6, 0, 0, 0, 0}));
             EXPECT_EQ(h.refPoints[2], Top50RefPoint{});
         }},
        {"pairs count only when complete",
         kPixel + "[Referenz]\nAnzRefPunkte=1\nRefKoord01=12.5\nRefPixXY01=7,8\nKoordTyp01=UTM\n",
         [](const Top50Header& h) {
             // 12.5 lacks its second number and the comma in 7,8 does not separate a pair, so both
             // are dropped whole. The type is read independently of them.
             EXPECT_EQ(h.refPoints[0], (Top50RefPoint{0, 0, 2, 0, 0, 0}));
         }},
        {"numbers end at the first foreign character; none read gives 0",
         "[Pixel]\nKlen_XY=64 64\nBitsProPixel=  "
         "8bpp\n[Option]\nKartentyp=DHM\n[ProjParameter]\nScale=+25000.7\n",
         [](const Top50Header& h) {
             // Leading blanks and a plus sign are accepted, 8bpp reads as 8, and an integer field
             // stops at the decimal point, so 25000.7 gives 25000.
             EXPECT_EQ(h.bitsPerPixel, 8u);
             EXPECT_EQ(h.content, 0u);
             EXPECT_EQ(h.scale, 25000u);
         }},
        {"missing and empty values leave fields alone; first key and section win",
         kPixel + "[Option]\nName=\nBlattInfo=FALSE\nBlattInfo=TRUE\n[Option]\nKartentyp=1\n",
         [](const Top50Header& h) {
             // Kartentyp stands only in the second [Option] section, which is not looked at, so
             // the content stays 0.
             EXPECT_EQ(h.Title(), "");
             EXPECT_EQ(h.sheetInfo, 0u);
             EXPECT_EQ(h.content, 0u);
         }},
        {"a projection other than GAUKRU reads no projection fields",
         kPixel + "[ProjParameter]\nProjektion=UTM\nMerid=9\nGeoDatum=XYZ\n",
         [](const Top50Header& h) {
             EXPECT_EQ(h.projection, 0u);
             EXPECT_EQ(h.meridian, 0);
             EXPECT_EQ(h.datum, 0u);
         }},
        {"a bracket line with text after it ends the section",
         "[Pixel] x\nKlen_XY=1 1\n[Pixel]\nKlen_XY=64 64\nBitsProPixel=8\n[Option] junk\nKartentyp=3\n",
         [](const Top50Header& h) {
             // The first line opens no section, so its tile size of 1 is not used. [Option] junk
             // opens none either but still closes [Pixel], which leaves Kartentyp without a
             // section.
             EXPECT_EQ(h.tileWidth, 64u);
             EXPECT_EQ(h.content, 0u);
         }},
        {"palette keys may have gaps; entries past 256 are cut",
         kPixel + "[ColorRGB]\nAnzahlFarben=2000000000\nRGB001=1 2 3\nRGB005=4 5\nRGB007=7 8 9\n",
         [](const Top50Header& h) {
             // Entries are packed in the order found: RGB005 has only two numbers and is skipped,
             // so RGB007 lands at index 1. The stored order is the reverse of the text.
             ASSERT_EQ(h.colours, 2);
             EXPECT_EQ(h.palette[1], (std::array<std::uint8_t, 4>{9, 8, 7, 0}));
         }},
        {"keys that name no palette entry do not keep the reader counting to a claimed count",
         kPixel + "[ColorRGB]\nAnzahlFarben=2000000000\nRGB001=1 2 3\nRGBX=0\nRGB002=\nrgb3=4 5 6\nRGB0004=1 "
                  "1 1\n",
         [](const Top50Header& h) {
             // Only RGB001 counts. The others have no number, no value, or a number that is not
             // written with exactly three digits.
             ASSERT_EQ(h.colours, 1);
             EXPECT_EQ(h.palette[0], (std::array<std::uint8_t, 4>{3, 2, 1, 0}));
         }},
        {"titles are cut at 255 characters", kPixel + "[Option]\nName=" + std::string(300, 'x') + "\n",
         [](const Top50Header& h) { EXPECT_EQ(h.Title(), std::string(255, 'x')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Top50Header h;
        ASSERT_TRUE(ParseText(h, c.text));
        c.check(h);
    }

    std::string many = kPixel + "[ColorRGB]\nAnzahlFarben=300\n";
    // Pads the numbers to three digits, as in RGB007 and RGB042, since the reader accepts no other
    // length.
    for (int i = 0; i < 300; ++i)
        many += "RGB" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + "=1 1 1\n";
    Top50Header h;
    ASSERT_TRUE(ParseText(h, many));
    EXPECT_EQ(h.colours, 256);
}

TEST(Top50Header, RefusesHeadersItCannotUse)
{
    // The two overflow cases exceed the limit by exactly one: 65536 * 65536 is 4294967296, both as
    // a width in pixels and as the bytes of a tile at 8 bits.
    const std::pair<const char*, std::string> texts[] = {
        {"no tile size", "[Pixel]\nKacheln_XY=4 4\nBitsProPixel=8\n"},
        {"a zero tile height", "[Pixel]\nKlen_XY=256 0\nKacheln_XY=4 4\n"},
        {"a negative tile width", "[Pixel]\nKlen_XY=-5 64\nKacheln_XY=1 1\nBitsProPixel=8\n"},
        {"width past 32 bits", "[Pixel]\nKlen_XY=65536 1\nKacheln_XY=65536 1\n"},
        {"tile bytes past 32 bits", "[Pixel]\nKlen_XY=65536 65536\nKacheln_XY=1 1\nBitsProPixel=8\n"},
        {"a non-finite number", kPixel + "[ProjParameter]\nResLpmm=inf\n"},
        {"a latitude beyond the pole",
         kPixel + "[Referenz]\nAnzRefPunkte=1\nRefKoord01=95 10\nKoordTyp01=GEO\n"},
        {"neither form", "II"},
        {"not a header", "hello world"},
    };
    for (const auto& [why, text] : texts) {
        SCOPED_TRACE(why);
        Top50Header h;
        EXPECT_FALSE(ParseText(h, text));
        // Some of these texts fail only after several fields have been read, so this shows that a
        // refusal clears them again.
        EXPECT_EQ(h.IdentityImage(), Top50Header().IdentityImage());
    }
    // Just within 32 bits is fine.
    Top50Header h;
    // 65535 * 65537 = 4294967295, the largest width that 32 bits can hold.
    EXPECT_TRUE(ParseText(h, "[Pixel]\nKlen_XY=65535 1\nKacheln_XY=65537 1\nBitsProPixel=8\n"));
    EXPECT_EQ(h.width, 4294967295u);

    // Relies on WriteBinary writing fields without checking them, which lets the test produce
    // files that hold forbidden values.
    auto binary = [](void (*edit)(Top50Header&)) {
        Top50Header x = BaseHeader();
        edit(x);
        return x.WriteBinary();
    };
    struct Binary {
        const char* why;
        Bytes file;
    };
    Bytes tooManyColours = binary([](Top50Header&) {});
    // Colours 300 in record 150 (its i16 sits right after the record header).
    const std::size_t at = tooManyColours.size() - 9 - 56 - 2;
    // 300 is 0x012C, stored low byte first as 0x2C, 0x01.
    tooManyColours[at] = 300 & 0xFF, tooManyColours[at + 1] = 300 >> 8;
    const Binary files[] = {
        {"more than 256 colours", tooManyColours},
        {"eleven polynomial terms", binary([](Top50Header& x) {
             x.projection = Top50Header::POLYNOMIAL, x.polyTerms = 11, x.polyRows = 4;
         })},
        {"five polynomial rows", binary([](Top50Header& x) {
             x.projection = Top50Header::POLYNOMIAL, x.polyTerms = 3, x.polyRows = 5;
         })},
        {"not-a-number metres per pixel", binary([](Top50Header& x) {
             x.projection = Top50Header::CYL_UTM,
             x.metresPerPixelUp = std::numeric_limits<double>::quiet_NaN();
         })},
    };
    for (const Binary& b : files) {
        SCOPED_TRACE(b.why);
        Top50Header x;
        EXPECT_FALSE(ParseBytes(x, b.file));
    }
}

TEST(Top50Header, DatumTexts)
{
    // Each row has the text, the datum held before and the one expected. Matching is
    // case-sensitive, and a text that is empty or unknown returns the previous datum: ger leaves 5
    // as it was.
    const std::tuple<const char*, std::uint32_t, std::uint32_t> cases[] = {
        {"GER", 0, 3}, {"WGS84", 0, 2}, {"MGI", 9, 6}, {"ETRS89", 0, 9}, {"ger", 5, 5}, {"", 7, 7}};
    for (const auto& [text, previous, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Top50DatumFromText(text, previous), expected);
    }
}

TEST(Top50Header, SaveReplacesTheFileWhole)
{
    lvtest::TempDir dir;
    const auto path = dir / "Karte.mph";
    lvtest::WriteFileBytes(path, "old contents");
    Top50Header h = BaseHeader();
    // LoadFile below also places the map, so the header needs a georeference; parsing alone would
    // do without one.
    top50test::Georeference(h);
    h.SetTitle("neu");
    ASSERT_TRUE(h.Save(path.wstring()));
    const std::string bytes = lvtest::ReadFileBytes(path);
    const Bytes expected = h.WriteBinary();
    // Saving writes exactly the bytes of WriteBinary, with nothing left over from the earlier
    // contents.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
    Top50Header back;
    ASSERT_TRUE(back.LoadFile(path.wstring()));
    EXPECT_EQ(back.Title(), "neu");
    // Save does not create a missing directory but reports failure.
    EXPECT_FALSE(h.Save((dir / "missing" / "x.mph").wstring()));
    // Only the saved sheet may be in the directory: no temporary file is left by the save that
    // worked, and nothing by the one that failed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_FALSE(back.LoadFile((dir / "none.mph").wstring()));
}
