// The program's side of the image decoder process. One process serves the callers without a
// session of their own (the tiles of a download), started on the first request and started
// anew after it failed; requests from several threads take turns. A session gives the thread
// that opens it a process of its own (an import a user starts), so that what one image did
// to a process's heap cannot reach another import. Every answer is checked against its
// request before a bitmap is made of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/FreeImageHandles.h"
#include "formats/detail/ImageDecoderProtocol.h"

class FileByteSource;

namespace formats::detail {

enum class DecodeOutcome {
    kDecoded,    // `bitmap` holds the image
    kHeader,     // `answer` holds the header asked for
    kDamaged,    // no header
    kTooLarge,   // over the request's limits
    kNotDecoded, // the reader failed
    kNoMemory,   // a sound answer, but no memory here for its bitmap
    kFailed,     // no sound answer: the decoder crashed, hit a limit, was late or answered nonsense
    kNoDecoder,  // no decoder program could be started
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
// The same for the `length` bytes of a file, read in pieces (from its first byte again when
// the request is sent a second time).
DecodeResult DecodeInHelper(FileByteSource& source, uint64_t length, DecoderRequest request);

// The decoder's file name, and where it is looked for, in order: beside the program, then
// where the build tree made it. Never a path from input.
inline constexpr char kDecoderName[] = "lomvarendo-imagedecoder";
std::vector<std::filesystem::path> DecoderCandidates();
// For tests: look at `paths` instead (empty: where the program looks). Applies to processes
// started afterwards.
void SetDecoderCandidatesForTest(std::vector<std::filesystem::path> paths);

class DecoderProcess;

// While it lives, the requests of the thread that opened it go to a decoder process of its
// own, started on the first of them and stopped when the session ends. Sessions nest; each
// ends on the thread that opened it, in the reverse order.
class DecoderSession {
public:
    DecoderSession();
    ~DecoderSession();
    DecoderSession(const DecoderSession&) = delete;
    DecoderSession& operator=(const DecoderSession&) = delete;

private:
    std::unique_ptr<DecoderProcess> m_process;
    DecoderProcess* m_outer;
};

// The process id of the decoder that serves this thread's requests; 0 when none runs.
int ServingDecoderId();

} // namespace formats::detail
