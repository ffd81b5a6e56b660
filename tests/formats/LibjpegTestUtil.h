// libjpeg itself, in the test process: the reference the segment walk is held to. Its header
// reader is driven as FreeImage drives it (unknown markers passed over, APPn and COM
// segments saved), and its compressor writes the layouts FreeImage's writer cannot (two,
// four or five components). Tests and fuzz targets only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/detail/JpegSegments.h"

namespace lvtest {

enum class LibjpegHeader {
    kRead,    // the frame and the first scan header were read
    kRefused, // the library refused the bytes
    kPastEnd, // the library read past the end and went on with the fake EOI it inserts there
};

// jpeg_read_header on `jpeg`; `frame` receives what it read, `coefficientBytes` (when given)
// the DCT coefficients a multi-scan decode of it keeps, from libjpeg's own block counts.
LibjpegHeader ReadHeaderWithLibjpeg(std::string_view jpeg, formats::detail::JpegFrame& frame,
                                    uint64_t* coefficientBytes = nullptr);

// A `width` x `height` JPEG of `components` (1 grey, 3 YCbCr, 4 CMYK, others without a colour
// space), each sampled 1 x 1, with a gradient in it; progressive or not (a single scan holds
// at most four components). Empty when libjpeg refuses.
std::string EncodeWithLibjpeg(int width, int height, int components, bool progressive);

} // namespace lvtest
