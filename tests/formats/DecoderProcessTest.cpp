// The decoder process's walls, from a decoder of the test's own: a reader inside it cannot
// signal another process, a JPEG's embedded thumbnail costs it nothing (in a JNG too), and a
// JPEG's header costs no decode.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "DecoderProcessTestUtil.h"
#include "formats/ImageGuard.h"
#include "formats/JngTestUtil.h"
#include "formats/LibjpegTestUtil.h"
#include "formats/detail/JpegSegments.h"
#include "support/ImageReproducers.h"
#include "support/TestSupport.h"

namespace {

using formats::detail::DecodeOutcome;
using formats::detail::DecoderOp;
using formats::detail::DecoderRequest;

using lvtest::images::Bitmap;

// The tile server's limits (online/GeoMapTileServer.cpp).
constexpr ImageGuard::Limits kTile{256 * 256 * (8 + 8 + 6), 256, 6};

DecoderRequest DecodeRequest(FREE_IMAGE_FORMAT format, ImageGuard::Limits limits)
{
    DecoderRequest request;
    request.op = static_cast<uint32_t>(DecoderOp::kDecode);
    request.format = format;
    request.maxBytes = limits.maxBytes;
    request.maxSide = limits.maxSide;
    request.copyBytesPerPixel = limits.copyBytesPerPixel;
    request.cpuSeconds = formats::detail::DecoderCpuSeconds(limits.maxBytes);
    return request;
}

DecoderRequest HeaderRequest(FREE_IMAGE_FORMAT format)
{
    DecoderRequest request = DecodeRequest(format, {formats::detail::kMaxDecodedBytes, UINT32_MAX, 0});
    request.op = static_cast<uint32_t>(DecoderOp::kHeader);
    request.flags = FIF_LOAD_NOPIXELS;
    return request;
}

// `jpeg` with its frame header (SOF0 or SOF2) announcing `width` x `height`.
std::string Announcing(std::string jpeg, uint16_t width, uint16_t height)
{
    size_t sof = jpeg.find("\xFF\xC2");
    if (sof == std::string::npos)
        sof = jpeg.find("\xFF\xC0");
    if (sof != std::string::npos)
        jpeg.replace(sof + 5, 4, lvtest::images::Be16(height) + lvtest::images::Be16(width));
    return jpeg;
}

// `bytes` as a tile through ImageGuard gives `here`'s pixels, and a fresh decoder, whose peak
// is then this request's, stays where a tile's is.
void ExpectTileDecodedCheaply(const std::string& bytes, FREE_IMAGE_FORMAT format, const Bitmap& here)
{
    ImageGuard::Verdict verdict = ImageGuard::Verdict::kNotDecoded;
    const Bitmap there(ImageGuard::LoadMemory(bytes, format, kTile, verdict));
    ASSERT_NE(there, nullptr) << static_cast<int>(verdict);
    ASSERT_EQ(FreeImage_GetWidth(there.get()), FreeImage_GetWidth(here.get()));
    ASSERT_EQ(FreeImage_GetHeight(there.get()), FreeImage_GetHeight(here.get()));
    ASSERT_EQ(FreeImage_GetBPP(there.get()), FreeImage_GetBPP(here.get()));
    for (unsigned y = 0; y < FreeImage_GetHeight(here.get()); ++y)
        ASSERT_EQ(std::memcmp(FreeImage_GetScanLine(there.get(), y), FreeImage_GetScanLine(here.get(), y),
                              FreeImage_GetLine(here.get())),
                  0);

    decodertest::OwnDecoder decoder;
    ASSERT_TRUE(decoder.IsRunning());
    EXPECT_EQ(decoder.Decode(bytes, DecodeRequest(format, kTile)).outcome, DecodeOutcome::kDecoded);
    const long peakKb = decoder.StatusKb("VmHWM:");
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 60 * 1024);
    EXPECT_EQ(decoder.Wait(), 0);
}

// A process of the user's that a hostile reader would like to end.
class Bystander {
public:
    Bystander()
    {
        char sleep[] = "sleep", seconds[] = "60";
        char* argv[] = {sleep, seconds, nullptr};
        char* envp[] = {nullptr};
        if (::posix_spawnp(&m_pid, "sleep", nullptr, nullptr, argv, envp) != 0)
            m_pid = -1;
    }
    ~Bystander()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }
    bool Lives()
    {
        int status = 0;
        return m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == 0;
    }

private:
    pid_t m_pid = -1;
};

} // namespace

// A reader that sends SIGKILL to another process of the user (tgkill on its id) is ended by
// the filter itself; the other process lives, and the caller gets a failure.
TEST(DecoderProcess, SignalsReachNoOtherProcess)
{
    Bystander bystander;
    ASSERT_GT(bystander.Pid(), 0);
    const std::string preload = (lvtest::BinaryDir() / "tests" / "liblv_test_signal_preload.so").string();
    decodertest::OwnDecoder decoder(
        {"LD_PRELOAD=" + preload, "LV_TEST_VICTIM=" + std::to_string(bystander.Pid())});
    ASSERT_TRUE(decoder.IsRunning());
    const auto result = decoder.Decode(lvtest::images::Gradient(8, 8, 24, FIF_PNG),
                                       DecodeRequest(FIF_PNG, ImageGuard::kMapImage));
    EXPECT_EQ(result.outcome, DecodeOutcome::kFailed);
    EXPECT_EQ(result.bitmap, nullptr);
    const int status = decoder.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << status;
    // Give a signal sent the time to land.
    ::usleep(50 * 1000);
    EXPECT_TRUE(bystander.Lives());
}

// A 256^2 tile whose Exif thumbnail announces 4000^2 decodes to its own pixels; the
// decoder's peak stays where a tile's is (the thumbnail alone would take 48 MB, twice). Also
// behind an empty segment of length 0 or 1, which libjpeg reads as empty.
TEST(DecoderProcess, JpegThumbnailCostsNothing)
{
    const std::string tile = lvtest::JpegWithExifThumbnail(4000);
    std::string bare = tile;
    bare.resize(formats::detail::StripJpegMetadata(bare.data(), bare.size()));
    ASSERT_LT(bare.size(), tile.size());
    const Bitmap here = lvtest::images::DecodeHere(bare, FIF_JPEG);
    ASSERT_NE(here, nullptr);

    for (const std::string& prefix :
         {std::string(), std::string("\xFF\xE0\0\0", 4), std::string("\xFF\xFE\0\1", 4)}) {
        SCOPED_TRACE(testing::PrintToString(prefix));
        ExpectTileDecodedCheaply(tile.substr(0, 2) + prefix + tile.substr(2), FIF_JPEG, here);
    }
}

// A JPEG's header comes from the segment walk, without a reader: a few KB announcing 16000^2
// progressive (libjpeg would allocate 1.5 GB of coefficients and decode every scan to report
// the size) and a real 6000 x 4000 progressive photo cost the decoder what its start does.
TEST(DecoderProcess, JpegHeaderDecodesNothing)
{
    const std::string small =
        lvtest::images::Gradient(64, 64, 24, FIF_JPEG, JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_444);
    const Bitmap photo(FreeImage_Allocate(6000, 4000, 24));
    const struct {
        std::string jpeg;
        uint32_t width, height;
    } rows[] = {
        {Announcing(small, 8000, 8000), 8000, 8000},
        {Announcing(small, 12000, 12000), 12000, 12000},
        {Announcing(small, 16000, 16000), 16000, 16000},
        {lvtest::images::Encode(photo.get(), FIF_JPEG, JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_444), 6000, 4000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        decodertest::OwnDecoder decoder;
        ASSERT_TRUE(decoder.IsRunning());
        const formats::detail::DecodeResult result = decoder.Decode(row.jpeg, HeaderRequest(FIF_JPEG));
        ASSERT_EQ(result.outcome, DecodeOutcome::kHeader);
        EXPECT_EQ(result.answer.width, row.width);
        EXPECT_EQ(result.answer.height, row.height);
        EXPECT_EQ(result.answer.bpp, 24u);
        const long peakKb = decoder.StatusKb("VmHWM:");
        EXPECT_GT(peakKb, 0);
        EXPECT_LT(peakKb, 100 * 1024);
        EXPECT_EQ(decoder.Wait(), 0);
    }
}

// The header from the walk is the one FreeImage's header-only load gives in this process, for
// each layout its JPEG reader knows: grey, two components, RGB, CMYK; five components and a
// sampling libjpeg's upsampler cannot undo (3 against 2) are refused as FreeImage refuses them.
TEST(DecoderProcess, JpegHeadersAsFreeImageReadsThem)
{
    std::string fractional = lvtest::images::Gradient(48, 32, 24, FIF_JPEG, JPEG_SUBSAMPLING_420);
    const size_t sof = fractional.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    fractional[sof + 11] = '\x32'; // luma 3 x 2, the first chroma 2 x 1
    fractional[sof + 14] = '\x21';
    const struct {
        const char* name;
        std::string jpeg;
    } rows[] = {
        {"grey", lvtest::EncodeWithLibjpeg(30, 20, 1, false)},
        {"grey progressive", lvtest::EncodeWithLibjpeg(30, 20, 1, true)},
        {"two components", lvtest::EncodeWithLibjpeg(30, 20, 2, false)},
        {"rgb 4:2:0", lvtest::images::Gradient(30, 20, 24, FIF_JPEG, JPEG_SUBSAMPLING_420)},
        {"cmyk with an Adobe segment", lvtest::EncodeWithLibjpeg(30, 20, 4, false)},
        {"five components", lvtest::EncodeWithLibjpeg(30, 20, 5, true)},
        {"sampling 3 against 2", fractional},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.jpeg.empty());
        std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(
            FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(row.jpeg.data())),
                                 static_cast<DWORD>(row.jpeg.size())),
            &FreeImage_CloseMemory);
        const Bitmap here(FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), FIF_LOAD_NOPIXELS));
        ImageGuard::Header header;
        const ImageGuard::Verdict verdict = ImageGuard::ProbeMemory(row.jpeg, FIF_JPEG, header);
        if (!here) {
            EXPECT_EQ(verdict, ImageGuard::Verdict::kDamaged);
            continue;
        }
        ASSERT_EQ(verdict, ImageGuard::Verdict::kLoaded);
        EXPECT_EQ(header.width, FreeImage_GetWidth(here.get()));
        EXPECT_EQ(header.height, FreeImage_GetHeight(here.get()));
        EXPECT_EQ(header.type, static_cast<int>(FreeImage_GetImageType(here.get())));
        EXPECT_EQ(header.bpp, FreeImage_GetBPP(here.get()));
    }
}

// The same tile inside a JNG: the JNG reader hands its JPEG to the JPEG reader, which decodes
// the thumbnail as it would in a JPEG file (the decoder's peak was some 100 MB).
TEST(DecoderProcess, JngThumbnailCostsNothing)
{
    std::string bare = lvtest::JpegWithExifThumbnail(4000);
    const std::string jng = jngtest::Jng(bare, 256, 256);
    bare.resize(formats::detail::StripJpegMetadata(bare.data(), bare.size()));
    const Bitmap here = lvtest::images::DecodeHere(jngtest::Jng(bare, 256, 256), FIF_JNG);
    ASSERT_NE(here, nullptr);

    ExpectTileDecodedCheaply(jng, FIF_JNG, here);
}
