// The FIT encoder, by round trips through the decoder.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/fit/Decode.h"
#include "formats/fit/Encode.h"
#include "formats/fit/MesgListeners.h"

namespace {

// Decode hands OnMesg a reference, and push_back copies the message, so the results can be read
// after decoding ends.
class Collector : public fit::MesgListener {
public:
    void OnMesg(fit::Mesg& mesg) override { mesgs.push_back(mesg); }
    std::vector<fit::Mesg> mesgs;
};

// Encodes the messages, checks the bytes, and returns what the decoder makes of them; file, when
// given, receives the encoded bytes too. The stream is read only after Close, because a FIT header
// holds the data size and the file ends in a CRC, neither known before the last message. The
// checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value.
std::vector<fit::Mesg> RoundTrip(const std::vector<fit::Mesg>& mesgs, std::string* file = nullptr)
{
    std::ostringstream stream;
    fit::Encode encode;
    encode.Open(stream);
    for (const fit::Mesg& mesg : mesgs)
        EXPECT_TRUE(encode.Write(mesg));
    EXPECT_TRUE(encode.Close());
    const std::string bytes = stream.str();
    if (file)
        *file = bytes;
    EXPECT_TRUE(fit::Decode::IsFIT(bytes));
    EXPECT_TRUE(fit::Decode::CheckIntegrity(bytes));
    Collector collector;
    fit::Decode().Read(bytes, collector);
    return collector.mesgs;
}

// Definition messages in an encoded file (a record header with bit 6 set and bit 7 clear).
int CountDefinitions(const std::string& file)
{
    int definitions = 0;
    // Skips the 14-byte header, whose length HeaderNamesProtocolAndProfile checks.
    size_t pos = 14;
    // Data messages carry no length, so the size from the latest definition is kept for each of
    // the 16 local numbers.
    std::vector<size_t> sizes(16, 0);
    // The last two bytes are the CRC and must not be taken for a record header.
    while (pos + 2 < file.size()) {
        const auto header = static_cast<uint8_t>(file[pos++]);
        if (header & 0x40) {
            ++definitions;
            // After the record header come a reserved byte, the byte order, two bytes of message
            // number and the field count, then three bytes per field: number, size, base type. Two
            // 4-byte fields thus give a data size of 8 and a definition body of 11 bytes.
            const auto fields = static_cast<uint8_t>(file[pos + 4]);
            size_t size = 0;
            for (int i = 0; i < fields; ++i)
                size += static_cast<uint8_t>(file[pos + 5 + 3 * i + 1]);
            sizes[header & 0x0F] = size;
            pos += 5 + 3 * fields;
        } else {
            pos += sizes[header & 0x0F];
        }
    }
    return definitions;
}

} // namespace

TEST(FitEncode, ValuesComeBackInTheirUnits)
{
    fit::Mesg record(fit::MesgNum::kRecord);
    using namespace fit::RecordField;
    ASSERT_TRUE(record.SetFieldRawValue(fit::kTimestampField, 1000000000));
    ASSERT_TRUE(record.SetFieldRawValue(kPositionLat, -566697074));
    ASSERT_TRUE(record.SetFieldRawValue(kPositionLong, 98426334));
    ASSERT_TRUE(record.SetFieldValue(kAltitude, 512.4f));  // scale 5, offset 500
    ASSERT_TRUE(record.SetFieldValue(kDistance, 36000.0)); // scale 100
    ASSERT_TRUE(record.SetFieldValue(kTemperature, -12));
    fit::Mesg course(fit::MesgNum::kCourse);
    ASSERT_TRUE(course.SetFieldSTRINGValue(fit::CourseField::kName, L"Côte d'Azur"));
    ASSERT_TRUE(course.SetFieldValue(fit::CourseField::kCapabilities, 3));

    const auto back = RoundTrip({record, course});
    ASSERT_EQ(back.size(), 2u);
    const fit::Mesg& r = back[0];
    EXPECT_EQ(r.GetField(fit::kTimestampField)->GetUINT32Value(), 1000000000u);
    EXPECT_EQ(r.GetField(kPositionLat)->GetSINT32Value(), -566697074);
    EXPECT_EQ(r.GetField(kPositionLong)->GetSINT32Value(), 98426334);
    // Stored as (512.4 + 500) * 5 = 5062, a whole number, so the error of the float literal is
    // gone when the value is read back.
    EXPECT_NEAR(r.GetField(kAltitude)->GetFLOAT64Value(), 512.4, 1e-9);
    EXPECT_EQ(r.GetField(kAltitude)->GetUINT16Value(), 5062);
    EXPECT_DOUBLE_EQ(r.GetField(kDistance)->GetFLOAT64Value(), 36000.0);
    EXPECT_EQ(r.GetField(kTemperature)->GetSINT8Value(), -12);
    EXPECT_EQ(back[1].GetField(fit::CourseField::kName)->GetSTRINGValue(), L"Côte d'Azur");
    EXPECT_EQ(back[1].GetField(fit::CourseField::kCapabilities)->GetUINT32Value(), 3u);
}

TEST(FitEncode, RefusesWhatItCannotWrite)
{
    fit::Mesg record(fit::MesgNum::kRecord);
    struct Case {
        const char* what;
        bool ok;
    };
    // The setters run while this array is built, all but one on the same record. Altitude 20000
    // would need (20000 + 500) * 5 = 102500, more than 16 bits hold.
    const Case cases[] = {
        {"a field outside the profile", record.SetFieldValue(200, 1)},
        {"a message outside the profile", fit::Mesg(0x7777).SetFieldValue(0, 1)},
        {"the invalid value itself", record.SetFieldRawValue(fit::RecordField::kHeartRate, 0xFF)},
        {"below an unsigned type", record.SetFieldValue(fit::RecordField::kHeartRate, -1)},
        {"beyond a scaled type", record.SetFieldValue(fit::RecordField::kAltitude, 20000)},
        {"not a number", record.SetFieldValue(fit::RecordField::kDistance, std::nan(""))},
        {"text into a number", record.SetFieldSTRINGValue(fit::RecordField::kPower, L"1")},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.ok) << c.what;
    // A refused value must not leave an empty field behind.
    EXPECT_EQ(record.GetNumFields(), 0);

    // Without Open there is no stream, so both calls report failure.
    fit::Encode closed;
    EXPECT_FALSE(closed.Write(record));
    EXPECT_FALSE(closed.Close());
}

TEST(FitEncode, LongTextsAreCutAtACharacterBoundary)
{
    fit::Mesg course(fit::MesgNum::kCourse);
    ASSERT_TRUE(course.SetFieldSTRINGValue(fit::CourseField::kName, std::wstring(200, L'é')));
    // Each é takes two bytes in UTF-8: 127 * 2 + 1 = 255, the most a definition's one-byte field
    // size can state.
    EXPECT_EQ(course.GetField(fit::CourseField::kName)->GetBytes().size(), 255u); // 127 characters and a zero
    const auto back = RoundTrip({course});
    EXPECT_EQ(back.at(0).GetField(fit::CourseField::kName)->GetSTRINGValue(), std::wstring(127, L'é'));
}

TEST(FitEncode, DefinitionsOnlyWhenTheLayoutChanges)
{
    fit::Mesg withTime(fit::MesgNum::kRecord);
    withTime.SetFieldRawValue(fit::kTimestampField, 1);
    withTime.SetFieldRawValue(fit::RecordField::kPositionLat, 2);
    fit::Mesg withoutTime(fit::MesgNum::kRecord);
    withoutTime.SetFieldRawValue(fit::RecordField::kPositionLat, 3);
    // Same fields as withoutTime but another local number, so it needs a definition of its own. It
    // also leaves the withTime layout in force on the first local number, which is why the last
    // message needs none.
    fit::Mesg onLocalOne = withoutTime;
    onLocalOne.SetLocalNum(1);
    std::string file;
    // Defined: withTime, withoutTime, withTime again, onLocalOne; the rest reuse them.
    const auto back =
        RoundTrip({withTime, withTime, withoutTime, withoutTime, withTime, onLocalOne, withTime}, &file);
    EXPECT_EQ(CountDefinitions(file), 4);
    ASSERT_EQ(back.size(), 7u);
    EXPECT_EQ(back[5].GetField(fit::RecordField::kPositionLat)->GetSINT32Value(), 3);
    EXPECT_EQ(back[6].GetField(fit::kTimestampField)->GetUINT32Value(), 1u);
}

// The hand-packed bytes define message 0xFF00 with field 7, eight bytes of type 0x8F (uint64), and
// add one data message. The literal's length is given because it contains zero bytes.
TEST(FitEncode, ProtocolVersionOneRefusesSixtyFourBitFields)
{
    // A field of a 64-bit type cannot be made through the profile subset, so the
    // message comes from a decoded file.
    const std::string data =
        std::string("\x40\0\0\x00\xFF\x01\x07\x08\x8F", 9) + '\0' + std::string(8, '\x01');
    Collector collector;
    fit::Decode().Read(fit::Encode::MakeFile(data, fit::ProtocolVersion::V20), collector);
    ASSERT_EQ(collector.mesgs.size(), 1u);
    std::ostringstream stream;
    // Both encoders share one stream, as only the result of Write matters here and the bytes are
    // not read.
    fit::Encode v1(fit::ProtocolVersion::V10);
    v1.Open(stream);
    EXPECT_FALSE(v1.Write(collector.mesgs[0]));
    fit::Encode v2(fit::ProtocolVersion::V20);
    v2.Open(stream);
    EXPECT_TRUE(v2.Write(collector.mesgs[0]));
}

TEST(FitEncode, HeaderNamesProtocolAndProfile)
{
    std::string file;
    RoundTrip({fit::Mesg(fit::MesgNum::kFileId)}, &file);
    // A 14-byte header and a 2-byte CRC are the least a file can have; the check guards the
    // indexing below.
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(file[0], 14);
    // The major version sits in the high four bits, so 0x10 is protocol 1.0, which RoundTrip's
    // encoder uses by default.
    EXPECT_EQ(static_cast<uint8_t>(file[1]), 0x10);
    EXPECT_EQ(static_cast<uint8_t>(file[2]) | (static_cast<uint8_t>(file[3]) << 8), fit::Profile::kVersion);
    EXPECT_EQ(file.substr(8, 4), ".FIT");
}
