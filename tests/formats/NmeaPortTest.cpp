// NmeaPort: the sentence reader over a log file or a pseudo-terminal, with the values of a
// file's sentences kept apart and those of a port's combined.
#include <sys/time.h>

#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "formats/IsoTime.h"
#include "formats/NmeaPort.h"
#include "formats/NmeaTestUtil.h"
#include "support/PseudoTerminal.h"
#include "support/TestSupport.h"

using nmeatest::kGga;
using nmeatest::kRmc;
using nmeatest::Lower;
using nmeatest::Sentence;

TEST(NmeaPortTest, ReadsALogFile)
{
    lvtest::TempDir dir;
    const auto log = dir / "a.log";
    lvtest::WriteFileBytes(log, Sentence(kRmc) + Sentence(kGga));
    const auto written = static_cast<time_t>(ParseIsoTime("2023-07-04T23:30:00Z"));
    const timeval times[2] = {{written, 0}, {written, 0}};
    ASSERT_EQ(::utimes(log.c_str(), times), 0);

    NmeaPort port;
    std::tm date{};
    EXPECT_FALSE(port.GetLogDate(date));
    EXPECT_FALSE(port.ReadSentence()); // nothing open: the end at once
    EXPECT_TRUE(port.AtEnd());

    ASSERT_TRUE(port.OpenFile(log));
    ASSERT_TRUE(port.GetLogDate(date));
    int64_t back = 0;
    ASSERT_TRUE(UtcTmToTime(date, back));
    EXPECT_EQ(back, written);
    std::string text;
    ASSERT_TRUE(port.ReadSentence(&text));
    EXPECT_EQ(text, Lower(Sentence(kRmc)));
    ASSERT_TRUE(port.ParseSentence());
    ASSERT_TRUE(port.ReadSentence());
    ASSERT_TRUE(port.ParseSentence());
    // A file's sentences each start from cleared values: the RMC's speed does not stay.
    EXPECT_TRUE(port.GetValues().m_hasAltitude);
    EXPECT_FALSE(port.GetValues().m_hasSpeed);

    // A failed open leaves nothing open from before.
    EXPECT_FALSE(port.OpenFile(dir / "missing.log"));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.GetLogDate(date));
}

TEST(NmeaPortTest, ReadsASerialPortWithTimeOut)
{
    lvtest::TempDir dir;
    {
        lvtest::PseudoTerminal terminal(7);
        ASSERT_TRUE(terminal.IsOpen());
        NmeaPort port;
        ASSERT_TRUE(port.Open(7, 4800, 200, (dir / "raw.log").string()));
        ASSERT_TRUE(terminal.Write(Sentence(kRmc) + Sentence(kGga)));
        ASSERT_TRUE(port.ReadSentence());
        ASSERT_TRUE(port.ParseSentence());
        ASSERT_TRUE(port.ReadSentence());
        ASSERT_TRUE(port.ParseSentence());
        // On a port the values of RMC and GGA combine.
        EXPECT_TRUE(port.GetValues().m_hasSpeed);
        EXPECT_TRUE(port.GetValues().m_hasAltitude);
        // Nothing more comes: the read gives up after the time-out.
        EXPECT_FALSE(port.ReadSentence());
        EXPECT_TRUE(port.AtEnd());
    }
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "raw.log").size(), Sentence(kRmc).size() + Sentence(kGga).size());
    NmeaPort closed;
    EXPECT_FALSE(closed.Open(7, 4800, 100)); // the number names no device now
}
