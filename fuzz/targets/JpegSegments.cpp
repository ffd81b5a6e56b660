// The JPEG segment walk (formats/detail/JpegSegments.h) held to libjpeg's own header reader,
// run on the same bytes as FreeImage runs it (its error manager passes an unknown marker over,
// it saves COM and APP0..15): the walk finds the frame libjpeg finds, and finds none where
// libjpeg fails; dropping the metadata never lengthens the bytes or changes that frame, for
// the walk or for libjpeg, and leaves nothing for a second pass.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "formats/LibjpegTestUtil.h"
#include "formats/detail/JpegSegments.h"

namespace {

using formats::detail::JpegFrame;
using lvtest::LibjpegHeader;

int Fail(const char* what)
{
    std::fprintf(stderr, "JpegSegments: %s\n", what);
    return 1;
}

int CheckWalk(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    JpegFrame frame, reference;
    const bool walked = formats::detail::ReadJpegFrame(bytes, frame);
    uint64_t coefficients = 0;
    // Past the end, libjpeg goes on with an EOI it makes up, and may complete a cut header
    // with its bytes: no reference there.
    const LibjpegHeader libjpeg = lvtest::ReadHeaderWithLibjpeg(bytes, reference, &coefficients);
    if (walked && libjpeg == LibjpegHeader::kRefused)
        return Fail("the walk finds a frame where libjpeg's header reader fails");
    if (libjpeg == LibjpegHeader::kRead) {
        if (!walked)
            return Fail("libjpeg reads a frame the walk does not find");
        if (frame != reference)
            return Fail("the walk's frame is not libjpeg's");
        if (frame.multiScan && formats::detail::JpegWorkBytes(frame) < coefficients)
            return Fail("the working bytes are fewer than libjpeg's coefficients");
    }

    std::string stripped(bytes);
    stripped.resize(formats::detail::StripJpegMetadata(stripped.data(), stripped.size()));
    if (stripped.size() > size)
        return Fail("stripping lengthens the bytes");
    JpegFrame after;
    if (formats::detail::ReadJpegFrame(stripped, after) != walked || (walked && after != frame))
        return Fail("stripping changes the walk's frame");
    if (libjpeg == LibjpegHeader::kRead) {
        JpegFrame again;
        if (lvtest::ReadHeaderWithLibjpeg(stripped, again) != LibjpegHeader::kRead || again != reference)
            return Fail("stripping changes libjpeg's frame");
    }
    std::string twice = stripped;
    twice.resize(formats::detail::StripJpegMetadata(twice.data(), twice.size()));
    if (twice != stripped)
        return Fail("a second strip removes more");
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(CheckWalk(data, size), "JpegSegments");
}
