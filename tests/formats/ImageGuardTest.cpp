// Image files are decoded in the decoder process, and only once their announced size is known
// and allowed. The two ICO fixtures crashed and exhausted FreeImage's ICO reader:
// tests/data/images/bitcount-ff20.ico (204 bytes, an icon of bit count 0xFF20, whose rows
// FreeImage writes past an 8-bit image) and huge.ico (202 bytes announcing 20000 x 18000 at
// 32 bits). The reproducers of tests/support/ImageReproducers.h crashed FreeImage's readers
// or made them allocate gigabytes in the program.
#include "formats/ImageGuard.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "formats/detail/ImageDecoderClient.h"
#include "support/ImageReproducers.h"
#include "support/TestSupport.h"

namespace {

using Verdict = ImageGuard::Verdict;

using lvtest::images::Bitmap;
using lvtest::images::DecodeHere;

// 1024 * 1024 * 4 is what a square of 1024 pixels takes at four bytes each; the second value
// limits either side.
constexpr ImageGuard::Limits kIcon{1024 * 1024 * 4, 1024, 0};

// Writes the bitmap to a FreeImage memory stream. The acquired buffer belongs to the stream, so
// its bytes are copied into the string before the stream closes on return. Any failure gives an
// empty string.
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

// Encodes a bitmap nobody has drawn on; only its size and depth matter to the callers. A failed
// allocation gives an empty string, like a failed save.
std::string Image(int width, int height, int bits, FREE_IMAGE_FORMAT format)
{
    Bitmap bitmap(FreeImage_Allocate(width, height, bits));
    return bitmap ? Encode(bitmap.get(), format) : std::string();
}

// The CRC-32 that PNG chunks carry, computed bit by bit with the lowest bit first: the register
// starts with all bits set and is inverted at the end.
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
    // After the 8-byte signature comes the IHDR chunk: its length at 8, its type at 12, the width
    // at 16, the height at 20 and the checksum at 29.
    std::string png = Image(1, 1, 24, FIF_PNG);
    for (int i = 0; i < 4; ++i) {
        // PNG numbers have their highest byte first, so 2000 (0x7D0) becomes 00 00 07 D0.
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    // The checksum covers the four type bytes and the 13 data bytes, 17 from offset 12, but not
    // the length. Left as it was, it could get the file refused for the checksum and not for the
    // size under test.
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
    // 70000 * 70000 is 4.9 billion pixels, more than 32 bits hold; a product cut to 32 bits would
    // come out as about 605 million.
    lvtest::WriteFileBytes(dir / "huge.png", PngAnnouncing(70000, 70000));
    lvtest::WriteFileBytes(dir / "anim.gif", Image(8, 8, 8, FIF_GIF));
    // Ten bytes keep the GIF signature (6) and the screen size (4), so the format is still
    // recognised while everything after that is gone.
    lvtest::WriteFileBytes(dir / "cut.gif", Image(8, 8, 8, FIF_GIF).substr(0, 10));
    // A reader without a header-only load.
    lvtest::WriteFileBytes(dir / "mask.xbm",
                           "#define m_width 8\n#define m_height 1\nstatic char m_bits[] = {0x0f};\n");
    // The same text under two names: the extension .png names a format, whose content then proves
    // damaged, whereas .txt names none and ends as an unknown format.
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
        // Preset to success, so a refusal that forgets to set the verdict is noticed.
        Verdict verdict = Verdict::kLoaded;
        Bitmap bitmap(ImageGuard::LoadFile(row.path, row.limits, verdict));
        EXPECT_EQ(verdict, row.verdict);
        // Bitmap and verdict have to agree: a bitmap comes back if and only if the verdict is
        // kLoaded.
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
    // An icon FreeImage wrote itself is the starting point; each damaged variant below changes a
    // copy of it in one place.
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
    // The image follows the 6-byte header and one 16-byte entry, so it starts at 22, and its bit
    // count lies 14 bytes further, low byte first. The low byte of 0xFF20 is 0x20, or 32, so a
    // check that read one byte only would take it for a valid depth.
    for (int count : {0, 2, 3, 5, 64, 0xFF20}) {
        bits[22 + 14] = static_cast<char>(count);
        bits[22 + 15] = static_cast<char>(count >> 8);
        EXPECT_EQ(probe(bits), Verdict::kDamaged) << count;
    }
    std::string beyond = good;
    // Byte 18 is the lowest one of the entry's offset (6 + 12). The start moves from 22 to 240,
    // and the unchanged length then runs beyond the end.
    beyond[18] = '\xF0'; // the icon's offset past the end
    EXPECT_EQ(probe(beyond), Verdict::kDamaged);
    std::string many = good;
    // 32 entries would take 6 + 32 * 16 = 518 bytes, which this file has, so a check of the
    // directory's length alone would let it pass.
    many[4] = '\x20'; // 32 entries in a directory of one
    EXPECT_EQ(probe(many), Verdict::kDamaged);
    EXPECT_EQ(probe(good.substr(0, good.size() - 100)), Verdict::kDamaged);

    // An icon stored as a PNG of 300 x 200.
    const std::string png = PngAnnouncing(300, 200);
    // Header and entry up to the bit count of 32, with both sides given as 0. The length 14 is
    // passed along because the first null byte would otherwise end the text.
    std::string embedded("\0\0\1\0\1\0\0\0\0\0\1\0\x20\0", 14);
    // The last two fields of the entry, lowest byte first: the length of the image, then its
    // offset, 22, right behind the single entry.
    for (uint32_t v : {static_cast<uint32_t>(png.size()), 22u})
        for (int i = 0; i < 4; ++i)
            embedded += static_cast<char>(v >> (8 * i));
    embedded += png;
    ASSERT_EQ(ImageGuard::ProbeMemory(embedded, FIF_ICO, header), Verdict::kLoaded);
    // The directory entry says 0 for both sides, so these numbers can only come from the PNG's own
    // header.
    EXPECT_EQ(header.width, 300u);
    EXPECT_EQ(header.height, 200u);
}

// Each reproducer gives a refusal, the test process's memory stays put, nothing is written,
// and the decoder serves the next image (started anew after a crash). The JPEG tile is the
// exception: its thumbnail is dropped before any reader sees it, so the tile itself decodes.
TEST(ImageGuard, ReproducersAreRefusedOutsideTheProgram)
{
    lvtest::TempDir dir;
    // The first value is 24 MiB; the tile limit below works out as 256 * 256 * 22 = 1441792.
    const ImageGuard::Limits typ{uint64_t{24} << 20, 1024, 8};
    const ImageGuard::Limits tile{256 * 256 * (8 + 8 + 6), 256, 6};
    const struct {
        const char* name;
        std::string bytes;
        ImageGuard::Limits limits;
        bool decodes = false;
    } rows[] = {
        {"rle.tga", lvtest::RleTargaWithoutData(), ImageGuard::kMapImage},
        {"rle-typ.tga", lvtest::RleTargaWithoutData(), typ},
        {"rle.psd", lvtest::DamagedRlePsd(), ImageGuard::kMapImage},
        {"subifd.tif", lvtest::TiffWithSubIfd(60000), ImageGuard::kMapImage},
        {"thumbnail.jpg", lvtest::JpegWithExifThumbnail(16384), tile, true},
        {"thumbnail.psd", lvtest::PsdWithThumbnail(16384), ImageGuard::kMapImage},
        {"thumbnail-typ.psd", lvtest::PsdWithThumbnail(16384), typ},
        {"cap16.png", lvtest::Png16Announcing(16384), ImageGuard::kMapImage},
    };
    for (const auto& row : rows)
        lvtest::WriteFileBytes(dir / row.name, row.bytes);
    // An ordinary image, sent after each reproducer to see whether decoding still works.
    const std::string good = lvtest::images::Gradient(40, 30, 24, FIF_PNG);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so growth caused by an earlier one is not counted again.
        lvtest::MemoryGauge gauge;
        Verdict verdict = Verdict::kLoaded;
        Bitmap bitmap(ImageGuard::LoadFile(dir / row.name, row.limits, verdict));
        EXPECT_EQ(bitmap != nullptr, row.decodes);
        EXPECT_EQ(verdict == Verdict::kLoaded, row.decodes);
        EXPECT_LT(gauge.Growth(), uint64_t{100} << 20);
        // Reuses the verdict variable, so it has to come after the checks on the reproducer's own
        // verdict.
        Bitmap next(ImageGuard::LoadMemory(good, FIF_PNG, kIcon, verdict));
        EXPECT_NE(next, nullptr);
    }
    // Only the inputs written above may be in the folder; a dump or a temporary file left behind
    // would raise the count.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, std::size(rows));
}

namespace {

// Makes a bitmap of a type beyond the usual 8-bit channels, for the formats that can store it. The
// byte pattern changes along the row and from row to row, so shifted or swapped rows show up.
Bitmap Typed(FREE_IMAGE_TYPE type, int width, int height)
{
    Bitmap bitmap(FreeImage_AllocateT(type, width, height));
    const unsigned line = FreeImage_GetLine(bitmap.get());
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        for (unsigned i = 0; i < line; ++i)
            row[i] = static_cast<BYTE>(i * 5 + y);
    }
    // Arbitrary bytes could form infinities or NaNs, so float images are filled again with 0 to 1
    // in steps of 1/16, which binary floats hold exactly. A row of line bytes has line / 4 of
    // them.
    if (type == FIT_RGBF || type == FIT_FLOAT || type == FIT_RGBAF) {
        // Finite floats: every fourth byte small.
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<float*>(FreeImage_GetScanLine(bitmap.get(), y));
            for (unsigned i = 0; i < line / 4; ++i)
                row[i] = static_cast<float>(i % 17) / 16.0f;
        }
    }
    return bitmap;
}

} // namespace

// Every format the importers read, written by FreeImage, decodes to the same bitmap through
// the decoder process as in this process: type, depth, palette, transparency and pixels.
TEST(ImageGuard, DecodesAsFreeImageDoesHere)
{
    using lvtest::images::Encode;
    using lvtest::images::Gradient;
    // The decoded temporary lives until the end of this statement, long enough for the conversion
    // to make its own copy.
    Bitmap paletted(FreeImage_ConvertTo8Bits(DecodeHere(Gradient(33, 17, 24, FIF_BMP), FIF_BMP).get()));
    BYTE alpha[256];
    // Each palette entry gets an opacity of its own, so a reordered or shortened table cannot go
    // unnoticed.
    for (int i = 0; i < 256; ++i)
        alpha[i] = static_cast<BYTE>(255 - i);
    FreeImage_SetTransparencyTable(paletted.get(), alpha, 256);
    // A width of 33 makes rows end off a four-byte boundary: 99 bytes at 24 bits and 5 bytes at 1
    // bit, each followed by padding. Mistakes in the row stride therefore show, which a width such
    // as 32 would hide.
    const struct {
        const char* name;
        FREE_IMAGE_FORMAT format;
        std::string bytes;
    } rows[] = {
        {"bmp 8", FIF_BMP, Gradient(33, 17, 8, FIF_BMP)},
        {"bmp 24", FIF_BMP, Gradient(33, 17, 24, FIF_BMP)},
        {"bmp 32", FIF_BMP, Gradient(33, 17, 32, FIF_BMP)},
        {"bmp 16", FIF_BMP, Gradient(33, 17, 16, FIF_BMP)},
        {"ico", FIF_ICO, Gradient(32, 32, 32, FIF_ICO)},
        {"jpeg", FIF_JPEG, Gradient(64, 48, 24, FIF_JPEG)},
        {"png 1", FIF_PNG, Gradient(33, 17, 1, FIF_PNG)},
        {"png 4", FIF_PNG, Gradient(33, 17, 4, FIF_PNG)},
        {"png 8 transparent", FIF_PNG, Encode(paletted.get(), FIF_PNG)},
        {"png 32", FIF_PNG, Gradient(33, 17, 32, FIF_PNG)},
        {"png rgb16", FIF_PNG, Encode(Typed(FIT_RGB16, 33, 17).get(), FIF_PNG)},
        {"png rgba16", FIF_PNG, Encode(Typed(FIT_RGBA16, 33, 17).get(), FIF_PNG)},
        {"png grey16", FIF_PNG, Encode(Typed(FIT_UINT16, 33, 17).get(), FIF_PNG)},
        {"tiff 24", FIF_TIFF, Gradient(33, 17, 24, FIF_TIFF)},
        {"tiff rgb16", FIF_TIFF, Encode(Typed(FIT_RGB16, 33, 17).get(), FIF_TIFF)},
        {"tiff float", FIF_TIFF, Encode(Typed(FIT_FLOAT, 33, 17).get(), FIF_TIFF)},
        {"gif", FIF_GIF, Gradient(33, 17, 8, FIF_GIF)},
        {"targa", FIF_TARGA, Gradient(33, 17, 24, FIF_TARGA)},
        {"targa rle", FIF_TARGA, Gradient(33, 17, 24, FIF_TARGA, TARGA_SAVE_RLE)},
        {"psd rle", FIF_PSD, lvtest::RlePsd(33, 17)},
        {"ppm", FIF_PPM, Gradient(33, 17, 24, FIF_PPM)},
        {"ppm raw", FIF_PPMRAW, Gradient(33, 17, 24, FIF_PPMRAW)},
        {"pgm", FIF_PGMRAW, Gradient(33, 17, 8, FIF_PGMRAW)},
        {"pbm", FIF_PBMRAW, Gradient(33, 17, 1, FIF_PBMRAW)},
        {"xpm", FIF_XPM, Gradient(33, 17, 24, FIF_XPM)},
        {"hdr", FIF_HDR, Encode(Typed(FIT_RGBF, 33, 17).get(), FIF_HDR)},
        {"exr", FIF_EXR, Encode(Typed(FIT_RGBF, 33, 17).get(), FIF_EXR)},
        {"pfm", FIF_PFM, Encode(Typed(FIT_RGBF, 33, 17).get(), FIF_PFM)},
        {"webp", FIF_WEBP, Gradient(33, 17, 24, FIF_WEBP)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty string means that the sample could not be written. ASSERT leaves the whole
        // test, so the formats after it are not compared either.
        ASSERT_FALSE(row.bytes.empty());
        const Bitmap here = DecodeHere(row.bytes, row.format);
        ASSERT_NE(here, nullptr);
        Verdict verdict = Verdict::kNotDecoded;
        const Bitmap there(ImageGuard::LoadMemory(row.bytes, row.format, ImageGuard::kMapImage, verdict));
        ASSERT_NE(there, nullptr) << static_cast<int>(verdict);
        EXPECT_EQ(FreeImage_GetImageType(there.get()), FreeImage_GetImageType(here.get()));
        EXPECT_EQ(FreeImage_GetBPP(there.get()), FreeImage_GetBPP(here.get()));
        EXPECT_EQ(FreeImage_GetWidth(there.get()), FreeImage_GetWidth(here.get()));
        // Asserted, unlike the width, because the loop below takes the number of rows from one
        // bitmap and reads both.
        ASSERT_EQ(FreeImage_GetHeight(there.get()), FreeImage_GetHeight(here.get()));
        EXPECT_EQ(FreeImage_GetRedMask(there.get()), FreeImage_GetRedMask(here.get()));
        EXPECT_EQ(FreeImage_GetColorsUsed(there.get()), FreeImage_GetColorsUsed(here.get()));
        // Bitmaps of more than 8 bits have no palette, and the pointer is null for them.
        if (FreeImage_GetPalette(here.get())) {
            EXPECT_EQ(std::memcmp(FreeImage_GetPalette(there.get()), FreeImage_GetPalette(here.get()),
                                  FreeImage_GetColorsUsed(here.get()) * sizeof(RGBQUAD)),
                      0);
        }
        EXPECT_EQ(FreeImage_IsTransparent(there.get()), FreeImage_IsTransparent(here.get()));
        // Has to hold before the tables are compared, as the length is taken from one side only.
        ASSERT_EQ(FreeImage_GetTransparencyCount(there.get()), FreeImage_GetTransparencyCount(here.get()));
        EXPECT_EQ(std::memcmp(FreeImage_GetTransparencyTable(there.get()),
                              FreeImage_GetTransparencyTable(here.get()),
                              FreeImage_GetTransparencyCount(here.get())),
                  0);
        // Counts the bytes in use without the padding at the end of a row, whose content means
        // nothing.
        const unsigned line = FreeImage_GetLine(here.get());
        for (unsigned y = 0; y < FreeImage_GetHeight(here.get()); ++y)
            ASSERT_EQ(std::memcmp(FreeImage_GetScanLine(there.get(), y), FreeImage_GetScanLine(here.get(), y),
                                  line),
                      0)
                << "row " << y;
    }
}

// The photo import's header: size and depth without pixels, no thumbnail decoded here.
TEST(ImageGuard, HeaderOnly)
{
    const std::string tiff = lvtest::images::Gradient(300, 200, 24, FIF_TIFF);
    Verdict verdict = Verdict::kNotDecoded;
    const Bitmap header(ImageGuard::LoadHeaderMemory(tiff, FIF_TIFF, verdict));
    ASSERT_NE(header, nullptr);
    // The size and depth are there, yet no pixel memory: the bitmap must not be used for drawing
    // or scan lines.
    EXPECT_FALSE(FreeImage_HasPixels(header.get()));
    EXPECT_EQ(FreeImage_GetWidth(header.get()), 300u);
    EXPECT_EQ(FreeImage_GetHeight(header.get()), 200u);
    EXPECT_EQ(FreeImage_GetBPP(header.get()), 24u);
    lvtest::MemoryGauge gauge;
    // The header of a file that would exhaust memory when decoded in full; both the refusal and
    // the small growth are checked.
    EXPECT_EQ(Bitmap(ImageGuard::LoadHeaderMemory(lvtest::TiffWithSubIfd(60000), FIF_TIFF, verdict)),
              nullptr);
    EXPECT_LT(gauge.Growth(), uint64_t{100} << 20);
    // GIF files load in full in the first test, but a request for the header alone is refused for
    // this format.
    EXPECT_EQ(
        Bitmap(ImageGuard::LoadHeaderMemory(lvtest::images::Gradient(8, 8, 8, FIF_GIF), FIF_GIF, verdict)),
        nullptr);
    EXPECT_EQ(verdict, Verdict::kUnguardedFormat);
}

// libtiff's warnings ("TIFFFieldWithTag: Internal error, unknown tag …") stay in the decoder.
TEST(ImageGuard, LibraryMessagesDoNotReachStandardError)
{
    const std::string tiff = lvtest::images::Gradient(20, 10, 24, FIF_TIFF);
    // GoogleTest captures the file descriptor itself, so output that C libraries write past the
    // C++ streams is caught as well.
    testing::internal::CaptureStderr();
    Verdict verdict = Verdict::kNotDecoded;
    const Bitmap bitmap(ImageGuard::LoadMemory(tiff, FIF_TIFF, kIcon, verdict));
    // Only its silence matters; whether this one yields a bitmap is not checked.
    const Bitmap broken(ImageGuard::LoadMemory(lvtest::DamagedRlePsd(), FIF_PSD, kIcon, verdict));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Shows that decoding did take place, since otherwise the empty output would prove nothing.
    EXPECT_NE(bitmap, nullptr);
}

// Tiles come from several download threads at once through the one decoder.
TEST(ImageGuard, ThreadsTakeTurns)
{
    const std::string png = lvtest::images::Gradient(256, 256, 24, FIF_PNG);
    const std::string tga = lvtest::RleTargaWithoutData();
    std::vector<std::thread> threads;
    // One counter for each thread, created beforehand: the threads write to different elements and
    // the vector does not grow, so no lock is needed.
    std::vector<int> decoded(4, 0);
    // The thread number is captured by value because the loop goes on changing it. The rest is
    // captured by reference, which holds because the threads are joined before this function
    // returns.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Thread 0 also sends the broken Targa in rounds 0, 3, 6 and 9, and still has to
            // decode its good image in all ten rounds like the others.
            for (int i = 0; i < 10; ++i) {
                Verdict verdict;
                // A crash now and then: the others go on.
                if (t == 0 && i % 3 == 0)
                    Bitmap(ImageGuard::LoadMemory(tga, FIF_TARGA, kIcon, verdict));
                decoded[static_cast<size_t>(t)] +=
                    Bitmap(ImageGuard::LoadMemory(png, FIF_PNG, kIcon, verdict)) ? 1 : 0;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(decoded, std::vector<int>(4, 10));
}

namespace {

// The decoder process this one started: its /proc folder.
std::string DecoderProcFolder()
{
    struct CloseDir {
        void operator()(DIR* dir) const { closedir(dir); }
    };
    std::unique_ptr<DIR, CloseDir> proc(opendir("/proc"));
    const std::string self = std::to_string(getpid());
    // If /proc cannot be opened, the loop ends at once. Entries that are no processes have no stat
    // file of this form and drop out when it is read.
    while (const dirent* entry = proc ? readdir(proc.get()) : nullptr) {
        const std::string folder = std::string("/proc/") + entry->d_name;
        std::ifstream stat(folder + "/stat");
        std::string pid, name, state, parent;
        // The stat file starts with the process id, the name in brackets, the state and the
        // parent's id. Linux cuts process names to 15 characters, so the search uses only the
        // beginning of the name.
        if (stat >> pid >> name >> state >> parent && parent == self &&
            name.find("lomvarendo-ima") != std::string::npos)
            return folder;
    }
    return {};
}

// Returns the first line that begins with the key, or an empty string. Searching backwards from
// position 0 can match only at the very start of the line.
std::string StatusLine(const std::string& folder, const std::string& key)
{
    std::ifstream status(folder + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return line;
    return {};
}

} // namespace

// The decoder holds its socket and its message pipe only, runs under a system-call filter and
// an address-space limit.
TEST(ImageGuard, DecoderIsConfined)
{
    Verdict verdict;
    // Decoding one image first makes sure that a decoder is running, whichever tests ran before.
    ASSERT_NE(
        Bitmap(ImageGuard::LoadMemory(lvtest::images::Gradient(8, 8, 24, FIF_PNG), FIF_PNG, kIcon, verdict)),
        nullptr);
    const std::string folder = DecoderProcFolder();
    ASSERT_FALSE(folder.empty());
    // The value 2 stands for filter mode. The colon belongs to the key and keeps the line
    // Seccomp_filters from matching.
    EXPECT_EQ(StatusLine(folder, "Seccomp:"), "Seccomp:\t2");
    EXPECT_EQ(StatusLine(folder, "NoNewPrivs:"), "NoNewPrivs:\t1");
    std::vector<std::string> fds;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/fd"))
        fds.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order, so the names are sorted before the comparison.
    std::sort(fds.begin(), fds.end());
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2", "3"}));
    std::ifstream limits(folder + "/limits");
    std::string line;
    bool limited = false;
    // The line gives the soft and the hard limit; the word unlimited in either place counts as no
    // limit.
    while (std::getline(limits, line))
        limited |= line.rfind("Max address space", 0) == 0 && line.find("unlimited") == std::string::npos;
    EXPECT_TRUE(limited);
}

namespace {

using formats::detail::DecodeOutcome;
using formats::detail::DecoderAnswer;
using formats::detail::DecoderRequest;
using formats::detail::DecoderStatus;

// An answer of a 4 x 2 8-bit image with a grey palette.
std::string Answer(const std::function<void(DecoderAnswer&)>& change = {}, std::string tail = {})
{
    // The sequence matches the request made in Read, and 4 * 2 pixels of one byte each give the
    // pixel length 8. The change is applied to the record before it is turned into bytes, so the
    // palette and pixels behind it stay those of the good answer.
    DecoderAnswer answer;
    answer.sequence = 7;
    answer.status = static_cast<uint32_t>(DecoderStatus::kDecoded);
    answer.width = 4;
    answer.height = 2;
    answer.type = FIT_BITMAP;
    answer.bpp = 8;
    answer.paletteCount = 256;
    answer.pixelLength = 8;
    if (change)
        change(answer);
    std::string bytes;
    formats::detail::AppendRecord(bytes, answer);
    // An empty tail stands for the usual palette and pixels, so a caller that wants neither has to
    // pass something else, as the header case does with a single stray byte.
    if (tail.empty()) {
        // A palette entry has four bytes: three equal ones for the grey and a null byte.
        for (int i = 0; i < 256; ++i)
            bytes += std::string(3, static_cast<char>(i)) + '\0';
        // Two rows of four pixels without padding, numbered 1 to 8 so that a misplaced row can be
        // recognised.
        bytes += std::string("\1\2\3\4\5\6\7\x08", 8);
    } else {
        bytes += tail;
    }
    return bytes;
}

// Lets ReadDecoderAnswer read from a string in place of the decoder's socket. The callback hands
// out the bytes in order and fails once more are wanted than remain, as a closed connection would.
formats::detail::DecodeResult Read(const std::string& bytes, uint32_t op = 2)
{
    DecoderRequest request;
    request.op = op;
    request.sequence = 7;
    // Chosen so that both limits can be tried separately: 16 x 16 pixels at 32 bits keep to the
    // side limit but need 1024 bytes.
    request.maxBytes = 1000;
    request.maxSide = 16;
    size_t at = 0;
    return formats::detail::ReadDecoderAnswer(
        [&](void* data, size_t size) {
            // Compares with what is left instead of adding to the position, so a huge size cannot
            // overflow. The position never passes the end, so the subtraction cannot wrap either.
            if (size > bytes.size() - at)
                return false;
            std::memcpy(data, bytes.data() + at, size);
            at += size;
            return true;
        },
        request);
}

} // namespace

// A decoder that answers nonsense (a fault, or a reader that took it over) is a failure.
TEST(ImageGuard, AnswersAreChecked)
{
    // The unchanged answer has to decode first, otherwise the refusals below could have any cause.
    const auto good = Read(Answer());
    ASSERT_EQ(good.outcome, DecodeOutcome::kDecoded);
    EXPECT_EQ(FreeImage_GetWidth(good.bitmap.get()), 4u);
    EXPECT_EQ(FreeImage_GetPalette(good.bitmap.get())[9].rgbRed, 9);
    // The fifth pixel byte opens the second scan line, so rows arrive in FreeImage's own order.
    EXPECT_EQ(FreeImage_GetScanLine(good.bitmap.get(), 1)[0], 5);

    // Every entry bends the good answer in the way its name tells. A width of 17 passes the side
    // limit of 16, and 16 palette entries are too few for 8 bits. Answers that would be fine for
    // another request, such as a bare header, have to fail here too.
    const struct {
        const char* what;
        std::function<void(DecoderAnswer&)> change;
    } lies[] = {
        {"another request's answer", [](DecoderAnswer& a) { a.sequence = 6; }},
        {"an unknown status", [](DecoderAnswer& a) { a.status = 99; }},
        {"wider than asked", [](DecoderAnswer& a) { a.width = 17; }},
        {"no width", [](DecoderAnswer& a) { a.width = 0; }},
        {"more bytes than asked", [](DecoderAnswer& a) { a.width = a.height = 16, a.bpp = 32; }},
        {"a depth the type lacks", [](DecoderAnswer& a) { a.bpp = 12; }},
        {"an unknown type", [](DecoderAnswer& a) { a.type = 40; }},
        {"a float of 8 bits", [](DecoderAnswer& a) { a.type = FIT_FLOAT; }},
        {"a short palette", [](DecoderAnswer& a) { a.paletteCount = 16; }},
        {"too many alphas", [](DecoderAnswer& a) { a.transparencyCount = 300; }},
        {"pixels short", [](DecoderAnswer& a) { a.pixelLength = 4; }},
        {"pixels long", [](DecoderAnswer& a) { a.pixelLength = 1u << 30; }},
        {"a message too long", [](DecoderAnswer& a) { a.messageLength = 1u << 20; }},
        {"a bad magic", [](DecoderAnswer& a) { a.magic = 0; }},
        {"too large, yet within",
         [](DecoderAnswer& a) { a.status = 3, a.paletteCount = 0, a.pixelLength = 0; }},
        {"a header nobody asked for",
         [](DecoderAnswer& a) { a.status = 1, a.paletteCount = 0, a.pixelLength = 0; }},
        {"a failure with pixels", [](DecoderAnswer& a) { a.status = 4; }},
        {"a refusal", [](DecoderAnswer& a) { a.status = 5, a.width = a.height = a.bpp = a.type = 0; }},
    };
    for (const auto& lie : lies) {
        SCOPED_TRACE(lie.what);
        EXPECT_EQ(Read(Answer(lie.change)).outcome, DecodeOutcome::kFailed);
    }
    const std::string whole = Answer();
    // The answer breaks off before the first byte, one byte short of the record, 100 bytes into
    // the palette, and one byte before the last pixel.
    for (size_t cut : {size_t{0}, sizeof(DecoderAnswer) - 1, sizeof(DecoderAnswer) + 100, whole.size() - 1})
        EXPECT_EQ(Read(whole.substr(0, cut)).outcome, DecodeOutcome::kFailed) << cut;
    // The same header answer that fails above is accepted when the request has op 1, so what is
    // allowed depends on the request and not on the answer alone.
    EXPECT_EQ(
        Read(Answer([](DecoderAnswer& a) { a.status = 1, a.paletteCount = 0, a.pixelLength = 0; }, "-"), 1)
            .outcome,
        DecodeOutcome::kHeader);
}
