// NmeaSentenceReader: checksums, limits and resynchronisation, whatever pieces the bytes
// come in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/NmeaSentenceReader.h"
#include "formats/NmeaTestUtil.h"

using nmeatest::kGga;
using nmeatest::kRmc;
using nmeatest::Lower;
using nmeatest::PiecesSource;
using nmeatest::ReadAll;
using nmeatest::Sentence;

namespace {

// Good sentences and every kind of damage, with what reading them gives.
struct DamagedLog {
    std::string bytes;
    std::vector<std::string> want;
};

DamagedLog MakeDamagedLog()
{
    const std::string good = Sentence(kRmc);
    std::string wrongSum = good;
    wrongSum.replace(wrongSum.size() - 4, 2, "5f");
    std::string lfOnly = Sentence(kGga);
    lfOnly.erase(lfOnly.size() - 2, 1);
    std::string crAlone = Sentence("GPRMC,1");
    crAlone.back() = 'X';
    // Upper-case checksum digits come back lower-case; LF alone comes back as CR LF.
    return {"noise\r\n" + good + wrongSum + "$GPRMC,cut off" + good + lfOnly + "$GPGGA,no checksum\r\n" +
                std::string(520, 'x') + good + crAlone + good + "$GPRMC,tail*",
            {Lower(good), "!", Lower(good), Lower(Sentence(kGga)), "!", "!", Lower(good), "!", Lower(good)}};
}

} // namespace

TEST(NmeaSentenceReaderTest, ReadsChecksAndResynchronises)
{
    const DamagedLog log = MakeDamagedLog();
    EXPECT_EQ(ReadAll(log.bytes), log.want);
}

// A port hands out bytes as they come: a split anywhere changes nothing, and a read of
// nothing (the time-out) drops only the sentence in progress.
TEST(NmeaSentenceReaderTest, ReadsAlikeWhereverTheBytesSplit)
{
    const DamagedLog log = MakeDamagedLog();
    for (size_t at = 1; at < log.bytes.size(); ++at) {
        SCOPED_TRACE(at);
        PiecesSource source({log.bytes.substr(0, at), log.bytes.substr(at)});
        ASSERT_EQ(ReadAll(source), log.want);
    }

    // One byte at a time through Feed: every sentence completes on its line feed.
    NmeaSentenceReader reader;
    std::vector<std::string> fed;
    for (char c : log.bytes) {
        switch (reader.Feed(c)) {
        case NmeaSentenceReader::Step::More:
            break;
        case NmeaSentenceReader::Step::Sentence:
            EXPECT_EQ(c, '\n');
            fed.push_back(NmeaSentenceText(reader.GetSentence()));
            break;
        case NmeaSentenceReader::Step::Damaged:
            fed.push_back("!");
            break;
        }
    }
    EXPECT_EQ(fed, log.want);

    const std::string good = Sentence(kRmc);
    PiecesSource silent({good.substr(0, 20), "", good.substr(20) + good});
    reader.Reset();
    EXPECT_FALSE(reader.ReadSentence(silent));
    EXPECT_TRUE(reader.AtEnd());
    ASSERT_TRUE(reader.ReadSentence(silent)); // the rest of the first is noise
    EXPECT_EQ(NmeaSentenceText(reader.GetSentence()), Lower(good));
    EXPECT_FALSE(reader.ReadSentence(silent));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.GetSentence(), "");
}

// The byte that shows a sentence damaged is the first of what follows: a '$' there starts
// the next sentence instead of being lost with the damaged one.
TEST(NmeaSentenceReaderTest, DamageEndsWhereTheNextSentenceStarts)
{
    const std::string good = Sentence(kRmc);
    const std::string noLineEnd = good.substr(0, good.size() - 2);
    const std::string oneDigit = good.substr(0, good.size() - 3);
    for (const std::string& damaged : {noLineEnd, noLineEnd + "\r", oneDigit}) {
        SCOPED_TRACE(damaged);
        EXPECT_EQ(ReadAll(damaged + good), (std::vector<std::string>{"!", Lower(good)}));
    }
}

TEST(NmeaSentenceReaderTest, AllowsAt511BytesOfNoiseAndOfBody)
{
    const std::string good = Sentence(kRmc);
    const std::string longest = Sentence("GPTXT," + std::string(505, 'a'));
    const std::string tooLong = Sentence("GPTXT," + std::string(506, 'a'));
    const struct {
        std::string bytes;
        std::vector<std::string> want;
    } rows[] = {
        {std::string(511, 'x') + good, {Lower(good)}},
        {std::string(512, 'x') + good, {"!", Lower(good)}},
        {longest, {Lower(longest)}},
        {tooLong + good, {"!", Lower(good)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes.size());
        EXPECT_EQ(ReadAll(row.bytes), row.want);
    }
}
