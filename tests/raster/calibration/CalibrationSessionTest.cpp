// The map import dialog's logic without a window: guidance and enabled buttons, the scale
// proposal, refining with GPS positions, angles, and what saving writes.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/items/ProjectData.h"
#include "raster/calibration/CalibrationSession.h"
#include "raster/georef/GeoRefPolynomial.h"
#include "raster/ImageFileExport.h"
#include "raster/download/MapDownloadImage.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50MapCreator.h"
#include "raster/top50/Top50MapFiles.h"
#include "support/MissingDecoder.h"
#include "support/TestSupport.h"
#include "tests/raster/RasterTestUtil.h"
#include "tests/raster/top50/Top50TestUtil.h"

namespace {

// A 24-bit image with a colour gradient, written as PNG.
std::wstring WriteImage(const lvtest::TempDir& dir, int width, int height, const char* name = "scan.png")
{
    // Each channel grows at its own rate and wraps at 256 (x = 40 gives blue 280 - 256 = 24), so
    // neighbouring pixels differ and the picture is not one flat colour.
    TileBitmap image;
    image.width = width;
    image.height = height;
    image.bgr.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.Row(y) + x * 3;
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>((x + y) * 3);
        }
    const std::wstring path = (dir.Path() / name).wstring();
    // A fatal assertion needs a function returning void, so a failed write is only recorded here
    // and the path is returned all the same.
    EXPECT_TRUE(SaveImageFile(image, path));
    return path;
}

// The session works on the canvas it is given by reference, so the canvas is declared first and
// destroyed after it. Tests change points through either one and read the result from both.
class SessionTest : public ::testing::Test {
protected:
    void Load(int width = 200, int height = 100)
    {
        std::wstring error;
        auto source = CalibrationSession::OpenSource(WriteImage(dir, width, height), error);
        ASSERT_TRUE(source) << std::string(error.begin(), error.end());
        // The source is handed over for good; the session fills the canvas from it.
        session.SetSource(std::move(source));
    }
    // A red point at a pixel; the image spans 0.01 degree a 100 pixels.
    void Red(int x, int y)
    {
        // A point enters the canvas blue, without coordinates; applying a position to it turns it
        // red. Latitude falls with y and longitude grows with x, so (190, 10) becomes 46.999,
        // 8.019. Both are linear in the pixel, which lets a first-degree fit reproduce them and
        // makes the expected pixels in the refine test easy to work out.
        const int index = canvas.AddPoint(POINT{x, y});
        ASSERT_GE(index, 0);
        session.ApplyPoint(index, x, y, 47.0 - y * 0.0001, 8.0 + x * 0.0001);
    }
    lvtest::TempDir dir;
    CalibrationCanvas canvas;
    CalibrationSession session{canvas};
};

TEST_F(SessionTest, GuidanceAndButtonsFollowThePoints)
{
    EXPECT_EQ(session.GuidanceText(), L"No image, use button to load image!");
    Load();
    EXPECT_EQ(session.GuidanceText(), L"Set reference points by mouse click into image!");
    EXPECT_EQ(session.BitsText(), L"24 bit");
    // Two red points are one short of the three that degree one needs.
    Red(10, 10);
    Red(190, 10);
    EXPECT_EQ(session.GuidanceText(),
              L"More reference points required.\nSet reference points by mouse click into image!");
    EXPECT_FALSE(session.CanCalculate());
    EXPECT_FALSE(session.CanRefine());
    EXPECT_TRUE(session.CanClearPoints());
    EXPECT_FALSE(session.CanCleanUp());
    // The total now reaches three, but one is blue. The advice therefore changes from setting more
    // points to making the blue ones valid.
    canvas.AddPoint(POINT{100, 50});
    // The point went straight to the canvas, so the session is told of the change by hand.
    session.Changed();
    EXPECT_EQ(session.GuidanceText(),
              L"More valid (red) reference points required.\nDouble click invalid (blue) points to edit!");
    Red(10, 90);
    // Red points first, then all points in brackets.
    EXPECT_EQ(session.PointsText(), L"Pts: 3(4)");
    EXPECT_EQ(session.GuidanceText(),
              L"Calibration is valid.\nAdjust (move) invalid (blue) points to get them valid!");
    EXPECT_TRUE(session.CanCalculate());
    EXPECT_TRUE(session.CanCleanUp());
    // Cleaning up drops the blue point and keeps the three red ones, which is why the advice moves
    // on to refining.
    session.CleanUp();
    EXPECT_EQ(session.GuidanceText(),
              L"Calibration is valid.\nPress refine to use routes/tracks to improve calibration!");
    // Degree two needs six red points.
    session.SetApproximation(MapImportImage::kPolynomial2);
    // The same three points were enough for degree one; raising the degree alone takes refining
    // away.
    EXPECT_FALSE(session.CanRefine());
    EXPECT_TRUE(session.IsModified());
}

TEST(CalibrationScale, RoundsToTwoSignificantDigits)
{
    // 24567 goes up and 1234 goes down, 99999 carries into a further digit, 150 already has two
    // significant digits, and zero stays zero although it has no leading digit to round from.
    const std::pair<double, unsigned> rows[] = {
        {24567, 25000}, {1234, 1200}, {99999, 100000}, {150, 150}, {0, 0}};
    for (const auto& [scale, rounded] : rows) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(CalibrationSession::RoundScale(scale), rounded);
    }
}

TEST(CalibrationAngles, AcceptNumbersWithinOneTurnOnly)
{
    // Both ends of the range count as valid, and an empty field means zero.
    const std::pair<const wchar_t*, double> good[] = {
        {L"45.5", 45.5}, {L"-90", -90}, {L"", 0}, {L"360", 360}};
    for (const auto& [text, value] : good) {
        // Starts at 1 so that the zero expected for the empty text must have been written by the
        // parser.
        double angle = 1;
        EXPECT_TRUE(CalibrationSession::ParseAngle(text, angle)) << text;
        EXPECT_EQ(angle, value);
    }
    // Trailing letters fail, and so do texts that read as numbers but leave the range. Since nan
    // compares false with everything, a check that only looks for values too small or too large
    // would let it pass.
    for (const wchar_t* text : {L"4x", L"nan", L"1e300", L"-360.5", L"inf", L"x"}) {
        double angle = 0;
        EXPECT_FALSE(CalibrationSession::ParseAngle(text, angle)) << text;
    }
}

TEST(CalibrationRefine, RoutesAndTracksNumberOnWithAGapBetweenLines)
{
    ProjectData project;
    auto point = [](double lat) {
        auto w = std::make_unique<Waypoint>();
        w->m_lat = lat;
        w->m_lon = 8;
        return w;
    };
    // The single waypoint takes number 0.
    project.m_waypoints.m_points.Add(point(1));
    auto route = std::make_unique<Route>();
    // The route's three points take 1 to 3; number 4 is then left out, so that the end of the
    // route and the start of the track are not neighbours.
    for (int i = 0; i < 3; ++i)
        route->m_points.Add(point(2));
    project.m_routes.Add(std::move(route));
    auto track = std::make_unique<Track>();
    // The two segments of one track number straight on, 5 and 6, then 7 and 8: the gap separates
    // routes and tracks, not segments.
    for (int s = 0; s < 2; ++s) {
        auto segment = std::make_unique<TrkSeg>();
        segment->m_points.Add(point(3));
        segment->m_points.Add(point(3));
        track->m_segments.Add(std::move(segment));
    }
    project.m_tracks.Add(std::move(track));
    std::vector<int> numbers;
    for (const CalibrationPoint& p : CalibrationSession::CollectRefinePoints(project))
        numbers.push_back(p.sequence);
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));
}

TEST_F(SessionTest, RefinedPointsLandWhereTheFitPutsThemWithinTheLimit)
{
    Load();
    // Three red points in a triangle fix the first-degree fit that places the collected positions.
    Red(10, 10);
    Red(190, 10);
    Red(10, 90);
    std::vector<CalibrationPoint> collected(4);
    // By the fixture's formula these lie at pixels (100, 50), (100, -5000), (150, 40) and (160,
    // 30).
    const double positions[][2] = {{46.995, 8.01}, {47.5, 8.01}, {46.996, 8.015}, {46.997, 8.016}};
    for (int i = 0; i < 4; ++i) {
        collected[i].latitude = positions[i][0];
        collected[i].longitude = positions[i][1];
        // Numbered from 1, so a point's sequence tells below which position it came from.
        collected[i].sequence = i + 1;
    }
    // The limit counts points placed, not positions tried: the second is skipped without using it
    // up, the third fills it, and the fourth would fit the image but is left out.
    EXPECT_EQ(session.AddRefinePoints(collected, 2), 2); // the second lies far off the image
    ASSERT_EQ(canvas.GetPointCount(), 5);
    const CalibrationPoint* p = canvas.GetPointPtr(3);
    EXPECT_FALSE(p->georeferenced);
    EXPECT_NEAR(p->x, 100, 1);
    EXPECT_NEAR(p->y, 50, 1);
    // Index 4 follows the three red points and the first refined one; sequence 3 shows that it is
    // the third position.
    EXPECT_EQ(canvas.GetPointPtr(4)->sequence, 3);
    // Dragged to its true place, a blue point turns red.
    p = canvas.GetPointPtr(4);
    canvas.GetPointPtr(4)->x += 5;
    // Writing the coordinate directly sends no notice, so the test reports the move as the
    // canvas's owner would.
    session.PointMoved(4);
    EXPECT_TRUE(canvas.IsGeoreferenced(4));
}

TEST_F(SessionTest, SavingWritesTheMapsTheDepthAndOptionsAskFor)
{
    Load();
    std::wstring error;
    // With no red points saving must fail before the options matter, so empty ones do.
    EXPECT_FALSE(session.Save({}, nullptr, nullptr, nullptr, error));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the rest of the message is left open.
    EXPECT_EQ(error.rfind(L"Insufficient number of valid (red) reference points.", 0), 0u);
    Red(10, 10);
    Red(190, 10);
    Red(10, 90);
    // Reads the depth back from the written map; 0 stands for a map that does not open.
    auto bits = [](const std::filesystem::path& path) {
        Top50Map map;
        return map.Open(path.wstring()) ? static_cast<int>(map.Header().bitsPerPixel) : 0;
    };
    // A header alone runs no reduction: in place it would read a raster file not written.
    struct Row {
        const char* name;
        bool apart;
        bool headerOnly;
        int targetBits; // 0: no .mpr written
        int reducedBits;
    } rows[] = {{"apart", true, false, 24, 8},
                {"in place", false, false, 8, 0},
                {"header only", true, true, 0, 0},
                {"header in place", false, true, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CalibrationSession::SaveOptions options;
        options.target = (dir / row.name).wstring() + L".mph";
        options.depth = 8;
        options.quantizationNoOverwrite = row.apart;
        options.headerOnly = row.headerOnly;
        options.gotoMap = true;
        std::wstring reduced;
        rastertest::MapUpdateLog update;
        ASSERT_TRUE(session.Save(options, &update, nullptr, nullptr, error, &reduced))
            << std::string(error.begin(), error.end());
        // The view lets go of each map file written and shows the target after.
        std::wstring target = options.target;
        Top50MapFiles::HasTop50Extension(target);
        const std::wstring apartName = CalibrationSession::ReducedName(target, 8);
        // The copy's begin and end lie inside the target's pair, and only the target's end carries
        // the request to show it. A reduction in place logs no pair of its own.
        EXPECT_EQ(update.log, row.reducedBits ? L"begin " + target + L"\nbegin " + apartName + L"\nend " +
                                                    apartName + L"\nend " + target + L" show\n"
                                              : L"begin " + target + L"\nend " + target + L" show\n");
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string(row.name) + ".mph")));
        EXPECT_EQ(std::filesystem::exists(dir / (std::string(row.name) + ".mpr")), row.targetBits != 0);
        if (row.targetBits) {
            EXPECT_EQ(bits(dir / (std::string(row.name) + ".mph")), row.targetBits);
        }
        // Eight bits hold 256 colours, hence the suffix of the copy's name.
        const auto apart = dir / (std::string(row.name) + "_256.mph");
        EXPECT_EQ(std::filesystem::exists(apart), row.reducedBits != 0);
        if (row.reducedBits) {
            EXPECT_EQ(bits(apart), row.reducedBits);
        }
        EXPECT_FALSE(session.IsModified());
    }
}

// A Top50 map opens for recalibration with its stored points; anything else is tried as an
// image, and a map that cannot be recalibrated says so instead of being read as an image.
TEST_F(SessionTest, OpeningTriesATop50MapBeforeAnImage)
{
    // Three corners of a 512 x 256 image, counted from zero, so the last column is 511 and the
    // last row 255. Three points are just enough for a first-degree polynomial.
    const std::vector<GeoRefPoint> points = {{47, 11, 0, 0}, {46.9, 11, 0, 255}, {47, 11.2, 511, 0}};
    int fitError = 0;
    const GeoRefPolynomial georef(points.data(), static_cast<int>(points.size()), 1, fitError);
    ASSERT_EQ(fitError, 0);
    TileBitmap pixels;
    pixels.width = 512;
    pixels.height = 256;
    pixels.bgr.assign(static_cast<std::size_t>(512) * 256 * 3, 0x80);
    MapDownloadImage image(std::move(pixels), 25000, L"Sheet");
    Top50MapCreator creator;
    const std::wstring polynomial = (dir.Path() / "sheet.mph").wstring();
    // Writes the map that is to be opened again, with the polynomial the stored points are
    // expected to come back from.
    ASSERT_TRUE(creator.Create(polynomial, image, georef, false)) << creator.GetError();
    const std::filesystem::path utm = top50test::WriteMap(dir.Path() / "utm", top50test::SmallHeader(2, 2, 8),
                                                          std::vector<top50test::Bytes>(4));
    const std::filesystem::path text = dir.Path() / "notes.txt";
    lvtest::WriteFileBytes(text, "not a map");

    struct Row {
        std::wstring path;
        int width; // 0 when the open fails
        int points;
        const wchar_t* error;
    };
    // The plain image comes after the map with three points, so its count of 0 also shows that a
    // new source clears the points of the one before.
    const Row rows[] = {
        {polynomial, 512, 3, L""},
        {WriteImage(dir, 40, 30), 40, 0, L""},
        {utm.wstring(), 0, 0, L"This Top50 map can't be re-calibrated!"},
        {text.wstring(), 0, 0, L"Unable to open image type."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path.begin(), row.path.end()));
        std::wstring error;
        auto source = CalibrationSession::OpenSource(row.path, error);
        EXPECT_EQ(error, row.error);
        if (!row.width) {
            EXPECT_FALSE(source);
            // A failed open gives no source to hand over, and the session keeps the one it has.
            continue;
        }
        ASSERT_TRUE(source);
        session.SetSource(std::move(source));
        EXPECT_EQ(canvas.GetPointCount(), row.points);
        ASSERT_NE(canvas.GetImage(), nullptr);
        EXPECT_EQ(canvas.GetImage()->GetWidth(), row.width);
    }
}

// The dialog's own message for an image it cannot open stays; when the decoder could not be
// started it says so, and where it was looked for.
TEST(CalibrationSessionTest, MissingDecoderIsNamedBesideTheMessage)
{
    lvtest::TempDir dir;
    // Written while the decoder is still in place, so that only the opening below meets its
    // absence.
    const std::wstring image = WriteImage(dir, 40, 30);
    const lvtest::MissingDecoder missing;
    std::wstring error;
    EXPECT_FALSE(CalibrationSession::OpenSource(image, error));
    // The usual message keeps the first line and the reason follows on a second one.
    EXPECT_EQ(error, L"Unable to open image type.\nThe image decoder lomvarendo-imagedecoder could not be "
                     L"started; looked for: " +
                         lvtest::MissingDecoder::Place().wstring() + L".");
}

} // namespace
