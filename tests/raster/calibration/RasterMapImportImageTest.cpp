/*
 * Opens image files as calibration sources and checks the resulting depth, pixels, error text and
 * memory use, then turns and saves them. Opening happens in the constructor, which reports through
 * two arguments: the flag is set when the file cannot be read, while a cleared flag with an error
 * text means the file was read but cannot be used. Callers then ask the image whether it is valid
 * before touching pixels. Inputs are made in a temporary directory by ImageMagick or byte
 * builders, apart from two stored icons. The memory limit is tried in a child process, so that it
 * does not bind the other tests.
 */
#include "raster/calibration/RasterMapImportImage.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "raster/ImageFileExport.h"
#include "support/ImageReproducers.h"
#include "support/MissingDecoder.h"
#include "support/TestSupport.h"

namespace {

// Runs ImageMagick; false when it failed.
bool Convert(const std::string& arguments)
{
    // The text passes through the shell, which is why the draw argument further down brings its
    // own quotes. Error output is thrown away; only exit status 0 counts as success.
    return std::system(("convert " + arguments + " 2>/dev/null").c_str()) == 0;
}

TEST(RasterMapImportImageTest, DepthsAreBroughtToOnesTheCreatorWrites)
{
    LV_REQUIRE_TOOL("convert");
    lvtest::TempDir dir;
    const std::string d = dir.Path().string() + "/";
    ASSERT_TRUE(Convert("-size 40x30 gradient:red-blue -depth 8 -define bmp:subtype=RGB565 BMP3:" + d +
                        "rgb565.bmp"));
    ASSERT_TRUE(
        Convert("-size 40x30 gradient:red-blue -depth 8 -alpha set -channel A -evaluate set 50% PNG32:" + d +
                "rgba.png"));
    // One grey channel of 16 bits, the one input here that opens but is refused for its colours.
    ASSERT_TRUE(Convert("-size 40x30 gradient:black-white -depth 16 -define png:color-type=0 "
                        "-define png:bit-depth=16 PNG:" +
                        d + "grey16.png"));
    ASSERT_TRUE(Convert("-size 40x30 pattern:checkerboard -monochrome -type Bilevel " + d + "bw.png"));
    // 16 bits a channel made from 8-bit samples (v x 257), so the high bytes are the 8-bit ones.
    ASSERT_TRUE(Convert("-size 40x30 gradient:red-blue -depth 8 PNG24:" + d + "rgb24.png"));
    ASSERT_TRUE(Convert(d + "rgb24.png -depth 16 PNG48:" + d + "rgb48.png"));
    ASSERT_TRUE(
        Convert(d + "rgb24.png -depth 16 -alpha set -channel A -evaluate set 50% PNG64:" + d + "rgba64.png"));
    // Sources of 16 bits or fewer a pixel come out at 8 bits with a palette, those with more at 24
    // without an alpha channel.
    struct Row {
        const char* file;
        int bits; // 0: refused
    } rows[] = {{"rgb565.bmp", 8}, {"rgba.png", 24}, {"bw.png", 8}, {"rgb48.png", 24}, {"rgba64.png", 24}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // Starts as true, so the constructor has to clear it for the check to pass.
        bool couldNotOpen = true;
        std::wstring error;
        RasterMapImportImage image((dir / row.file).wstring(), couldNotOpen, error);
        EXPECT_FALSE(couldNotOpen);
        EXPECT_TRUE(error.empty());
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(image.GetBitsPerPixel(), row.bits);
        EXPECT_EQ(image.GetWidth(), 40);
        // An 8-bit image may have up to 256 palette entries; a 24-bit one must report none.
        EXPECT_LE(image.GetColors(), row.bits == 8 ? 256 : 0);
        EXPECT_EQ(image.GetMapTitle(), std::filesystem::path(row.file).stem().wstring());
        EXPECT_EQ(image.GetApproximation(), MapImportImage::kPolynomial1);
    }
    bool couldNotOpen = false;
    std::wstring error;
    // The 8-bit-a-channel original serves as the reference for both wide files.
    RasterMapImportImage eight((dir / "rgb24.png").wstring(), couldNotOpen, error);
    for (const char* file : {"rgb48.png", "rgba64.png"}) {
        SCOPED_TRACE(file);
        RasterMapImportImage wide((dir / file).wstring(), couldNotOpen, error);
        ASSERT_TRUE(wide.IsValid());
        // Compares the first and the last row, 0 and 29. The second file is half transparent and
        // still has to match, so alpha is dropped and not blended into the colours.
        for (int y = 0; y < 30; y += 29)
            EXPECT_EQ(std::memcmp(wide.GetScanLine(y), eight.GetScanLine(y), 40 * 3), 0) << "line " << y;
    }
    RasterMapImportImage grey((dir / "grey16.png").wstring(), couldNotOpen, error);
    // The flag stays clear because the file could be read; only the text says why the image is
    // unusable.
    EXPECT_FALSE(couldNotOpen);
    EXPECT_EQ(error, L"The image contains to many colors.");
    EXPECT_FALSE(grey.IsValid());
    // A file that does not exist sets the flag, unlike the grey image above.
    RasterMapImportImage missing((dir / "none.png").wstring(), couldNotOpen, error);
    EXPECT_TRUE(couldNotOpen);
    EXPECT_EQ(error, L"Unable to open image.");
    EXPECT_FALSE(missing.CanRotate());
}

// Files that crashed FreeImage's readers, hid gigabytes in a thumbnail or announce a 16-bit
// image of 2^28 pixels (2.25 GiB with its 24-bit copy, over the byte cap): each is an image
// that does not open, and this process neither grows nor writes.
TEST(RasterMapImportImageTest, ReproducersDoNotOpen)
{
    lvtest::TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"rle.tga", lvtest::RleTargaWithoutData()},    {"rle.psd", lvtest::DamagedRlePsd()},
        {"subifd.tif", lvtest::TiffWithSubIfd(60000)}, {"thumbnail.psd", lvtest::PsdWithThumbnail(16384)},
        {"cap16.png", lvtest::Png16Announcing(16384)},
    };
    // All files are written before the first is opened, so the count at the end compares against a
    // fixed number.
    for (const auto& row : rows)
        lvtest::WriteFileBytes(dir / row.name, row.bytes);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new gauge for each file, made before the opening, so growth from one case is not
        // charged to the next.
        lvtest::MemoryGauge gauge;
        bool couldNotOpen = false;
        std::wstring error;
        RasterMapImportImage image((dir / row.name).wstring(), couldNotOpen, error);
        EXPECT_TRUE(couldNotOpen);
        EXPECT_EQ(error, L"Unable to open image.");
        EXPECT_FALSE(image.IsValid());
        // The bound is 100 MiB, far below the sizes these files announce.
        EXPECT_LT(gauge.Growth(), uint64_t{100} << 20);
    }
    // As many entries as were written means that opening left no file behind.
    EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                                std::filesystem::directory_iterator())),
              std::size(rows));
}

// Memory that runs out while the image is made or converted is named as such, not as too
// many colours. In a child process under an address-space limit (which AddressSanitizer's
// shadow memory rules out).
TEST(RasterMapImportImageTest, OutOfMemoryIsNamed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit is not possible under AddressSanitizer";
#else
    lvtest::TempDir dir;
    // 2400 x 2400 at 32 bits: 22 MiB decoded, 16.5 MiB more for the 24-bit copy.
    lvtest::WriteFileBytes(dir / "rgba.png", lvtest::images::Gradient(2400, 2400, 32, FIF_PNG));
    // Returns the child's verdict: 0 for a valid image, 1 for the memory message, 2 for any other
    // outcome, and -1 when the child did not exit normally, for example when a signal ended it.
    const auto run = [&](uint64_t room) {
        const pid_t child = fork();
        if (child == 0) {
            std::ifstream statm("/proc/self/statm");
            uint64_t pages = 0;
            // The first number in statm is the process's total size in pages. The limit is that
            // size plus `room`, so `room` is what opening the image may add to what the test
            // process already occupies.
            statm >> pages;
            const rlim_t size =
                static_cast<rlim_t>(pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + room);
            const rlimit limit{size, RLIM_INFINITY};
            setrlimit(RLIMIT_AS, &limit);
            bool couldNotOpen = false;
            std::wstring error;
            RasterMapImportImage image((dir / "rgba.png").wstring(), couldNotOpen, error);
            // Leaves at once, without destructors or exit handlers; otherwise the child would
            // remove the parent's temporary directory and go on running tests.
            _exit(image.IsValid() ? 0 : error == L"Not enough memory to convert the image." ? 1 : 2);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // 8 MiB cannot hold the 22 MiB of decoded pixels.
    EXPECT_EQ(run(uint64_t{8} << 20), 1) << "no room for the decoded image";
    // 30 MiB holds the decoded image but not the 38.5 MiB needed together with its copy, so the
    // failure moves to the conversion and must give the same message.
    EXPECT_EQ(run(uint64_t{30} << 20), 1) << "no room for its copy";
    // With ample room the same file opens, so the two failures come from the limit and not from
    // the image.
    EXPECT_EQ(run(uint64_t{200} << 20), 0);
#endif
}

TEST(RasterMapImportImageTest, RotationsEqualImageMagicks)
{
    LV_REQUIRE_TOOL("convert");
    LV_REQUIRE_TOOL("compare");
    lvtest::TempDir dir;
    const std::string source = (dir / "source.png").string();
    // Unequal sides and a white block off the centre make a turn in the wrong direction or a
    // mirrored result differ from the expected picture.
    ASSERT_TRUE(Convert(
        "-size 37x23 gradient:red-blue -depth 8 -fill white -draw \"rectangle 2,3 9,7\" -type TrueColor " +
        source));
    for (int degrees : {90, 180, 270}) {
        SCOPED_TRACE(degrees);
        bool couldNotOpen = false;
        std::wstring error;
        // Opened anew for each angle, so the turns do not add up.
        RasterMapImportImage image(std::filesystem::path(source).wstring(), couldNotOpen, error);
        ASSERT_TRUE(image.Rotate(degrees));
        const std::string ours = (dir / ("ours" + std::to_string(degrees) + ".png")).string();
        const std::string theirs = (dir / ("theirs" + std::to_string(degrees) + ".png")).string();
        ASSERT_TRUE(image.SaveAs(std::filesystem::path(ours).wstring()));
        ASSERT_TRUE(Convert(source + " -rotate " + std::to_string(degrees) + " " + theirs));
        // Both files are decoded and compared by pixel, because two PNG writers may pack the same
        // picture into different bytes. At 90 and 270 degrees the 37 x 23 source becomes 23 x 37.
        TileBitmap a, b;
        ASSERT_TRUE(LoadImageFile(std::filesystem::path(ours).wstring(), a));
        ASSERT_TRUE(LoadImageFile(std::filesystem::path(theirs).wstring(), b));
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.bgr, b.bgr);
    }
}

} // namespace

// Damaged icons that crashed FreeImage's ICO reader or made it allocate 1.4 GB: the image
// does not open, and a rotation writes nothing.
// Without a decoder the message says so, and where the decoder was looked for.
TEST(RasterMapImportImageTest, MissingDecoderIsNamed)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "map.png", lvtest::images::Gradient(8, 8, 24, FIF_PNG));
    // Created after the picture is written and kept until the end, so it covers the opening and
    // the lookup place named in the expected text.
    const lvtest::MissingDecoder missing;
    bool couldNotOpen = false;
    std::wstring error;
    RasterMapImportImage image((dir / "map.png").wstring(), couldNotOpen, error);
    EXPECT_TRUE(couldNotOpen);
    EXPECT_EQ(error,
              L"Unable to open image.\nThe image decoder lomvarendo-imagedecoder could not be started; "
              L"looked for: " +
                  lvtest::MissingDecoder::Place().wstring() + L".");
}

TEST(RasterMapImportImageTest, HostileImagesDoNotOpen)
{
    lvtest::TempDir dir;
    // These come from the stored test data and not from `dir`, which serves only as a place to
    // save to.
    for (const char* name : {"images/bitcount-ff20.ico", "images/huge.ico"}) {
        SCOPED_TRACE(name);
        bool couldNotOpen = false;
        std::wstring error;
        RasterMapImportImage image(lvtest::DataPath(name).wstring(), couldNotOpen, error);
        EXPECT_TRUE(couldNotOpen);
        EXPECT_EQ(error, L"Unable to open image.");
        EXPECT_FALSE(image.IsValid());
        // An image that did not open must refuse to turn and to save, not act on missing pixels.
        EXPECT_FALSE(image.Rotate(90));
        EXPECT_FALSE(image.SaveAs((dir / "out.png").wstring()));
    }
    // Nothing else writes here, so an empty directory proves that the refused save did not leave
    // even an empty file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}
