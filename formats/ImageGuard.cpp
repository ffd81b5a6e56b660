#include "formats/ImageGuard.h"

#include <algorithm>
#include <memory>

#include <FreeImage.h>

#include "formats/FreeImageHandles.h"
#include "formats/detail/ImageDecoderClient.h"
#include "model/binary/ByteCursor.h"
#include "platform/FileByteSource.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"

// FreeImage makes header-only bitmaps with it, but its header does not declare it.
extern "C" FIBITMAP* FreeImage_AllocateHeaderT(BOOL header_only, FREE_IMAGE_TYPE type, int width, int height,
                                               int bpp, unsigned red_mask, unsigned green_mask,
                                               unsigned blue_mask);

namespace {

using Verdict = ImageGuard::Verdict;
using Header = ImageGuard::Header;

using model::binary::ByteCursor;
using model::binary::ByteOrder;

// A bounded view of the bytes: a field outside them reads as 0.
ByteCursor CursorOf(std::string_view b, ByteOrder order = ByteOrder::Little)
{
    return ByteCursor(reinterpret_cast<const uint8_t*>(b.data()), b.size(), order);
}

void Grow(Header& header, uint32_t width, uint32_t height)
{
    // The largest image by pixels stands for the file.
    if (uint64_t{width} * height >= uint64_t{header.width} * header.height) {
        header.width = width;
        header.height = height;
    }
}

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The icon directory and each icon's own header. FreeImage's ICO reader takes the bit count
// of the BITMAPINFOHEADER as it stands (an unknown one makes it write past the pixels it
// allocated) and half its height as the height; an icon stored as PNG goes to the PNG
// reader. Every icon must lie inside the file with all the pixel rows it announces.
Verdict ProbeIco(std::string_view b, Header& header)
{
    const ByteCursor file = CursorOf(b);
    if (b.size() < 6 || file.U16Or0(0) != 0 || (file.U16Or0(2) != 1 && file.U16Or0(2) != 2))
        return Verdict::kDamaged;
    const uint32_t count = file.U16Or0(4);
    if (count == 0 || 6 + uint64_t{count} * 16 > b.size())
        return Verdict::kDamaged;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 6 + size_t{i} * 16;
        const uint64_t length = file.U32Or0(entry + 8), offset = file.U32Or0(entry + 12);
        if (offset + length > b.size() || length < 40)
            return Verdict::kDamaged;
        const std::string_view icon = b.substr(offset, length);
        const ByteCursor fields = CursorOf(icon);
        if (icon.substr(0, 8) == kPngSignature) {
            // IHDR, the first chunk, holds the size.
            if (icon.size() < 33 || icon.substr(12, 4) != "IHDR")
                return Verdict::kDamaged;
            const ByteCursor png = CursorOf(icon, ByteOrder::Big);
            const uint32_t width = png.U32Or0(16), height = png.U32Or0(20);
            if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
                return Verdict::kDamaged;
            Grow(header, width, height);
            continue;
        }
        const uint32_t headerSize = fields.U32Or0(0);
        const int32_t width = static_cast<int32_t>(fields.U32Or0(4));
        const int32_t doubleHeight = static_cast<int32_t>(fields.U32Or0(8));
        const uint32_t bits = fields.U16Or0(14);
        if (headerSize < 40 || width <= 0 || doubleHeight < 2)
            return Verdict::kDamaged;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return Verdict::kDamaged;
        const uint64_t height = static_cast<uint32_t>(doubleHeight) / 2;
        const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
        const uint64_t colours = bits <= 8 ? uint64_t{1} << bits : 0;
        // The colour rows alone; the AND mask after them is often cut short in real files.
        if (uint64_t{headerSize} + colours * 4 + rowBytes * height > length)
            return Verdict::kDamaged;
        Grow(header, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    }
    return Verdict::kLoaded;
}

// Skips a chain of GIF data sub-blocks at `at`; false when it runs past the end.
bool SkipSubBlocks(std::string_view b, size_t& at)
{
    while (at < b.size()) {
        const size_t length = static_cast<uint8_t>(b[at++]);
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

// The logical screen and every image descriptor: FreeImage's GIF reader allocates the
// screen or a frame at the size it announces.
Verdict ProbeGif(std::string_view b, Header& header)
{
    if (b.size() < 13 || (b.substr(0, 6) != "GIF87a" && b.substr(0, 6) != "GIF89a"))
        return Verdict::kDamaged;
    const ByteCursor file = CursorOf(b);
    Grow(header, file.U16Or0(6), file.U16Or0(8));
    size_t at = 13;
    const uint8_t screenFlags = static_cast<uint8_t>(b[10]);
    if (screenFlags & 0x80)
        at += size_t{3} << ((screenFlags & 7) + 1);
    int frames = 0;
    while (at < b.size()) {
        const uint8_t block = static_cast<uint8_t>(b[at++]);
        if (block == 0x3B)
            break;
        if (block == 0x21) {
            if (++at > b.size() || !SkipSubBlocks(b, at))
                break;
        } else if (block == 0x2C) {
            if (at + 9 > b.size())
                return Verdict::kDamaged;
            const uint32_t width = file.U16Or0(at + 4), height = file.U16Or0(at + 6);
            const uint8_t flags = static_cast<uint8_t>(b[at + 8]);
            if (width == 0 || height == 0)
                return Verdict::kDamaged;
            Grow(header, width, height);
            ++frames;
            at += 9;
            if (flags & 0x80)
                at += size_t{3} << ((flags & 7) + 1);
            // The LZW code size, then the image data.
            if (++at > b.size() || !SkipSubBlocks(b, at))
                break;
        } else {
            return Verdict::kDamaged;
        }
    }
    return frames > 0 && header.width > 0 && header.height > 0 ? Verdict::kLoaded : Verdict::kDamaged;
}

bool HasOwnProbe(int format)
{
    return format == FIF_ICO || format == FIF_GIF;
}

// The depth an own-probed format decodes to at most: icons to 32 bits, GIF to 8.
uint32_t OwnProbeDepth(int format)
{
    return format == FIF_ICO ? 32 : 8;
}

using formats::detail::DecodeOutcome;
using formats::detail::DecodeResult;
using formats::detail::DecoderOp;
using formats::detail::DecoderRequest;

DecoderRequest RequestFor(DecoderOp op, int format, ImageGuard::Limits limits)
{
    DecoderRequest request;
    request.op = static_cast<uint32_t>(op);
    request.format = format;
    request.flags = op == DecoderOp::kHeader ? FIF_LOAD_NOPIXELS : 0;
    request.maxBytes = std::min(limits.maxBytes, formats::detail::kMaxDecodedBytes);
    request.maxSide = limits.maxSide;
    request.copyBytesPerPixel = limits.copyBytesPerPixel;
    request.cpuSeconds = formats::detail::DecoderCpuSeconds(request.maxBytes);
    return request;
}

// A header-only request allows whatever size the header names, and decodes nothing: the
// decoder's memory is its working room alone (a thumbnail the reader decodes on its own
// must fit there).
constexpr ImageGuard::Limits kAnySize{0, UINT32_MAX, 0};

Verdict VerdictOf(DecodeOutcome outcome)
{
    switch (outcome) {
    case DecodeOutcome::kDecoded:
    case DecodeOutcome::kHeader:
        return Verdict::kLoaded;
    case DecodeOutcome::kDamaged:
        return Verdict::kDamaged;
    case DecodeOutcome::kTooLarge:
        return Verdict::kTooLarge;
    case DecodeOutcome::kNotDecoded:
        return Verdict::kNotDecoded;
    case DecodeOutcome::kNoMemory:
        return Verdict::kNoMemory;
    case DecodeOutcome::kNoDecoder:
        return Verdict::kDecoderMissing;
    case DecodeOutcome::kFailed:
        break;
    }
    return Verdict::kDecoderFailed;
}

Header HeaderOf(const formats::detail::DecoderAnswer& answer)
{
    return {answer.width, answer.height, static_cast<int>(answer.type), answer.bpp};
}

// The decoded bitmap, or null with the reason.
FIBITMAP* Take(DecodeResult result, Verdict& verdict)
{
    verdict = VerdictOf(result.outcome);
    if (result.outcome != DecodeOutcome::kDecoded)
        return nullptr;
    return result.bitmap.release();
}

// The size of an icon or GIF from our own reading, held to the limits before the decoder
// sees it (its readers trust those fields).
Verdict CheckOwnProbe(std::string_view bytes, int format, ImageGuard::Limits limits)
{
    Header header;
    const Verdict verdict = format == FIF_ICO ? ProbeIco(bytes, header) : ProbeGif(bytes, header);
    if (verdict != Verdict::kLoaded)
        return verdict;
    header.bpp = OwnProbeDepth(format);
    return ImageGuard::Fits(header, limits) ? Verdict::kLoaded : Verdict::kTooLarge;
}

} // namespace

ImageGuard::Session::Session() : m_session(std::make_unique<formats::detail::DecoderSession>()) {}

ImageGuard::Session::~Session() = default;

std::wstring ImageGuard::DecoderMissingText()
{
    std::wstring places;
    for (const std::filesystem::path& path : formats::detail::DecoderCandidates())
        places += (places.empty() ? L"" : L", ") + WidePath(path);
    std::wstring text =
        L"The image decoder " + WidePath(formats::detail::kDecoderName) + L" could not be started";
    return text + (places.empty() ? L"." : L"; looked for: " + places + L".");
}

void ImageGuard::SetDecoderPlacesForTest(std::vector<std::filesystem::path> places)
{
    formats::detail::SetDecoderCandidatesForTest(std::move(places));
}

bool ImageGuard::IsGuarded(int format)
{
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(format);
    if (format < 0 || format >= FreeImage_GetFIFCount() || !FreeImage_FIFSupportsReading(fif))
        return false;
    return HasOwnProbe(format) || FreeImage_FIFSupportsNoPixels(fif);
}

bool ImageGuard::Fits(const Header& header, Limits limits)
{
    // A size without a depth counts as 32 bits a pixel.
    const uint32_t bpp = header.bpp ? header.bpp : 32;
    return header.width <= limits.maxSide && header.height <= limits.maxSide &&
           formats::detail::DecodedBytes(header.width, header.height, bpp, limits.copyBytesPerPixel) <=
               limits.maxBytes;
}

ImageGuard::Verdict ImageGuard::ProbeMemory(std::string_view bytes, int format, Header& header)
{
    header = {};
    if (!IsGuarded(format))
        return Verdict::kUnguardedFormat;
    if (format == FIF_ICO)
        return ProbeIco(bytes, header);
    if (format == FIF_GIF)
        return ProbeGif(bytes, header);
    if (bytes.empty())
        return Verdict::kDamaged;
    const DecodeResult result =
        formats::detail::DecodeInHelper(bytes, RequestFor(DecoderOp::kHeader, format, kAnySize));
    if (result.outcome == DecodeOutcome::kHeader)
        header = HeaderOf(result.answer);
    return VerdictOf(result.outcome);
}

FIBITMAP* ImageGuard::LoadHeaderMemory(std::string_view bytes, int format, Verdict& verdict)
{
    Header header;
    verdict = IsGuarded(format) && !HasOwnProbe(format) ? ProbeMemory(bytes, format, header)
                                                        : Verdict::kUnguardedFormat;
    if (verdict != Verdict::kLoaded)
        return nullptr;
    FIBITMAP* bitmap = FreeImage_AllocateHeaderT(
        TRUE, static_cast<FREE_IMAGE_TYPE>(header.type), static_cast<int>(header.width),
        static_cast<int>(header.height), static_cast<int>(header.bpp), 0, 0, 0);
    if (!bitmap)
        verdict = Verdict::kNotDecoded;
    return bitmap;
}

FIBITMAP* ImageGuard::LoadMemory(std::string_view bytes, int format, Limits limits, Verdict& verdict)
{
    if (!IsGuarded(format)) {
        verdict = Verdict::kUnguardedFormat;
        return nullptr;
    }
    if (bytes.empty()) {
        verdict = Verdict::kDamaged;
        return nullptr;
    }
    if (HasOwnProbe(format) && (verdict = CheckOwnProbe(bytes, format, limits)) != Verdict::kLoaded)
        return nullptr;
    return Take(formats::detail::DecodeInHelper(bytes, RequestFor(DecoderOp::kDecode, format, limits)),
                verdict);
}

FIBITMAP* ImageGuard::LoadFile(const std::filesystem::path& path, Limits limits, Verdict& verdict)
{
    std::error_code error;
    const uint64_t length =
        std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0;
    if (error || length == 0) {
        verdict = Verdict::kUnreadable;
        return nullptr;
    }
    // The format from the first bytes (FreeImage's signature checks, which read a few bytes
    // and decode nothing), else from the name. FreeImage's wide-path functions do nothing on
    // Linux: it gets the native name.
    const std::string name = path.string();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.c_str(), 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(name.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
        verdict = Verdict::kUnknownFormat;
        return nullptr;
    }
    if (!IsGuarded(format)) {
        verdict = Verdict::kUnguardedFormat;
        return nullptr;
    }
    if (length > formats::detail::kMaxEncodedBytes) {
        verdict = Verdict::kTooLarge;
        return nullptr;
    }
    if (HasOwnProbe(format)) {
        // Probed and decoded from the same bytes; icons and GIFs are small.
        FileBytes bytes;
        if (!bytes.Read(path)) {
            verdict = Verdict::kUnreadable;
            return nullptr;
        }
        return LoadMemory(bytes.GetBytes(), format, limits, verdict);
    }
    // Larger files go to the decoder in pieces, never whole in this process.
    FileByteSource source;
    if (!source.Open(path)) {
        verdict = Verdict::kUnreadable;
        return nullptr;
    }
    return Take(
        formats::detail::DecodeInHelper(source, length, RequestFor(DecoderOp::kDecode, format, limits)),
        verdict);
}
