// The bitmaps of a hand-made TYP image extracted as BMP files: which definitions carry a
// day or night bitmap, the file names, the files' bytes, and failed writes.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "garmin/img/GarminTypFile.h"
#include "garmin/render/TypBuilder.h"
#include "garmin/render/tools/GarminAnalysisReports.h"
#include "model/binary/Endian.h"
#include "model/text/TextEncoding.h"
#include "platform/NativePath.h"
#include "support/TestSupport.h"

namespace {

using lvtest::Bgr;
using lvtest::Bytes;
using lvtest::operator+;

// 4 x 2, two colours and a transparent index: 2 bits per pixel, one byte a row.
Bytes Icon(uint32_t rgb)
{
    return Bytes{2, 0x10} + Bgr(rgb) + Bgr(0x00FF00) + Bytes{0b00100100, 0b10000101};
}

// Points: day and night; day only; night only with a label a file name cannot hold; a
// record whose definition is cut short. One solid area without bitmaps.
Bytes SampleTyp()
{
    lvtest::TypContents c;
    const Bytes both = Bytes{0x03, 4, 2} + Icon(0xFF0000) + Icon(0x0000FF);
    const Bytes dayOnly = Bytes{0x05, 4, 2} + Icon(0x112233) + lvtest::TypLabel({{4, "Day"}});
    const Bytes nightOnly = Bytes{0x06, 4, 2} + Icon(0x445566) + lvtest::TypLabel({{4, "a:b/c"}});
    c.points = {
        {0x2A << 5, both}, {0x2B << 5 | 1, dayOnly}, {0x2C << 5 | 2, nightOnly}, {0x2D << 5, {0x01, 4}}};
    c.polygons = {{0x01 << 5, Bytes{0x06} + Bgr(0x111111)}};
    return lvtest::BuildTyp(c);
}

TEST(GarminTypImagesTest, EachDefinitionWritesItsOwnBitmaps)
{
    const Bytes image = SampleTyp();
    GarminTypFile file;
    ASSERT_TRUE(file.Attach(image.data(), static_cast<uint32_t>(image.size())));
    lvtest::TempDir dir;
    std::wstring out;
    EXPECT_EQ(ExtractTypImages(file, dir.Path(), out), 1u);
    // The day-only definition after one with both bitmaps shows and writes no night one.
    const std::wstring expected = L"D..day bitmap present\nN..night bitmap present\n\nPoints:\n"
                                  L"0x2a00 D/N\n0x2b01 D/-\n0x2c02 -/N\n0x2d00 parsing failed\n"
                                  L"\nPolylines:\n\nPolygons:\n0x01 -/-\n\n1 errors.";
    EXPECT_EQ(out, expected) << WideToUtf8(out);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> files = {
        "POIDAY_2a00_FLG10_BPP02_CLR02_.bmp", "POIDAY_2b01_FLG10_BPP02_CLR02_Day.bmp",
        "POINGT_2a00_FLG10_BPP02_CLR02_.bmp", "POINGT_2c02_FLG10_BPP02_CLR02_a_b_c.bmp"};
    EXPECT_EQ(names, files);

    // A BMP file is the 14-byte file header and the packed bitmap as it is.
    TypIndexCursor cursor(file, GarminTypFile::kPoints);
    uint32_t code = 0;
    model::binary::ByteCursor definition;
    ASSERT_TRUE(cursor.Next(code, definition));
    EXPECT_EQ(code, 0x2A00u);
    const std::string bmp = lvtest::ReadFileBytes(dir / files[0]);
    ASSERT_GT(bmp.size(), 54u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(bmp.data());
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(model::binary::LoadU32Le(bytes + 2), bmp.size());
    EXPECT_EQ(model::binary::LoadU32Le(bytes + 6), 0u);
    const uint32_t colours = model::binary::LoadU32Le(bytes + 14 + 32);
    EXPECT_EQ(model::binary::LoadU32Le(bytes + 10), 54 + 4 * colours);
    EXPECT_EQ(model::binary::LoadU32Le(bytes + 14), 40u);
}

TEST(GarminTypImagesTest, IndexWalkEndsAtARecordOutsideTheData)
{
    Bytes image = SampleTyp();
    const uint32_t index = image[0x33] | image[0x34] << 8; // the point index
    image[index + 4 + 3] = 0x40; // the second record's offset lies past the point data
    GarminTypFile file;
    ASSERT_TRUE(file.Attach(image.data(), static_cast<uint32_t>(image.size())));
    TypIndexCursor cursor(file, GarminTypFile::kPoints);
    uint32_t code = 0;
    model::binary::ByteCursor definition;
    EXPECT_TRUE(cursor.Next(code, definition));
    EXPECT_FALSE(cursor.Next(code, definition));
    EXPECT_FALSE(cursor.Next(code, definition));
    TypIndexCursor polygons(file, GarminTypFile::kPolygons);
    ASSERT_TRUE(polygons.Next(code, definition));
    EXPECT_EQ(code, 0x01u);
    EXPECT_EQ(definition.Data()[0], 0x06);

    // Regression: an index of 0-byte records never advanced, and the walk never ended.
    for (uint8_t size : {0, 1, 2}) {
        SCOPED_TRACE(size);
        Bytes damaged = SampleTyp();
        damaged[0x33 + 4] = size; // the point index's record size
        damaged[0x33 + 5] = 0;
        ASSERT_TRUE(file.Attach(damaged.data(), static_cast<uint32_t>(damaged.size())));
        TypIndexCursor empty(file, GarminTypFile::kPoints);
        EXPECT_FALSE(empty.Next(code, definition));
        std::wstring out;
        EXPECT_EQ(ExtractTypImages(file, lvtest::TempDir() / "none", out), 0u);
    }
}

TEST(GarminTypImagesTest, FailedWritesAreCountedAndLeaveOldFiles)
{
    const Bytes image = SampleTyp();
    GarminTypFile file;
    ASSERT_TRUE(file.Attach(image.data(), static_cast<uint32_t>(image.size())));
    lvtest::TempDir dir;
    // A folder that does not exist: every file fails, each on its own line.
    std::wstring out;
    EXPECT_EQ(ExtractTypImages(file, dir / "missing", out), 5u);
    EXPECT_NE(out.find(L"error: failed to write '" + WidePath(dir / "missing") + L"/POIDAY_2a00"),
              std::wstring::npos)
        << WideToUtf8(out);

    // Under a file-size limit the write fails and the old file stays.
    const std::filesystem::path path = dir / "old.bmp";
    lvtest::WriteFileBytes(path, "old");
    PackedDib big(40 + 4096, 0);
    model::binary::StoreLe(big.data(), 40, 4);
    model::binary::StoreLe(big.data() + 14, 24, 2);
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = WriteBmpFile(path, big);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(lvtest::ReadFileBytes(path), "old");
    EXPECT_TRUE(WriteBmpFile(path, big));
    EXPECT_EQ(lvtest::ReadFileBytes(path).size(), 14 + big.size());
    // Not a bitmap with a 40-byte header: nothing is written.
    EXPECT_FALSE(WriteBmpFile(dir / "short.bmp", PackedDib(20, 0)));
    EXPECT_FALSE(std::filesystem::exists(dir / "short.bmp"));
}

TEST(GarminTypImagesTest, ReportsOfTheTwoCommands)
{
    const Bytes image = SampleTyp();
    lvtest::TempDir dir;
    const std::filesystem::path typ = dir / "styles.typ";
    lvtest::WriteFileBytes(typ, std::string(image.begin(), image.end()));
    auto none = [] { return std::filesystem::path(); };
    auto into = [&dir] { return dir.Path(); };
    EXPECT_EQ(ExtractTypFileImages(L"", into).text,
              L"Extract Images from Typ File\n--------------------------------\n"
              L"Error: typ file path must not be empty.\n");
    GarminReport cancelled = ExtractTypFileImages(WidePath(typ), none);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.text.substr(cancelled.text.size() - 20), L"Processing aborted.\n");
    GarminReport done = ExtractTypFileImages(WidePath(typ), into);
    EXPECT_NE(done.text.find(L"output path: \"" + WidePath(dir.Path()) + L"\"\nD..day"), std::wstring::npos)
        << WideToUtf8(done.text);
    EXPECT_TRUE(std::filesystem::exists(dir / "POIDAY_2b01_FLG10_BPP02_CLR02_Day.bmp"));
    GarminReport missing = ExtractTypFileImages(WidePath(dir / "none.typ"), into);
    EXPECT_EQ(missing.text.substr(missing.text.size() - 24), L"Unable to open typ file.");
    GarminReport noMap = ExtractEmbeddedTypImages(WidePath(dir / "none.img"), into);
    EXPECT_NE(noMap.text.find(L"Unable to open map, check map path.\n"), std::wstring::npos);
}

} // namespace
