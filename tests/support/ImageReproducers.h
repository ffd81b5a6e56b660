// Small image files that crashed FreeImage's readers or made them allocate gigabytes, made
// here byte by byte (the valid parts encoded by FreeImage itself), and a gauge of the test
// process's peak memory. For the tests of every importer and for the fuzz targets' seeds.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <FreeImage.h>

namespace lvtest {

namespace images {

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

// The image as FreeImage decodes it in this process, as every importer did before the decoder
// process: the reference its answers are held to. Tests only.
inline Bitmap DecodeHere(std::string_view bytes, FREE_IMAGE_FORMAT format)
{
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(
        FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                             static_cast<DWORD>(bytes.size())),
        &FreeImage_CloseMemory);
    return Bitmap(FreeImage_LoadFromMemory(format, memory.get(), 0));
}

inline std::string Encode(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags = 0)
{
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(FreeImage_OpenMemory(),
                                                                       &FreeImage_CloseMemory);
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!bitmap || !FreeImage_SaveToMemory(format, bitmap, memory.get(), flags) ||
        !FreeImage_AcquireMemory(memory.get(), &data, &size))
        return {};
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A `width` x `height` image of `bits` per pixel with a gradient in it, encoded.
inline std::string Gradient(int width, int height, int bits, FREE_IMAGE_FORMAT format, int flags = 0)
{
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> bitmap(FreeImage_Allocate(width, height, bits),
                                                                  &FreeImage_Unload);
    if (!bitmap)
        return {};
    const unsigned pitch = FreeImage_GetLine(bitmap.get());
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (unsigned i = 0; i < pitch; ++i)
            line[i] = static_cast<BYTE>(i * 7 + y * 3);
    }
    if (RGBQUAD* palette = FreeImage_GetPalette(bitmap.get())) {
        for (unsigned i = 0; i < FreeImage_GetColorsUsed(bitmap.get()); ++i)
            palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
    }
    return Encode(bitmap.get(), format, flags);
}

inline void Put16(std::string& to, size_t at, uint32_t value, bool big)
{
    to[at + (big ? 1 : 0)] = static_cast<char>(value & 0xFF);
    to[at + (big ? 0 : 1)] = static_cast<char>(value >> 8 & 0xFF);
}

inline void Put32(std::string& to, size_t at, uint32_t value, bool big)
{
    for (int i = 0; i < 4; ++i)
        to[at + static_cast<size_t>(big ? 3 - i : i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

inline std::string Le16(uint32_t value)
{
    std::string s(2, '\0');
    Put16(s, 0, value, false);
    return s;
}

inline std::string Le32(uint32_t value)
{
    std::string s(4, '\0');
    Put32(s, 0, value, false);
    return s;
}

inline std::string Be16(uint32_t value)
{
    std::string s(2, '\0');
    Put16(s, 0, value, true);
    return s;
}

inline std::string Be32(uint32_t value)
{
    std::string s(4, '\0');
    Put32(s, 0, value, true);
    return s;
}

// A baseline JPEG whose frame header (SOF0) announces `width` x `height`; the scan is that of
// an 8 x 8 image.
inline std::string JpegAnnouncing(uint16_t width, uint16_t height)
{
    std::string jpeg = Gradient(8, 8, 24, FIF_JPEG);
    const size_t sof = jpeg.find("\xFF\xC0", 2);
    if (sof == std::string::npos)
        return {};
    Put16(jpeg, sof + 5, height, true);
    Put16(jpeg, sof + 7, width, true);
    return jpeg;
}

inline uint32_t Crc32(std::string_view bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

} // namespace images

// An RLE Targa of 18 bytes: type 10, 12 x 8 x 24, an image-id length of 45 and no data.
// FreeImage's reader freed the bitmap it returned.
inline std::string RleTargaWithoutData()
{
    std::string tga(18, '\0');
    tga[0] = 45; // id length, past the end
    tga[2] = 10; // run-length true colour
    images::Put16(tga, 12, 12, false);
    images::Put16(tga, 14, 8, false);
    tga[16] = 24;
    return tga;
}

// A run-length Photoshop file of 112 bytes, 12 x 8 "RGB" of 1 bit a channel, whose rows of
// one byte each start a literal run of 128: FreeImage's reader read far past its row buffer
// and crashed.
inline std::string DamagedRlePsd()
{
    using namespace images;
    std::string psd =
        "8BPS" + Be16(1) + std::string(6, '\0') + Be16(3) + Be32(8) + Be32(12) + Be16(1) + Be16(3);
    psd += Be32(0) + Be32(0) + Be32(0); // colour mode data, resources, layers
    psd += Be16(1);                     // RLE
    for (int row = 0; row < 3 * 8; ++row)
        psd += Be16(1);
    return psd + std::string(3 * 8, '\x7F');
}

// A sound run-length Photoshop file of `width` (at most 128) x `height` RGB, each row one
// literal packet of a gradient.
inline std::string RlePsd(int width, int height)
{
    using namespace images;
    std::string psd = "8BPS" + Be16(1) + std::string(6, '\0') + Be16(3) +
                      Be32(static_cast<uint32_t>(height)) + Be32(static_cast<uint32_t>(width)) + Be16(8) +
                      Be16(3);
    psd += Be32(0) + Be32(0) + Be32(0) + Be16(1);
    for (int row = 0; row < 3 * height; ++row)
        psd += Be16(static_cast<uint32_t>(width + 1));
    for (int channel = 0; channel < 3; ++channel) {
        for (int y = 0; y < height; ++y) {
            psd += static_cast<char>(width - 1);
            for (int x = 0; x < width; ++x)
                psd += static_cast<char>(x * 9 + y * 5 + channel * 60);
        }
    }
    return psd;
}

// A TIFF of 1 x 1 grey whose SubIFD (a preview) announces `side` square: FreeImage's reader
// decodes the preview even for a header-only load.
inline std::string TiffWithSubIfd(uint32_t side)
{
    using namespace images;
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    auto ifd = [](const std::vector<Entry>& entries, uint32_t next) {
        std::string out = Le16(static_cast<uint32_t>(entries.size()));
        for (const Entry& e : entries)
            out += Le16(e.tag) + Le16(e.type) + Le32(e.count) +
                   (e.type == 3 && e.count == 1 ? Le16(e.value) + Le16(0) : Le32(e.value));
        return out + Le32(next);
    };
    constexpr uint16_t kShort = 3, kLong = 4, kIfd = 13;
    // Header (8), main IFD at 8 with 10 entries (2 + 120 + 4 = 126), sub-IFD at 134, pixels after.
    const uint32_t mainAt = 8, subAt = mainAt + 2 + 10 * 12 + 4, pixelsAt = subAt + 2 + 10 * 12 + 4;
    std::string tiff = "II*" + std::string(1, '\0') + Le32(mainAt);
    tiff += ifd({{256, kShort, 1, 1},
                 {257, kShort, 1, 1},
                 {258, kShort, 1, 8},
                 {259, kShort, 1, 1},
                 {262, kShort, 1, 1},
                 {273, kLong, 1, pixelsAt},
                 {277, kShort, 1, 1},
                 {278, kShort, 1, 1},
                 {279, kLong, 1, 1},
                 {330, kIfd, 1, subAt}},
                0);
    tiff += ifd({{254, kLong, 1, 1},
                 {256, kLong, 1, side},
                 {257, kLong, 1, side},
                 {258, kShort, 1, 8},
                 {259, kShort, 1, 1},
                 {262, kShort, 1, 1},
                 {273, kLong, 1, pixelsAt},
                 {277, kShort, 1, 1},
                 {278, kLong, 1, side},
                 {279, kLong, 1, 1}},
                0);
    return tiff + std::string(1, '\x80');
}

// A 256 x 256 JPEG tile with an Exif thumbnail whose frame announces `side` square: FreeImage
// decodes the thumbnail, whatever its size, even for a header-only load.
inline std::string JpegWithExifThumbnail(uint16_t side)
{
    using namespace images;
    const std::string tile = Gradient(256, 256, 24, FIF_JPEG);
    const std::string thumbnail = JpegAnnouncing(side, side);
    // TIFF header, IFD0 (one entry: orientation) and IFD1 naming the thumbnail.
    const uint32_t ifd0 = 8, ifd1 = ifd0 + 2 + 12 + 4, data = ifd1 + 2 + 2 * 12 + 4;
    std::string tiff = "II*" + std::string(1, '\0') + Le32(ifd0);
    tiff += Le16(1) + Le16(0x112) + Le16(3) + Le32(1) + Le16(1) + Le16(0) + Le32(ifd1);
    tiff += Le16(2) + Le16(0x201) + Le16(4) + Le32(1) + Le32(data) + Le16(0x202) + Le16(4) + Le32(1) +
            Le32(static_cast<uint32_t>(thumbnail.size())) + Le32(0);
    tiff += thumbnail;
    const std::string app1 =
        "\xFF\xE1" + Be16(static_cast<uint32_t>(2 + 6 + tiff.size())) + std::string("Exif\0\0", 6) + tiff;
    return tile.substr(0, 2) + app1 + tile.substr(2);
}

// A 1 x 1 Photoshop file with a JPEG thumbnail resource (1036) announcing `side` square.
inline std::string PsdWithThumbnail(uint16_t side)
{
    using namespace images;
    const std::string jpeg = JpegAnnouncing(side, side);
    std::string thumb = Be32(1) + Be32(side) + Be32(side) + Be32((side * 24u + 31) / 32 * 4) + Be32(0) +
                        Be32(static_cast<uint32_t>(jpeg.size())) + Be16(24) + Be16(1) + jpeg;
    if (thumb.size() % 2)
        thumb += '\0';
    const std::string resource =
        "8BIM" + Be16(1036) + Be16(0) + Be32(static_cast<uint32_t>(thumb.size())) + thumb;
    std::string psd =
        "8BPS" + Be16(1) + std::string(6, '\0') + Be16(3) + Be32(1) + Be32(1) + Be16(8) + Be16(3);
    psd += Be32(0) + Be32(static_cast<uint32_t>(resource.size())) + resource + Be32(0);
    return psd + Be16(0) + std::string(3, '\x40');
}

// A PNG of 16 bits a channel (RGB) whose header announces `side` square (its checksum mended);
// the data is that of a 1 x 1 image.
inline std::string Png16Announcing(uint32_t side)
{
    using namespace images;
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> bitmap(FreeImage_AllocateT(FIT_RGB16, 1, 1),
                                                                  &FreeImage_Unload);
    std::string png = Encode(bitmap.get(), FIF_PNG);
    if (png.size() < 33)
        return {};
    Put32(png, 16, side, true);
    Put32(png, 20, side, true);
    Put32(png, 29, Crc32(std::string_view(png).substr(12, 17)), true);
    return png;
}

// The growth of the process's peak resident memory from when the gauge was made (the peak is
// reset then where the kernel allows it).
class MemoryGauge {
public:
    MemoryGauge()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_start = Read("VmRSS:");
    }
    // Bytes the peak rose by.
    uint64_t Growth() const
    {
        const uint64_t peak = Read("VmHWM:");
        return peak > m_start ? peak - m_start : 0;
    }

private:
    static uint64_t Read(std::string_view key)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.compare(0, key.size(), key) == 0)
                return std::stoull(line.substr(key.size())) * 1024;
        }
        return 0;
    }
    uint64_t m_start = 0;
};

} // namespace lvtest
