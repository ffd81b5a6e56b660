// Waypoint, route and track records: every type written and read back, the byte rules
// (upper case, cut texts, "not set" floats, symbol and display codes), and records that
// are short, lying or random.
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/GarminDevice.h"
#include "model/binary/Endian.h"
#include "model/items/GarminSymbolTable.h"
#include "model/items/Waypoint.h"
#include "support/FuzzReplay.h"

namespace {

const int kWaypointTypes[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 150, 151, 152, 154, 155};
constexpr int kResidence = 10; // symbol index and number 10, one-byte code 1

// The values make losses visible: small letters and ten characters in the name, a comment longer
// than a 40-character field, and an elevation whose fraction a whole number cannot hold.
Waypoint Sample()
{
    Waypoint w;
    w.SetName(L"Berg hütte");
    w.SetComment(L"abcdefghijabcdefghijabcdefghijabcdefghijklmno"); // 45 characters
    w.m_lat = 47.5;
    w.m_lon = -8.25;
    w.m_ele = 512.75;
    w.SetSymbol(kResidence);
    w.SetDisplayMode(1);
    return w;
}

// Reads four little-endian bytes as the bit pattern of a float. No range check is made here, so
// offset + 4 must lie within the packet.
float FloatAt(const GarminPacket& packet, size_t offset)
{
    return std::bit_cast<float>(model::binary::LoadU32Le(packet.Bytes() + offset));
}

} // namespace

TEST(GarminRecords, WaypointsRoundTripInEveryType)
{
    const std::wstring upperName = L"BERG HÜTTE";
    const std::wstring upperComment = L"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJKLMNO";
    // name, comment and ele are what comes back, not what went in; symbol and display tell whether
    // the type carries them at all. A type without an altitude gives kNoValue.
    struct Row {
        int type;
        size_t size;       // bytes written
        std::wstring name; // read back
        std::wstring comment;
        bool symbol, display;
        double ele;
    };
    // A six-character name field comes back as "BERG H". D108 to D110 keep case and length: a
    // fixed part, then the name with its NUL (10 + 1) and the comment with its NUL (45 + 1), so
    // D108 takes 48 + 11 + 46 = 105 bytes. D150 to D155 return 512 for 512.75: the fraction is
    // cut, since rounding would give 513.
    const Row rows[] = {
        {100, 58, upperName.substr(0, 6), upperComment.substr(0, 40), false, false, kNoValue},
        {101, 63, upperName.substr(0, 6), upperComment.substr(0, 40), true, false, kNoValue},
        {102, 64, upperName.substr(0, 6), L"", true, false, kNoValue},
        {103, 60, upperName.substr(0, 6), L"", true, true, kNoValue},
        {104, 65, upperName.substr(0, 6), L"", true, true, kNoValue},
        {105, 138, upperName, L"", true, false, kNoValue},
        {106, 152, upperName, L"", true, false, kNoValue},
        {107, 65, upperName.substr(0, 6), L"", true, true, kNoValue},
        {108, 48 + 11 + 46, L"Berg hütte", Sample().Comment(), true, true, 512.75},
        {109, 52 + 11 + 46, L"Berg hütte", Sample().Comment(), true, true, 512.75},
        {110, 62 + 11 + 46, L"Berg hütte", Sample().Comment(), true, true, 512.75},
        {150, 115, upperName.substr(0, 6), upperComment.substr(0, 40), false, false, 512},
        {151, 124, upperName.substr(0, 6), upperComment.substr(0, 40), false, false, 512},
        {152, 124, upperName.substr(0, 6), upperComment.substr(0, 40), false, false, 512},
        {154, 126, upperName.substr(0, 6), upperComment.substr(0, 40), true, false, 512},
        {155, 127, upperName.substr(0, 6), upperComment.substr(0, 40), true, true, 512},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        GarminPacket packet;
        ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, row.type, Sample(), 255));
        EXPECT_EQ(packet.GetId(), 35);
        EXPECT_EQ(packet.GetSize(), row.size);
        Waypoint back;
        ASSERT_TRUE(GarminDevice::DecodeWaypoint(packet, row.type, back));
        EXPECT_EQ(back.Name(), row.name);
        EXPECT_EQ(back.Comment(), row.comment);
        // Positions travel as 32-bit integers in which 0x40000000 is 90°, so one step is about
        // 8.4e-8 degrees and an exact match cannot be expected.
        EXPECT_NEAR(back.m_lat, 47.5, 1e-7);
        EXPECT_NEAR(back.m_lon, -8.25, 1e-7);
        EXPECT_EQ(back.m_ele, row.ele);
        EXPECT_EQ(back.Symbol(), row.symbol ? kResidence : Waypoint::kNoSymbol);
        EXPECT_EQ(back.DisplayMode(), row.display ? 1 : Waypoint::kNoDisplayMode);

        // Every fixed part is needed whole.
        const size_t fixed = row.type == 108 ? 48 : row.type == 109 ? 52 : row.type == 110 ? 62 : row.size;
        const GarminPacket shortPacket(35, packet.GetData().substr(0, fixed - 1));
        EXPECT_FALSE(GarminDevice::DecodeWaypoint(shortPacket, row.type, back));
    }
    for (int type : {111, 149, 153, 156, 200, -1}) {
        GarminPacket packet;
        EXPECT_FALSE(GarminDevice::EncodeWaypoint(packet, 35, type, Sample(), 255)) << type;
        // 200 zero bytes are more than the largest fixed record, 152, so it is the type and not
        // the length that is refused. Assigning to the temporary yields an lvalue for the output
        // parameter, and the object lives until the call is over.
        EXPECT_FALSE(
            GarminDevice::DecodeWaypoint(GarminPacket(35, std::string(200, '\0')), type, Sample() = {}));
    }
}

TEST(GarminRecords, SymbolsDisplayAndNotSetValues)
{
    Waypoint plain = Sample();
    plain.SetSymbol(Waypoint::kNoSymbol);
    plain.SetDisplayMode(Waypoint::kNoDisplayMode);
    plain.m_ele = kNoValue;
    GarminPacket packet;

    // No symbol: Flag (178), or code 10 in one byte; D108 altitude "not set".
    ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, 108, plain, 255));
    EXPECT_EQ(model::binary::LoadU16Le(packet.Bytes() + 4), 178);
    EXPECT_EQ(FloatAt(packet, 32), 1e25f);
    EXPECT_EQ(FloatAt(packet, 36), 1e25f);
    EXPECT_EQ(packet.Bytes()[2], 0); // display: symbol and name
    EXPECT_EQ(packet.Bytes()[3], 0x60);
    Waypoint back;
    ASSERT_TRUE(GarminDevice::DecodeWaypoint(packet, 108, back));
    EXPECT_FALSE(back.HasElevation());
    // Having no symbol does not survive the trip: it was sent as Flag, so it comes back as Flag
    // and not as kNoSymbol.
    EXPECT_EQ(back.Symbol(), GarminSymbolTable::kFlagIndex);
    ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, 103, plain, 255));
    EXPECT_EQ(packet.Bytes()[58], 10);
    EXPECT_EQ(packet.Bytes()[59], 0);
    // plain still has its comment, so the zero bytes show that D103 leaves out a text that was
    // there.
    EXPECT_EQ(std::string(packet.GetData(), 18, 40), std::string(40, '\0')); // no comment in D103

    // A symbol beyond one byte: 178 in D101, 10 in D103, the number in D108.
    Waypoint geocache = plain;
    // A waypoint holds the index in the symbol table, the record the device's number, hence the
    // lookup. 8255 is 0x203F; cut to one byte it would turn into 63, a different number.
    geocache.SetSymbol(static_cast<int16_t>(GarminSymbolTable().IndexOfNumber(8255)));
    ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, 101, geocache, 255));
    EXPECT_EQ(packet.Bytes()[62], 178);
    ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, 108, geocache, 255));
    EXPECT_EQ(model::binary::LoadU16Le(packet.Bytes() + 4), 8255);

    // Display codes: D104 and D155 send 3 for "default", D109 and D110 in bits 5 and 6.
    ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, 104, plain, 255));
    EXPECT_EQ(packet.Bytes()[64], 3);
    EXPECT_EQ(FloatAt(packet, 58), 1e25f);
    ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, 109, plain, 255));
    EXPECT_EQ(packet.Bytes()[0], 1);
    // The low five bits are 0x1F, and bits 5 and 6 hold the display code: 0 here for no display
    // mode, and 0x1F + 0x20 = 0x3F further down for mode 1.
    EXPECT_EQ(packet.Bytes()[2], 0x1F);
    EXPECT_EQ(packet.Bytes()[3], 0x70);
    EXPECT_EQ(model::binary::LoadU32Le(packet.Bytes() + 48), 0xFFFFFFFFu);
    ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, 110, Sample(), 255));
    EXPECT_EQ(packet.Bytes()[2], 0x3F);
    EXPECT_EQ(packet.Bytes()[3], 0x80);
    // Received codes other than 1 are "default".
    std::string data = packet.GetData();
    data[2] = 0x5F; // bits 5..6 = 2
    ASSERT_TRUE(GarminDevice::DecodeWaypoint(GarminPacket(35, data), 110, back));
    EXPECT_EQ(back.DisplayMode(), Waypoint::kNoDisplayMode);
}

TEST(GarminRecords, PositionsBeyondTheGlobeDropTheRecord)
{
    struct Row {
        int type;
        size_t latOffset;
    };
    // The offset depends on the layout: D105 starts with the latitude, D110 has 24 bytes before
    // it. A wrong offset would change another field and leave the latitude valid.
    for (Row row : {Row{110, 24}, Row{108, 24}, Row{100, 6}, Row{150, 9}, Row{105, 0}, Row{106, 14}}) {
        GarminPacket packet;
        ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, row.type, Sample(), 255));
        // As signed numbers these are one step above 90°, one step below -90° and just under 180°.
        for (uint32_t lat : {0x40000001u, 0xBFFFFFFFu, 0x7FFFFFFFu}) {
            std::string data = packet.GetData();
            model::binary::StoreLe(data.data() + row.latOffset, lat, 4);
            Waypoint back;
            EXPECT_FALSE(GarminDevice::DecodeWaypoint(GarminPacket(35, data), row.type, back))
                << row.type << " " << lat;
        }
        std::string data = packet.GetData();
        model::binary::StoreLe(data.data() + row.latOffset, 0x40000000u, 4); // 90° itself
        Waypoint back;
        EXPECT_TRUE(GarminDevice::DecodeWaypoint(GarminPacket(35, data), row.type, back));
        EXPECT_EQ(back.m_lat, 90);
    }
}

TEST(GarminRecords, TextRules)
{
    // Variable texts are cut to the link's limit with their NUL kept.
    Waypoint longName = Sample();
    longName.SetName(std::wstring(300, L'n'));
    GarminPacket packet;
    ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, 108, longName, 255));
    // 48 fixed bytes, 206 letters of the name and its NUL make 255. Nothing is left for the
    // comment, which therefore reads back empty.
    ASSERT_EQ(packet.GetSize(), 255u);
    EXPECT_EQ(packet.GetData().back(), '\0');
    Waypoint back;
    ASSERT_TRUE(GarminDevice::DecodeWaypoint(packet, 108, back));
    EXPECT_EQ(back.Name(), std::wstring(255 - 48 - 1, L'n'));
    EXPECT_EQ(back.Comment(), L"");
    ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, 108, longName, SIZE_MAX)); // USB: no limit
    EXPECT_EQ(packet.GetSize(), 48u + 301 + 46);

    std::string data(10, 'x');
    const std::wstring texts[3] = {L"ab", L"cdef", L"g"};
    // Six bytes are free from offset 4 up to the limit 10: "ab" and its NUL take three, "cdef" is
    // cut to "cd" and its NUL, and "g" finds no room. The result counts the texts written, the cut
    // one included.
    EXPECT_EQ(GarminDevice::WritePacketStrings(data, 4, texts, 3, 10), 2); // "ab\0" "cd\0"
    EXPECT_EQ(data, std::string("xxxxab\0cd\0", 10));
    EXPECT_EQ(GarminDevice::WritePacketStrings(data, 11, texts, 3, 255), 0); // beyond the data
    EXPECT_EQ(GarminDevice::WritePacketStrings(data, 10, texts, 3, 10), 0);  // at the limit

    std::wstring read[6];
    // Reading starts at offset 2 and splits at each NUL, so two NULs in a row give an empty text
    // that counts: "ab", "" and "cd" make 3.
    EXPECT_EQ(GarminDevice::ReadPacketStrings(GarminPacket(1, std::string("xxab\0\0cd", 8)), 2, read, 6), 3);
    EXPECT_EQ(read[0], L"ab");
    EXPECT_EQ(read[1], L"");
    EXPECT_EQ(read[2], L"cd"); // without its NUL: ends with the data
    EXPECT_EQ(read[3], L"");
    EXPECT_EQ(GarminDevice::ReadPacketStrings(GarminPacket(1, "ab"), 5, read, 6), 0);

    char field[8];
    GarminDevice::CopyToFixedField(field, 6, L"straße 12");
    // The text is upper-cased and cut at six bytes, with no NUL when the field is full. The ß has
    // no one-byte capital and stays 0xDF. The expected literal is split in two because \xDFE would
    // be read as one escape.
    EXPECT_EQ(std::string(field, 6), "STRA\xDF"
                                     "E"); // ANSI
    GarminDevice::CopyToFixedField(field, 6, L"ab");
    EXPECT_EQ(std::string(field, 6), std::string("AB\0\0\0\0", 6));
    EXPECT_EQ(GarminDevice::ReadFixedString("AB  \0\0", 6), L"AB");
    EXPECT_EQ(GarminDevice::ReadFixedString("A\xE4 B", 4), L"A\u00E4 B");
    // Unlike CopyToFixedField, this keeps the case and gives up the last byte for a NUL, so four
    // bytes hold three letters.
    GarminDevice::CopyFixedString(field, 4, L"Track");
    EXPECT_EQ(std::string(field, 4), std::string("Tra\0", 4));
}

TEST(GarminRecords, TracksAndRoutesRoundTrip)
{
    GarminTrackPoint point;
    point.lat = -33.875;
    point.lon = 151.25;
    point.time = 1714557600;
    point.ele = 12.5;
    point.newSegment = true;
    for (int type : {300, 301, 302}) {
        SCOPED_TRACE(type);
        GarminPacket packet;
        ASSERT_TRUE(GarminDevice::EncodeTrackPoint(packet, type, point));
        EXPECT_EQ(packet.GetId(), 34);
        EXPECT_EQ(packet.GetSize(), type == 300 ? 13u : type == 301 ? 21u : 25u);
        // Device time starts 631065600 seconds after the Unix epoch, so 1714557600 is sent as
        // 1083492000.
        EXPECT_EQ(model::binary::LoadU32Le(packet.Bytes() + 8), 1714557600u - 631065600u);
        GarminTrackPoint back;
        ASSERT_TRUE(GarminDevice::DecodeTrackPoint(packet, type, back));
        EXPECT_NEAR(back.lat, point.lat, 1e-7);
        EXPECT_NEAR(back.lon, point.lon, 1e-7);
        EXPECT_EQ(back.time, point.time);
        EXPECT_EQ(back.ele, type == 300 ? kNoValue : 12.5);
        EXPECT_TRUE(back.newSegment);
        EXPECT_FALSE(
            GarminDevice::DecodeTrackPoint(GarminPacket(34, packet.GetData().substr(1)), type, back));
    }
    GarminTrackPoint noTime;
    GarminPacket packet;
    ASSERT_TRUE(GarminDevice::EncodeTrackPoint(packet, 301, noTime));
    EXPECT_EQ(FloatAt(packet, 12), 1e25f);
    GarminTrackPoint back;
    ASSERT_TRUE(GarminDevice::DecodeTrackPoint(packet, 301, back));
    // An unset time has to come back as 0 and not as the start of device time, 631065600.
    EXPECT_EQ(back.time, 0);
    EXPECT_EQ(back.ele, kNoValue);

    GarminTrackHeader header;
    header.name = std::wstring(60, L't');
    header.colorCode = 255;
    ASSERT_TRUE(GarminDevice::EncodeTrackHeader(packet, 312, header));
    EXPECT_EQ(packet.GetId(), 99);
    EXPECT_EQ(packet.Bytes()[1], 16); // the default colour of D312
    // Two fixed bytes, the name cut from 60 to 50 letters, and its NUL: 53 bytes.
    EXPECT_EQ(packet.GetSize(), 2u + 50 + 1);
    GarminTrackHeader headerBack;
    ASSERT_TRUE(GarminDevice::DecodeTrackHeader(packet, 310, headerBack));
    EXPECT_EQ(headerBack.name, std::wstring(50, L't'));
    EXPECT_FALSE(GarminDevice::DecodeTrackHeader(GarminPacket(99, "\x01"), 310, headerBack));

    GarminRouteHeader route{3, L"Alpine tour"};
    for (int type : {200, 201, 202}) {
        ASSERT_TRUE(GarminDevice::EncodeRouteHeader(packet, 29, type, route));
        GarminRouteHeader routeBack;
        ASSERT_TRUE(GarminDevice::DecodeRouteHeader(packet, type, routeBack));
        // D200 carries just the number, D201 the number and an upper-cased text, D202 the text as
        // it is and no number, so number reads back as 0.
        EXPECT_EQ(routeBack.number, type == 202 ? 0 : 3);
        EXPECT_EQ(routeBack.text, type == 200 ? L"" : type == 201 ? L"ALPINE TOUR" : L"Alpine tour");
    }
    // The link takes nothing from the route or its points: it is 8 + 12 + 1 = 21 fixed bytes.
    // Explicit lengths keep the NULs in the expected string.
    GarminDevice::EncodeRouteLink(packet);
    EXPECT_EQ(packet.GetData(),
              std::string("\x03\0\0\0\0\0\0\0", 8) + std::string(12, '\xFF') + std::string(1, '\0'));
}

// Whatever a device sends, no decoder reads outside the packet.
TEST(GarminRecords, ShortAndRandomRecordsDecodeSafely)
{
    std::vector<std::string> seeds;
    for (int type : kWaypointTypes) {
        GarminPacket packet;
        ASSERT_TRUE(GarminDevice::EncodeWaypoint(packet, 35, type, Sample(), 255));
        seeds.push_back(packet.GetData());
    }
    // Each input goes through the four decoders in every listed type, whatever type it was written
    // as, so a 58-byte D100 record also meets the D110 decoder, which needs 62. Summing the
    // results gives the calls an effect that is passed on to FuzzKeep.
    const auto decodeAll = [](const uint8_t* data, size_t size) {
        const GarminPacket packet(35, std::string_view(reinterpret_cast<const char*>(data), size));
        uint64_t sum = 0;
        for (int type : kWaypointTypes) {
            Waypoint w;
            if (GarminDevice::DecodeWaypoint(packet, type, w))
                sum += w.Name().size() + w.Comment().size() + static_cast<uint64_t>(w.Symbol());
        }
        // The header texts are read even when decoding failed, so a decoder must leave its output
        // a valid object in that case too.
        for (int type : {300, 301, 302, 310, 311, 312, 200, 201, 202}) {
            GarminTrackPoint p;
            GarminTrackHeader h;
            GarminRouteHeader r;
            sum += GarminDevice::DecodeTrackPoint(packet, type, p) +
                   GarminDevice::DecodeTrackHeader(packet, type, h) +
                   GarminDevice::DecodeRouteHeader(packet, type, r) + h.name.size() + r.text.size();
        }
        return lvtest::FuzzKeep(sum);
    };
    lvtest::FuzzOptions options;
    options.mutantsPerSeed = 200;
    options.derive = lvtest::FuzzCuts();
    ASSERT_TRUE(lvtest::FuzzReplay(seeds, decodeAll, options));
}
