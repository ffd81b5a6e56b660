// A JPEG's marker segments, walked through a bounded cursor as libjpeg's marker reader walks
// them when FreeImage drives it, before any decoder sees the bytes: the frame header (size,
// components, sampling, progressive or not), the working bytes libjpeg will allocate for it,
// and the metadata segments no caller reads. No allocation and no library: the image decoder
// process runs it on hostile bytes, and the photo filter reads its Exif block through it.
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
    bool progressive = false; // SOF2, SOF10
    bool multiScan = false;   // progressive, or a first scan with fewer components than the frame

    // Sampling past `components` is 0 in every frame the walk reads.
    bool operator==(const JpegFrame&) const = default;
};

// One marker and its parameters: [start, end) with the fill bytes before the marker;
// [body, end) is what follows the length field (empty for a marker without one, and for an
// APPn, COM or DNL segment whose length is below 2, which libjpeg reads as empty).
struct JpegSegment {
    uint8_t code = 0;
    size_t start = 0;
    size_t body = 0;
    size_t end = 0;
};

// The segments after the SOI that must open the bytes, in order. Bytes between segments
// (entropy-coded data, garbage) are passed over as libjpeg passes over them, as are fill
// bytes and the stuffed 0xFF00 of entropy-coded data; a marker libjpeg does not know has no
// parameters (FreeImage lets the library go on past it). The walk ends at the end of the
// bytes or at a segment whose length does not fit in them.
class JpegSegmentWalk {
public:
    explicit JpegSegmentWalk(std::string_view jpeg);
    bool Next(JpegSegment& segment);

private:
    std::string_view m_bytes;
    size_t m_at;
};

bool IsJpegMetadata(uint8_t code); // APP1..APP13, APP15, COM: no pixel depends on them

// The frame header and the first scan header, as libjpeg's header reader finds them; false
// where it refuses the file before its first scan: a marker it cannot read, tables whose
// lengths do not add up, a second SOI or frame, an unsupported frame type, a size above
// 65500, a precision other than 8, more than 10 components, sampling outside 1 to 4, a scan
// naming components the frame lacks. Also false where a segment before the first scan
// header runs past the end: libjpeg would read made-up bytes there.
bool ReadJpegFrame(std::string_view jpeg, JpegFrame& frame);

// The bytes libjpeg allocates for the pixels of one decode of `frame`: a multi-scan image
// keeps every DCT coefficient of the image (two bytes each, blocks padded to whole MCUs, as
// jdcoefct.c asks its memory manager), a single-scan one a few rows of strip buffers.
uint64_t JpegWorkBytes(const JpegFrame& frame);

// Whether libjpeg's upsampler takes the frame's sampling: each component's factors must
// divide the largest ones (3 against 2, say, is refused when decoding starts).
bool JpegSamplingDecodes(const JpegFrame& frame);

// Drops, in place, the metadata segments (Exif and its thumbnail, XMP, ICC, IPTC, comments),
// wherever they stand between the scans; keeps APP0 (JFIF), APP14 (Adobe: the colour
// transform of CMYK and YCCK files) and everything else. Bytes past the end of the walk are
// kept as they are. Returns the new size.
size_t StripJpegMetadata(char* data, size_t size);

} // namespace formats::detail
