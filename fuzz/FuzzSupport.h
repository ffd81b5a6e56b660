// What every fuzz target shares: an entry point's answer turned into a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ProjectData;

namespace lvfuzz {

// Aborts, so that libFuzzer saves the input, when an entry point answered non-zero (an
// invariant failed); returns 0 otherwise. A failed expectation of the tests' helpers
// aborts too.
int Check(int result, const char* entry);

// Writes the input to this process's scratch file with the extension (".nmea") and
// returns its path, for readers that take a path.
std::wstring ScratchFile(const uint8_t* data, size_t size, const char* extension);

// 0 when every point of the project lies on the earth with a finite elevation.
int CheckPoints(const ProjectData& project);

} // namespace lvfuzz
