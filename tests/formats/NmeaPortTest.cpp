// NmeaPort over a pseudo-terminal.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "formats/NmeaPort.h"
#include "formats/NmeaTestUtil.h"
#include "support/TestSupport.h"

using nmeatest::kGga;
using nmeatest::kRmc;
using nmeatest::Sentence;

TEST(NmeaPortTest, ReadsASerialPortWithTimeOut)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    ASSERT_EQ(::setenv("LOMVARENDO_COM_PORTS", ("7=" + slave).c_str(), 1), 0);
    lvtest::TempDir dir;
    {
        NmeaPort port;
        ASSERT_TRUE(port.Open(7, 4800, 200, (dir / "raw.log").string()));
        const std::string bytes = Sentence(kRmc) + Sentence(kGga);
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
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
    ::unsetenv("LOMVARENDO_COM_PORTS");
    ::close(master);
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "raw.log").size(), Sentence(kRmc).size() + Sentence(kGga).size());
    NmeaPort closed;
    EXPECT_FALSE(closed.Open(7, 4800, 100));   // the number names no device now
}
