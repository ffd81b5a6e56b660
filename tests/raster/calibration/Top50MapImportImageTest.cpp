/*
 * Builds small Top50 maps in temporary folders, opens them through Top50MapImportImage and writes
 * them again under another georeference. WriteMap turns a synthetic bitmap into a header (.mph)
 * and a tile file (.mpr), and ZeroPointMap then blanks the stored reference points, so that the
 * georeference has to come from the rest of the header. The tests go from opening and refusing,
 * through the points and the approximation offered, to CreateMap, whose failures must leave the
 * target's header and tiles as the pair they were. The last test takes the same path through the
 * lvtool command line and compares converted coordinates.
 */
#include "raster/calibration/Top50MapImportImage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "raster/georef/GeoRefPolynomial.h"
#include "raster/georef/GeoRefWebMercator.h"
#include "raster/download/MapDownloadImage.h"
#include "raster/top50/Top50MapCreator.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "tests/platform/FileFaultsTestUtil.h"
#include "tests/raster/MapCreatorTestUtil.h"
#include "tests/raster/top50/Top50TestUtil.h"

namespace {

namespace fs = std::filesystem;

// The last pixel indices are 511 and 255. Neither divides evenly by four, so the expected grid
// points also check the rounding.
constexpr int kWidth = 512;
constexpr int kHeight = 256;

std::string ReadAll(const fs::path& path)
{
    return lvtest::ReadFileBytes(path);
}

// A 24-bit map of 512 x 256 pixels written under `georef`; returns the .mph path.
fs::path WriteMap(const fs::path& stem, const IGeoRef& georef)
{
    TileBitmap pixels;
    pixels.width = kWidth;
    pixels.height = kHeight;
    pixels.bgr.resize(static_cast<std::size_t>(kWidth) * kHeight * 3);
    // The bytes repeat only slowly: i = 109 gives 254 and i = 110 gives 256, which the cast wraps
    // to 0. A bitmap of one colour would make the later byte comparisons of tile files say much
    // less.
    for (std::size_t i = 0; i < pixels.bgr.size(); ++i)
        pixels.bgr[i] = static_cast<std::uint8_t>(i * 7 / 3);
    MapDownloadImage image(std::move(pixels), 25000, L"Alpine sheet");
    Top50MapCreator creator;
    // EXPECT rather than ASSERT, because gtest's fatal macros need a function returning void.
    // After a failure the path is still returned, and the calling test goes on to fail where it
    // opens the map.
    EXPECT_TRUE(creator.Create(stem.wstring() + L".mph", image, georef, false)) << creator.GetError();
    return stem.string() + ".mph";
}

// Fits a polynomial to `points`; kind 1 is later proposed as kPolynomial1 and kind 2 as
// kPolynomial2. A failed fit is reported through `error` and fails the running test, but the
// object is returned all the same.
GeoRefPolynomial Polynomial(const std::vector<GeoRefPoint>& points, int kind)
{
    int error = 0;
    GeoRefPolynomial georef(points.data(), static_cast<int>(points.size()), kind, error);
    EXPECT_EQ(error, 0);
    return georef;
}

// A map whose stored points are then replaced by `count` zero points.
fs::path ZeroPointMap(const fs::path& stem, std::uint32_t count)
{
    // The fit sets latitude 47 at row 0 and 46.9 at row 255, longitude 11 at column 0 and 11.2 at
    // column 511. These corner values are expected back after the points are blanked, since the
    // fitted polynomial stays in the header.
    const fs::path mph =
        WriteMap(stem, Polynomial({{47, 11, 0, 0}, {46.9, 11, 0, 255}, {47, 11.2, 511, 0}}, 1));
    Top50Header header;
    EXPECT_TRUE(header.ParseFile(mph.wstring()));
    // With a count of 2 the third stored point is not cleared, but it then lies past
    // refPointCount.
    header.refPointCount = count;
    for (std::uint32_t i = 0; i < count; ++i)
        header.refPoints[i] = {};
    EXPECT_TRUE(header.Save(mph.wstring()));
    return mph;
}

TEST(Top50MapImportImageTest, OnlyPolynomialAndWebMercatorMapsOpen)
{
    lvtest::TempDir dir;
    Top50Header utm = top50test::SmallHeader(2, 2, 8);
    const fs::path utmMap = top50test::WriteMap(dir / "utm", utm, std::vector<top50test::Bytes>(4));
    struct Row {
        fs::path path;
        bool couldNotOpen;
        const wchar_t* error;
    };
    // The two ways to fail are kept apart: couldNotOpen is true for a file that isn't there and
    // false for one that opens but has an unsuitable georeference.
    const Row rows[] = {
        {dir / "missing.mph", true, L"Unable to open Top50 map."},
        {utmMap, false, L"This Top50 map can't be re-calibrated!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.string());
        // Starts as the opposite of the expected value, so the check below fails if the
        // constructor doesn't set it.
        bool couldNotOpen = !row.couldNotOpen;
        std::wstring error;
        Top50MapImportImage image(row.path.wstring(), couldNotOpen, error);
        EXPECT_EQ(couldNotOpen, row.couldNotOpen);
        EXPECT_EQ(error, row.error);
        EXPECT_FALSE(image.IsValid());
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetMapTitle(), L"");
        double lat = 0, lon = 0;
        int x = 0, y = 0;
        EXPECT_FALSE(image.GetRefPoint(0, lat, lon, x, y));
        // The points given here make a valid fit, so the refusal has to come from the image
        // itself, and it must come before out.mph is created.
        EXPECT_FALSE(image.CreateMap((dir / "out.mph").wstring(),
                                     Polynomial({{1, 1, 0, 0}, {0, 1, 0, 9}, {1, 2, 9, 0}}, 1), false, error,
                                     nullptr, nullptr));
        EXPECT_FALSE(fs::exists(dir / "out.mph"));
    }
}

TEST(Top50MapImportImageTest, WebMercatorMapKeepsItsPointsAndProposesWebMercator)
{
    lvtest::TempDir dir;
    // The points are opposite corners of the bitmap, first and last pixel, and these two are
    // enough for this kind of georeference. The polynomial maps in this file need at least three.
    const std::vector<GeoRefPoint> points = {{48, 11, 0, 0}, {47.9, 11.2, 511, 255}};
    int error = 0;
    const GeoRefWebMercator georef(points.data(), 2, 11, error);
    ASSERT_EQ(error, 0);
    const fs::path mph = WriteMap(dir / "web", georef);
    bool couldNotOpen = true;
    std::wstring text;
    Top50MapImportImage image(mph.wstring(), couldNotOpen, text);
    ASSERT_TRUE(image.IsValid()) << text;
    EXPECT_FALSE(couldNotOpen);
    EXPECT_EQ(image.GetApproximation(), MapImportImage::kWebMercator);
    EXPECT_EQ(image.GetMapTitle(), L"Alpine sheet");
    EXPECT_EQ(image.GetScale(), 25000u);
    EXPECT_EQ(image.GetWidth(), kWidth);
    EXPECT_EQ(image.GetHeight(), kHeight);
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_FALSE(image.CanRotate());
    ASSERT_EQ(image.GetRefPointCount(), 2);
    double lat = 0, lon = 0;
    int x = 0, y = 0;
    // Index 1 is the far corner. Point 0 lies at pixel 0, 0 and would not show swapped or missing
    // pixel coordinates.
    ASSERT_TRUE(image.GetRefPoint(1, lat, lon, x, y));
    EXPECT_EQ(GeoRefPoint({lat, lon, x, y}), points[1]);
    EXPECT_DOUBLE_EQ(image.GetMaxZoom(), 5);
    EXPECT_DOUBLE_EQ(image.GetMinZoom(), 0.2);
}

TEST(Top50MapImportImageTest, PolynomialPointsAndDegree)
{
    lvtest::TempDir dir;
    // Three zero points are placeholders: no fit, so the map's own georeference gives a
    // 5 x 5 grid at 0, 25, 50, 75 and 100 % of the last pixel.
    {
        const fs::path mph = ZeroPointMap(dir / "zero", 3);
        bool couldNotOpen = true;
        std::wstring error;
        Top50MapImportImage image(mph.wstring(), couldNotOpen, error);
        ASSERT_TRUE(image.IsValid()) << error;
        EXPECT_EQ(image.GetApproximation(), MapImportImage::kPolynomial1);
        ASSERT_EQ(image.GetRefPointCount(), 25);
        double lat = 0, lon = 0;
        int x = 0, y = 0;
        // The grid runs row by row, so the index is row * 5 + column: 0 is the first pixel, and 24
        // = 4 * 5 + 4 is the last one.
        ASSERT_TRUE(image.GetRefPoint(0, lat, lon, x, y));
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        // The blanked points can't supply 47 and 11. These values come from the polynomial in the
        // header, evaluated at pixel 0, 0.
        EXPECT_NEAR(lat, 47, 1e-9);
        EXPECT_NEAR(lon, 11, 1e-9);
        ASSERT_TRUE(image.GetRefPoint(7, lat, lon, x, y)); // row 1, column 2
        EXPECT_EQ(x, 256);                                 // 511 / 2 rounded
        EXPECT_EQ(y, 64);                                  // 255 / 4 rounded
        ASSERT_TRUE(image.GetRefPoint(24, lat, lon, x, y));
        EXPECT_EQ(x, kWidth - 1);
        EXPECT_EQ(y, kHeight - 1);
        EXPECT_NEAR(lat, 46.9, 1e-9);
        EXPECT_NEAR(lon, 11.2, 1e-9);
    }
    // Two zero points are kept; with them the fit fails too, and the grid skips (0, 0).
    {
        const fs::path mph = ZeroPointMap(dir / "two", 2);
        bool couldNotOpen = true;
        std::wstring error;
        Top50MapImportImage image(mph.wstring(), couldNotOpen, error);
        ASSERT_TRUE(image.IsValid()) << error;
        EXPECT_EQ(image.GetRefPointCount(), 2 + 24);
    }
    // Ten good points of a quadratic fit: taken as they are, degree two proposed.
    {
        std::vector<GeoRefPoint> points;
        for (int i = 0; i < 10; ++i) {
            // The steps 97 and 61 scatter the points over the bitmap: i = 6 gives x = 582 - 512 =
            // 70 and y = 366 - 256 = 110. Points on one line would not determine a second-degree
            // fit.
            const int x = (i * 97) % kWidth, y = (i * 61) % kHeight;
            // The linear parts span the same 0.1 and 0.2 degrees as the other maps. The x * x term
            // adds about 0.0024 degrees at x = 485, which a first-degree fit can't reproduce.
            points.push_back({47 - y / 2550.0 + x * x * 1e-8, 11 + x / 2555.0, x, y});
        }
        const fs::path mph = WriteMap(dir / "quad", Polynomial(points, 2));
        bool couldNotOpen = true;
        std::wstring error;
        Top50MapImportImage image(mph.wstring(), couldNotOpen, error);
        ASSERT_TRUE(image.IsValid()) << error;
        EXPECT_EQ(image.GetApproximation(), MapImportImage::kPolynomial2);
        EXPECT_EQ(image.GetRefPointCount(), 10);
    }
}

TEST(Top50MapImportImageTest, RecalibrationWritesTheHeaderAndKeepsTheTiles)
{
    lvtest::TempDir dir;
    const fs::path mph = ZeroPointMap(dir / "source", 3);
    // Taken before the first CreateMap as the reference for each later comparison, because the
    // source map itself is rewritten further down.
    const std::string tiles = ReadAll(dir / "source.mpr");
    ASSERT_FALSE(tiles.empty());
    bool couldNotOpen = true;
    std::wstring error;
    Top50MapImportImage image(mph.wstring(), couldNotOpen, error);
    ASSERT_TRUE(image.IsValid());
    // Moves the map by two degrees south and four degrees west. A header that still held the old
    // georeference would give 47 instead of 45 at pixel 0, 0.
    const GeoRefPolynomial moved = Polynomial({{45, 7, 0, 0}, {44.9, 7, 0, 255}, {45, 7.2, 511, 0}}, 1);

    // Under a new name: a new header, the tiles copied.
    ASSERT_TRUE(image.CreateMap((dir / "copy.mph").wstring(), moved, false, error, nullptr, nullptr))
        << error;
    EXPECT_EQ(ReadAll(dir / "copy.mpr"), tiles);
    Top50Header copy;
    ASSERT_TRUE(copy.LoadFile((dir / "copy.mph").wstring()));
    double lon = 0, lat = 0;
    ASSERT_TRUE(copy.PixelToGeo(lon, lat, 0, 0, false));
    EXPECT_NEAR(lat, 45, 1e-9);
    EXPECT_EQ(copy.Title(), "Alpine sheet");
    // The exact folder listing also shows that no temporary file is left beside the two maps.
    EXPECT_EQ(top50test::FolderNames(dir.Path()),
              (std::vector<std::string>{"copy.mph", "copy.mpr", "source.mph", "source.mpr"}));

    // Under its own name: only the header, the source open again afterwards.
    ASSERT_TRUE(image.CreateMap(mph.wstring(), moved, false, error, nullptr, nullptr)) << error;
    // Source and target are the same file here, so the tiles must come through unchanged and not
    // be cut short by a copy onto themselves.
    EXPECT_EQ(ReadAll(dir / "source.mpr"), tiles);
    Top50Header own;
    ASSERT_TRUE(own.LoadFile(mph.wstring()));
    EXPECT_EQ(own.refPointCount, 3u);
    EXPECT_TRUE(image.IsValid());

    // A target whose tiles cannot be written is left as it was.
    ASSERT_TRUE(image.CreateMap((dir / "copy.mph").wstring(), moved, true, error, nullptr, nullptr));
    // Takes away the source of the tile copy, so that CreateMap fails on the .mpr. The copy.mph
    // and copy.mpr from the successful call just before are the old map that has to survive.
    fs::remove(dir / "source.mpr");
    const std::string before = ReadAll(dir / "copy.mph");
    EXPECT_FALSE(image.CreateMap((dir / "copy.mph").wstring(),
                                 Polynomial({{1, 1, 0, 0}, {0, 1, 0, 9}, {1, 2, 9, 0}}, 1), false, error,
                                 nullptr, nullptr));
    EXPECT_EQ(error, L"Error on write map file (.mpr).");
    EXPECT_EQ(ReadAll(dir / "copy.mph"), before);
    EXPECT_EQ(ReadAll(dir / "copy.mpr"), tiles);
}

// A disk that fills up while the tiles are copied: the target's old tiles and header stay
// whole, no temporary file is left, and the failure is reported.
TEST(Top50MapImportImageTest, RecalibrationOnAFullDiskKeepsTheOldMap)
{
    lvtest::TempDir dir;
    const fs::path mph = ZeroPointMap(dir / "source", 3);
    const std::string tiles = ReadAll(dir / "source.mpr");
    // Ensures that the limit set below, half the tile size, is at least 1024 bytes and still too
    // small for the whole tile file.
    ASSERT_GT(tiles.size(), 2048u);
    bool couldNotOpen = true;
    std::wstring error;
    Top50MapImportImage image(mph.wstring(), couldNotOpen, error);
    ASSERT_TRUE(image.IsValid());
    const GeoRefPolynomial moved = Polynomial({{45, 7, 0, 0}, {44.9, 7, 0, 255}, {45, 7.2, 511, 0}}, 1);
    ASSERT_TRUE(image.CreateMap((dir / "copy.mph").wstring(), moved, true, error, nullptr, nullptr));
    const std::string header = ReadAll(dir / "copy.mph");
    // After the successful copy the target's tiles equal the source's, so an overwritten file
    // would look like an untouched one. The marker text makes the difference visible.
    lvtest::WriteFileBytes(dir / "copy.mpr", "the old tiles");
    bool created = true;
    {
        // The limit lasts for this block only, so the checks and the second run below work without
        // it.
        lvtest::FileSizeLimit full(tiles.size() / 2);
        created = image.CreateMap((dir / "copy.mph").wstring(),
                                  Polynomial({{1, 1, 0, 0}, {0, 1, 0, 9}, {1, 2, 9, 0}}, 1), false, error,
                                  nullptr, nullptr);
    }
    // Captures by reference, so the second call checks the `created` and `error` of the second
    // run. The header and the marker text must match in both runs.
    const auto expectOldMap = [&] {
        EXPECT_FALSE(created);
        EXPECT_EQ(error, L"Error on write map file (.mpr).");
        EXPECT_EQ(ReadAll(dir / "copy.mph"), header);
        EXPECT_EQ(ReadAll(dir / "copy.mpr"), "the old tiles");
        EXPECT_EQ(top50test::FolderNames(dir.Path()),
                  (std::vector<std::string>{"copy.mph", "copy.mpr", "source.mph", "source.mpr"}));
    };
    expectOldMap();

    // The copied tiles cannot take their name after the new header took its own: the old
    // header comes back, so it never stands over tiles of another map.
    {
        // Lets the copying itself succeed and fails the later rename to copy.mpr, a point the full
        // disk above doesn't reach.
        const lvtest::FileFault fault(lvtest::FileCall::Rename, "copy.mpr");
        created = image.CreateMap((dir / "copy.mph").wstring(),
                                  Polynomial({{1, 1, 0, 0}, {0, 1, 0, 9}, {1, 2, 9, 0}}, 1), false, error,
                                  nullptr, nullptr);
        // Without this check, a CreateMap that failed for some other reason would pass as a
        // successful roll-back.
        EXPECT_TRUE(fault.Hit());
    }
    expectOldMap();
}

// Runs lvtool; its standard output replaces `output`.
int Lvtool(const std::string& args, std::string* output)
{
    output->clear();
    // Error output is folded into `output`, so that the tests can look for messages whichever
    // stream the tool writes them to. The quotes keep a tool path with spaces in one piece.
    return lvtest::RunCommand("'" + lvtest::LvtoolPath() + "' " + args + " 2>&1", output);
}

TEST(Top50MapImportImageTest, ToolPrintsTheSourceAndRecalibrates)
{
    lvtest::TempDir dir;
    std::string out;
    // The sample map is in UTM.
    EXPECT_EQ(Lvtool("import-source '" + lvtest::DataPath("raster/sample.mph").string() + "'", &out), 1);
    EXPECT_NE(out.find("This Top50 map can't be re-calibrated!"), std::string::npos) << out;

    const std::vector<GeoRefPoint> points = {{48, 11, 0, 0}, {47.9, 11.2, 511, 255}};
    int error = 0;
    const GeoRefWebMercator web(points.data(), 2, 11, error);
    const fs::path webMap = WriteMap(dir / "web", web);
    ASSERT_EQ(Lvtool("import-source '" + webMap.string() + "'", &out), 0) << out;
    // The whole listing is compared, so tabs, line order and the nine decimals are part of what is
    // fixed here. Approximation 3 is printed for a map proposed as Web Mercator, and 0 further
    // down for a first-degree polynomial.
    EXPECT_EQ(out, "kind\ttop50\nsize\t512\t256\ndepth\t24\t0\ntitle\tAlpine sheet\napproximation\t3\n"
                   "points\t2\npoint\t48.000000000\t11.000000000\t0\t0\n"
                   "point\t47.900000000\t11.200000000\t511\t255\n");

    // Three zero points: the grid of 25 from the map's own polynomial, and a map fitted to
    // them converts as the source did.
    const fs::path zero = ZeroPointMap(dir / "zero", 3);
    const fs::path out50 = dir / "again.mph";
    ASSERT_EQ(Lvtool("import-source '" + zero.string() + "' --recalibrate '" + out50.string() + "'", &out), 0)
        << out;
    EXPECT_NE(out.find("approximation\t0\npoints\t25\n"), std::string::npos) << out;
    EXPECT_NE(out.find("point\t46.900000000\t11.200000000\t511\t255\n"), std::string::npos) << out;
    EXPECT_NE(out.find("recalibrated\t" + out50.string() + "\n"), std::string::npos) << out;
    EXPECT_EQ(ReadAll(dir / "again.mpr"), ReadAll(dir / "zero.mpr"));
    Top50Header before, after;
    ASSERT_TRUE(before.LoadFile(zero.wstring()));
    ASSERT_TRUE(after.LoadFile(out50.wstring()));
    EXPECT_EQ(after.refPointCount, 25u);
    // A corner, a fractional position between grid points and the last pixel. The 25 grid points
    // lie on a first-degree polynomial, so a new first-degree fit has to give the same coordinates
    // everywhere, apart from rounding.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{300.5, 77.25}, std::pair{511.0, 255.0}}) {
        double lon0 = 0, lat0 = 0, lon1 = 0, lat1 = 0;
        ASSERT_TRUE(before.PixelToGeo(lon0, lat0, x, y, false));
        ASSERT_TRUE(after.PixelToGeo(lon1, lat1, x, y, false));
        EXPECT_NEAR(lat1, lat0, 1e-9);
        EXPECT_NEAR(lon1, lon0, 1e-9);
    }
}

} // namespace
