// The JPEG segment walk (formats/detail/JpegSegments.h) held to libjpeg's own header reader,
// run on the same bytes as FreeImage runs it (its error manager passes an unknown marker over,
// it saves COM and APP0..15): the walk finds the frame libjpeg finds, and finds none where
// libjpeg fails; dropping the metadata never lengthens the bytes or changes that frame, for
// the walk or for libjpeg, and leaves nothing for a second pass.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "FuzzSupport.h"
#include "formats/detail/JpegSegments.h"

namespace {

using formats::detail::JpegFrame;

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    bool pastEnd;
};

void ErrorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (errors->pub.msg_code != JERR_UNKNOWN_MARKER)
        std::longjmp(errors->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0) {
        ++errors->pub.num_warnings;
        // The source then inserts an EOI, and may complete a cut header with FF D9 bytes.
        errors->pastEnd |= errors->pub.msg_code == JWRN_JPEG_EOF;
    }
}

void Silent(j_common_ptr) {}

struct LibjpegHeader {
    bool read = false;
    bool pastEnd = false;
    JpegFrame frame;
    uint64_t coefficientBytes = 0; // a multi-scan frame's, from libjpeg's block counts
};

// jpeg_read_header as FreeImage calls it. Only plain data lives across setjmp.
LibjpegHeader ReadWithLibjpeg(const uint8_t* data, size_t size)
{
    LibjpegHeader header;
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = EmitMessage;
    errors.pub.output_message = Silent;
    errors.pastEnd = false;
    if (setjmp(errors.jump)) {
        header.read = false;
        header.pastEnd = errors.pastEnd;
        jpeg_destroy_decompress(&cinfo);
        return header;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m)
        jpeg_save_markers(&cinfo, JPEG_APP0 + m, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    header.read = true;
    header.pastEnd = errors.pastEnd;
    JpegFrame& frame = header.frame;
    frame.width = cinfo.image_width;
    frame.height = cinfo.image_height;
    frame.components = static_cast<uint32_t>(cinfo.num_components);
    frame.progressive = cinfo.progressive_mode != 0;
    frame.multiScan = jpeg_has_multiple_scans(&cinfo) != 0;
    for (int c = 0; c < cinfo.num_components && c < MAX_COMPONENTS; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        frame.hSampling[c] = static_cast<uint8_t>(component.h_samp_factor);
        frame.vSampling[c] = static_cast<uint8_t>(component.v_samp_factor);
        // jdcoefct.c pads each component's blocks to whole MCUs.
        const auto padded = [](JDIMENSION blocks, int factor) {
            return (uint64_t{blocks} + static_cast<uint64_t>(factor) - 1) / static_cast<uint64_t>(factor) *
                   static_cast<uint64_t>(factor);
        };
        header.coefficientBytes += padded(component.width_in_blocks, component.h_samp_factor) *
                                   padded(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2 *
                                   sizeof(JCOEF);
    }
    jpeg_destroy_decompress(&cinfo);
    return header;
}

bool SameFrame(const JpegFrame& a, const JpegFrame& b)
{
    if (a.width != b.width || a.height != b.height || a.components != b.components ||
        a.progressive != b.progressive || a.multiScan != b.multiScan)
        return false;
    for (uint32_t c = 0; c < a.components && c < formats::detail::kJpegMaxComponents; ++c) {
        if (a.hSampling[c] != b.hSampling[c] || a.vSampling[c] != b.vSampling[c])
            return false;
    }
    return true;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "JpegSegments: %s\n", what);
    return 1;
}

int CheckWalk(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    JpegFrame frame;
    const bool walked = formats::detail::ReadJpegFrame(bytes, frame);
    const LibjpegHeader libjpeg = ReadWithLibjpeg(data, size);
    if (walked && !libjpeg.read)
        return Fail("the walk finds a frame where libjpeg's header reader fails");
    if (libjpeg.read && !libjpeg.pastEnd) {
        if (!walked)
            return Fail("libjpeg reads a frame the walk does not find");
        if (!SameFrame(frame, libjpeg.frame))
            return Fail("the walk's frame is not libjpeg's");
        if (frame.multiScan && formats::detail::JpegWorkBytes(frame) < libjpeg.coefficientBytes)
            return Fail("the working bytes are fewer than libjpeg's coefficients");
    }

    std::string stripped(bytes);
    stripped.resize(formats::detail::StripJpegMetadata(stripped.data(), stripped.size()));
    if (stripped.size() > size)
        return Fail("stripping lengthens the bytes");
    JpegFrame after;
    if (formats::detail::ReadJpegFrame(stripped, after) != walked || (walked && !SameFrame(after, frame)))
        return Fail("stripping changes the walk's frame");
    if (libjpeg.read && !libjpeg.pastEnd) {
        const LibjpegHeader again =
            ReadWithLibjpeg(reinterpret_cast<const uint8_t*>(stripped.data()), stripped.size());
        if (!again.read || again.pastEnd || !SameFrame(again.frame, libjpeg.frame))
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
