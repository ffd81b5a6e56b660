// The program's side of the image decoder's protocol on what a faulty or hostile decoder
// process could answer: an answer is refused, or gives a bitmap of exactly what it claims and
// what the request allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <FreeImage.h>

#include "FuzzSupport.h"
#include "formats/detail/ImageDecoderClient.h"

using namespace formats::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the request: a decode or a header, of a tile's limits.
    if (size < 1)
        return 0;
    DecoderRequest request;
    request.op = static_cast<uint32_t>(data[0] & 1 ? DecoderOp::kHeader : DecoderOp::kDecode);
    request.sequence = 7;
    request.maxSide = 256;
    request.maxBytes = 256 * 256 * 14;
    request.copyBytesPerPixel = 6;
    size_t at = 1;
    const DecodeResult result = ReadDecoderAnswer(
        [&](void* to, size_t count) {
            if (count > size - at)
                return false;
            std::memcpy(to, data + at, count);
            at += count;
            return true;
        },
        request);
    const DecoderAnswer& answer = result.answer;
    switch (result.outcome) {
    case DecodeOutcome::kDecoded: {
        FIBITMAP* bitmap = result.bitmap.get();
        const bool sound =
            bitmap && FreeImage_HasPixels(bitmap) && FreeImage_GetWidth(bitmap) == answer.width &&
            FreeImage_GetHeight(bitmap) == answer.height && FreeImage_GetBPP(bitmap) == answer.bpp &&
            static_cast<uint32_t>(FreeImage_GetImageType(bitmap)) == answer.type &&
            answer.width <= request.maxSide && answer.height <= request.maxSide &&
            DecodedBytes(answer.width, answer.height, answer.bpp, request.copyBytesPerPixel) <=
                request.maxBytes;
        return lvfuzz::Check(sound ? 0 : 1, "decoded");
    }
    case DecodeOutcome::kHeader:
        return lvfuzz::Check(
            request.op == static_cast<uint32_t>(DecoderOp::kHeader) && !result.bitmap ? 0 : 1, "header");
    default:
        return lvfuzz::Check(result.bitmap ? 1 : 0, "refused");
    }
}
