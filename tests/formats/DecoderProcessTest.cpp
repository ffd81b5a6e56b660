// The decoder process's walls, from a decoder of the test's own: a reader inside it cannot
// signal another process, and a JPEG's embedded thumbnail costs it nothing, in a JNG too.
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
// decoder's peak stays where a tile's is (the thumbnail alone would take 48 MB, twice).
TEST(DecoderProcess, JpegThumbnailCostsNothing)
{
    const std::string tile = lvtest::JpegWithExifThumbnail(4000);
    std::string bare = tile;
    bare.resize(formats::detail::StripJpegMetadata(bare.data(), bare.size()));
    ASSERT_LT(bare.size(), tile.size());
    const Bitmap here = lvtest::images::DecodeHere(bare, FIF_JPEG);
    ASSERT_NE(here, nullptr);

    ImageGuard::Verdict verdict = ImageGuard::Verdict::kNotDecoded;
    const Bitmap there(ImageGuard::LoadMemory(tile, FIF_JPEG, kTile, verdict));
    ASSERT_NE(there, nullptr) << static_cast<int>(verdict);
    ASSERT_EQ(FreeImage_GetWidth(there.get()), 256u);
    ASSERT_EQ(FreeImage_GetHeight(there.get()), 256u);
    ASSERT_EQ(FreeImage_GetBPP(there.get()), FreeImage_GetBPP(here.get()));
    for (unsigned y = 0; y < 256; ++y)
        ASSERT_EQ(std::memcmp(FreeImage_GetScanLine(there.get(), y), FreeImage_GetScanLine(here.get(), y),
                              FreeImage_GetLine(here.get())),
                  0);

    // The same request to a fresh decoder, whose peak is then this request's.
    decodertest::OwnDecoder decoder;
    ASSERT_TRUE(decoder.IsRunning());
    EXPECT_EQ(decoder.Decode(tile, DecodeRequest(FIF_JPEG, kTile)).outcome, DecodeOutcome::kDecoded);
    const long peakKb = decoder.StatusKb("VmHWM:");
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 60 * 1024);
    EXPECT_EQ(decoder.Wait(), 0);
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

    ImageGuard::Verdict verdict = ImageGuard::Verdict::kNotDecoded;
    const Bitmap there(ImageGuard::LoadMemory(jng, FIF_JNG, kTile, verdict));
    ASSERT_NE(there, nullptr) << static_cast<int>(verdict);
    ASSERT_EQ(FreeImage_GetWidth(there.get()), 256u);
    ASSERT_EQ(FreeImage_GetBPP(there.get()), FreeImage_GetBPP(here.get()));
    for (unsigned y = 0; y < FreeImage_GetHeight(here.get()); ++y)
        ASSERT_EQ(std::memcmp(FreeImage_GetScanLine(there.get(), y), FreeImage_GetScanLine(here.get(), y),
                              FreeImage_GetLine(here.get())),
                  0);

    decodertest::OwnDecoder decoder;
    ASSERT_TRUE(decoder.IsRunning());
    EXPECT_EQ(decoder.Decode(jng, DecodeRequest(FIF_JNG, kTile)).outcome, DecodeOutcome::kDecoded);
    const long peakKb = decoder.StatusKb("VmHWM:");
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 60 * 1024);
    EXPECT_EQ(decoder.Wait(), 0);
}
