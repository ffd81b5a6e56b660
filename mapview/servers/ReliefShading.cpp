/*
 * Draw either blends the finished layer kept in m_job again or lets RenderStep advance that job,
 * one Step call at a time. Each stage reads what earlier stages left in the job and sets m_state
 * to its successor, or to kDone when it cannot go on. Sampling takes one row per step, while
 * resampling and shading take a band of rows, so a slice can stop between them and resume on a
 * later paint. The light, exaggeration, quality and source live in ReliefShading rather than in
 * the job, which is why changing them replaces the job.
 */
#include "mapview/servers/ReliefShading.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <numbers>

#include "core/services/GeoElevServer.h"
#include "model/geo/GeoLine.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DC.h"
#include "platform/gui/WindowLayer.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180;
constexpr int kBarHeight = 5;
constexpr double kLeastMetres = 1e-3;
// Rows resampled or shaded in one step: a few milliseconds on a wide view, so the slice
// clock can stop between bands.
constexpr int kBandRows = 64;

// The bitmap's own alpha byte decides how much black covers the map; a constant alpha of 255
// leaves it unscaled. Black needs no premultiplying, since its colour bytes are 0 at any alpha.
BLENDFUNCTION PerPixelAlpha()
{
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    return blend;
}

// The light as a vector: its two slopes and the length of (Lx, 1, Ly).
struct Light {
    double lx;
    double ly;
    double n;
};

Light MakeLight(double altitude, double azimuth)
{
    const double a = (azimuth + 90) * kDegrees;
    const double t = std::tan(altitude * kDegrees);
    Light light;
    light.lx = -std::cos(a) * t;
    light.ly = -std::sin(a) * t;
    light.n = std::sqrt(light.lx * light.lx + 1 + light.ly * light.ly);
    return light;
}

// Cuts rather than rounds: 0.5 gives 127.5 and so 127. The negated test sends NaN to 0 along with
// zero and negative shades.
uint8_t ToAlpha(double shade)
{
    if (!(shade > 0))
        return 0;
    return static_cast<uint8_t>(std::min(255.0, std::trunc(shade * 255)));
}

// Source cell size in whole screen pixels, rounded up: cells of 0.001 degrees over pixels of
// 0.0004 degrees give 2.5, so 3.
int HeldResolution(double resolution, double degreesPerPixel)
{
    // A source exactly as fine as the view comes out a hair above 1 in floating point;
    // that must not double the step.
    const double pixels = std::ceil(resolution / degreesPerPixel * (1 - 1e-9));
    // NaN ends here too. A result of 0 has no effect on the maximum taken in StepGroundResolution,
    // so the step chosen by quality stands.
    if (!(pixels > 0))
        return 0;
    // The limit is tested before the cast because converting a double outside the range of int is
    // undefined.
    return pixels < ReliefShading::kMaxResolution ? static_cast<int>(pixels) : ReliefShading::kMaxResolution;
}

// A steady clock, so setting the system time cannot stretch or cut short a slice.
double DefaultClock()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// m_job is created here and replaced in Restart, never cleared, so the other methods use it
// without a null check.
ReliefShading::ReliefShading() : m_job(std::make_unique<ReliefShadingJob>()), m_clock(&DefaultClock) {}

ReliefShading::~ReliefShading() = default;

void ReliefShading::Configure(bool enabled, double altitude, double azimuth, double exaggeration, int quality)
{
    m_enabled = enabled;
    m_altitude = altitude;
    m_azimuth = azimuth;
    m_exaggeration = exaggeration;
    // Keeps m_quality a valid index into kSampleSteps, which StepSetUp reads without a check.
    m_quality = quality >= 0 && quality < kQualityCount ? quality : kDefaultQuality;
    Restart();
}

bool ReliefShading::SetElevationSource(GeoElevServer* source)
{
    if (source == m_source)
        return false;
    // Later paints read through this pointer, so the source must stay alive until another one, or
    // null, is set.
    m_source = source;
    Restart();
    return true;
}

// Destroys the old job with its grids and bitmap; a reference obtained earlier from GetJob is dead
// afterwards.
void ReliefShading::Restart()
{
    m_job = std::make_unique<ReliefShadingJob>();
}

// *pending is set to true when a slice runs out but is not cleared here, so the caller resets it
// before the call.
bool ReliefShading::Draw(CDC* dc, IMapServer* server, bool* pending)
{
    if (!dc || !server || !m_enabled || !m_source)
        return false;
    const CRect* client = server->GetClientRect();
    if (!client || client->IsRectEmpty())
        return false;
    // A separate job leaves the screen's job and its progress untouched, and the null pending
    // makes RenderStep run it to the end.
    if (dc->IsPrinting()) {
        ReliefShadingJob job;
        RenderStep(*dc, *server, nullptr, job);
        return true;
    }
    // Starting from the job's own state means that a field GetViewState does not write cannot make
    // the two differ.
    MapViewState state = m_job->m_viewState;
    server->GetViewState(state);
    // For an unchanged view the finished image is blended, or the job goes on where its last slice
    // stopped. A job that ended without an image stays at kDone, so RenderStep returns at once and
    // the work is not tried again until a restart.
    if (m_job->m_viewRect == *client && state.IsEqual(m_job->m_viewState)) {
        if (CDC* image = m_job->GetImage()) {
            const int ps = m_job->m_pixelStep;
            return dc->AlphaBlend(m_job->m_viewRect.left, m_job->m_viewRect.top, (m_job->m_nx - 2) * ps,
                                  (m_job->m_ny - 2) * ps, image, 0, 0, m_job->m_bitmapWidth,
                                  m_job->m_bitmapHeight, PerPixelAlpha());
        }
        return RenderStep(*dc, *server, pending, *m_job);
    }
    // The samples belong to another view, so nothing of the old job can be reused.
    Restart();
    return RenderStep(*dc, *server, pending, *m_job);
}

bool ReliefShading::RenderStep(CDC& dc, IMapServer& server, bool* pending, ReliefShadingJob& job)
{
    // The clock is compared after a step, not before, so each paint of an unfinished job makes
    // some progress however slow a step is.
    const double start = m_clock();
    while (job.m_state < ReliefShadingJob::kDone) {
        Step(dc, server, job);
        if (job.m_state >= ReliefShadingJob::kDone || !pending)
            continue;
        if (m_clock() - start > kSliceMs) {
            // The tint goes first; blended after the bar, it would darken the bar as well.
            DrawPlaceholder(dc, job);
            DrawProgress(dc, job.m_viewRect, job.m_cellsDone, job.m_cellsTotal);
            *pending = true;
            return true;
        }
    }
    // Also reached when the job ended without an image, so true does not prove that a layer was
    // drawn.
    return true;
}

void ReliefShading::Step(CDC& dc, IMapServer& server, ReliefShadingJob& job)
{
    try {
        switch (job.m_state) {
        case ReliefShadingJob::kSetUp:
            StepSetUp(dc, server, job);
            break;
        case ReliefShadingJob::kGroundResolution:
            StepGroundResolution(server, job);
            break;
        case ReliefShadingJob::kGrids:
            StepGrids(job);
            break;
        case ReliefShadingJob::kRows:
            job.m_row = 0;
            job.m_rowsToDo = job.m_sampleRows;
            job.m_state = ReliefShadingJob::kSampling;
            break;
        case ReliefShadingJob::kSampling:
            StepSampling(server, job);
            break;
        case ReliefShadingJob::kResampling:
            StepResampling(job);
            break;
        case ReliefShadingJob::kShading:
            StepShading(dc, job);
            break;
        case ReliefShadingJob::kPresenting:
            StepPresenting(dc, job);
            break;
        default:
            // An unknown state has to end the job, or the loop in RenderStep would never finish.
            job.m_state = ReliefShadingJob::kDone;
            break;
        }
    } catch (const std::bad_alloc&) {
        // A grid too large for memory ends the job as a failed bitmap does.
        job.m_state = ReliefShadingJob::kDone;
    }
}

void ReliefShading::StepSetUp(CDC& dc, IMapServer& server, ReliefShadingJob& job)
{
    // The rectangle and state stored here are what Draw compares on later paints to decide whether
    // the job still fits the view.
    if (const CRect* client = server.GetClientRect())
        job.m_viewRect = *client;
    server.GetViewState(job.m_viewState);
    if (dc.IsPrinting()) {
        job.m_pixelStep = 1;
        // This is the finest step; StepGroundResolution still raises it where one source cell
        // covers more than a pixel.
        job.m_sampleStep = 1;
        job.m_method = 0;
    } else {
        job.m_pixelStep = kPixelStep;
        job.m_sampleStep = kSampleSteps[static_cast<size_t>(m_quality)];
        job.m_method = kMethod;
    }
    // Made before any sampling so that the first slice to run out already has a tint to show.
    job.m_placeholder = dc.CreateDIBSection(1, 1);
    uint32_t* bits = job.m_placeholder ? job.m_placeholder->GetBits() : nullptr;
    if (!bits) {
        job.m_state = ReliefShadingJob::kDone;
        return;
    }
    // The alpha sits in the top byte; the colour bytes stay 0, which is black.
    bits[0] = static_cast<uint32_t>(PlaceholderAlpha(m_altitude, m_azimuth)) << 24;
    job.m_state = ReliefShadingJob::kGroundResolution;
}

// Measures one pixel step across and one down at the centre of the view, and the whole view is
// then shaded with these two distances.
void ReliefShading::StepGroundResolution(IMapServer& server, ReliefShadingJob& job)
{
    const CRect& view = job.m_viewRect;
    const int cx = (view.left + view.right) / 2, cy = (view.top + view.bottom) / 2;
    const int ps = job.m_pixelStep;
    double p0[2], p1[2], p2[2];
    // A view at a pole or a projection's edge cannot be measured: no shading then.
    if (!server.ClientToGeo(cx, cy, &p0[0], &p0[1], IMapServer::kAllowOutside) ||
        !server.ClientToGeo(cx + ps, cy, &p1[0], &p1[1], IMapServer::kAllowOutside) ||
        !server.ClientToGeo(cx, cy + ps, &p2[0], &p2[1], IMapServer::kAllowOutside)) {
        job.m_state = ReliefShadingJob::kDone;
        return;
    }
    double azimuth = 0;
    GeoDistanceAzimuth(p0[0], p0[1], p1[0], p1[1], job.m_metresX, azimuth, 0);
    GeoDistanceAzimuth(p0[0], p0[1], p2[0], p2[1], job.m_metresY, azimuth, 0);
    // Longitude across and latitude down, divided by the pixel step to give degrees per single
    // pixel.
    const double degreesX = std::fabs(p1[0] - p0[0]) / ps;
    const double degreesY = std::fabs(p2[1] - p0[1]) / ps;
    // At a pole a step across covers some 1e-14 m in floating point, not 0: any ground
    // below a millimetre per pixel step counts as none.
    const auto usable = [](double v, double least) { return std::isfinite(v) && v >= least; };
    // ShadeRows divides by the metres and HeldResolution by the degrees, so zero, NaN and infinity
    // have to stop the job here.
    if (!usable(job.m_metresX, kLeastMetres) || !usable(job.m_metresY, kLeastMetres) ||
        !usable(degreesX, std::numeric_limits<double>::min()) ||
        !usable(degreesY, std::numeric_limits<double>::min())) {
        job.m_state = ReliefShadingJob::kDone;
        return;
    }
    const double r = m_source ? m_source->GetResolution() : 0;
    job.m_resolutionX = HeldResolution(r, degreesX);
    job.m_resolutionY = HeldResolution(r, degreesY);
    // Sampling finer than the source would only read the same cells again. With a quality step of
    // 20, a source cell of 3 pixels leaves 20, while one of 50 pixels raises it to 50. The coarser
    // axis sets the step for both.
    job.m_sampleStep = std::max({job.m_sampleStep, job.m_resolutionX, job.m_resolutionY});
    job.m_state = ReliefShadingJob::kGrids;
}

void ReliefShading::StepGrids(ReliefShadingJob& job)
{
    const int w = job.m_viewRect.Width(), h = job.m_viewRect.Height();
    // A view 1000 pixels wide has 1002 columns at a pixel step of 1 and 52 columns at a sample
    // step of 20.
    job.m_nx = ShadingGridSize(w, job.m_pixelStep);
    job.m_ny = ShadingGridSize(h, job.m_pixelStep);
    job.m_sampleCols = ShadingGridSize(w, job.m_sampleStep);
    job.m_sampleRows = ShadingGridSize(h, job.m_sampleStep);
    if (!job.m_nx || !job.m_ny || !job.m_sampleCols || !job.m_sampleRows) {
        job.m_state = ReliefShadingJob::kDone;
        return;
    }
    // Widened before multiplying, so the product is computed in 64 bits.
    job.m_cellsTotal = static_cast<int64_t>(job.m_sampleCols) * job.m_sampleRows;
    job.m_cellsDone = 0;
    // Reserved, then grown a row at a time: touching fresh memory is slow where page faults
    // are, and a printer's grid is large.
    job.m_elevations.clear();
    job.m_elevations.reserve(static_cast<size_t>(job.m_cellsTotal));
    job.m_state = ReliefShadingJob::kRows;
}

// Takes one row of samples, the smallest piece of work between two looks at the slice clock.
void ReliefShading::StepSampling(IMapServer& server, ReliefShadingJob& job)
{
    const int ss = job.m_sampleStep;
    // Row 0 lies one sample step above the view and row 1 on its top edge: with a step of 20 and a
    // top of 0 the rows are at -20, 0, 20 and so on. Columns follow the same rule, hence
    // kAllowOutside below.
    const double y = job.m_viewRect.top + static_cast<double>(ss) * (job.m_row - 1);
    const size_t at = static_cast<size_t>(job.m_row) * static_cast<size_t>(job.m_sampleCols);
    job.m_elevations.resize(at + static_cast<size_t>(job.m_sampleCols));
    // Taken after the resize, which could otherwise leave it pointing into old storage.
    double* row = job.m_elevations.data() + at;
    for (int i = 0; i < job.m_sampleCols; ++i) {
        const double x = job.m_viewRect.left + static_cast<double>(ss) * (i - 1);
        double lon = 0, lat = 0, z = 0;
        // GetElevation takes latitude before longitude, the reverse of ClientToGeo. Any failure
        // stores 0 m, so no NaN reaches the resampler, and leaves m_cellsFound alone.
        if (!server.ClientToGeo(x, y, &lon, &lat, IMapServer::kAllowOutside) || !m_source ||
            !m_source->GetElevation(z, lat, lon) || !std::isfinite(z))
            z = 0;
        else
            ++job.m_cellsFound;
        row[i] = z;
        // Counts failed samples too, so the progress reaches its total.
        ++job.m_cellsDone;
    }
    if (++job.m_row >= job.m_rowsToDo)
        job.m_state = ReliefShadingJob::kResampling;
}

void ReliefShading::StepResampling(ReliefShadingJob& job)
{
    const int ss = job.m_sampleStep, ps = job.m_pixelStep;
    const size_t nx = static_cast<size_t>(job.m_nx);
    // True for the first band alone, as each band leaves m_resampledRows above 0.
    if (job.m_resampledRows == 0) {
        // Both grids start one step before the view, a sample step and a pixel step: resampled
        // corner to corner they would not line up. Resampling onto pixel steps over the whole
        // sample grid and taking the window that starts one pixel step before the view keeps
        // every pixel over its own ground.
        int rows = job.m_ny, cols = job.m_nx;
        job.m_skip = 0;
        // With samples every 20 pixels, a pixel step of 1 and a width of 1000, k is 20 and 52
        // columns become 51 * 20 + 1 = 1021, covering pixels -20 to 1000. Skipping 19 starts at
        // pixel -1, and the 1002 columns of m_nx end at pixel 1000.
        if (ss % ps == 0) {
            const int k = ss / ps;
            rows = (job.m_sampleRows - 1) * k + 1;
            cols = (job.m_sampleCols - 1) * k + 1;
            job.m_skip = k - 1;
        }
        if (ss != ps && !job.m_resampler.Prepare(job.m_elevations, job.m_sampleRows, job.m_sampleCols, rows,
                                                 cols, job.m_method, job.m_skip, job.m_nx)) {
            job.m_state = ReliefShadingJob::kDone;
            return;
        }
        // Grown band by band, as the samples were.
        job.m_resampled.clear();
        job.m_resampled.reserve(nx * static_cast<size_t>(job.m_ny));
    }
    const int first = job.m_resampledRows;
    const int last = std::min(job.m_ny, first + kBandRows);
    // Equal steps make both grids the same size and place, so the rows are copied unchanged.
    if (ss == ps) {
        job.m_resampled.insert(job.m_resampled.end(),
                               job.m_elevations.begin() + static_cast<std::ptrdiff_t>(first * nx),
                               job.m_elevations.begin() + static_cast<std::ptrdiff_t>(last * nx));
    } else {
        job.m_resampled.resize(static_cast<size_t>(last) * nx);
        // The skip is added to the rows here; for the columns it was already given to Prepare.
        job.m_resampler.Rows(first + job.m_skip, last + job.m_skip,
                             job.m_resampled.data() + static_cast<size_t>(first) * nx);
    }
    job.m_resampledRows = last;
    if (last >= job.m_ny) {
        job.m_resampler = GridResampler();
        job.m_state = ReliefShadingJob::kShading;
    }
}

void ReliefShading::StepShading(CDC& dc, ReliefShadingJob& job)
{
    const int w = job.m_nx - 2, h = job.m_ny - 2;
    // The first band creates the bitmap, and later bands find it in the job.
    if (!job.GetImageDC()) {
        std::unique_ptr<CDC> memory = dc.CreateCompatibleDC();
        std::unique_ptr<CBitmap> bitmap = memory ? dc.CreateDIBSection(w, h) : nullptr;
        if (!bitmap || !bitmap->GetBits()) {
            job.m_state = ReliefShadingJob::kDone;
            return;
        }
        job.m_bitmapWidth = w;
        job.m_bitmapHeight = h;
        job.m_shadedRows = 0;
        // GetImage stays null until SetFinished, so Draw cannot blend this bitmap while it is half
        // shaded.
        job.SetImageDC(std::move(memory), std::move(bitmap));
    }
    const int first = job.m_shadedRows;
    const int last = std::min(h, first + kBandRows);
    // Bands shaded on different paints match because Configure replaces the job whenever it sets
    // the light or the exaggeration.
    ShadeRows(job.m_resampled, job.m_nx, job.m_metresX, job.m_metresY, m_altitude, m_azimuth, m_exaggeration,
              job.GetBitmap()->GetBits(), first, last);
    job.m_shadedRows = last;
    if (last >= h)
        job.m_state = ReliefShadingJob::kPresenting;
}

void ReliefShading::StepPresenting(CDC& dc, ReliefShadingJob& job)
{
    const int old = dc.SetStretchBltMode(HALFTONE);
    const int ps = job.m_pixelStep;
    dc.AlphaBlend(job.m_viewRect.left, job.m_viewRect.top, (job.m_nx - 2) * ps, (job.m_ny - 2) * ps,
                  job.GetImageDC(), 0, 0, job.m_bitmapWidth, job.m_bitmapHeight, PerPixelAlpha());
    dc.SetStretchBltMode(old);
    // From here on Draw blends the stored image instead of running steps.
    job.SetFinished();
    job.m_state = ReliefShadingJob::kDone;
}

// Stretches the single placeholder pixel over the whole view.
void ReliefShading::DrawPlaceholder(CDC& dc, const ReliefShadingJob& job)
{
    if (!job.m_placeholder)
        return;
    std::unique_ptr<CDC> memory = dc.CreateCompatibleDC();
    if (!memory)
        return;
    CBitmap* old = memory->SelectBitmap(job.m_placeholder.get());
    const int mode = dc.SetStretchBltMode(HALFTONE);
    const CRect& view = job.m_viewRect;
    dc.AlphaBlend(view.left, view.top, view.Width(), view.Height(), memory.get(), 0, 0, 1, 1,
                  PerPixelAlpha());
    dc.SetStretchBltMode(mode);
    // The job keeps owning the bitmap, so it is taken out of the temporary context before that
    // context goes.
    memory->SelectBitmap(old);
}

void ReliefShading::DrawProgress(CDC& dc, const CRect& rect, int64_t done, int64_t total)
{
    if (rect.Height() < kBarHeight || rect.Width() <= 0 || done == 0 || total == 0)
        return;
    // 64 bits: cells done times the width passes 2^31 on a large view.
    const int64_t width = done * rect.Width() / total;
    // With 500 of 2000 cells done and a width of 800, the bar is 200 pixels long.
    const CRect bar(rect.left, rect.bottom - kBarHeight, rect.left + static_cast<int>(width), rect.bottom);
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    // The window layer may draw the bar itself; otherwise it is a plain fill, in the layer's
    // colour if there is a layer.
    if (layer && layer->DrawProgressBar(dc, bar))
        return;
    dc.FillSolidRect(bar, layer ? layer->GetHighlightColor() : IWindowLayer::kHighlightColor);
}

int ReliefShading::ShadingGridSize(int length, int step)
{
    if (length < 1 || step < 1)
        return 0;
    // Integer division rounded up: 1001 pixels at a step of 20 give 1020 / 20 = 51, plus 2 makes
    // 53.
    return (length + step - 1) / step + 2;
}

uint8_t ReliefShading::PlaceholderAlpha(double altitude, double azimuth)
{
    const Light light = MakeLight(altitude, azimuth);
    const double product = light.lx * light.ly;
    const double alpha = std::trunc(255 / product);
    // At altitude 65 and azimuth 315 the product is about 2.3 and the alpha 110. At azimuth 45 the
    // product is negative, and at altitude 0 the quotient is not finite; both fall through to the
    // cosine.
    if (alpha >= 1 && alpha <= 255)
        return static_cast<uint8_t>(alpha);
    return ToAlpha(std::cos(altitude * kDegrees));
}

bool ReliefShading::Resample(const std::vector<double>& grid, int rows, int cols, std::vector<double>& out,
                             int newRows, int newCols, int method)
{
    GridResampler resampler;
    if (!resampler.Prepare(grid, rows, cols, newRows, newCols, method, 0, newCols))
        return false;
    out.resize(static_cast<size_t>(newRows) * static_cast<size_t>(newCols));
    resampler.Rows(0, newRows, out.data());
    return true;
}

void ReliefShading::Shade(const std::vector<double>& z, int nx, int ny, double metresX, double metresY,
                          double altitude, double azimuth, double exaggeration, uint32_t* pixels)
{
    ShadeRows(z, nx, metresX, metresY, altitude, azimuth, exaggeration, pixels, 0, ny - 2);
}

// Row r of the layer is centred on grid row r + 1, so the caller needs first >= 0 and last no
// greater than the grid's rows less 2.
void ReliefShading::ShadeRows(const std::vector<double>& z, int nx, double metresX, double metresY,
                              double altitude, double azimuth, double exaggeration, uint32_t* pixels,
                              int first, int last)
{
    const Light light = MakeLight(altitude, azimuth);
    // The weights 1, 2, 1 add up to 4 and the difference spans two cells, hence the 8. Ground
    // rising 10 m per 10 m cell gives 80 / 80, a slope of 1 before exaggeration.
    const double fx = exaggeration / (8 * metresX), fy = exaggeration / (8 * metresY);
    const size_t stride = static_cast<size_t>(nx);
    for (int r = first; r < last; ++r) {
        const double* top = z.data() + static_cast<size_t>(r) * stride;
        const double* mid = top + stride;
        const double* bottom = mid + stride;
        uint32_t* out = pixels + static_cast<size_t>(r) * static_cast<size_t>(nx - 2);
        for (int c = 1; c + 1 < nx; ++c) {
            const double f = ((top[c + 1] + 2 * mid[c + 1] + bottom[c + 1]) -
                              (top[c - 1] + 2 * mid[c - 1] + bottom[c - 1])) *
                             fx;
            // Positive where the ground rises towards the bottom of the screen, as f is where it
            // rises to the right.
            const double g =
                ((bottom[c - 1] + 2 * bottom[c] + bottom[c + 1]) - (top[c - 1] + 2 * top[c] + top[c + 1])) *
                fy;
            const double h = f * light.lx + 1 + g * light.ly;
            // The cosine of the angle between the surface and the light vector, used as the amount
            // of black. At azimuth 315 lx and ly are negative, so ground falling to the lower
            // right darkens and ground facing the upper left stays light. A negative h gives no
            // black at all.
            const double shade = h > 0 ? h / (std::sqrt(f * f + 1 + g * g) * light.n) : 0;
            out[c - 1] = static_cast<uint32_t>(ToAlpha(shade)) << 24;
        }
    }
}
