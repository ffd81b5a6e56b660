/*
 * Runs libjpeg's own header reader and compressor behind plain functions that report failure by
 * return value. Both install an ErrorManager, whose exit handler jumps back into the calling
 * function, since libjpeg expects a fatal error handler not to return. Each therefore sets the
 * jump target before its first libjpeg call that can fail, and destroys the libjpeg object on both
 * ways out.
 */
#include "formats/LibjpegTestUtil.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h wants size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace lvtest {

namespace {

// `pub` has to stay the first member: libjpeg only holds a pointer to it, and the handlers cast
// that pointer back to the whole ErrorManager.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool pastEnd = false;
};

// FreeImage's error exit: every error but an unknown marker ends the read.
void ErrorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (errors->pub.msg_code != JERR_UNKNOWN_MARKER)
        std::longjmp(errors->jump, 1);
}

// Negative levels are warnings, the others trace messages. Only the premature end of data is
// remembered; the rest is dropped without being printed.
void EmitMessage(j_common_ptr cinfo, int level)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0 && errors->pub.msg_code == JWRN_JPEG_EOF)
        errors->pastEnd = true;
}

} // namespace

LibjpegHeader ReadHeaderWithLibjpeg(std::string_view jpeg, formats::detail::JpegFrame& frame,
                                    uint64_t* coefficientBytes)
{
    // Cleared first, so a refusal inside jpeg_read_header leaves an empty frame and not the
    // caller's old values. `coefficientBytes` is not written on refusal.
    frame = {};
    uint64_t coefficients = 0;
    jpeg_decompress_struct cinfo{};
    ErrorManager errors;
    // jpeg_std_error fills in the whole table, so the two handlers must be set after it.
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = EmitMessage;
    // Nothing with a destructor lives between here and the jump's target.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return LibjpegHeader::kRefused;
    }
    jpeg_create_decompress(&cinfo);
    // Empty input is already an error here, which ends in the jump above and gives kRefused.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m)
        jpeg_save_markers(&cinfo, JPEG_APP0 + m, 0xFFFF);
    // TRUE makes a stream with tables but no image an error, so the return value needs no check.
    jpeg_read_header(&cinfo, TRUE);
    frame.width = cinfo.image_width;
    frame.height = cinfo.image_height;
    frame.components = static_cast<uint32_t>(cinfo.num_components);
    // `components` keeps the full count, but sampling factors and the byte total cover at most
    // kJpegMaxComponents.
    for (int c = 0; c < cinfo.num_components && c < static_cast<int>(formats::detail::kJpegMaxComponents);
         ++c) {
        frame.hSampling[c] = static_cast<uint8_t>(cinfo.comp_info[c].h_samp_factor);
        frame.vSampling[c] = static_cast<uint8_t>(cinfo.comp_info[c].v_samp_factor);
        // jdcoefct.c pads each component's blocks to whole MCUs.
        const jpeg_component_info& component = cinfo.comp_info[c];
        // Rounds up to a multiple of the sampling factor: 3 blocks at factor 2 become (3 + 1) / 2
        // * 2 = 4. At 2 x 2 sampling, 3 x 3 blocks thus count as 16, each of 64 coefficients.
        const auto padded = [](JDIMENSION blocks, int factor) {
            const auto by = static_cast<uint64_t>(factor);
            return (uint64_t{blocks} + by - 1) / by * by;
        };
        coefficients += padded(component.width_in_blocks, component.h_samp_factor) *
                        padded(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2 *
                        sizeof(JCOEF);
    }
    if (coefficientBytes)
        *coefficientBytes = coefficients;
    frame.progressive = cinfo.progressive_mode;
    // Must be asked before the destroy call, and is also true for a progressive file.
    frame.multiScan = jpeg_has_multiple_scans(&cinfo);
    const bool pastEnd = errors.pastEnd;
    jpeg_destroy_decompress(&cinfo);
    return pastEnd ? LibjpegHeader::kPastEnd : LibjpegHeader::kRead;
}

std::string EncodeWithLibjpeg(int width, int height, int components, bool progressive)
{
    jpeg_compress_struct cinfo{};
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<ErrorManager*>(common->err)->jump, 1);
    };
    // Null makes jpeg_mem_dest allocate the buffer itself; it stays the caller's to free, as
    // jpeg_destroy_compress does not release it.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row(static_cast<size_t>(width * components));
    // Nothing with a destructor is made between here and the jump's target.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    // The defaults below are derived from this colour space, so it has to be set first.
    cinfo.in_color_space = components == 1   ? JCS_GRAYSCALE
                           : components == 3 ? JCS_RGB
                           : components == 4 ? JCS_CMYK
                                             : JCS_UNKNOWN;
    jpeg_set_defaults(&cinfo);
    // The defaults sample the Y of a YCbCr image 2 x 2, so this has to follow them.
    for (int c = 0; c < cinfo.num_components; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The gradient wraps at 256: sample 60 of row 0 is 300, stored as 44.
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<JSAMPLE>(i * 5 + cinfo.next_scanline * 3);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string jpeg(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return jpeg;
}

} // namespace lvtest
