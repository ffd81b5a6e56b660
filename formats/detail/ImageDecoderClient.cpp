#include "formats/detail/ImageDecoderClient.h"

#include <cassert>
#include <climits>
#include <mutex>
#include <vector>

#include <FreeImage.h>

#include "platform/FileByteSource.h"
#include "platform/HelperProcess.h"
#include "platform/KnownFolders.h"

namespace formats::detail {

namespace {

// The depth each sample type has; 0 for a type FreeImage does not know.
uint32_t DepthOf(uint32_t type)
{
    switch (static_cast<FREE_IMAGE_TYPE>(type)) {
    case FIT_UINT16:
    case FIT_INT16:
        return 16;
    case FIT_UINT32:
    case FIT_INT32:
    case FIT_FLOAT:
        return 32;
    case FIT_DOUBLE:
    case FIT_RGBA16:
        return 64;
    case FIT_RGB16:
        return 48;
    case FIT_RGBF:
        return 96;
    case FIT_COMPLEX:
    case FIT_RGBAF:
        return 128;
    default:
        return 0;
    }
}

bool IsLayout(uint32_t type, uint32_t bpp)
{
    if (type == FIT_BITMAP)
        return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    return bpp != 0 && DepthOf(type) == bpp;
}

bool IsHeaderSound(const DecoderAnswer& answer)
{
    return answer.width > 0 && answer.height > 0 && answer.width <= INT_MAX && answer.height <= INT_MAX &&
           IsLayout(answer.type, answer.bpp) && answer.paletteCount == 0 && answer.transparencyCount == 0 &&
           answer.pixelLength == 0;
}

bool IsEmpty(const DecoderAnswer& answer)
{
    return answer.width == 0 && answer.height == 0 && answer.type == 0 && answer.bpp == 0 &&
           answer.paletteCount == 0 && answer.transparencyCount == 0 && answer.pixelLength == 0;
}

// The bitmap the answer describes, its pixels read into FreeImage's own buffer; null when
// the answer is unsound, or with `noMemory` set when there is no memory for it.
FreeImageBitmap ReadBitmap(const AnswerReader& read, const DecoderAnswer& answer, bool& noMemory)
{
    const bool indexed = answer.type == FIT_BITMAP && answer.bpp <= 8;
    if (answer.paletteCount != (indexed ? 1u << answer.bpp : 0u) || answer.transparencyCount > 256 ||
        answer.pixelLength != PitchOf(answer.width, answer.bpp) * answer.height)
        return nullptr;
    const bool masked = answer.type == FIT_BITMAP && answer.bpp >= 16;
    FreeImageBitmap bitmap(FreeImage_AllocateT(
        static_cast<FREE_IMAGE_TYPE>(answer.type), static_cast<int>(answer.width),
        static_cast<int>(answer.height), static_cast<int>(answer.bpp), masked ? answer.redMask : 0,
        masked ? answer.greenMask : 0, masked ? answer.blueMask : 0));
    noMemory = !bitmap;
    if (!bitmap || FreeImage_GetBPP(bitmap.get()) != answer.bpp ||
        uint64_t{FreeImage_GetPitch(bitmap.get())} * answer.height != answer.pixelLength ||
        (answer.paletteCount && (!FreeImage_GetPalette(bitmap.get()) ||
                                 FreeImage_GetColorsUsed(bitmap.get()) != answer.paletteCount)))
        return nullptr;
    if (answer.paletteCount &&
        !read(FreeImage_GetPalette(bitmap.get()), answer.paletteCount * sizeof(RGBQUAD)))
        return nullptr;
    BYTE alpha[256];
    if (!read(alpha, answer.transparencyCount))
        return nullptr;
    if (answer.transparencyCount)
        FreeImage_SetTransparencyTable(bitmap.get(), alpha, static_cast<int>(answer.transparencyCount));
    FreeImage_SetTransparent(bitmap.get(), answer.transparent ? TRUE : FALSE);
    FreeImage_SetDotsPerMeterX(bitmap.get(), answer.dotsPerMeterX);
    FreeImage_SetDotsPerMeterY(bitmap.get(), answer.dotsPerMeterY);
    if (!read(FreeImage_GetBits(bitmap.get()), answer.pixelLength))
        return nullptr;
    return bitmap;
}

std::mutex g_candidatesMutex;
std::vector<std::filesystem::path> g_testCandidates;

// Starts the first candidate that is a regular file and can be run: a file of that name that
// is no program (not executable, a folder) must not hide one further on.
bool StartDecoder(HelperProcess& process)
{
    for (const std::filesystem::path& path : DecoderCandidates()) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error) && process.Start(path))
            return true;
    }
    return false;
}

} // namespace

std::vector<std::filesystem::path> DecoderCandidates()
{
    {
        const std::lock_guard lock(g_candidatesMutex);
        if (!g_testCandidates.empty())
            return g_testCandidates;
    }
    std::vector<std::filesystem::path> paths;
    if (const std::filesystem::path folder = GetModuleFolder(); !folder.empty())
        paths.push_back(folder / kDecoderName);
#ifdef LV_IMAGE_DECODER
    if (std::filesystem::path built(LV_IMAGE_DECODER); paths.empty() || built != paths.front())
        paths.push_back(std::move(built));
#endif
    return paths;
}

void SetDecoderCandidatesForTest(std::vector<std::filesystem::path> paths)
{
    const std::lock_guard lock(g_candidatesMutex);
    g_testCandidates = std::move(paths);
}

// One decoder process and the requests it has served.
class DecoderProcess {
public:
    // Called once for each time the request is sent; `again` on the second time.
    using Send = std::function<bool(HelperProcess&, HelperProcess::Deadline, bool again)>;

    DecodeResult Decode(DecoderRequest request, const Send& send)
    {
        const std::lock_guard lock(m_mutex);
        bool retry = false;
        DecodeResult result = DecodeOnce(request, send, false, retry);
        // A successful decode can leave the process's heap damaged, so that the next request
        // kills it: a request that a process died under after serving others gets a fresh
        // one. What fails there too is the file's own fault.
        if (retry)
            result = DecodeOnce(request, send, true, retry);
        return result;
    }

    int Id() const { return static_cast<int>(m_process.GetId()); }

private:
    DecodeResult DecodeOnce(DecoderRequest request, const Send& send, bool again, bool& retry)
    {
        retry = false;
        request.sequence = ++m_sequence;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(2 * uint64_t{request.cpuSeconds} + 5);
        // A process that ended while idle is started anew once; a request it took is not
        // sent again here.
        bool sent = false, served = false;
        for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
            if (!m_process.IsRunning()) {
                if (!StartDecoder(m_process)) {
                    DecodeResult none;
                    none.outcome = DecodeOutcome::kNoDecoder;
                    return none;
                }
                m_served = 0;
            }
            served = m_served > 0;
            sent = m_process.Write(&request, sizeof request, deadline);
            if (!sent)
                m_process.Stop();
        }
        ++m_served;
        if (!sent || !send(m_process, deadline, again)) {
            m_process.Stop();
            retry = sent && served && std::chrono::steady_clock::now() < deadline;
            return {};
        }
        DecodeResult result = ReadDecoderAnswer(
            [this, deadline](void* data, size_t size) { return m_process.Read(data, size, deadline); },
            request);
        // The rest of an answer not read leaves the stream unusable; and a reader that failed
        // may have damaged the process's heap on its way (FreeImage's Targa reader frees the
        // bitmap it returns), so the next request gets a fresh process.
        if (result.outcome != DecodeOutcome::kDecoded && result.outcome != DecodeOutcome::kHeader) {
            m_process.Stop();
            retry = result.outcome == DecodeOutcome::kFailed && served &&
                    std::chrono::steady_clock::now() < deadline;
        }
        return result;
    }

    std::mutex m_mutex;
    HelperProcess m_process;
    uint32_t m_sequence = 0;
    uint32_t m_served = 0; // requests sent to the running process
};

namespace {

DecoderProcess& Shared()
{
    static DecoderProcess decoder;
    return decoder;
}

// The process of the innermost session open on this thread.
thread_local DecoderProcess* t_session = nullptr;

DecoderProcess& Serving()
{
    return t_session ? *t_session : Shared();
}

} // namespace

DecodeResult ReadDecoderAnswer(const AnswerReader& read, const DecoderRequest& request)
{
    DecodeResult result;
    DecoderAnswer& answer = result.answer;
    if (!read(&answer, sizeof answer) || answer.magic != kDecoderAnswerMagic ||
        answer.sequence != request.sequence || answer.status >= kDecoderStatusCount ||
        answer.messageLength > kMaxMessageBytes) {
        result.answer = {};
        return result;
    }
    result.messages.resize(answer.messageLength);
    if (!read(result.messages.data(), result.messages.size())) {
        result.answer = {};
        return result;
    }
    bool sound = false;
    DecodeOutcome outcome = DecodeOutcome::kFailed;
    switch (static_cast<DecoderStatus>(answer.status)) {
    case DecoderStatus::kDecoded:
        sound = IsLayout(answer.type, answer.bpp) && FitsRequest(answer, request);
        if (sound) {
            bool noMemory = false;
            result.bitmap = ReadBitmap(read, answer, noMemory);
            sound = result.bitmap != nullptr || noMemory;
            outcome = noMemory ? DecodeOutcome::kNoMemory : DecodeOutcome::kDecoded;
        }
        break;
    case DecoderStatus::kHeader:
        sound = request.op == static_cast<uint32_t>(DecoderOp::kHeader) && IsHeaderSound(answer);
        outcome = DecodeOutcome::kHeader;
        break;
    case DecoderStatus::kTooLarge:
        // A size the limits allow, with the reader's working bytes, is no reason to refuse.
        sound = IsHeaderSound(answer) && !FitsRequest(answer, request);
        outcome = DecodeOutcome::kTooLarge;
        break;
    case DecoderStatus::kDamaged:
        sound = IsEmpty(answer);
        outcome = DecodeOutcome::kDamaged;
        break;
    case DecoderStatus::kNotDecoded:
        sound = IsEmpty(answer);
        outcome = DecodeOutcome::kNotDecoded;
        break;
    case DecoderStatus::kRefused:
        sound = false;
        break;
    }
    if (!sound) {
        result.bitmap.reset();
        result.answer = {};
        return result;
    }
    result.outcome = outcome;
    return result;
}

DecoderSession::DecoderSession() : m_process(std::make_unique<DecoderProcess>()), m_outer(t_session)
{
    t_session = m_process.get();
}

DecoderSession::~DecoderSession()
{
    assert(t_session == m_process.get());
    t_session = m_outer;
}

int ServingDecoderId()
{
    return Serving().Id();
}

DecodeResult DecodeInHelper(std::string_view bytes, DecoderRequest request)
{
    if (bytes.empty() || bytes.size() > kMaxEncodedBytes)
        return {};
    request.length = bytes.size();
    return Serving().Decode(request, [bytes](HelperProcess& process, HelperProcess::Deadline deadline, bool) {
        return process.Write(bytes.data(), bytes.size(), deadline);
    });
}

DecodeResult DecodeInHelper(FileByteSource& source, uint64_t length, DecoderRequest request)
{
    if (length == 0 || length > kMaxEncodedBytes)
        return {};
    request.length = length;
    return Serving().Decode(
        request, [&source, length](HelperProcess& process, HelperProcess::Deadline deadline, bool again) {
            if (again && !source.Rewind())
                return false;
            std::vector<char> piece(size_t{1} << 20);
            for (uint64_t left = length; left > 0;) {
                const size_t got =
                    source.Read(piece.data(), static_cast<size_t>(std::min<uint64_t>(left, piece.size())));
                if (got == 0 || !process.Write(piece.data(), got, deadline))
                    return false;
                left -= got;
            }
            return true;
        });
}

} // namespace formats::detail
