// The FIT decoder: header and integrity tests, record headers, byte orders, developer
// fields, components, damaged input.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "formats/fit/Decode.h"
#include "formats/fit/Encode.h"
#include "formats/fit/MesgBroadcaster.h"
#include "formats/fit/detail/Crc.h"
#include "support/TestSupport.h"

namespace {

// Every data message as "name field=value ..." with the values in their units.
class Collector : public fit::MesgListener {
public:
    void OnMesg(fit::Mesg& mesg) override
    {
        // Values are printed as doubles in their units, and the word "invalid" stands in where
        // IsValid is false, so a field is read only when it holds something.
        std::string line = mesg.GetName();
        for (int i = 0; i < mesg.GetNumFields(); ++i) {
            const fit::Field& field = *mesg.GetFieldByIndex(i);
            line += ' ';
            line += field.GetName();
            line += '=';
            line += field.IsValid() ? std::to_string(field.GetFLOAT64Value()) : "invalid";
        }
        lines.push_back(line);
        // A copy is kept, so that tests can look into the fields after the decoder has finished
        // and gone.
        mesgs.push_back(mesg);
    }
    std::vector<std::string> lines;
    std::vector<fit::Mesg> mesgs;
};

std::string Fixture(const std::string& name)
{
    return lvtest::ReadFileBytes(lvtest::DataPath("fit/" + name));
}

std::vector<fit::Mesg> DecodeAll(const std::string& bytes)
{
    Collector collector;
    // An exception from Read passes through and the collected messages are lost with it. Tests
    // that count messages before a fault therefore hold a Collector of their own.
    fit::Decode().Read(bytes, collector);
    return collector.mesgs;
}

std::vector<const fit::Mesg*> OfKind(const std::vector<fit::Mesg>& mesgs, uint16_t num)
{
    // The pointers lead into the caller's vector, which has to outlive them and stay unchanged.
    // Passing the result of DecodeAll directly would leave them dangling, so each test first keeps
    // it in a local.
    std::vector<const fit::Mesg*> out;
    for (const fit::Mesg& mesg : mesgs) {
        if (mesg.GetNum() == num)
            out.push_back(&mesg);
    }
    return out;
}

// A definition of one record layout and data messages, written by hand.
std::string Bytes(std::initializer_list<int> values)
{
    // Taking ints lets a test write 0xFF without a narrowing error, and zero bytes are kept, which
    // a plain string literal would end at.
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

} // namespace

TEST(FitDecode, CrcIsTheFitSixteenBitCrc)
{
    // 0xBB3D is the well-known check value of the reflected 0x8005 CRC started at 0, so this pins
    // polynomial, bit order and start value together.
    EXPECT_EQ(fit::detail::Crc16(0, "123456789"), 0xBB3D);
    const std::string file = fit::Encode::MakeFile("abc", fit::ProtocolVersion::V10);
    EXPECT_EQ(fit::detail::Crc16(0, file), 0); // a whole file, its CRC included
    // Eight bytes a step give what one byte a step gives, for any length and start value.
    const std::string bytes = Fixture("activity.fit").substr(0, 300);
    // A start value other than 0 shows that the carried-in CRC is taken into account, as it must
    // be when a file is summed in parts.
    uint16_t bytewise = 0x1D0F;
    for (size_t length = 0; length <= bytes.size(); ++length) {
        // At this point bytewise covers exactly the first length bytes. It takes in the next byte
        // only after the comparison, and not at the last length, where there is none left.
        ASSERT_EQ(fit::detail::Crc16(0x1D0F, std::string_view(bytes).substr(0, length)), bytewise) << length;
        if (length < bytes.size())
            bytewise = fit::detail::Crc16(bytewise, bytes.substr(length, 1));
    }
}

TEST(FitDecode, HeaderAndIntegrity)
{
    const std::string good = Fixture("activity.fit");
    EXPECT_TRUE(fit::Decode::IsFIT(good));
    EXPECT_TRUE(fit::Decode::CheckIntegrity(good));
    // Twelve bytes are the least that will do, because the ".FIT" mark fills bytes 8 to 11; with
    // eleven its last letter is missing.
    EXPECT_TRUE(fit::Decode::IsFIT(good.substr(0, 12))); // the header alone
    EXPECT_FALSE(fit::Decode::IsFIT(good.substr(0, 11)));
    EXPECT_FALSE(fit::Decode::IsFIT("<?xml version=\"1.0\"?><gpx/>"));
    EXPECT_FALSE(fit::Decode::CheckIntegrity(""));

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string badCrc = good;
    badCrc[40] ^= 0x01;
    std::string badHeaderCrc = good;
    badHeaderCrc[12] ^= 0x01;
    std::string noHeaderCrc = good; // 0 means "not computed"; the file CRC still covers it
    noHeaderCrc[12] = noHeaderCrc[13] = 0;
    const Case failing[] = {
        {"a flipped bit", badCrc},
        {"a wrong header CRC", badHeaderCrc},
        {"truncated", good.substr(0, good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"header CRC zeroed but file CRC unchanged", noHeaderCrc},
    };
    // Trailing bytes fail because files may be chained: whatever follows the first CRC has to be
    // another whole file, and a single "x" is not even a header.
    for (const Case& c : failing)
        EXPECT_FALSE(fit::Decode::CheckIntegrity(c.bytes)) << c.what;
    // Two files one after the other are one chain.
    EXPECT_TRUE(fit::Decode::CheckIntegrity(good + Fixture("course.fit")));
}

TEST(FitDecode, ChainedFilesDecodeOneAfterTheOther)
{
    const auto mesgs = DecodeAll(Fixture("activity.fit") + Fixture("course.fit"));
    const auto fileIds = OfKind(mesgs, fit::MesgNum::kFileId);
    ASSERT_EQ(fileIds.size(), 2u);
    // The order matters as well as the count: the course was appended second, so its file_id has
    // to be the second one.
    EXPECT_EQ(fileIds[1]->GetField(fit::FileIdField::kType)->GetENUMValue(), fit::FileType::kCourse);
    EXPECT_EQ(OfKind(mesgs, fit::MesgNum::kCoursePoint).size(), 3u);
}

TEST(FitDecode, CompressedTimestampsRollOverEveryThirtyTwoSeconds)
{
    const auto mesgs = DecodeAll(Fixture("compressed.fit"));
    const auto records = OfKind(mesgs, fit::MesgNum::kRecord);
    ASSERT_EQ(records.size(), 5u);
    const uint32_t first = records[0]->GetField(fit::kTimestampField)->GetUINT32Value();
    // The expected times below hold only for a start whose low five bits are 29, so the fixture is
    // checked for that first.
    EXPECT_EQ(first & 0x1F, 29u);
    // Offsets 30, 31, 1 and 6 after a time ending in 29.
    const uint32_t expected[] = {first, first + 1, first + 2, first + 4, first + 9};
    // A compressed header carries only the low five bits of the time, and the step is the
    // difference modulo 32. From 29 to 30 and 31 is 1 each, from 31 to 1 is (1 - 31) & 31 = 2, and
    // from 1 to 6 is 5, which adds up to 1, 2, 4 and 9 past the first.
    for (size_t i = 0; i < records.size(); ++i) {
        const fit::Field* timestamp = records[i]->GetField(fit::kTimestampField);
        ASSERT_NE(timestamp, nullptr) << i;
        EXPECT_EQ(timestamp->GetUINT32Value(), expected[i]) << i;
        EXPECT_DOUBLE_EQ(records[i]->GetField(fit::RecordField::kEnhancedAltitude)->GetFLOAT64Value(),
                         100.0 + i);
    }
}

TEST(FitDecode, DeveloperFieldsAreSkipped)
{
    const auto mesgs = DecodeAll(Fixture("developer.fit"));
    const auto records = OfKind(mesgs, fit::MesgNum::kRecord);
    ASSERT_EQ(records.size(), 3u);
    // Correct heart rates in the later records show that the developer bytes were consumed by
    // their size as well as left out. Had they stayed in the stream, the next record header would
    // be read from the middle of them.
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i]->GetNumFields(), 4) << i;
        EXPECT_EQ(records[i]->GetField(fit::RecordField::kHeartRate)->GetUINT8Value(), 100 + i);
    }
    EXPECT_EQ(OfKind(mesgs, fit::MesgNum::kSession).size(), 1u);
}

TEST(FitDecode, BigEndianDefinitions)
{
    const auto mesgs = DecodeAll(Fixture("big_endian.fit"));
    const auto records = OfKind(mesgs, fit::MesgNum::kRecord);
    ASSERT_EQ(records.size(), 2u);
    const fit::Mesg& r = *records[1];
    // Positions are in semicircles, 2^31 to 180 degrees. The product is about -147290868.76 and
    // the cast cuts toward zero, giving -147290868.
    EXPECT_EQ(r.GetField(fit::RecordField::kPositionLat)->GetSINT32Value(),
              static_cast<int32_t>(-12.345778 * 2147483648.0 / 180));
    EXPECT_NEAR(r.GetField(fit::RecordField::kAltitude)->GetFLOAT64Value(), 3211.0, 1e-9);
    EXPECT_EQ(r.GetField(fit::RecordField::kPower)->GetUINT16Value(), 306);
    EXPECT_EQ(r.GetField(fit::RecordField::kTemperature)->GetSINT8Value(), -8);
    EXPECT_NEAR(r.GetField(fit::RecordField::kDistance)->GetFLOAT64Value(), 14.5, 1e-9);
}

TEST(FitDecode, InvalidValuesOfEachBaseType)
{
    // One record holding every base type at its invalid value, then at a valid one.
    struct Case {
        uint8_t type;
        std::string invalid;
        std::string valid;
    };
    // The rules differ by type. Plain integers are invalid at their largest value, the z types at
    // 0, floats with all bits set. A string is invalid when its first byte is 0, whatever follows,
    // and a byte array only when all its bytes are 0xFF, so FF 00 is valid. The valid column keeps
    // close to these edges where it can: 0x80 is -128 for a sint8, and 0 is valid for a uint8 but
    // not for a uint8z.
    const Case cases[] = {
        {fit::kEnum, Bytes({0xFF}), Bytes({0})},
        {fit::kSint8, Bytes({0x7F}), Bytes({0x80})},
        {fit::kUint8, Bytes({0xFF}), Bytes({0})},
        {fit::kSint16, Bytes({0xFF, 0x7F}), Bytes({0xFF, 0xFF})},
        {fit::kUint16, Bytes({0xFF, 0xFF}), Bytes({0xFE, 0xFF})},
        {fit::kSint32, Bytes({0xFF, 0xFF, 0xFF, 0x7F}), Bytes({0, 0, 0, 0x80})},
        {fit::kUint32, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), Bytes({0, 0, 0, 0})},
        {fit::kString, Bytes({0, 'x'}), Bytes({'x', 0})},
        {fit::kFloat32, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), Bytes({0, 0, 0x80, 0x3F})},
        {fit::kFloat64, std::string(8, '\xFF'), Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {fit::kUint8z, Bytes({0}), Bytes({0xFF})},
        {fit::kUint16z, Bytes({0, 0}), Bytes({0xFF, 0xFF})},
        {fit::kUint32z, Bytes({0, 0, 0, 0}), Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {fit::kByte, Bytes({0xFF, 0xFF}), Bytes({0xFF, 0})},
        {fit::kSint64, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), std::string(8, '\0')},
        {fit::kUint64, std::string(8, '\xFF'), std::string(8, '\0')},
        {fit::kUint64z, std::string(8, '\0'), std::string(8, '\xFF')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The bytes built here are a definition and one data message. 0x40 opens a definition for
        // local number 0, followed by a reserved byte, byte order 0 for little-endian, the message
        // number low byte first, and one field: number 7, its size, its type. The later 0x00 is
        // the header of the data message that uses it.
        for (const std::string* value : {&c.invalid, &c.valid}) {
            // Message 0xFF00 is outside the profile: the field keeps the file's type.
            std::string data = Bytes({0x40, 0, 0, 0x00, 0xFF, 1, 7}) + static_cast<char>(value->size()) +
                               static_cast<char>(c.type) + Bytes({0x00}) + *value;
            // Protocol 2.0 is asked for because the 64-bit types belong to it.
            const auto mesgs = DecodeAll(fit::Encode::MakeFile(data, fit::ProtocolVersion::V20));
            ASSERT_EQ(mesgs.size(), 1u);
            // Comparing addresses tells which of the two values this turn is using, so one line
            // serves both expectations.
            EXPECT_EQ(mesgs[0].GetField(7)->IsValid(), value == &c.valid);
            EXPECT_EQ(mesgs[0].IsFieldValid(7), value == &c.valid);
        }
    }
    EXPECT_FALSE(fit::Mesg(fit::MesgNum::kRecord).IsFieldValid(0)); // absent
}

TEST(FitDecode, ComponentsExpandIntoTheirFields)
{
    // record: altitude 2600 (20 m) and speed 5000 (5 m/s); two compressed_speed_distance
    // values whose 12-bit distance rolls over (4000/16 m, then 100/16 m past 4096/16).
    const std::string definition = Bytes({0x40, 0, 0, 20, 0, 3, 2, 2, 0x84, 6, 2, 0x84, 8, 3, 0x0D});
    auto record = [](int altitude, int speed, int packedSpeed, int distance) {
        // The speed takes the low 12 bits and the distance the high 12, sent low byte first in
        // three bytes. Speed 250 (0x0FA) and distance 4000 (0xFA0) pack to 0xFA00FA.
        const int packed = packedSpeed | (distance << 12);
        return Bytes({0, altitude & 0xFF, altitude >> 8, speed & 0xFF, speed >> 8, packed & 0xFF,
                      (packed >> 8) & 0xFF, (packed >> 16) & 0xFF});
    };
    const std::string data = definition + record(2600, 5000, 250, 4000) + record(2605, 0xFFFF, 260, 100);
    const auto mesgs = DecodeAll(fit::Encode::MakeFile(data, fit::ProtocolVersion::V10));
    ASSERT_EQ(mesgs.size(), 2u);
    using namespace fit::RecordField;
    // Altitude is stored as (metres + 500) * 5, so 2600 / 5 - 500 = 20, and 2605 gives 21 in the
    // second message.
    EXPECT_DOUBLE_EQ(mesgs[0].GetField(kEnhancedAltitude)->GetFLOAT64Value(), 20.0);
    EXPECT_DOUBLE_EQ(mesgs[0].GetField(kEnhancedSpeed)->GetFLOAT64Value(), 5.0);
    EXPECT_DOUBLE_EQ(mesgs[0].GetField(kDistance)->GetFLOAT64Value(), 250.0);
    EXPECT_DOUBLE_EQ(mesgs[1].GetField(kEnhancedAltitude)->GetFLOAT64Value(), 21.0);
    EXPECT_EQ(mesgs[1].GetField(kEnhancedSpeed), nullptr); // speed invalid: nothing to expand
    // The second distance, 100, is below the 4000 before it, so the 12-bit counter has wrapped
    // once: 4096 + 100 = 4196 sixteenths, or 262.25 m. The decoder has to carry this state from
    // one record to the next.
    EXPECT_DOUBLE_EQ(mesgs[1].GetField(kDistance)->GetFLOAT64Value(), (4096 + 100) / 16.0);
}

TEST(FitDecode, OddDefinitionsSkipTheFieldsTheyCannotRead)
{
    const auto mesgs = DecodeAll(Fixture("odd_definitions.fit"));
    const auto records = OfKind(mesgs, fit::MesgNum::kRecord);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetNumFields(), 3); // timestamp and position; not the odd three
    // A field that could not be read is absent, a null pointer, and not present with an invalid
    // value.
    EXPECT_EQ(records[0]->GetField(fit::RecordField::kHeartRate), nullptr);
}

TEST(FitDecode, DamagedContentThrowsAfterTheMessagesBeforeIt)
{
    struct Case {
        const char* what;
        std::string bytes;
        size_t before; // messages handed over before the fault
    };
    // Defines local number 0 as a record with one field: heart rate, number 3, one byte, uint8.
    const std::string def = Bytes({0x40, 0, 0, 20, 0, 1, 3, 1, 2});
    // The hand-written cases each break one rule. Header 0x05 is data for local number 5, which
    // has no definition. Byte order 7 is neither 0 nor 1. In the cut message the bytes 0, 60 make
    // one whole record, and the last 0 opens a second with no value behind it, hence one message
    // before the fault.
    const Case cases[] = {
        {"a definition claiming more than the data holds", Fixture("damaged_definition.fit"), 1},
        {"data without a definition", fit::Encode::MakeFile(Bytes({0x05, 1}), fit::ProtocolVersion::V10), 0},
        {"an unknown byte order",
         fit::Encode::MakeFile(Bytes({0x40, 0, 7, 20, 0, 0}), fit::ProtocolVersion::V10), 0},
        {"a data size past the end", Fixture("activity.fit").substr(0, 100), 0},
        {"a message cut at the end of the data",
         fit::Encode::MakeFile(def + Bytes({0, 60, 0}), fit::ProtocolVersion::V10), 1},
        {"no header", "junk", 0},
    };
    for (const Case& c : cases) {
        // The collector stands outside the throwing expression, so what it gathered is still there
        // after the exception, and a new one for each case starts the count at 0.
        Collector collector;
        EXPECT_THROW(fit::Decode().Read(c.bytes, collector), fit::RuntimeException) << c.what;
        EXPECT_EQ(collector.lines.size(), c.before) << c.what;
    }
}

TEST(FitDecode, BroadcasterHandsEachKindToItsListenersInOrder)
{
    // One object implements three listener interfaces, and the type of the message picks the
    // OnMesg overload. Both instances write to the same log through a reference, so the log shows
    // the order between listeners as well as within one.
    struct Listener : fit::RecordMesgListener, fit::SessionMesgListener, fit::FileIdMesgListener {
        explicit Listener(std::string name, std::string& log) : m_name(std::move(name)), m_log(log) {}
        void OnMesg(fit::RecordMesg& mesg) override { m_log += m_name + ":record" + Hr(mesg) + " "; }
        void OnMesg(fit::SessionMesg&) override { m_log += m_name + ":session "; }
        void OnMesg(fit::FileIdMesg&) override { m_log += m_name + ":file_id "; }
        static std::string Hr(const fit::Mesg& mesg)
        {
            const fit::Field* hr = mesg.GetField(fit::RecordField::kHeartRate);
            return hr ? std::to_string(hr->GetUINT8Value()) : "";
        }
        std::string m_name;
        std::string& m_log;
    };
    std::string log;
    Listener a("a", log), b("b", log);
    Collector all;
    fit::MesgBroadcaster broadcaster;
    // The casts are needed because a Listener converts to several of the base types AddListener
    // accepts, and a bare call would be ambiguous. They also pick what is registered: a is never
    // added for sessions, so the log has no "a:session" although a could handle one.
    broadcaster.AddListener(static_cast<fit::RecordMesgListener&>(a));
    broadcaster.AddListener(static_cast<fit::RecordMesgListener&>(b));
    broadcaster.AddListener(static_cast<fit::SessionMesgListener&>(b));
    broadcaster.AddListener(static_cast<fit::FileIdMesgListener&>(a));
    broadcaster.AddListener(all);
    broadcaster.Run(Fixture("developer.fit"));
    EXPECT_EQ(log,
              "a:file_id a:record100 b:record100 a:record101 b:record101 a:record102 b:record102 b:session ");
    // The general listener also gets the kinds that have no typed listener here: 1 + 1 + 2 + 3 + 1
    // = 8.
    EXPECT_EQ(all.lines.size(), 8u); // file_id, developer data id, 2 descriptions, 3 records, session
}

TEST(FitDecode, SubFieldsApplyByTheirReferenceField)
{
    fit::Mesg lap(fit::MesgNum::kLap);
    ASSERT_TRUE(lap.SetFieldRawValue(fit::LapField::kTotalCycles, 1000));
    // With no sport set yet there is nothing to choose a subfield by, so the answer is null.
    EXPECT_EQ(lap.GetActiveSubField(fit::LapField::kTotalCycles), nullptr);
    ASSERT_TRUE(lap.SetFieldRawValue(fit::LapField::kSport, 1)); // running
    EXPECT_TRUE(lap.IsSubFieldActive(fit::LapField::kTotalCycles, "total_strides"));
    EXPECT_TRUE(lap.IsSubFieldActive(17, "avg_running_cadence"));
    // Overwriting the sport switches the subfield although the cycles are untouched, so the choice
    // is made from the message as it stands when asked, not when the field was set.
    ASSERT_TRUE(lap.SetFieldRawValue(fit::LapField::kSport, 5)); // swimming
    EXPECT_TRUE(lap.IsSubFieldActive(fit::LapField::kTotalCycles, "total_strokes"));
    EXPECT_FALSE(lap.IsSubFieldActive(17, "avg_running_cadence"));
}

// Every prefix of every fixture, and every fixture with each byte changed, decodes or
// throws RuntimeException; nothing else (the sanitizers watch the reads).
TEST(FitDecode, MutatedFixturesNeverCrash)
{
    for (const char* name :
         {"activity.fit", "compressed.fit", "developer.fit", "big_endian.fit", "course.fit"}) {
        SCOPED_TRACE(name);
        const std::string good = Fixture(name);
        // Only RuntimeException is caught. Any other exception escapes the lambda and fails the
        // test, and a read past the copy's end is left to the sanitizers.
        auto run = [](const std::string& bytes) {
            const std::string copy(bytes); // exactly as long as the input
            Collector collector;
            try {
                fit::Decode().Read(copy, collector);
            } catch (const fit::RuntimeException&) {
            }
        };
        // The bounds include the empty input at n = 0 and the whole file at n = size.
        for (size_t n = 0; n <= good.size(); ++n)
            run(good.substr(0, n));
        for (size_t i = 0; i < good.size(); ++i) {
            // In a record header 0x80 marks a compressed timestamp, 0x40 a definition and 0x20
            // developer data, so these flips turn one kind of message into another. 0x01 shifts a
            // number, size or local type by one, and 0xFF inverts the whole byte.
            for (int flip : {0x01, 0x20, 0x40, 0x80, 0xFF}) {
                // Each turn starts again from the good bytes, so exactly one byte differs and a
                // failure can be traced to its position.
                std::string bad = good;
                bad[i] = static_cast<char>(bad[i] ^ flip);
                run(bad);
            }
        }
    }
}
