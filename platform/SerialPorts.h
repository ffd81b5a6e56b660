// Serial ports by the numbers the settings store keeps for them (COM port numbers), and
// the probe of which exist.
//
// A number names a device: 1..32 are /dev/ttyS0..ttyS31, 33..64 /dev/ttyUSB0..ttyUSB31
// and 65..96 /dev/ttyACM0..ttyACM31. The environment variable LOMVARENDO_COM_PORTS adds
// or replaces numbers, "7=/dev/pts/3;8=/dev/gps0": so a pseudo-terminal or a udev name
// can stand for a port.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Empty when the number names no device.
std::string ComPortDevicePath(unsigned number);

// Stores for each number 0 .. min(n, 256) - 1 whether its port exists and returns how many
// do. What the system lists under /sys/class/tty decides (a legacy UART that is only a
// placeholder, type 0, does not count); a number from LOMVARENDO_COM_PORTS exists when
// its path does. No port is opened: opening one toggles DTR, which resets some boards.
size_t ProbeComPorts(bool* flags, size_t n);
// The same over another copy of /sys/class/tty.
size_t ProbeComPorts(bool* flags, size_t n, const std::filesystem::path& sysClassTty);
