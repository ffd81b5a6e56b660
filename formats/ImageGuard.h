// Image files from outside read through FreeImage only after their announced size is known
// and allowed. Some of FreeImage's readers write past their buffers or allocate whatever a
// header announces, so a damaged file could crash the program or exhaust its memory. The
// size comes from FreeImage's header-only load where the format has one, and from our own
// reading of the ICO directory and the GIF blocks (whose readers trust those fields); a
// format whose size cannot be learnt without decoding is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

struct FIBITMAP;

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
    };

    struct Limits {
        uint64_t maxPixels;
        uint32_t maxSide;
    };
    // A map image may hold up to 2^28 pixels (1 GiB at 32 bits), in any shape.
    static constexpr Limits kMapImage{uint64_t{1} << 28, uint32_t{1} << 28};

    struct Header {
        uint32_t width = 0;
        uint32_t height = 0;
    };

    // Whether images of this FreeImage format (FREE_IMAGE_FORMAT) can be read guarded.
    static bool IsGuarded(int format);

    // The size the image in `bytes` of the given format announces, without decoding it;
    // for ICO and GIF the largest of its images. kLoaded when known, else why not.
    static Verdict ProbeMemory(std::string_view bytes, int format, Header& header);

    // The image file (format from its contents, else from its extension), decoded when
    // its announced size is within `limits`; null with the reason in `verdict`. The
    // caller owns the result (FreeImage_Unload).
    static FIBITMAP* LoadFile(const std::filesystem::path& path, Limits limits, Verdict& verdict);

    // The same for encoded bytes of a known format.
    static FIBITMAP* LoadMemory(std::string_view bytes, int format, Limits limits, Verdict& verdict);

    // Whether a size is within the limits.
    static bool Fits(const Header& header, Limits limits);
};
