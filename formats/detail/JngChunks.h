// A JNG's chunks, walked through a bounded cursor as FreeImage's reader walks them: the
// signature, then length, name, body and CRC of each chunk up to IEND. The image decoder
// takes the JPEG inside (the JDAT chunks, concatenated) from here, so that it gets the room
// and the stripping a JPEG file gets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/detail/JpegSegments.h"

namespace formats::detail {

struct JngImage {
    // JHDR: the size the reader decodes an alpha layer at.
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t jpegBytes = 0;    // in the JDAT chunks
    uint64_t alphaBytes = 0;   // in the IDAT chunks a full decode reads as a PNG alpha layer
    uint64_t largestChunk = 0; // the reader holds a copy of each chunk in turn
};

// False unless the chunks walk to an IEND after at least one JDAT, which is where the reader
// decodes: a chunk that runs past the end or fails its CRC, a JHDR that is not 16 bytes long,
// a MEND or an IHDR (a PNG inside, which the reader would decode instead) before it, or a
// chunk the reader reads past (a pHYs or bKGD without bytes, a tEXt without its NUL).
// `jpeg`, when given, receives the JDAT bytes: at most what the file holds.
bool ReadJng(std::string_view jng, JngImage& image, std::string* jpeg = nullptr);

// The JNG ReadJng accepted with its JDAT chunks replaced by one holding `jpeg` where the first
// stood, and without what follows IEND, which the reader never reads.
std::string JngWithJpeg(std::string_view jng, std::string_view jpeg);

// Whether an alpha layer the reader decodes has the JPEG's size: it is decoded at the size
// JHDR announces, and put into the image only where the two agree.
bool JngAlphaFits(const JngImage& image, const JpegFrame& frame);

// What the reader allocates for the JNG beside the JPEG's decoded bitmap: its copies of the
// chunks, then the JPEG's working bytes (JpegWorkBytes of `frame`) and, once those are given
// back, the alpha layer of a full decode (its bitmap, at most two bytes a pixel, an 8-bit copy
// of it and the 32-bit image it goes into), counted at the JPEG's size (JngAlphaFits).
uint64_t JngWorkBytes(const JngImage& image, const JpegFrame& frame);

} // namespace formats::detail
