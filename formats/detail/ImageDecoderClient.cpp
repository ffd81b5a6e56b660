#include "formats/detail/ImageDecoderClient.h"

#include <climits>
#include <mutex>
#include <vector>

#include <FreeImage.h>

#include "platform/ByteSource.h"
#include "platform/HelperProcess.h"
#include "platform/KnownFolders.h"

namespace formats::detail {

namespace {

constexpr char kDecoderName[] = "lomvarendo-imagedecoder";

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

std::filesystem::path DecoderPath()
{
    const std::filesystem::path folder = GetModuleFolder();
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_regular_file(folder / kDecoderName, error))
        return folder / kDecoderName;
#ifdef LV_IMAGE_DECODER
    return LV_IMAGE_DECODER;
#else
    return {};
#endif
}

// The one decoder process of the program.
class SharedDecoder {
public:
    using Send = std::function<bool(HelperProcess&, HelperProcess::Deadline)>;

    DecodeResult Decode(DecoderRequest request, const Send& send)
    {
        const std::lock_guard lock(m_mutex);
        request.sequence = ++m_sequence;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(2 * uint64_t{request.cpuSeconds} + 5);
        // A process that ended while idle is started anew once; a request it took is not
        // sent again.
        bool sent = false;
        for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
            if (!m_process.IsRunning() && !m_process.Start(DecoderPath()))
                return {};
            sent = m_process.Write(&request, sizeof request, deadline);
            if (!sent)
                m_process.Stop();
        }
        if (!sent || !send(m_process, deadline)) {
            m_process.Stop();
            return {};
        }
        DecodeResult result = ReadDecoderAnswer(
            [this, deadline](void* data, size_t size) { return m_process.Read(data, size, deadline); },
            request);
        // The rest of an answer not read leaves the stream unusable; and a reader that failed
        // may have damaged the process's heap on its way (FreeImage's Targa reader frees the
        // bitmap it returns), so the next request gets a fresh process.
        if (result.outcome != DecodeOutcome::kDecoded && result.outcome != DecodeOutcome::kHeader)
            m_process.Stop();
        return result;
    }

private:
    std::mutex m_mutex;
    HelperProcess m_process;
    uint32_t m_sequence = 0;
};

SharedDecoder& Shared()
{
    static SharedDecoder decoder;
    return decoder;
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

DecodeResult DecodeInHelper(std::string_view bytes, DecoderRequest request)
{
    if (bytes.empty() || bytes.size() > kMaxEncodedBytes)
        return {};
    request.length = bytes.size();
    return Shared().Decode(request, [bytes](HelperProcess& process, HelperProcess::Deadline deadline) {
        return process.Write(bytes.data(), bytes.size(), deadline);
    });
}

DecodeResult DecodeInHelper(IByteSource& source, uint64_t length, DecoderRequest request)
{
    if (length == 0 || length > kMaxEncodedBytes)
        return {};
    request.length = length;
    return Shared().Decode(
        request, [&source, length](HelperProcess& process, HelperProcess::Deadline deadline) {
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
