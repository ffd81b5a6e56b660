// The TYP image importer apart from its window: a small image from a file or the clipboard
// becomes the bitmap text of TYP style sources, once as mkgmap's XPM block and once as a
// MapTk block, one symbol character per colour with the most used colour first. Every
// action empties the output text, then appends its messages and results to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/ImageGuard.h"
#include "platform/gui/WindowTypes.h"

struct FIBITMAP;
class IClipboard;
struct ClipboardImage;

class GarminTypImageImporter {
public:
    static constexpr int kMaxSide = 32;
    static constexpr int kMaxColors = 62;
    // Larger files are not decoded at all: an icon is at most kMaxSide square, and the
    // size line reports what is a little larger.
    static constexpr uint32_t kMaxLoadSide = 1024;
    // The decoded file and the importer's copies of it (a 32-bit standard bitmap and the
    // palette image, 8 bytes a pixel in all): a kMaxLoadSide square of any type fits.
    static constexpr uint32_t kLoadCopyBytesPerPixel = 8;
    static constexpr uint64_t kMaxLoadBytes =
        uint64_t{kMaxLoadSide} * kMaxLoadSide * (16 + kLoadCopyBytesPerPixel);
    // Symbol of palette index i.
    static constexpr std::wstring_view kSymbols =
        L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static_assert(kSymbols.size() == kMaxColors);

    struct Unload {
        void operator()(FIBITMAP* image) const;
    };
    using Image = std::unique_ptr<FIBITMAP, Unload>;

    const std::wstring& GetText() const { return m_text; }

    // "From File...": asks for a file through the window layer's file dialog (owned by
    // `owner`) and imports it.
    void OnFromFile(HWND owner);
    // The file at `path`, as if chosen in the file dialog; true when it was converted.
    bool ImportFile(const std::wstring& path);
    // "Paste": the image on the clipboard (none: there is no clipboard).
    void OnPaste(IClipboard* clipboard, HWND owner);
    // "Help": what the dialog is for, with its caption.
    void OnHelp(std::wstring_view caption);

    // A file FreeImage can read guarded (ImageGuard) of at most kMaxLoadSide square, as a
    // standard bitmap (1 to 32 bits per pixel); null when it cannot be read. `why` gets the
    // guard's verdict.
    static Image LoadImage(const std::wstring& path, ImageGuard::Verdict* why = nullptr);
    // A 32-bit copy of a clipboard image; null when it cannot be made.
    static Image ImageFromClipboard(const ClipboardImage& picture);

    // The number of distinct colours: palette indices in use up to 8 bits per pixel, else
    // 32-bit pixel values (the fourth byte too). 0 for an image larger than 32 x 32.
    static int CountColors(FIBITMAP* image);
    // Turns the image into a palette image whose palette is sorted by use (ties: lower
    // index first), so that the most used colour is index 0. The number of colours in
    // use, 0 on failure (too large, no or more than 256 colours, an index outside the
    // palette).
    static int BuildSortedPalette(Image& image);
    // Appends the size line and either an error line or the two text blocks; reduces an
    // image of more than 62 colours to 62 first. True on success.
    bool ConvertImage(Image& image);

private:
    std::wstring m_text;
};
