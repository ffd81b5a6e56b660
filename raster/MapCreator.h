// The base of map writers: an error code with its text, the image source a map is written
// from, and the progress callback that can stop the writing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class MapCreator {
public:
    enum : int {
        kNoError = 0,
        kInvalidParameter = 1,
        kInvalidImageSize = 2,
        kInvalidGeoRef = 3,
        kUnsupportedDepth = 4,
        kInvalidPalette = 5,
        kHeaderWriteError = 6,
        kMapWriteError = 7,
        kStopped = 8,
    };

    // (done, total, user value); false stops the writing.
    using Progress = bool (*)(unsigned done, unsigned total, void* user);

    // Where the pixels come from. Lines count from the bottom of the image (line 0 is the
    // bottom row); 4-bit lines hold the left pixel of a pair in the high nibble, 24-bit
    // lines blue, green, red per pixel.
    class Image {
    public:
        using PaletteEntry = std::array<std::uint8_t, 4>; // blue, green, red, 0

        virtual ~Image() = default;
        virtual int GetHeight() const = 0;
        virtual int GetWidth() const = 0;
        // The map title as 8-bit text, NUL-terminated and cut to the buffer.
        virtual void GetTitle(char* buffer, std::size_t size) const = 0;
        // 4, 8 and 24 are written.
        virtual int GetBitsPerPixel() const = 0;
        // Palette entries used.
        virtual int GetColors() const = 0;
        // Copies up to `count` entries.
        virtual void GetPalette(PaletteEntry* entries, int count) const = 0;
        // The pixels of one line, or null when the line is missing.
        virtual const std::uint8_t* GetScanLine(int line) = 0;
        // Scale denominator for the header.
        virtual std::uint32_t GetScale() const = 0;
        // True when the source hands out rectangles (GetPart) rather than lines of the
        // whole image, so that it never has to hold the whole image.
        virtual bool HasParts() const = 0;
        // The rectangle [left, right) x [top, bottom), top counted from the top of the image,
        // as an image of its own; null when it cannot be made.
        virtual std::unique_ptr<Image> GetPart(int left, int top, int right, int bottom) = 0;
    };

    MapCreator() = default;
    virtual ~MapCreator() = default;
    MapCreator(const MapCreator&) = delete;
    MapCreator& operator=(const MapCreator&) = delete;

    int GetError() const { return m_error; }
    const wchar_t* GetErrorText() const { return ErrorText(m_error); }
    // The text of a code; codes without one read as an internal error.
    static const wchar_t* ErrorText(int code);

protected:
    int m_error = kNoError;
};
