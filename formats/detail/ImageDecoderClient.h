// The program's side of the image decoder process: one process for all callers, started on
// the first request, started anew after it failed; requests from several threads take turns.
// Every answer is checked against its request before a bitmap is made of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "formats/FreeImageHandles.h"
#include "formats/detail/ImageDecoderProtocol.h"

class IByteSource;

namespace formats::detail {

enum class DecodeOutcome {
    kDecoded,    // `bitmap` holds the image
    kHeader,     // `answer` holds the header asked for
    kDamaged,    // no header
    kTooLarge,   // over the request's limits
    kNotDecoded, // the reader failed
    kNoMemory,   // a sound answer, but no memory here for its bitmap
    kFailed,     // no sound answer: the decoder crashed, hit a limit, was late or answered nonsense
};

struct DecodeResult {
    DecodeOutcome outcome = DecodeOutcome::kFailed;
    DecoderAnswer answer;
    FreeImageBitmap bitmap; // made here from the answer, with FreeImage's own allocation
    std::string messages;   // what the libraries said while decoding
};

// Reads exactly `size` bytes of an answer into `data`; false when they do not come.
using AnswerReader = std::function<bool(void* data, size_t size)>;

// Reads one answer to `request` and checks it: the sequence, the status, a size within the
// request's limits, a type FreeImage knows with its depth, masks and palette, and exactly the
// pixel bytes such a bitmap holds. kFailed when any of it does not hold (the rest of the
// stream is then unusable).
DecodeResult ReadDecoderAnswer(const AnswerReader& read, const DecoderRequest& request);

// Sends `bytes` to the decoder process with `request` (its length and sequence filled in
// here) and reads the answer.
DecodeResult DecodeInHelper(std::string_view bytes, DecoderRequest request);
// The same for the `length` bytes a source delivers (a file read in pieces).
DecodeResult DecodeInHelper(IByteSource& source, uint64_t length, DecoderRequest request);

} // namespace formats::detail
