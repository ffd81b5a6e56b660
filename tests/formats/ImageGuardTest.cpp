// Image files are decoded only once their announced size is known and allowed. The two
// ICO fixtures crashed and exhausted FreeImage's ICO reader: tests/data/images/
// bitcount-ff20.ico (204 bytes, an icon of bit count 0xFF20, whose rows FreeImage writes
// past an 8-bit image) and huge.ico (202 bytes announcing 20000 x 18000 at 32 bits).
#include "formats/ImageGuard.h"

#include <memory>
#include <string>
#include <string_view>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

using Verdict = ImageGuard::Verdict;

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

constexpr ImageGuard::Limits kIcon{1024 * 1024, 1024};

std::string Encode(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format)
{
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(FreeImage_OpenMemory(),
                                                                       &FreeImage_CloseMemory);
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_SaveToMemory(format, bitmap, memory.get(), 0) ||
        !FreeImage_AcquireMemory(memory.get(), &data, &size))
        return {};
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string Image(int width, int height, int bits, FREE_IMAGE_FORMAT format)
{
    Bitmap bitmap(FreeImage_Allocate(width, height, bits));
    return bitmap ? Encode(bitmap.get(), format) : std::string();
}

uint32_t Crc32(std::string_view bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// A PNG whose header announces the size (its checksum mended); its pixels are those of a
// 1 x 1 image.
std::string PngAnnouncing(uint32_t width, uint32_t height)
{
    std::string png = Image(1, 1, 24, FIF_PNG);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    const uint32_t crc = Crc32(std::string_view(png).substr(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

} // namespace

TEST(ImageGuard, FilesAreRefusedBeforeTheReaderSeesThem)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "icon.ico", Image(16, 16, 32, FIF_ICO));
    lvtest::WriteFileBytes(dir / "photo.jpg", Image(40, 30, 24, FIF_JPEG));
    lvtest::WriteFileBytes(dir / "wide.png", PngAnnouncing(2000, 1));
    lvtest::WriteFileBytes(dir / "huge.png", PngAnnouncing(70000, 70000));
    lvtest::WriteFileBytes(dir / "anim.gif", Image(8, 8, 8, FIF_GIF));
    lvtest::WriteFileBytes(dir / "cut.gif", Image(8, 8, 8, FIF_GIF).substr(0, 10));
    // A reader without a header-only load.
    lvtest::WriteFileBytes(dir / "mask.xbm",
                           "#define m_width 8\n#define m_height 1\nstatic char m_bits[] = {0x0f};\n");
    lvtest::WriteFileBytes(dir / "text.png", "not an image");
    lvtest::WriteFileBytes(dir / "text.txt", "not an image");
    const struct {
        std::filesystem::path path;
        ImageGuard::Limits limits;
        Verdict verdict;
        uint32_t width;
    } rows[] = {
        {lvtest::DataPath("images/bitcount-ff20.ico"), kIcon, Verdict::kDamaged, 0},
        {lvtest::DataPath("images/huge.ico"), ImageGuard::kMapImage, Verdict::kDamaged, 0},
        {dir / "icon.ico", kIcon, Verdict::kLoaded, 16},
        {dir / "photo.jpg", kIcon, Verdict::kLoaded, 40},
        {dir / "anim.gif", kIcon, Verdict::kLoaded, 8},
        {dir / "cut.gif", kIcon, Verdict::kDamaged, 0},
        {dir / "wide.png", kIcon, Verdict::kTooLarge, 0}, // a side beyond 1024
        {dir / "huge.png", ImageGuard::kMapImage, Verdict::kTooLarge, 0},
        {dir / "mask.xbm", kIcon, Verdict::kUnguardedFormat, 0},
        {dir / "text.png", kIcon, Verdict::kDamaged, 0}, // a PNG by its name only
        {dir / "text.txt", kIcon, Verdict::kUnknownFormat, 0},
        {dir / "missing.png", kIcon, Verdict::kUnreadable, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.filename().string());
        Verdict verdict = Verdict::kLoaded;
        Bitmap bitmap(ImageGuard::LoadFile(row.path, row.limits, verdict));
        EXPECT_EQ(verdict, row.verdict);
        EXPECT_EQ(bitmap != nullptr, row.verdict == Verdict::kLoaded);
        if (bitmap) {
            EXPECT_EQ(FreeImage_GetWidth(bitmap.get()), row.width);
        }
    }
}

// The ICO directory read by our own probe: every icon inside the file with the rows it
// announces, a known bit count, the size of an embedded PNG from its IHDR.
TEST(ImageGuard, IconDirectory)
{
    const std::string good = Image(16, 16, 32, FIF_ICO);
    ImageGuard::Header header;
    ASSERT_EQ(ImageGuard::ProbeMemory(good, FIF_ICO, header), Verdict::kLoaded);
    EXPECT_EQ(header.width, 16u);
    EXPECT_EQ(header.height, 16u);

    const auto probe = [](std::string bytes) {
        ImageGuard::Header h;
        return ImageGuard::ProbeMemory(bytes, FIF_ICO, h);
    };
    std::string bits = good;
    for (int count : {0, 2, 3, 5, 64, 0xFF20}) {
        bits[22 + 14] = static_cast<char>(count);
        bits[22 + 15] = static_cast<char>(count >> 8);
        EXPECT_EQ(probe(bits), Verdict::kDamaged) << count;
    }
    std::string beyond = good;
    beyond[18] = '\xF0'; // the icon's offset past the end
    EXPECT_EQ(probe(beyond), Verdict::kDamaged);
    std::string many = good;
    many[4] = '\x20'; // 32 entries in a directory of one
    EXPECT_EQ(probe(many), Verdict::kDamaged);
    EXPECT_EQ(probe(good.substr(0, good.size() - 100)), Verdict::kDamaged);

    // An icon stored as a PNG of 300 x 200.
    const std::string png = PngAnnouncing(300, 200);
    std::string embedded("\0\0\1\0\1\0\0\0\0\0\1\0\x20\0", 14);
    for (uint32_t v : {static_cast<uint32_t>(png.size()), 22u})
        for (int i = 0; i < 4; ++i)
            embedded += static_cast<char>(v >> (8 * i));
    embedded += png;
    ASSERT_EQ(ImageGuard::ProbeMemory(embedded, FIF_ICO, header), Verdict::kLoaded);
    EXPECT_EQ(header.width, 300u);
    EXPECT_EQ(header.height, 200u);
}
