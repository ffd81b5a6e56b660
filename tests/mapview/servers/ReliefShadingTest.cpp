/*
 * Follows a shading job from the elevation source to the screen: heights are sampled on a coarse
 * grid, resampled to one cell per pixel plus a border, turned into a layer of alphas and blended
 * over the map. Draw drives the job and may return with work pending, in which case the next paint
 * goes on; a finished layer is reused while the view stays the same. The source, view, clock and
 * device context are test doubles that count samples and log blends and fills. The resampler is
 * also checked by itself, against a formula and against the spline library.
 */
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <libalglib/interpolation.h>

#include "mapview/servers/GridResampler.h"
#include "mapview/servers/ReliefShading.h"
#include "mapview/servers/ReliefShadingTestUtil.h"

using shadingtest::BlendDC;
using shadingtest::DrawLog;
using shadingtest::FunctionSource;
using shadingtest::PixelBitmap;
using shadingtest::WorldView;

namespace {

// Stands for ground of which the source has no height.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Flat(double, double)
{
    return 0;
}

const PixelBitmap& Layer(const ReliefShading& shading)
{
    // Casting to a reference throws when the bitmap is of another type, so the test fails here
    // instead of reading wrong pixels.
    return dynamic_cast<const PixelBitmap&>(*shading.GetJob().GetBitmap());
}

// A shading with the default light, exaggeration 2 and the given quality, over `source`,
// on a clock that stands still: a job runs whole however loaded the machine is.
void UseSource(ReliefShading& shading, FunctionSource& source, int quality)
{
    // Light altitude 65 and azimuth 315 are what the alphas 107 for flat ground and 110 for the
    // placeholder in the tests below belong to.
    shading.Configure(true, 65, 315, 2, quality);
    shading.SetElevationSource(&source);
    // On this clock no time passes, so the limit of 100 ms per paint is not reached.
    shading.SetClock([] { return 0.0; });
}

} // namespace

// Qualities 0 to 8 are kept as given; values on either side, down to the smallest int, are stored
// as 4.
TEST(ReliefShading, ConfigureKeepsQualitiesInTheTable)
{
    const struct {
        int given, stored;
    } rows[] = {{0, 0}, {3, 3}, {8, 8}, {9, 4}, {12, 4}, {-1, 4}, {std::numeric_limits<int>::min(), 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        ReliefShading shading;
        shading.Configure(true, 65, 315, 2, row.given);
        EXPECT_EQ(shading.GetQuality(), row.stored);
    }
}

// Sources are told apart by address: a and b return the same heights, yet going from one to the
// other is a change. A new shading has no source, so setting null first changes nothing.
TEST(ReliefShading, SetElevationSourceAnswersWhetherItChanged)
{
    ReliefShading shading;
    FunctionSource a(Flat), b(Flat);
    EXPECT_FALSE(shading.SetElevationSource(nullptr));
    EXPECT_TRUE(shading.SetElevationSource(&a));
    EXPECT_FALSE(shading.SetElevationSource(&a));
    EXPECT_TRUE(shading.SetElevationSource(&b));
    EXPECT_TRUE(shading.SetElevationSource(nullptr));
}

// The grid size is the pixel count divided by the step, rounded up, plus 2: 800 / 20 + 2 = 42,
// while 801 pixels need 41 + 2 = 43. Without pixels or without a step the answer is 0, not a grid
// of 2.
TEST(ReliefShading, GridSizesAndPlaceholderAlpha)
{
    EXPECT_EQ(ReliefShading::ShadingGridSize(800, 1), 802);
    EXPECT_EQ(ReliefShading::ShadingGridSize(800, 20), 42);
    EXPECT_EQ(ReliefShading::ShadingGridSize(801, 20), 43);
    EXPECT_EQ(ReliefShading::ShadingGridSize(0, 1), 0);
    EXPECT_EQ(ReliefShading::ShadingGridSize(5, 0), 0);
    // The other alphas agree with 255 x cos(altitude), fraction dropped: 107.8 gives 107 at 65
    // degrees, 254.96 gives 254 at 1 degree and 4.45 gives 4 at 89 degrees.
    const struct {
        double altitude, azimuth;
        int alpha;
    } rows[] = {
        {65, 315, 110}, // 255 / (Lx Ly) with the default light
        {65, 0, 107},   // Lx = 0: flat ground's alpha
        {65, 45, 107},  // Lx Ly < 0
        {1, 315, 254},  // Lx Ly near 0 would overflow a byte
        {89, 315, 4},   // steep light: 255 / (Lx Ly) below 1
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.azimuth);
        SCOPED_TRACE(row.altitude);
        EXPECT_EQ(ReliefShading::PlaceholderAlpha(row.altitude, row.azimuth), row.alpha);
    }
}

// Each call lacks one thing: the source, the device context, the server, the enabled setting or
// the client area. The zero counts at the end show that Draw gave up before it sampled or painted.
TEST(ReliefShading, NothingToDrawWithoutSourceServerOrView)
{
    DrawLog log;
    BlendDC dc(&log);
    FunctionSource source(Flat);
    WorldView server(200, 100, 10, 0, 100);
    ReliefShading shading;
    EXPECT_FALSE(shading.Draw(&dc, &server, nullptr)); // no source
    shading.SetElevationSource(&source);
    EXPECT_FALSE(shading.Draw(nullptr, &server, nullptr));
    EXPECT_FALSE(shading.Draw(&dc, nullptr, nullptr));
    shading.Configure(false, 65, 315, 2, 3);
    EXPECT_FALSE(shading.Draw(&dc, &server, nullptr));
    shading.Configure(true, 65, 315, 2, 3);
    const CRect empty(0, 0, 0, 100);
    server.SetClientRect(&empty);
    EXPECT_FALSE(shading.Draw(&dc, &server, nullptr));
    EXPECT_EQ(source.calls, 0);
    EXPECT_TRUE(log.blends.empty());
}

// The sample step: the quality's, or farther when the source's samples lie farther apart
// on screen.
TEST(ReliefShading, SampleStepFollowsQualityAndSourceResolution)
{
    WorldView server(400, 300, 10, 0, 100);
    // Resolutions written as multiples of this value read as pixels: samples 10.5 pixels apart
    // need a step of 11, more than the 8 of quality 3. The 1 / 1200 degree is about 93 m, less
    // than one pixel of 100 m, so there the quality decides.
    const double dpp = server.DegreesPerPixel();
    const struct {
        int quality;
        double resolution; // degrees
        int step;
    } rows[] = {
        {8, 1.0 / 1200, 20}, {0, 1.0 / 1200, 1},  {3, 1.0 / 1200, 8},
        {3, 10.5 * dpp, 11}, {8, 33.2 * dpp, 34}, {8, 0, 20}, // resolution unknown
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.quality);
        SCOPED_TRACE(row.resolution);
        DrawLog log;
        BlendDC dc(&log);
        FunctionSource source(Flat, row.resolution);
        ReliefShading shading;
        UseSource(shading, source, row.quality);
        ASSERT_TRUE(shading.Draw(&dc, &server, nullptr));
        const ReliefShadingJob& job = shading.GetJob();
        EXPECT_EQ(job.m_state, ReliefShadingJob::kDone);
        EXPECT_EQ(job.m_sampleStep, row.step);
        // Steps needed to cover the width, rounded up, plus 2: at step 20 that is 400 / 20 + 2 =
        // 22 columns.
        EXPECT_EQ(job.m_sampleCols, (400 + row.step - 1) / row.step + 2);
        // Each sample is asked for exactly once.
        EXPECT_EQ(source.calls, job.m_sampleCols * job.m_sampleRows);
        // One cell per pixel and one more on each side: 400 + 2 by 300 + 2.
        EXPECT_EQ(job.m_nx, 402);
        EXPECT_EQ(job.m_ny, 302);
        EXPECT_NEAR(job.m_metresX, 100, 1e-3);
    }
}

// Missing heights count as level ground, so the layer is an even 107 rather than full of holes.
TEST(ReliefShading, SourceWithoutDataShadesFlatGround)
{
    DrawLog log;
    BlendDC dc(&log);
    FunctionSource source([](double, double) { return kNaN; });
    WorldView server(120, 80, 10, 45, 30);
    ReliefShading shading;
    UseSource(shading, source, 3);
    ASSERT_TRUE(shading.Draw(&dc, &server, nullptr));
    const PixelBitmap& layer = Layer(shading);
    ASSERT_EQ(layer.GetWidth(), 120);
    ASSERT_EQ(layer.GetHeight(), 80);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(layer.Alpha(x, y), 107) << x << "," << y;
    }
    const auto* placeholder = dynamic_cast<PixelBitmap*>(shading.GetJob().m_placeholder.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Alpha(0, 0), 110);
    // Presented once: the whole layer over the view, smoothed.
    ASSERT_EQ(log.blends.size(), 1u);
    EXPECT_EQ(log.blends[0].dest, CRect(0, 0, 120, 80));
    EXPECT_EQ(log.blends[0].source, CSize(120, 80));
    EXPECT_EQ(log.blends[0].stretchMode, HALFTONE);
}

// Slopes facing the light (north-west) get less black than flat ground, slopes facing
// away more.
TEST(ReliefShading, SlopesTowardsTheLightAreLighter)
{
    // Ground that rises eastwards faces west, and ground that falls northwards faces north. These
    // two are turned to the light at 315 degrees and should stay below 107.
    const struct {
        const char* facing;
        double dlon, dlat; // metres of rise per degree east and north
        int sign;          // of alpha - 107
    } rows[] = {
        {"west", 20000, 0, -1},   {"east", -20000, 0, 1}, {"south", 0, 20000, 1},
        {"north", 0, -20000, -1}, {"flat", 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.facing);
        DrawLog log;
        BlendDC dc(&log);
        FunctionSource source([&](double lon, double lat) { return row.dlon * lon + row.dlat * lat; });
        WorldView server(60, 40, 10, 10, 30);
        ReliefShading shading;
        UseSource(shading, source, 3);
        ASSERT_TRUE(shading.Draw(&dc, &server, nullptr));
        const int alpha = Layer(shading).Alpha(30, 20);
        // Yields 1, 0 or -1 for an alpha above, at or below that of flat ground.
        EXPECT_EQ((alpha > 107) - (alpha < 107), row.sign) << alpha;
    }
}

// Every resampled cell lies over its own pixel's ground: a plane sampled every 20 pixels
// comes back at each pixel as the plane there.
TEST(ReliefShading, ResampledGridLinesUpWithPixels)
{
    DrawLog log;
    BlendDC dc(&log);
    FunctionSource source([](double lon, double lat) { return 50000 * lon - 30000 * lat; });
    // Neither 203 nor 101 is a multiple of the step 20, so the samples reach past the view's edge
    // and the cells for the view have to be cut from the right place.
    WorldView server(203, 101, 10, 20, 100);
    ReliefShading shading;
    UseSource(shading, source, 8);
    ASSERT_TRUE(shading.Draw(&dc, &server, nullptr));
    const ReliefShadingJob& job = shading.GetJob();
    ASSERT_EQ(job.m_sampleStep, 20);
    ASSERT_EQ(job.m_resampled.size(), static_cast<size_t>(job.m_nx) * job.m_ny);
    for (int r = 0; r < job.m_ny; r += 7) {
        for (int c = 0; c < job.m_nx; c += 5) {
            double lon = 0, lat = 0;
            // Row 0 and column 0 are the border, one pixel above and left of the view, hence the -
            // 1.
            ASSERT_TRUE(server.ClientToGeo(c - 1, r - 1, &lon, &lat, 1));
            EXPECT_NEAR(job.m_resampled[static_cast<size_t>(r) * job.m_nx + c], 50000 * lon - 30000 * lat,
                        1e-6)
                << r << "," << c;
        }
    }
}

// Corner to corner, as the spline library resamples: bilinear against its own formula on
// a random grid, bicubic on a plane (which cubic splines reproduce).
TEST(ReliefShading, ResampleBilinearAndBicubic)
{
    std::mt19937 random(61);
    std::uniform_real_distribution<double> height(-100, 3000);
    const int rows = 5, cols = 7, newRows = 9, newCols = 16;
    std::vector<double> grid(rows * cols), plane(rows * cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            grid[r * cols + c] = height(random);
            plane[r * cols + c] = 3.5 * r - 2.25 * c + 7;
        }
    }
    std::vector<double> bilinear, bicubic;
    // The last argument picks the method: 1 is bilinear, 0 bicubic.
    ASSERT_TRUE(ReliefShading::Resample(grid, rows, cols, bilinear, newRows, newCols, 1));
    ASSERT_TRUE(ReliefShading::Resample(plane, rows, cols, bicubic, newRows, newCols, 0));
    for (int i = 0; i < newRows; ++i) {
        for (int j = 0; j < newCols; ++j) {
            // The first and last rows of the old and new grids coincide: with 9 new rows over 5
            // old ones, row 1 lies at 1 x 4 / 8 = 0.5 and row 8 at 4.
            const double y = static_cast<double>(i) * (rows - 1) / (newRows - 1);
            const double x = static_cast<double>(j) * (cols - 1) / (newCols - 1);
            // On the last row y is 4 and no row follows it. Holding r at 3 makes v = 1, which
            // gives the same height without reading past the grid.
            const int r = std::min(static_cast<int>(y), rows - 2),
                      c = std::min(static_cast<int>(x), cols - 2);
            const double u = x - c, v = y - r;
            const auto at = [&](int rr, int cc) { return grid[rr * cols + cc]; };
            const double expected = (1 - v) * ((1 - u) * at(r, c) + u * at(r, c + 1)) +
                                    v * ((1 - u) * at(r + 1, c) + u * at(r + 1, c + 1));
            EXPECT_NEAR(bilinear[i * newCols + j], expected, 1e-9) << i << "," << j;
            EXPECT_NEAR(bicubic[i * newCols + j], 3.5 * y - 2.25 * x + 7, 1e-9) << i << "," << j;
        }
    }
    std::vector<double> out;
    // A single old row leaves no interval to interpolate in; a single new row would make the
    // divisor newRows - 1 zero.
    EXPECT_FALSE(ReliefShading::Resample(grid, 1, 35, out, 4, 4, 0));
    EXPECT_FALSE(ReliefShading::Resample(grid, rows, cols, out, 1, 4, 1));
}

// The resampler against the spline library's whole-grid resampling on random grids, and
// any split into bands of rows against itself in one piece: equal within rounding.
TEST(ReliefShading, ResampledBandsMatchTheSplineLibrary)
{
    struct Case {
        int rows, cols, newRows, newCols, method, col0, outCols;
    };
    // In the first row, samples 8 pixels apart give 1080 / 8 + 2 = 137 rows and 1920 / 8 + 2 = 242
    // columns, spanning 136 x 8 + 1 = 1089 by 241 x 8 + 1 = 1929 pixels. With the first sample 8
    // pixels left of the view and the border 1 pixel left, the window starts at column 8 - 1 = 7
    // and is 1920 + 2 wide.
    const Case cases[] = {
        {137, 242, 1089, 1929, 0, 7, 1922}, // quality 3 over 1920 x 1080, the view's window
        {3, 4, 11, 13, 0, 0, 13},           // the fewest rows a view samples
        {9, 5, 9, 5, 0, 0, 5},              // same size
        {6, 7, 17, 19, 1, 2, 15},           // bilinear
        {2, 2, 5, 6, 1, 0, 6},
    };
    // The fixed seed repeats the same heights on each run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> height(-400, 4800);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.rows << "x" << k.cols << " method " << k.method);
        std::vector<double> grid(static_cast<size_t>(k.rows) * k.cols);
        alglib::real_2d_array a, b;
        a.setlength(k.rows, k.cols);
        for (int r = 0; r < k.rows; ++r) {
            for (int c = 0; c < k.cols; ++c)
                a[r][c] = grid[static_cast<size_t>(r) * k.cols + c] = height(random);
        }
        if (k.method == 0)
            alglib::spline2dresamplebicubic(a, k.rows, k.cols, b, k.newRows, k.newCols);
        else
            alglib::spline2dresamplebilinear(a, k.rows, k.cols, b, k.newRows, k.newCols);
        GridResampler resampler;
        ASSERT_TRUE(
            resampler.Prepare(grid, k.rows, k.cols, k.newRows, k.newCols, k.method, k.col0, k.outCols));
        std::vector<double> whole(static_cast<size_t>(k.newRows) * k.outCols);
        resampler.Rows(0, k.newRows, whole.data());
        std::vector<double> banded(whole.size());
        // Bands of 1, 3, 5 and more rows cut the grid at uneven places. Each band covers first up
        // to but not including last, and is written where its first row belongs.
        for (int first = 0, band = 1; first < k.newRows; first += band, band += 2) {
            const int last = std::min(k.newRows, first + band);
            resampler.Rows(first, last, banded.data() + static_cast<size_t>(first) * k.outCols);
        }
        // The comparison is exact, so where the bands are cut may not change a single bit; against
        // the library 1e-8 is allowed.
        EXPECT_EQ(banded, whole);
        for (int i = 0; i < k.newRows; ++i) {
            for (int j = 0; j < k.outCols; ++j)
                ASSERT_NEAR(whole[static_cast<size_t>(i) * k.outCols + j], b[i][j + k.col0], 1e-8)
                    << i << "," << j;
        }
    }
    GridResampler resampler;
    const std::vector<double> grid(20, 1.0);
    // Columns 3 to 9 would need a tenth column where the new grid has 9. The second call asks for
    // 5 x 5 = 25 heights from a grid of 20.
    EXPECT_FALSE(resampler.Prepare(grid, 4, 5, 8, 9, 0, 3, 7)); // window past the new grid
    EXPECT_FALSE(resampler.Prepare(grid, 5, 5, 8, 9, 0, 0, 9)); // grid short
}

TEST(ReliefShading, PrinterJobRunsWholeAtOneSamplePerPixel)
{
    DrawLog log;
    BlendDC printer(&log, true);
    FunctionSource source(Flat);
    WorldView server(80, 60, 10, 0, 100);
    ReliefShading shading;
    UseSource(shading, source, 8);
    bool pending = false;
    EXPECT_TRUE(shading.Draw(&printer, &server, &pending));
    EXPECT_FALSE(pending);
    // One sample per cell, 80 + 2 by 60 + 2, although quality 8 means a step of 20 on the screen.
    EXPECT_EQ(source.calls, 82 * 62);
    ASSERT_EQ(log.blends.size(), 1u);
    EXPECT_EQ(log.blends[0].dest, CRect(0, 0, 80, 60));
    // The view's own job is left as it was.
    EXPECT_EQ(shading.GetJob().m_state, ReliefShadingJob::kSetUp);
}

TEST(ReliefShading, ChangedViewRestartsUnchangedViewBlendsAgain)
{
    DrawLog log;
    BlendDC dc(&log);
    FunctionSource source(Flat);
    WorldView server(100, 80, 10, 0, 100);
    ReliefShading shading;
    UseSource(shading, source, 2);
    bool pending = false;
    ASSERT_TRUE(shading.Draw(&dc, &server, &pending));
    EXPECT_FALSE(pending);
    // The samples of one full job, the unit by which the restarts below are measured.
    const int once = source.calls;
    ASSERT_EQ(log.blends.size(), 1u);
    // Unchanged: the finished layer again, nothing sampled.
    EXPECT_TRUE(shading.Draw(&dc, &server, &pending));
    EXPECT_EQ(source.calls, once);
    ASSERT_EQ(log.blends.size(), 2u);
    EXPECT_EQ(log.blends[1].bitmap, shading.GetJob().GetBitmap());
    // A pan by one pixel and a resize each start again.
    ASSERT_TRUE(server.ScrollBy(1, 0));
    EXPECT_TRUE(shading.Draw(&dc, &server, &pending));
    // A pan samples the whole view again, not just the column that came into sight.
    EXPECT_EQ(source.calls, 2 * once);
    const CRect wider(0, 0, 101, 80);
    server.SetClientRect(&wider);
    EXPECT_TRUE(shading.Draw(&dc, &server, &pending));
    // A third job of the old size would bring the count to 3 x once; the wider view needs more
    // samples than that.
    EXPECT_GT(source.calls, 3 * once);
    EXPECT_EQ(shading.GetJob().m_bitmapWidth, 101);
    // So does a restart, as the view's Refresh asks.
    const int before = source.calls;
    shading.Restart();
    EXPECT_TRUE(shading.Draw(&dc, &server, &pending));
    EXPECT_GT(source.calls, before);
}

// With 1 ms per sample, each paint stops after the first step past 100 ms: three rows of
// 42 samples at quality 8 over 800 pixels. It shows the placeholder and the progress.
TEST(ReliefShading, SlicesStopAtTheFirstStepPast100Ms)
{
    double now = 0;
    FunctionSource source(Flat);
    source.clock = &now;
    source.msPerSample = 1;
    WorldView server(800, 600, 10, 0, 100);
    ReliefShading shading;
    UseSource(shading, source, 8);
    // Has to follow UseSource, which sets the clock that stands still.
    shading.SetClock([&] { return now; });
    // Rows of 42 ms end at 42, 84 and 126 ms, so the third row is the first past the limit. The 32
    // rows take ten paints of three rows and an eleventh for the last two, which also finishes the
    // job because its later stages take no time on this clock.
    const int total = 42 * 32;
    int calls = 0;
    for (;;) {
        DrawLog log;
        BlendDC dc(&log);
        bool pending = false;
        ASSERT_TRUE(shading.Draw(&dc, &server, &pending));
        ++calls;
        SCOPED_TRACE(calls);
        const ReliefShadingJob& job = shading.GetJob();
        if (!pending) {
            EXPECT_EQ(job.m_state, ReliefShadingJob::kDone);
            EXPECT_EQ(job.m_cellsDone, total);
            ASSERT_EQ(log.blends.size(), 1u);
            EXPECT_EQ(log.blends[0].source, CSize(800, 600));
            break;
        }
        EXPECT_EQ(job.m_state, ReliefShadingJob::kSampling);
        EXPECT_EQ(job.m_cellsDone, 3 * 42 * calls);
        EXPECT_EQ(job.m_cellsTotal, total);
        ASSERT_EQ(log.blends.size(), 1u);
        EXPECT_EQ(log.blends[0].dest, CRect(0, 0, 800, 600));
        // The placeholder is a single pixel stretched over the view.
        EXPECT_EQ(log.blends[0].source, CSize(1, 1));
        ASSERT_EQ(log.fills.size(), 1u);
        // After the first paint 126 of 1344 samples are done, and the bar is 126 x 800 / 1344 = 75
        // pixels wide.
        EXPECT_EQ(log.fills[0].first, CRect(0, 595, static_cast<int>(job.m_cellsDone * 800 / total), 600));
        // Keeps a job that never finishes from looping for ever.
        ASSERT_LT(calls, 20);
    }
    EXPECT_EQ(calls, 11);
}

// A view that cannot be measured (a pole, where a pixel step east covers no ground) or a
// bitmap that cannot be made ends the job quietly.
TEST(ReliefShading, UnmeasurableViewOrMissingBitmapEndsQuietly)
{
    for (const bool pole : {true, false}) {
        SCOPED_TRACE(pole);
        DrawLog log;
        BlendDC dc(&log);
        // The large limit keeps bitmaps out of the pole case; a limit of 1 pixel is too small for
        // the 100 x 80 layer in the other.
        dc.maxPixels = pole ? 1LL << 40 : 1;
        FunctionSource source(Flat);
        WorldView server(100, 80, 0, pole ? 90 : 0, 100);
        ReliefShading shading;
        UseSource(shading, source, 3);
        bool pending = false;
        EXPECT_TRUE(shading.Draw(&dc, &server, &pending));
        EXPECT_FALSE(pending);
        EXPECT_EQ(shading.GetJob().m_state, ReliefShadingJob::kDone);
        EXPECT_FALSE(shading.GetJob().HasImage());
        EXPECT_TRUE(log.blends.empty());
        // The pole ends the job before the first sample, the missing bitmap only after sampling
        // has begun.
        EXPECT_EQ(source.calls > 0, !pole);
        // Later paints of the same view do nothing more.
        EXPECT_TRUE(shading.Draw(&dc, &server, &pending));
        EXPECT_TRUE(log.blends.empty());
    }
}

TEST(ReliefShading, ProgressBarWidthInSixtyFourBits)
{
    // 2000000 x 1920 = 3.84 billion does not fit in 32 bits; in 64 bits, divided by 2080000, it
    // gives 1846. The right end counts from the rectangle's left edge: 10 + 100 x 1 / 4 = 35.
    const struct {
        CRect rect;
        int64_t done, total;
        int right; // -1: no bar
    } rows[] = {
        {CRect(0, 0, 1920, 1080), 2000000, 2080000, 1846}, // done x width passes 2^31
        {CRect(10, 0, 110, 50), 1, 4, 35},
        {CRect(0, 0, 100, 4), 1, 2, -1},
        {CRect(0, 0, 0, 50), 1, 2, -1},
        {CRect(0, 0, 100, 50), 0, 2, -1},
        {CRect(0, 0, 100, 50), 1, 0, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.done);
        DrawLog log;
        BlendDC dc(&log);
        ReliefShading::DrawProgress(dc, row.rect, row.done, row.total);
        // No bar is drawn in a rectangle lower than the bar's 5 pixels or without width, before
        // anything is done, or for a total of 0, which could not be divided by.
        if (row.right < 0) {
            EXPECT_TRUE(log.fills.empty());
            continue;
        }
        ASSERT_EQ(log.fills.size(), 1u);
        EXPECT_EQ(log.fills[0].first, CRect(row.rect.left, row.rect.bottom - 5, row.right, row.rect.bottom));
    }
}
