// Which decoder process serves a request: sessions, the retry after a process died under a
// request, and a decoder that cannot be started.
#include "formats/detail/ImageDecoderClient.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "formats/ImageGuard.h"
#include "platform/NativePath.h"
#include "support/ImageReproducers.h"
#include "support/TestSupport.h"

namespace {

using formats::detail::ServingDecoderId;
using Verdict = ImageGuard::Verdict;

using lvtest::images::Bitmap;
using lvtest::images::DecodeHere;

constexpr ImageGuard::Limits kSmall{1024 * 1024 * 4, 1024, 0};

bool SamePixels(FIBITMAP* a, FIBITMAP* b)
{
    if (!a || !b || FreeImage_GetWidth(a) != FreeImage_GetWidth(b) ||
        FreeImage_GetHeight(a) != FreeImage_GetHeight(b) || FreeImage_GetBPP(a) != FreeImage_GetBPP(b))
        return false;
    for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y)
        if (std::memcmp(FreeImage_GetScanLine(a, static_cast<int>(y)),
                        FreeImage_GetScanLine(b, static_cast<int>(y)), FreeImage_GetLine(a)) != 0)
            return false;
    return true;
}

bool IsRunning(int pid)
{
    return pid > 0 && std::filesystem::exists("/proc/" + std::to_string(pid));
}

Bitmap LoadPng(Verdict& verdict)
{
    static const std::string png = lvtest::images::Gradient(16, 16, 24, FIF_PNG);
    return Bitmap(ImageGuard::LoadMemory(png, FIF_PNG, kSmall, verdict));
}

// Puts the decoder's places back after a test that moved them.
struct CandidatesForTest {
    explicit CandidatesForTest(std::vector<std::filesystem::path> paths)
    {
        formats::detail::SetDecoderCandidatesForTest(std::move(paths));
    }
    ~CandidatesForTest() { formats::detail::SetDecoderCandidatesForTest({}); }
};

std::filesystem::path WorkingDecoder()
{
    for (const std::filesystem::path& path : formats::detail::DecoderCandidates())
        if (std::filesystem::is_regular_file(path))
            return path;
    return {};
}

} // namespace

// An icon the decoder answers as decoded (ImageGuard's own reading of icons refuses it; sent
// straight here) leaves the process's heap damaged, so that the JPEG after it kills the
// process: the JPEG is sent again to a fresh one, with or without a session, from memory and
// streamed from its file (read again from its start).
TEST(ImageDecoderClient, DamageOfOneImageDoesNotReachTheNext)
{
    const std::string icon = lvtest::ReadFileBytes(lvtest::DataPath("images/decoder-heap/first.ico"));
    const std::filesystem::path jpeg = lvtest::DataPath("images/decoder-heap/second.jpg");
    const std::string jpegBytes = lvtest::ReadFileBytes(jpeg);
    const Bitmap expected = DecodeHere(jpegBytes, FIF_JPEG);
    ASSERT_NE(expected, nullptr);
    formats::detail::DecoderRequest request;
    request.op = static_cast<uint32_t>(formats::detail::DecoderOp::kDecode);
    request.format = FIF_ICO;
    request.maxBytes = kSmall.maxBytes;
    request.maxSide = kSmall.maxSide;
    request.cpuSeconds = formats::detail::DecoderCpuSeconds(request.maxBytes);
    for (const bool session : {false, true})
        for (const bool streamed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "session " << session << ", streamed " << streamed);
            std::unique_ptr<ImageGuard::Session> scope(session ? new ImageGuard::Session : nullptr);
            ASSERT_EQ(formats::detail::DecodeInHelper(icon, request).outcome,
                      formats::detail::DecodeOutcome::kDecoded);
            const int damaged = ServingDecoderId();
            Verdict verdict;
            const Bitmap decoded(
                streamed ? ImageGuard::LoadFile(jpeg, ImageGuard::kMapImage, verdict)
                         : ImageGuard::LoadMemory(jpegBytes, FIF_JPEG, ImageGuard::kMapImage, verdict));
            EXPECT_EQ(verdict, Verdict::kLoaded);
            EXPECT_TRUE(SamePixels(decoded.get(), expected.get()));
            EXPECT_NE(ServingDecoderId(), damaged);
        }
}

// A session's requests go to a process of its own, started for it and stopped when it ends;
// the thread's requests then go back to the shared one (or the session around it).
TEST(ImageDecoderClient, SessionsHaveDecodersOfTheirOwn)
{
    Verdict verdict;
    ASSERT_NE(LoadPng(verdict), nullptr);
    const int shared = ServingDecoderId();
    ASSERT_TRUE(IsRunning(shared));
    int first = 0;
    {
        const ImageGuard::Session outer;
        EXPECT_EQ(ServingDecoderId(), 0);
        ASSERT_NE(LoadPng(verdict), nullptr);
        first = ServingDecoderId();
        EXPECT_NE(first, shared);
        {
            const ImageGuard::Session inner;
            ASSERT_NE(LoadPng(verdict), nullptr);
            const int nested = ServingDecoderId();
            EXPECT_NE(nested, first);
            EXPECT_NE(nested, shared);
        }
        EXPECT_EQ(ServingDecoderId(), first);
    }
    EXPECT_FALSE(IsRunning(first));
    {
        const ImageGuard::Session next;
        ASSERT_NE(LoadPng(verdict), nullptr);
        EXPECT_NE(ServingDecoderId(), first);
        EXPECT_NE(ServingDecoderId(), shared);
    }
    EXPECT_EQ(ServingDecoderId(), shared);
}

// Only a program is taken for the decoder: a missing file, one that cannot be run or a folder
// of that name give a reason of their own, whose text names the decoder and where it was
// looked for; none of them hides a working decoder further on.
TEST(ImageDecoderClient, DecoderThatCannotBeStarted)
{
    const std::filesystem::path working = WorkingDecoder();
    ASSERT_FALSE(working.empty());
    const lvtest::TempDir temp;
    const std::filesystem::path missing = temp.Path() / "gone" / formats::detail::kDecoderName;
    const std::filesystem::path plain = temp.Path() / "plain" / formats::detail::kDecoderName;
    const std::filesystem::path folder = temp.Path() / "folder" / formats::detail::kDecoderName;
    std::filesystem::create_directories(plain.parent_path());
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(working, plain);
    std::filesystem::permissions(plain,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    for (const auto& place : {missing, plain, folder}) {
        SCOPED_TRACE(place.string());
        {
            const CandidatesForTest candidates({place});
            const ImageGuard::Session session;
            Verdict verdict;
            EXPECT_EQ(LoadPng(verdict), nullptr);
            EXPECT_EQ(verdict, Verdict::kDecoderMissing);
            const std::wstring text = ImageGuard::DecoderMissingText();
            EXPECT_NE(text.find(L"image decoder lomvarendo-imagedecoder could not be started"),
                      std::wstring::npos);
            EXPECT_NE(text.find(WidePath(place)), std::wstring::npos);
        }
        {
            const CandidatesForTest candidates({place, working});
            const ImageGuard::Session session;
            Verdict verdict;
            EXPECT_NE(LoadPng(verdict), nullptr);
            EXPECT_EQ(verdict, Verdict::kLoaded);
        }
    }
}
