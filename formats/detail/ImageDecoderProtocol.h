// What the program and the image decoder process (lomvarendo-imagedecoder) say to each other
// over their socket: one request, then one answer, in the machine's byte order (both sides
// are the same build). Only fixed-width fields; every count is checked by the side that reads
// it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace formats::detail {

constexpr uint32_t kDecoderRequestMagic = 0x4449564C; // "LVID"
constexpr uint32_t kDecoderAnswerMagic = 0x4149564C;  // "LVIA"

// The encoded bytes one request may carry, and the decoded bytes it may allow.
constexpr uint64_t kMaxEncodedBytes = uint64_t{1} << 30;
constexpr uint64_t kMaxDecodedBytes = uint64_t{3} << 30;
// What the decoder may hold besides the encoded bytes and the decoded bitmap: the reader's
// own buffers, line tables and metadata.
constexpr uint64_t kDecoderWorkBytes = uint64_t{96} << 20;
// Library messages one answer carries at most; the rest is dropped.
constexpr uint32_t kMaxMessageBytes = 4096;

enum class DecoderOp : uint32_t {
    kHeader = 1, // size, type and depth only (a header-only load)
    kDecode = 2, // the header first where the format has a header-only load, then the pixels
};

enum class DecoderStatus : uint32_t {
    kDecoded = 0,    // header and pixels follow
    kHeader = 1,     // the header alone, as asked
    kDamaged = 2,    // no header could be read
    kTooLarge = 3,   // the header announces more than the request allows
    kNotDecoded = 4, // the reader failed, ran out of its memory or gave a bitmap of no known layout
    kRefused = 5,    // the request itself was not acceptable
};
constexpr uint32_t kDecoderStatusCount = 6;

struct DecoderRequest {
    uint32_t magic = kDecoderRequestMagic;
    uint32_t op = 0;
    int32_t format = -1; // FREE_IMAGE_FORMAT
    int32_t flags = 0;   // FreeImage's load flags
    uint64_t maxBytes = 0;
    uint32_t maxSide = 0;
    uint32_t copyBytesPerPixel = 0;
    uint32_t cpuSeconds = 0;
    uint32_t sequence = 0;
    uint64_t length = 0; // encoded bytes after the request
};

struct DecoderAnswer {
    uint32_t magic = kDecoderAnswerMagic;
    uint32_t sequence = 0;
    uint32_t status = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t type = 0; // FREE_IMAGE_TYPE
    uint32_t bpp = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t dotsPerMeterX = 0;
    uint32_t dotsPerMeterY = 0;
    uint32_t paletteCount = 0;      // RGBQUADs after the messages
    uint32_t transparent = 0;       // FreeImage_IsTransparent
    uint32_t transparencyCount = 0; // alpha bytes after the palette
    uint32_t messageLength = 0;     // message bytes right after the answer
    // What the reader allocates beside the bitmap in proportion to the image (a progressive
    // JPEG's coefficients, a lossless WebP's ARGB image), counted against maxBytes.
    uint64_t workBytes = 0;
    uint64_t pixelLength = 0; // pitch x height bytes, FreeImage's rows from the bottom, last
};

// Bytes of one row as FreeImage keeps it: whole bytes, rounded up to 4.
constexpr uint64_t PitchOf(uint64_t width, uint64_t bpp)
{
    return ((width * bpp + 7) / 8 + 3) & ~uint64_t{3};
}

// The decoded bitmap's bytes and those of the copies the caller makes of it, which the
// request's maxBytes bounds. Widths and heights up to 2^32 and depths up to 128 bits do not
// overflow.
constexpr uint64_t DecodedBytes(uint64_t width, uint64_t height, uint64_t bpp, uint64_t copyBytesPerPixel)
{
    return PitchOf(width, bpp) * height + width * height * copyBytesPerPixel;
}

// The one size rule, which the decoder applies before it decodes and the program to every
// answer: each side within maxSide, and the decoded bitmap, the caller's copies and the
// reader's working bytes within maxBytes.
constexpr bool FitsRequest(const DecoderAnswer& answer, const DecoderRequest& request)
{
    return answer.width > 0 && answer.height > 0 && answer.width <= request.maxSide &&
           answer.height <= request.maxSide && answer.workBytes <= request.maxBytes &&
           DecodedBytes(answer.width, answer.height, answer.bpp, request.copyBytesPerPixel) <=
               request.maxBytes - answer.workBytes;
}

// The address space the decoder may use for one request beyond what it held at its start.
constexpr uint64_t DecoderAddressSpace(uint64_t length, uint64_t maxBytes)
{
    return length + maxBytes + kDecoderWorkBytes;
}

// CPU seconds one request may take: a second per 32 MiB it may decode, and some to start.
constexpr uint32_t DecoderCpuSeconds(uint64_t maxBytes)
{
    return static_cast<uint32_t>(5 + (maxBytes >> 25));
}

template <class T> void AppendRecord(std::string& to, const T& record)
{
    const size_t at = to.size();
    to.resize(at + sizeof record);
    std::memcpy(to.data() + at, &record, sizeof record);
}

} // namespace formats::detail
