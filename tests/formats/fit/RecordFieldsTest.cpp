// Records decoded straight into their fields read as the decoded record messages do:
// over the fixtures and over random streams of odd definitions (every base type and
// invalid ones, sizes that are no whole number of elements, both byte orders, fields held
// twice, components, compressed timestamps, messages cut short).
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/fit/Decode.h"
#include "formats/fit/Encode.h"
#include "formats/fit/MesgListeners.h"
#include "formats/fit/RecordFields.h"
#include "support/TestSupport.h"

namespace {

using fit::FieldValue;
using fit::RecordFields;

// The record fields kept in RecordFields, with the field number each holds.
const std::vector<uint8_t> kKeptFields = {
    fit::kTimestampField,          fit::RecordField::kPositionLat,     fit::RecordField::kPositionLong,
    fit::RecordField::kAltitude,   fit::RecordField::kHeartRate,       fit::RecordField::kCadence,
    fit::RecordField::kDistance,   fit::RecordField::kPower,           fit::RecordField::kTemperature,
    fit::RecordField::kCadence256, fit::RecordField::kEnhancedAltitude};

struct Decoded {
    std::vector<RecordFields> records;
    std::vector<uint16_t> others; // the numbers of the other messages, in order
    bool threw = false;
};

class MesgCollector : public fit::MesgListener {
public:
    explicit MesgCollector(Decoded& out) : m_out(out) {}
    void OnMesg(fit::Mesg& mesg) override
    {
        if (mesg.GetNum() != fit::MesgNum::kRecord) {
            m_out.others.push_back(mesg.GetNum());
            return;
        }
        RecordFields record;
        for (uint8_t num : kKeptFields)
            record.*RecordFields::Place(num) = FieldValue::Of(mesg.GetField(num));
        m_out.records.push_back(record);
    }

private:
    Decoded& m_out;
};

class RecordCollector : public fit::RecordFieldsListener {
public:
    explicit RecordCollector(Decoded& out) : m_out(out) {}
    void OnRecord(RecordFields& record) override { m_out.records.push_back(record); }

private:
    Decoded& m_out;
};

Decoded DecodeAsMessages(const std::string& bytes)
{
    Decoded out;
    MesgCollector collector(out);
    try {
        fit::Decode().Read(bytes, collector);
    } catch (const fit::RuntimeException&) {
        out.threw = true;
    }
    return out;
}

Decoded DecodeAsFields(const std::string& bytes)
{
    Decoded out;
    MesgCollector others(out);
    RecordCollector records(out);
    try {
        fit::Decode().Read(bytes, others, &records);
    } catch (const fit::RuntimeException&) {
        out.threw = true;
    }
    return out;
}

void ExpectSame(const std::string& bytes)
{
    const Decoded mesgs = DecodeAsMessages(bytes);
    const Decoded fields = DecodeAsFields(bytes);
    EXPECT_EQ(fields.threw, mesgs.threw);
    EXPECT_EQ(fields.others, mesgs.others);
    ASSERT_EQ(fields.records.size(), mesgs.records.size());
    for (size_t i = 0; i < mesgs.records.size(); ++i) {
        for (uint8_t num : kKeptFields) {
            const FieldValue& want = mesgs.records[i].*RecordFields::Place(num);
            const FieldValue& got = fields.records[i].*RecordFields::Place(num);
            SCOPED_TRACE("record " + std::to_string(i) + " field " + std::to_string(num));
            EXPECT_EQ(got.present, want.present);
            EXPECT_EQ(got.valid, want.valid);
            EXPECT_EQ(got.type, want.type);
            EXPECT_EQ(got.bits, want.bits);
            EXPECT_EQ(got.info, want.info);
            if (want.valid) {
                const double wanted = want.Float64();
                if (!std::isnan(wanted)) { // some float bits are NaN
                    EXPECT_EQ(got.Float64(), wanted);
                }
            }
        }
    }
}

// A stream of record definitions and data messages drawn at random: mostly fields the
// importers read, with every base type, some bytes that name none, sizes cut short.
std::string RandomRecords(std::mt19937& random)
{
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const uint8_t kTypes[] = {0x00, 0x01, 0x02, 0x83, 0x84, 0x85, 0x86, 0x07, 0x88, 0x89,
                                     0x0A, 0x8B, 0x8C, 0x0D, 0x8E, 0x8F, 0x90, 0x03, 0x44, 0x20};
    std::vector<uint8_t> nums = kKeptFields;
    nums.insert(nums.end(), {fit::RecordField::kSpeed, fit::RecordField::kCompressedSpeedDistance, 9, 200});
    std::string data;
    std::vector<int> sizes(4, -1); // bytes of a data message per local number 0..3
    for (int step = 0; step < 60; ++step) {
        const int local = pick(4);
        if (sizes[local] < 0 || pick(8) == 0) {
            const bool bigEndian = pick(3) == 0;
            const int count = 1 + pick(9);
            data += static_cast<char>(0x40 | local);
            data += '\0';
            data += static_cast<char>(bigEndian);
            data += bigEndian ? std::string{'\0', 20} : std::string{20, '\0'};
            data += static_cast<char>(count);
            int size = 0;
            for (int f = 0; f < count; ++f) {
                const uint8_t type = kTypes[pick(static_cast<int>(std::size(kTypes)))];
                const int element = fit::BaseTypeSize(type) > 0 ? fit::BaseTypeSize(type) : 1;
                const int fieldSize = pick(6) == 0 ? pick(5) : element * (1 + pick(2));
                data += static_cast<char>(nums[static_cast<size_t>(pick(static_cast<int>(nums.size())))]);
                data += static_cast<char>(fieldSize);
                data += static_cast<char>(type);
                size += fieldSize;
            }
            sizes[local] = size;
            continue;
        }
        // A compressed header can name local numbers 0..3 only.
        data += static_cast<char>(pick(3) == 0 ? 0x80 | (local << 5) | pick(32) : local);
        for (int b = 0; b < sizes[local]; ++b) {
            const int kind = pick(4);
            data += static_cast<char>(kind == 0 ? 0xFF : kind == 1 ? 0x7F : kind == 2 ? 0 : pick(256));
        }
    }
    if (pick(4) == 0)
        data.resize(data.size() - static_cast<size_t>(pick(8)));
    return fit::Encode::MakeFile(data, fit::ProtocolVersion::V20);
}

} // namespace

TEST(FitRecordFields, FixturesReadAsTheirMessages)
{
    for (const char* name : {"activity.fit", "big_endian.fit", "compressed.fit", "course.fit",
                             "developer.fit", "indoor.fit", "odd_definitions.fit", "summary_first.fit",
                             "system_time.fit", "two_sessions.fit", "damaged_definition.fit"}) {
        SCOPED_TRACE(name);
        ExpectSame(lvtest::ReadFileBytes(lvtest::DataPath(std::string("fit/") + name)));
    }
}

TEST(FitRecordFields, RandomDefinitionsReadAsTheirMessages)
{
    std::mt19937 random(47);
    for (int stream = 0; stream < 400; ++stream) {
        SCOPED_TRACE("stream " + std::to_string(stream));
        ExpectSame(RandomRecords(random));
        if (HasFailure())
            return;
    }
}

TEST(FitRecordFields, CompressedSpeedDistanceAccumulatesAcrossRecords)
{
    // One record of altitude and compressed_speed_distance, written three times: the
    // 12-bit distance rolls over, and the altitude gives the enhanced altitude.
    std::string data = {0x40, 0, 0, 20, 0, 2, 2, 2, static_cast<char>(0x84), 8, 3, 0x0D};
    for (int distance : {4000, 100, 150}) {
        const int packed = 250 | (distance << 12);
        data += std::string{0,
                            static_cast<char>(0x28),
                            0x0A,
                            static_cast<char>(packed & 0xFF),
                            static_cast<char>((packed >> 8) & 0xFF),
                            static_cast<char>((packed >> 16) & 0xFF)};
    }
    const Decoded fields = DecodeAsFields(fit::Encode::MakeFile(data, fit::ProtocolVersion::V10));
    ASSERT_EQ(fields.records.size(), 3u);
    EXPECT_DOUBLE_EQ(fields.records[0].distance.Float64(), 4000 / 16.0);
    EXPECT_DOUBLE_EQ(fields.records[1].distance.Float64(), (4096 + 100) / 16.0);
    // 4246/16 m, to the centimetre the distance field holds.
    EXPECT_DOUBLE_EQ(fields.records[2].distance.Float64(), 265.38);
    EXPECT_DOUBLE_EQ(fields.records[2].enhancedAltitude.Float64(), 0x0A28 / 5.0 - 500);
    EXPECT_FALSE(fields.records[2].heartRate.present);
}
