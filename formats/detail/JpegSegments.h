// A JPEG's marker segments, read through a bounded cursor before any decoder sees the bytes:
// the frame header (size, components, sampling, progressive or not), the working bytes
// libjpeg will allocate for it, and the metadata segments no caller reads. No allocation and
// no library: the image decoder process runs it on hostile bytes, and the program may too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace formats::detail {

// libjpeg's MAX_COMPONENTS: a frame with more is refused by the library before it allocates.
constexpr uint32_t kJpegMaxComponents = 10;

struct JpegFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t components = 0;
    uint8_t hSampling[kJpegMaxComponents] = {};
    uint8_t vSampling[kJpegMaxComponents] = {};
    bool progressive = false; // SOF2, SOF6, SOF10, SOF14
    bool multiScan = false;   // progressive, or a first scan with fewer components than the frame
};

// The first frame header and the first scan header, walked segment by segment from SOI;
// false when there is none, or a segment before them runs past the end or does not hold
// what libjpeg needs before it allocates (a size, 1 to 10 components, sampling 1 to 4).
bool ReadJpegFrame(std::string_view jpeg, JpegFrame& frame);

// The bytes libjpeg allocates for the pixels of one decode of `frame`: a multi-scan image
// keeps every DCT coefficient of the image (two bytes each, blocks padded to whole MCUs, as
// jdcoefct.c asks its memory manager), a single-scan one a few rows of strip buffers.
uint64_t JpegWorkBytes(const JpegFrame& frame);

// Drops, in place, the APPn and COM segments that change no pixel (Exif and its thumbnail,
// XMP, ICC, IPTC, comments), wherever they stand between the scans; keeps APP0 (JFIF),
// APP14 (Adobe: the colour transform of CMYK and YCCK files) and everything else. Bytes it
// cannot walk are kept as they are. Returns the new size.
size_t StripJpegMetadata(char* data, size_t size);

} // namespace formats::detail
