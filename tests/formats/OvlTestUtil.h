// Helpers of the overlay tests: little-endian bytes, and a project described in a few lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "formats/FormatsTestUtil.h"
#include "model/items/ProjectData.h"

namespace ovltest {

std::string U16(uint16_t value);
std::string U32(uint32_t value);
std::string F64(double value);
// `size` zero bytes with `bytes` placed at `offset`.
std::string Block(size_t size, std::initializer_list<std::pair<size_t, std::string>> fields);

// One line per waypoint ("name lat lon") and per track segment ("name #colour: lat lon,
// lat lon, ..."), routes as tracks with an "R" before; positions to six decimals.
std::string Summary(const ProjectData& project);

// A small project: a named and an unnamed waypoint, a black route of three points, and a
// track in the default colour of two segments.
ProjectData SmallProject();

using formatstest::Wide;

} // namespace ovltest
