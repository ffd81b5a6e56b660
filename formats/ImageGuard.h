// Images from outside (files, the network) decoded where a faulty reader cannot hurt the
// program. Some of FreeImage's readers write past their buffers or allocate whatever a
// header or a thumbnail announces, so every image is decoded by FreeImage in a process of its
// own (lomvarendo-imagedecoder: no files, no network, limited memory and time); the program
// checks the answer and builds the bitmap from its pixels. A size cap counts bytes: those of
// the decoded bitmap and of the copies its caller makes. The size comes first from
// FreeImage's header-only load where the format has one (in the decoder process), or from our
// own reading of the ICO directory and the GIF blocks; an image over the cap is refused before
// it is decoded, and one whose header hides its size is stopped by the decoder's limit. A
// format whose size cannot be learnt without decoding is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FIBITMAP;

namespace formats::detail {
class DecoderSession;
}

class ImageGuard {
public:
    enum class Verdict {
        kLoaded,
        kUnreadable,      // no such file, or it cannot be read
        kUnknownFormat,   // not an image FreeImage reads
        kUnguardedFormat, // a reader without a header-only load
        kDamaged,         // the header contradicts itself or the file's size
        kTooLarge,        // announces more pixels or a longer side than allowed
        kNotDecoded,      // passed the checks, but FreeImage did not decode it
        kDecoderFailed,   // the decoder process crashed, reached a limit or was late
        kNoMemory,        // decoded, but this process has no memory for the bitmap
        kDecoderMissing,  // the decoder program could not be started (DecoderMissingText)
    };

    // While it lives, the images this thread loads are decoded by a decoder process of its
    // own, stopped when it ends: an import the user starts opens one, so that damage one
    // image leaves in a decoder cannot reach another import. Without one, a thread shares the
    // program's decoder (web-map tiles). End it on the thread that opened it.
    class Session {
    public:
        Session();
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        std::unique_ptr<formats::detail::DecoderSession> m_session;
    };

    // What the user is told of kDecoderMissing: the decoder's name and where it was looked
    // for, on one line.
    static std::wstring DecoderMissingText();
    // For tests: the decoder is looked for at `places` instead (empty: where the program looks
    // for it), by the decoders started afterwards.
    static void SetDecoderPlacesForTest(std::vector<std::filesystem::path> places);

    struct Limits {
        uint64_t maxBytes; // the decoded bitmap, the caller's copies and the reader's own (JPEG coefficients)
        uint32_t maxSide;
        uint32_t copyBytesPerPixel; // what the caller's copies take a pixel
    };
    // A map image and its 24-bit copy take at most 1.5 GiB: 2^28 pixels of 24 bits, fewer of
    // a deeper type (a 16-bit-per-channel RGB image up to 2^27.4 pixels).
    static constexpr Limits kMapImage{uint64_t{3} << 29, uint32_t{1} << 28, 3};

    struct Header {
        uint32_t width = 0;
        uint32_t height = 0;
        int type = 0;     // FREE_IMAGE_TYPE; 0 when only the size is known
        uint32_t bpp = 0; // bits a pixel, of that type
    };

    // Whether images of this FreeImage format (FREE_IMAGE_FORMAT) can be read guarded.
    static bool IsGuarded(int format);

    // The size the image in `bytes` of the given format announces, without decoding it;
    // for ICO and GIF the largest of its images. kLoaded when known, else why not.
    static Verdict ProbeMemory(std::string_view bytes, int format, Header& header);

    // A bitmap without pixels that has the size, type and depth the image announces (for
    // metadata the caller reads itself); null with the reason in `verdict`. Only for formats
    // with a header-only load.
    static FIBITMAP* LoadHeaderMemory(std::string_view bytes, int format, Verdict& verdict);

    // The image file (format from its contents, else from its extension), decoded when
    // its announced size is within `limits`; null with the reason in `verdict`. The
    // caller owns the result (FreeImage_Unload).
    static FIBITMAP* LoadFile(const std::filesystem::path& path, Limits limits, Verdict& verdict);

    // The same for encoded bytes of a known format.
    static FIBITMAP* LoadMemory(std::string_view bytes, int format, Limits limits, Verdict& verdict);

    // Whether a size is within the limits.
    static bool Fits(const Header& header, Limits limits);
};
