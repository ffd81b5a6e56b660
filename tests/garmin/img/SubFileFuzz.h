// The shared parts of the Garmin decoder fuzz tests: sub-files taken from real maps as
// byte strings, packed into one fuzz input, attached to a sub-image each in a heap block of
// exactly its size (so that AddressSanitizer sees any read past the end), and the damage
// done to one sub-file at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "garmin/img/GarminSubImage.h"
#include "garmin/img/ImgDirectoryEntry.h"
#include "support/FuzzReplay.h"

namespace lvtest {

// The sub-files of one map, in the order of the types asked for.
using SubFiles = std::vector<std::string>;

// The sub-files of the first map in a container; false when it cannot be opened.
bool ReadSubFiles(const std::filesystem::path& img, std::span<const ImgSubFileType> types, SubFiles& files);

// The search index of a map product and its map, packed for the index fuzz test: the
// MDR and MPS found first in the container, then the TRE, RGN, LBL and NET of the map named
// `map`; false when the container cannot be opened or holds no MDR.
inline constexpr ImgSubFileType kIndexProductTypes[] = {ImgSubFileType::Mdr, ImgSubFileType::Mps};
inline constexpr ImgSubFileType kIndexMapTypes[] = {ImgSubFileType::Tre, ImgSubFileType::Rgn,
                                                    ImgSubFileType::Lbl, ImgSubFileType::Net};
bool ReadIndexSubFiles(const std::filesystem::path& img, const ImgMapName& map, SubFiles& files);

// Attaches each non-empty sub-file to `image` as the type at its index; `blocks` keeps the
// bytes and must live as long as the image reads them.
void AttachExact(GarminSubImage& image, const SubFiles& files, std::span<const ImgSubFileType> types,
                 std::vector<std::vector<uint8_t>>& blocks);

// Sub-files as one fuzz input: each a u32 (little-endian) length and its bytes. Unpacking
// takes what is there: a length past the end gets the rest.
std::string PackSubFiles(const SubFiles& files);
SubFiles UnpackSubFiles(const uint8_t* data, size_t size);

// Replay options whose mutants each damage one sub-file of a packed input: sub-file i is
// picked with weights[i] in the sum of the weights (an empty one stays as it is), then one
// to four changes land at random places of it: a flipped bit, one of `extremes`, or three
// random bytes.
FuzzOptions SubFileDamage(uint32_t randomSeed, unsigned mutantsPerSeed, std::vector<unsigned> weights,
                          std::vector<uint8_t> extremes);

// The sub-files `which` of a packed input cut short one at a time, the others whole:
// lengths 0, 1, 2 … below its size, each 1 + length / divisor beyond the last.
FuzzDerive SubFileCuts(std::vector<size_t> which, size_t divisor);

} // namespace lvtest
