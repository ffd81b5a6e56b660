// The JNG walk the decoder process runs before FreeImage's JNG reader: the JPEG of the JDAT
// chunks as FreeImage and our own layouts hold it, a JNG rebuilt around a stripped JPEG, and the
// JNGs refused before any reader sees them, each as the decoder answers it.
#include "formats/detail/JngChunks.h"

#include <memory>
#include <string>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "formats/ImageGuard.h"
#include "formats/JngTestUtil.h"
#include "support/ImageReproducers.h"

namespace {

using formats::detail::JngImage;
using formats::detail::ReadJng;
using jngtest::Chunk;
using jngtest::ChunkWithCrc;
using lvtest::images::Bitmap;
using lvtest::images::Gradient;

std::string FreeImageJng(int bits)
{
    const Bitmap bitmap(FreeImage_Allocate(40, 30, bits));
    for (unsigned y = 0; y < 30; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
        for (unsigned i = 0; i < FreeImage_GetLine(bitmap.get()); ++i)
            row[i] = static_cast<BYTE>(i * 5 + y * 3);
    }
    return lvtest::images::Encode(bitmap.get(), FIF_JNG);
}

} // namespace

// FreeImage's own JNG (its JPEG in JDAT chunks of 8 KiB, an alpha layer in IDAT chunks) and
// ours in chunks of 100 bytes give their JPEG whole; so does one whose first chunk has no body
// and a CRC of 0, which the reader takes.
TEST(JngChunks, JpegOfTheJdatChunks)
{
    const std::string jpeg = Gradient(300, 200, 24, FIF_JPEG);
    JngImage image;
    std::string read;
    ASSERT_TRUE(ReadJng(jngtest::Jng(jpeg, 300, 200, 100), image, &read));
    EXPECT_EQ(read, jpeg);
    EXPECT_EQ(image.jpegBytes, jpeg.size());
    EXPECT_EQ(image.alphaBytes, 0u);
    EXPECT_EQ(image.width, 300u);

    const std::string crcOfNothing = jngtest::Signature() + ChunkWithCrc("tIME", "", 0) +
                                     jngtest::Jhdr(300, 200) + jngtest::Jdat(jpeg) + Chunk("IEND", "");
    ASSERT_NE(lvtest::images::DecodeHere(crcOfNothing, FIF_JNG), nullptr);
    ASSERT_TRUE(ReadJng(crcOfNothing, image, &read));
    EXPECT_EQ(read, jpeg);

    for (const int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        const std::string jng = FreeImageJng(bits);
        ASSERT_TRUE(ReadJng(jng, image, &read));
        const Bitmap here = lvtest::images::DecodeHere(read, FIF_JPEG);
        ASSERT_NE(here, nullptr);
        EXPECT_EQ(FreeImage_GetWidth(here.get()), 40u);
        EXPECT_EQ(image.height, 30u);
        EXPECT_EQ(image.alphaBytes > 0, bits == 32);
    }
}

// The JPEG goes into one JDAT where the first stood; every other chunk keeps its place, and
// what follows IEND, which the reader never reads, goes.
TEST(JngChunks, RebuiltAroundAnotherJpeg)
{
    const std::string jpeg = Gradient(64, 48, 24, FIF_JPEG);
    const std::string other = Gradient(64, 48, 8, FIF_JPEG);
    const std::string text = Chunk("tEXt", std::string("Title\0a map", 11));
    const std::string phys = Chunk("pHYs", std::string("\0\0\x0B\x13\0\0\x0B\x13\x01", 9));
    const std::string alpha = jngtest::AlphaIdat(64, 48);
    const std::string jng = jngtest::Signature() + jngtest::Jhdr(64, 48, 14, 8) + text +
                            jngtest::Jdat(jpeg.substr(0, 500)) + phys + jngtest::Jdat(jpeg.substr(500)) +
                            alpha + Chunk("IEND", "") + "trailing bytes";
    const std::string rebuilt = formats::detail::JngWithJpeg(jng, other);
    EXPECT_EQ(rebuilt, jngtest::Signature() + jngtest::Jhdr(64, 48, 14, 8) + text + Chunk("JDAT", other) +
                           phys + alpha + Chunk("IEND", ""));
    JngImage image;
    std::string read;
    ASSERT_TRUE(ReadJng(rebuilt, image, &read));
    EXPECT_EQ(read, other);
}

// Each is refused by the walk, or by the decoder when the JDAT chunks hold no JPEG the walk
// reads, with kDamaged: FreeImage's reader gives no image for most of them, but decodes the PNG
// of the two that hold one, reads a first pHYs without bytes through a null pointer (the
// decoder crashed), spins on one until the CPU limit, and decodes an alpha layer of the size
// its JHDR announces whatever the JPEG's.
TEST(JngChunks, RefusedBeforeTheReader)
{
    using jngtest::Jhdr;
    using jngtest::Signature;
    const std::string jpeg = Gradient(16, 16, 24, FIF_JPEG);
    const std::string png = Gradient(16, 16, 24, FIF_PNG);
    const std::string whole = jngtest::Jng(jpeg, 16, 16);
    const std::string iend = Chunk("IEND", "");
    std::string badCrc = whole;
    badCrc[whole.size() - 20] ^= 1;
    std::string pastEnd = whole;
    const size_t jdat = whole.find("JDAT") - 4;
    lvtest::images::Put32(pastEnd, jdat, static_cast<uint32_t>(jpeg.size() + 1000), true);
    const struct {
        const char* name;
        std::string jng;
        bool walks; // the chunks walk; what they hold is refused
    } rows[] = {
        {"JDAT past the end", pastEnd, false},
        {"no JDAT", Signature() + Jhdr(16, 16) + iend, false},
        {"no IEND", whole.substr(0, whole.size() - 12), false},
        // At the end the reader reads nothing and checks the last chunk again, its CRC's bytes
        // reversed: this one's CRC reads the same both ways, so the reader went round for ever.
        {"no IEND, an empty chunk last", whole.substr(0, whole.size() - 12) + Chunk("aKNU", ""), false},
        {"cut in a length", whole.substr(0, whole.size() - 10), false},
        {"bad CRC", badCrc, false},
        {"JHDR of 15 bytes",
         Signature() + Chunk("JHDR", std::string(15, '\x10')) + jngtest::Jdat(jpeg) + iend, false},
        {"MEND first", Signature() + Jhdr(16, 16) + Chunk("MEND", "") + jngtest::Jdat(jpeg) + iend, false},
        {"a PNG's chunks", Signature() + png.substr(8), false},
        {"pHYs without bytes first",
         Signature() + ChunkWithCrc("pHYs", "", 0) + Jhdr(16, 16) + jngtest::Jdat(jpeg) + iend, false},
        {"bKGD without bytes", Signature() + Jhdr(16, 16) + Chunk("bKGD", "") + jngtest::Jdat(jpeg) + iend,
         false},
        {"tEXt without NUL", Signature() + Jhdr(16, 16) + Chunk("tEXt", "Title") + jngtest::Jdat(jpeg) + iend,
         false},
        {"JDAT holds a PNG", jngtest::Jng(png, 16, 16), true},
        {"JDAT holds no frame", jngtest::Jng(jpeg.substr(0, 100), 16, 16), true},
        {"alpha larger than the JPEG",
         Signature() + Jhdr(512, 512, 14, 8) + jngtest::Jdat(jpeg) + jngtest::AlphaIdat(512, 512) + iend,
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        JngImage image;
        EXPECT_EQ(ReadJng(row.jng, image), row.walks);
        ImageGuard::Verdict verdict = ImageGuard::Verdict::kLoaded;
        EXPECT_EQ(Bitmap(ImageGuard::LoadMemory(row.jng, FIF_JNG, ImageGuard::kMapImage, verdict)), nullptr);
        EXPECT_EQ(verdict, ImageGuard::Verdict::kDamaged);
    }
}
