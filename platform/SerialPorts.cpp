/*
 * Turns port numbers into device paths and checks which of them exist. Both jobs ask the
 * environment variable first and fall back on the fixed blocks of names, so a probe and a later
 * open agree on what a number means. The variable is read again on each lookup.
 */
#include "platform/SerialPorts.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

constexpr const char kOverrideVariable[] = "LOMVARENDO_COM_PORTS";
constexpr unsigned kBlockSize = 32;
constexpr const char* kBlocks[] = {"ttyS", "ttyUSB", "ttyACM"};

// The path LOMVARENDO_COM_PORTS gives the number; empty when it names none.
std::string OverridePath(unsigned number)
{
    const char* value = std::getenv(kOverrideVariable);
    if (!value)
        return {};
    std::string_view rest = value;
    std::string found;
    while (!rest.empty()) {
        size_t end = rest.find(';');
        std::string_view item = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        size_t equals = item.find('=');
        // An item without a path is skipped, so a later "7=" does not undo an earlier
        // "7=/dev/pts/3".
        if (equals == std::string_view::npos || equals + 1 == item.size())
            continue;
        unsigned n = 0;
        auto [ptr, ec] = std::from_chars(item.data(), item.data() + equals, n);
        // The whole text before the equals sign must be a number: "7x=/dev/gps0" stops at the x
        // and is ignored.
        if (ec == std::errc() && ptr == item.data() + equals && n == number)
            found = item.substr(equals + 1); // the last mention wins
    }
    return found;
}

std::string BlockDeviceName(unsigned number)
{
    if (number == 0)
        return {};
    // Numbers start at 1, so 33 gives (33 - 1) / 32 = block 1 and remainder 0, which is ttyUSB0.
    // 97 gives block 3, past the table, and names no device.
    unsigned block = (number - 1) / kBlockSize;
    if (block >= std::size(kBlocks))
        return {};
    return kBlocks[block] + std::to_string((number - 1) % kBlockSize);
}

// A tty the kernel lists with a device behind it. Serial-core ports also say their UART
// type; 0 marks a placeholder without hardware (the 8250 driver lists four of them).
bool IsListed(const std::filesystem::path& sysClassTty, const std::string& name)
{
    std::error_code ec;
    std::filesystem::path entry = sysClassTty / name;
    if (!std::filesystem::exists(entry / "device", ec))
        return false;
    // A missing type file is no objection: only ports that state a type can be ruled out by it.
    std::ifstream typeFile(entry / "type");
    if (!typeFile)
        return true;
    std::string type;
    typeFile >> type;
    return !type.empty() && type != "0";
}

} // namespace

std::string ComPortDevicePath(unsigned number)
{
    if (std::string path = OverridePath(number); !path.empty())
        return path;
    std::string name = BlockDeviceName(number);
    return name.empty() ? name : "/dev/" + name;
}

size_t ProbeComPorts(bool* flags, size_t n)
{
    return ProbeComPorts(flags, n, "/sys/class/tty");
}

size_t ProbeComPorts(bool* flags, size_t n, const std::filesystem::path& sysClassTty)
{
    size_t count = 0;
    n = std::min<size_t>(n, 256);
    for (size_t i = 0; i < n; ++i) {
        auto number = static_cast<unsigned>(i);
        bool present;
        // An override is checked by its path alone, as a pseudo-terminal or a udev name need not
        // be in the tty listing. It is also the one way for number 0 to be present, since the
        // blocks begin at 1.
        if (std::string path = OverridePath(number); !path.empty()) {
            std::error_code ec;
            present = std::filesystem::exists(path, ec);
        } else {
            std::string name = BlockDeviceName(number);
            present = !name.empty() && IsListed(sysClassTty, name);
        }
        flags[i] = present;
        count += present;
    }
    return count;
}
