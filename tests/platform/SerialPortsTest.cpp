#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SerialPorts.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A copy of /sys/class/tty: entries with a device behind them, some with a UART type, and
// LOMVARENDO_COM_PORTS set as the test says.
class SerialPorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir / "sys");
        fs::create_directories(m_dir / "devices/pnp0");
        fs::create_directories(m_dir / "devices/usb1");
    }
    // A tty entry; `device` links it to a device folder, `type` writes the UART type.
    void AddTty(const std::string& name, const char* device, const char* type = nullptr)
    {
        fs::path entry = m_dir / "sys" / name;
        fs::create_directories(entry);
        if (device)
            fs::create_directory_symlink(m_dir / "devices" / device, entry / "device");
        if (type)
            lvtest::WriteFileBytes(entry / "type", std::string(type) + "\n");
    }
    std::vector<unsigned> Present(size_t n)
    {
        std::unique_ptr<bool[]> flags(new bool[n]);
        std::fill_n(flags.get(), n, true);
        size_t count = ProbeComPorts(flags.get(), n, m_dir / "sys");
        std::vector<unsigned> numbers;
        for (size_t i = 0; i < n; ++i)
            if (flags[i])
                numbers.push_back(static_cast<unsigned>(i));
        EXPECT_EQ(count, numbers.size());
        return numbers;
    }

    static constexpr const char kVariable[] = "LOMVARENDO_COM_PORTS";
    lvtest::TempDir m_dir;
    lvtest::ScopedEnv m_variable{kVariable, nullptr};
};

} // namespace

TEST_F(SerialPorts, NumbersNameDevices)
{
    EXPECT_EQ(ComPortDevicePath(0), "");
    EXPECT_EQ(ComPortDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(ComPortDevicePath(32), "/dev/ttyS31");
    EXPECT_EQ(ComPortDevicePath(33), "/dev/ttyUSB0");
    EXPECT_EQ(ComPortDevicePath(65), "/dev/ttyACM0");
    EXPECT_EQ(ComPortDevicePath(96), "/dev/ttyACM31");
    EXPECT_EQ(ComPortDevicePath(97), "");
    ::setenv(kVariable, "7=/dev/pts/3;bad;33=/dev/gps0;=x;8=;7=/dev/pts/4", 1);
    EXPECT_EQ(ComPortDevicePath(7), "/dev/pts/4"); // the last mention wins
    EXPECT_EQ(ComPortDevicePath(33), "/dev/gps0");
    EXPECT_EQ(ComPortDevicePath(8), "/dev/ttyS7");
    EXPECT_EQ(ComPortDevicePath(200), "");
}

TEST_F(SerialPorts, ProbeReadsWhatTheSystemLists)
{
    AddTty("ttyS0", "pnp0", "4"); // a real 16550A
    AddTty("ttyS1", "pnp0", "0"); // a placeholder without a UART
    AddTty("ttyS2", nullptr);     // no device behind it
    AddTty("ttyUSB0", "usb1");    // not serial-core: no type file
    AddTty("ttyACM2", "usb1");
    AddTty("tty5", nullptr);    // a virtual console
    AddTty("ttyUSB40", "usb1"); // beyond the numbers' block
    EXPECT_EQ(Present(100), (std::vector<unsigned>{1, 33, 67}));
    EXPECT_EQ(Present(34), (std::vector<unsigned>{1, 33}));

    // A path named in the environment counts when it exists; nothing is opened.
    lvtest::WriteFileBytes(m_dir / "pty", "");
    std::string value = "5=" + (m_dir / "pty").string() + ";6=" + (m_dir / "absent").string() +
                        ";33=" + (m_dir / "absent").string();
    ::setenv(kVariable, value.c_str(), 1);
    EXPECT_EQ(Present(100), (std::vector<unsigned>{1, 5, 67}));
}

TEST_F(SerialPorts, ProbeStopsAt256)
{
    ::setenv(kVariable, "255=/", 1);
    bool flags[300];
    std::fill_n(flags, 300, true);
    EXPECT_EQ(ProbeComPorts(flags, 300, m_dir / "sys"), 1u);
    EXPECT_TRUE(flags[255]);
    EXPECT_FALSE(flags[254]);
    for (size_t i = 256; i < 300; ++i)
        EXPECT_TRUE(flags[i]) << "number " << i << " was written";
    EXPECT_EQ(ProbeComPorts(nullptr, 0, m_dir / "sys"), 0u);
}
