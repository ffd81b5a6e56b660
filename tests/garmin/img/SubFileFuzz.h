// The shared parts of the Garmin decoder fuzz tests: sub-files taken from real maps as
// byte strings, attached to a sub-image each in a heap block of exactly its size (so that
// AddressSanitizer sees any read past the end), and the random damage done to them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "garmin/img/GarminSubImage.h"
#include "garmin/img/ImgDirectoryEntry.h"

namespace lvtest {

// The sub-files of one map, in the order of the types asked for.
using SubFiles = std::vector<std::string>;

// The sub-files of the first map in a container; false when it cannot be opened.
bool ReadSubFiles(const std::filesystem::path& img, std::span<const ImgSubFileType> types, SubFiles& files);

// Attaches each non-empty sub-file to `image` as the type at its index; `blocks` keeps the
// bytes and must live as long as the image reads them.
void AttachExact(GarminSubImage& image, const SubFiles& files, std::span<const ImgSubFileType> types,
                 std::vector<std::vector<uint8_t>>& blocks);

// One to four changes at random places: a flipped bit, one of `extremes`, or three random
// bytes. Nothing for empty data.
void MutateBytes(std::string& data, std::mt19937& random, std::span<const uint8_t> extremes);

} // namespace lvtest
