// The FIT decoder over a source read a piece at a time: the same messages, records and
// integrity verdicts as over the file held whole, wherever the pieces end (inside a
// record, a definition, a header or the CRC), and the same failures.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/fit/Decode.h"
#include "formats/fit/Encode.h"
#include "formats/fit/MesgListeners.h"
#include "platform/ByteSource.h"
#include "support/TestSupport.h"

namespace {

// Bytes held in memory, given at most `piece` at a time.
class PieceSource : public IByteSource {
public:
    // The piece must be at least 1: with 0 each Read would return 0, which reads as the end of the
    // source.
    PieceSource(std::string bytes, size_t piece) : m_bytes(std::move(bytes)), m_piece(piece) {}
    size_t Read(char* buffer, size_t size) override
    {
        // The smallest of three limits wins: the caller's buffer, the piece and what is left. Ten
        // bytes in pieces of 7 come as 7, then 3, then 0, and that 0 is the end of the source.
        const size_t count = std::min({size, m_piece, m_bytes.size() - m_pos});
        std::memcpy(buffer, m_bytes.data() + m_pos, count);
        m_pos += count;
        return count;
    }

private:
    std::string m_bytes;
    size_t m_piece;
    size_t m_pos = 0;
};

// Every message as a line of its fields' raw bits; records decoded into fields as a line
// of theirs.
class Lines : public fit::MesgListener, public fit::RecordFieldsListener {
public:
    void OnMesg(fit::Mesg& mesg) override
    {
        std::string line = mesg.GetName();
        for (int i = 0; i < mesg.GetNumFields(); ++i) {
            const fit::Field& field = *mesg.GetFieldByIndex(i);
            // The raw bytes go into the line, not the scaled value, so two decodes match only if
            // they agree bit for bit. Zero bytes inside a value survive, since the line is a
            // std::string with its own length.
            line += ' ' + std::to_string(field.GetNum()) + '=' + std::string(field.GetBytes());
        }
        lines.push_back(line);
    }
    void OnRecord(fit::RecordFields& r) override
    {
        // An absent field gives "-", a present but invalid one its bits with "!", so 255 marked
        // invalid becomes "255!" and cannot pass for a valid 255.
        std::string line = "fields";
        for (const fit::FieldValue* v :
             {&r.timestamp, &r.positionLat, &r.positionLong, &r.altitude, &r.heartRate, &r.cadence,
              &r.distance, &r.power, &r.temperature, &r.enhancedAltitude})
            line += ' ' + (v->present ? std::to_string(v->bits) + (v->valid ? "" : "!") : "-");
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

std::string Fixture(const std::string& name)
{
    return lvtest::ReadFileBytes(lvtest::DataPath("fit/" + name));
}

// An activity larger than the decoder's window, so that the window refills.
std::string LongActivity(int records)
{
    std::ostringstream stream;
    fit::Encode encode;
    encode.Open(stream);
    fit::Mesg fileId(fit::MesgNum::kFileId);
    fileId.SetFieldRawValue(fit::FileIdField::kType, fit::FileType::kActivity);
    encode.Write(fileId);
    fit::Mesg record(fit::MesgNum::kRecord);
    // Heart rates run from 90 to 169, clear of 255, the invalid value of the one-byte field.
    record.SetLocalNum(1);
    for (int i = 0; i < records; ++i) {
        record.SetFieldRawValue(fit::kTimestampField, 1000000000u + static_cast<uint32_t>(i));
        record.SetFieldRawValue(fit::RecordField::kPositionLat, 559000000 + i * 37);
        record.SetFieldRawValue(fit::RecordField::kPositionLong, 88000000 - i * 53);
        record.SetFieldRawValue(fit::RecordField::kHeartRate, 90 + i % 80);
        record.SetFieldValue(fit::RecordField::kDistance, i * 1.5);
        encode.Write(record);
    }
    // Close comes before the string is taken: a FIT header holds the data size and the file ends
    // in a CRC, and neither is known until the last message is written.
    encode.Close();
    return stream.str();
}

std::vector<std::string> Decoded(const std::string& bytes, size_t piece, bool records)
{
    // One object listens for both messages and field records, so its single list also keeps the
    // order in which the two kinds arrived. A piece of 0 selects the overload over the whole
    // string, the reference the other sizes are held against.
    Lines lines;
    if (piece == 0) {
        fit::Decode().Read(bytes, lines, records ? &lines : nullptr);
    } else {
        PieceSource source(bytes, piece);
        fit::Decode().Read(source, lines, records ? &lines : nullptr);
    }
    return lines.lines;
}

constexpr size_t kPieces[] = {1, 2, 3, 7, 64, 4099, size_t(1) << 20};

} // namespace

TEST(FitDecodePieces, DecodeAsTheWholeFile)
{
    const std::string files[] = {
        Fixture("activity.fit"),  Fixture("big_endian.fit"), Fixture("compressed.fit"),
        Fixture("developer.fit"), Fixture("course.fit"),     Fixture("activity.fit") + Fixture("course.fit"),
        LongActivity(16000),
    };
    for (const std::string& file : files) {
        for (const bool records : {false, true}) {
            const std::vector<std::string> whole = Decoded(file, 0, records);
            // Without this, two decodes that both yield nothing would compare equal and pass.
            ASSERT_GT(whole.size(), 2u);
            for (const size_t piece : kPieces) {
                SCOPED_TRACE(testing::Message() << file.size() << " bytes, pieces of " << piece
                                                << (records ? ", records as fields" : ""));
                EXPECT_EQ(Decoded(file, piece, records), whole);
                // A new source is needed, since a PieceSource only moves forward and cannot be
                // read twice.
                PieceSource source(file, piece);
                EXPECT_TRUE(fit::Decode::CheckIntegrity(source));
            }
        }
    }
}

TEST(FitDecodePieces, FailAsTheWholeFile)
{
    const std::string good = Fixture("activity.fit");
    std::string badCrc = good;
    // Byte 40 lies past the 14-byte header, so the header CRC still matches and only the file CRC
    // can catch the flip.
    badCrc[40] ^= 0x01;
    std::string badHeaderCrc = good;
    badHeaderCrc[12] ^= 0x01;
    const struct {
        const char* what;
        std::string bytes;
    } failing[] = {
        {"empty", ""},
        {"a flipped bit", badCrc},
        {"a wrong header CRC", badHeaderCrc},
        {"the CRC's last byte missing", good.substr(0, good.size() - 1)},
        {"cut inside the data", good.substr(0, good.size() - 40)},
        {"cut inside the header", good.substr(0, 10)},
        {"trailing bytes", good + "x"},
        {"a second header cut short", good + good.substr(0, 13)},
        {"not FIT", "<?xml version=\"1.0\"?><gpx/>"},
    };
    for (const auto& c : failing) {
        for (const size_t piece : kPieces) {
            PieceSource source(c.bytes, piece);
            EXPECT_FALSE(fit::Decode::CheckIntegrity(source)) << c.what << ", pieces of " << piece;
        }
    }

    // Cut inside the data: what comes before the cut is handed over, then the fault.
    const std::vector<std::string> whole = Decoded(good, 0, false);
    for (const size_t piece : kPieces) {
        Lines lines;
        PieceSource source(good.substr(0, good.size() - 40), piece);
        // No record listener is passed, as for the reference above, so the two lists hold the same
        // kind of lines.
        EXPECT_THROW(fit::Decode().Read(source, lines), fit::RuntimeException) << piece;
        // This must stop the test before the next line: std::equal with three iterators reads as
        // many lines from the reference as the cut file gave, and would run past its end if the
        // reference were shorter.
        ASSERT_LT(lines.lines.size(), whole.size()) << piece;
        EXPECT_TRUE(std::equal(lines.lines.begin(), lines.lines.end(), whole.begin())) << piece;
    }
    for (const char* bytes : {"", "<?xml version=\"1.0\"?><gpx/>"}) {
        Lines lines;
        PieceSource source(bytes, 5);
        EXPECT_THROW(fit::Decode().Read(source, lines), fit::RuntimeException) << bytes;
    }
}
