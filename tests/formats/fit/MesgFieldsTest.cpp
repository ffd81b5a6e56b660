// Laps, sessions, events and course points decoded straight into their fields read as the
// decoded messages do: over the fixtures and over random streams of odd definitions
// (every base type and invalid ones, strings, arrays, sizes that are no whole number of
// elements, both byte orders, fields held twice, components, sub-fields, compressed
// timestamps, messages cut short).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/fit/Decode.h"
#include "formats/fit/Encode.h"
#include "formats/fit/MesgFields.h"
#include "formats/fit/MesgListeners.h"
#include "support/TestSupport.h"
#include "model/text/TextEncoding.h"

namespace {

const uint16_t kKinds[] = {fit::MesgNum::kSession, fit::MesgNum::kLap, fit::MesgNum::kEvent,
                           fit::MesgNum::kCoursePoint};

bool IsKind(uint16_t num)
{
    for (uint16_t kind : kKinds) {
        if (kind == num)
            return true;
    }
    return false;
}

// Every field of the message as the readers see it, one text.
std::string Snapshot(const fit::MesgFields& fields)
{
    std::string text = std::to_string(fields.GetNum()) + ":";
    for (int num = 0; num < 256; ++num) {
        const auto n = static_cast<uint8_t>(num);
        if (!fields.Has(n))
            continue;
        const fit::FieldValue& v = fields.Get(n);
        text += " " + std::to_string(num) + "=" + std::to_string(v.type) + "/" + std::to_string(v.valid) +
                "/" + std::to_string(fields.IsValid(n)) + "/" + std::to_string(v.bits) + "/" +
                (v.info ? v.info->name : "-") + "/" + WideToUtf8(fields.GetSTRINGValue(n));
        // The sub-fields of lap and session that the summaries name.
        for (const char* sub : {"total_strides", "avg_running_cadence", "max_running_cadence"})
            text += fields.IsSubFieldActive(n, sub) ? std::string("+") + sub : "";
    }
    return text;
}

struct Decoded {
    std::vector<std::string> messages; // of the four kinds, in order
    std::vector<uint16_t> others;      // the numbers of the other messages
    bool threw = false;
};

class MesgCollector : public fit::MesgListener {
public:
    explicit MesgCollector(Decoded& out) : m_out(out) {}
    void OnMesg(fit::Mesg& mesg) override
    {
        if (IsKind(mesg.GetNum()))
            m_out.messages.push_back(Snapshot(fit::MesgFields(mesg)));
        else
            m_out.others.push_back(mesg.GetNum());
    }

private:
    Decoded& m_out;
};

class FieldsCollector : public fit::MesgFieldsListener {
public:
    explicit FieldsCollector(Decoded& out) : m_out(out) {}
    bool TakesFields(uint16_t num) const override { return IsKind(num); }
    void OnMesgFields(fit::MesgFields& fields) override { m_out.messages.push_back(Snapshot(fields)); }

private:
    Decoded& m_out;
};

// The number of messages of the four kinds compared.
size_t ExpectSame(const std::string& bytes)
{
    Decoded mesgs, fields;
    MesgCollector asMessages(mesgs), others(fields);
    FieldsCollector asFields(fields);
    try {
        fit::Decode().Read(bytes, asMessages);
    } catch (const fit::RuntimeException&) {
        mesgs.threw = true;
    }
    try {
        fit::Decode().Read(bytes, others, nullptr, &asFields);
    } catch (const fit::RuntimeException&) {
        fields.threw = true;
    }
    EXPECT_EQ(fields.threw, mesgs.threw);
    EXPECT_EQ(fields.others, mesgs.others);
    EXPECT_EQ(fields.messages, mesgs.messages);
    return mesgs.messages.size();
}

// A stream of definitions of the four kinds and their data messages drawn at random.
std::string RandomMessages(std::mt19937& random)
{
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const uint8_t kTypes[] = {0x00, 0x01, 0x02, 0x83, 0x84, 0x85, 0x86, 0x07, 0x88, 0x89,
                                     0x0A, 0x8B, 0x8C, 0x0D, 0x8E, 0x8F, 0x90, 0x03, 0x44, 0x20};
    // Times, positions, sport and the fields its sub-fields name, fields with components
    // (speeds, altitudes, event data), strings, one number the profile lacks.
    static const uint8_t kNums[] = {253, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 13, 17, 25, 42, 84, 200};
    std::string data;
    std::vector<int> sizes(4, -1);
    for (int step = 0; step < 60; ++step) {
        const int local = pick(4);
        if (sizes[local] < 0 || pick(8) == 0) {
            const bool bigEndian = pick(3) == 0;
            const uint16_t kind = kKinds[pick(4)];
            const int count = 1 + pick(9);
            data += static_cast<char>(0x40 | local);
            data += '\0';
            data += static_cast<char>(bigEndian);
            const char lo = static_cast<char>(kind & 0xFF), hi = static_cast<char>(kind >> 8);
            data += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
            data += static_cast<char>(count);
            int size = 0;
            for (int f = 0; f < count; ++f) {
                const uint8_t type = kTypes[pick(static_cast<int>(std::size(kTypes)))];
                const int element = fit::BaseTypeSize(type) > 0 ? fit::BaseTypeSize(type) : 1;
                const int fieldSize = pick(6) == 0 ? pick(5) : element * (1 + pick(3));
                data += static_cast<char>(kNums[pick(static_cast<int>(std::size(kNums)))]);
                data += static_cast<char>(fieldSize);
                data += static_cast<char>(type);
                size += fieldSize;
            }
            sizes[local] = size;
            continue;
        }
        data += static_cast<char>(pick(3) == 0 ? 0x80 | (local << 5) | pick(32) : local);
        for (int b = 0; b < sizes[local]; ++b) {
            const int kind = pick(5);
            data += static_cast<char>(kind == 0   ? 0xFF
                                      : kind == 1 ? 0x7F
                                      : kind == 2 ? 0
                                      : kind == 3 ? 'a' + pick(26)
                                                  : pick(256));
        }
    }
    if (pick(4) == 0)
        data.resize(data.size() - static_cast<size_t>(pick(8)));
    return fit::Encode::MakeFile(data, fit::ProtocolVersion::V20);
}

} // namespace

TEST(FitMesgFields, FixturesReadAsTheirMessages)
{
    size_t compared = 0;
    for (const char* name : {"activity.fit", "big_endian.fit", "compressed.fit", "course.fit",
                             "developer.fit", "indoor.fit", "odd_definitions.fit", "summary_first.fit",
                             "system_time.fit", "two_sessions.fit", "damaged_definition.fit"}) {
        SCOPED_TRACE(name);
        compared += ExpectSame(lvtest::ReadFileBytes(lvtest::DataPath(std::string("fit/") + name)));
    }
    EXPECT_GT(compared, 20u);
}

TEST(FitMesgFields, RandomDefinitionsReadAsTheirMessages)
{
    std::mt19937 random(78);
    size_t compared = 0;
    for (int stream = 0; stream < 400; ++stream) {
        SCOPED_TRACE("stream " + std::to_string(stream));
        compared += ExpectSame(RandomMessages(random));
        if (HasFailure())
            return;
    }
    EXPECT_GT(compared, 4000u);
}
