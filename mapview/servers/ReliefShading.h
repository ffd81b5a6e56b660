// Hill shading laid over the map: elevations sampled from an elevation source on a grid
// over the view, resampled to the screen, shaded by Horn's gradient against a light from
// an azimuth and an altitude, and blended as a black layer of varying transparency over
// whatever was drawn before.
//
// Sampling is slow, so a job runs in slices of about 100 ms on the paint that asks for it:
// each slice shows a placeholder tint and a progress bar and sets the pending flag, so the
// view paints again; the finished layer is blended again on later paints until the view
// rectangle or the view state changes. A printer's job runs whole, at one sample per pixel.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "mapview/servers/ReliefShadingJob.h"

class GeoElevServer;

class ReliefShading {
public:
    // Sample steps in pixels by quality: a higher level samples fewer elevations.
    static constexpr int kQualityCount = 9;
    static constexpr std::array<int, kQualityCount> kSampleSteps = {1, 2, 4, 8, 10, 12, 14, 16, 20};
    static constexpr int kPixelStep = 1;
    static constexpr int kMethod = 0; // bicubic
    static constexpr int kDefaultQuality = 4;
    // A slice ends at the first step past this.
    static constexpr double kSliceMs = 100;
    // Resolutions in pixels are held below this: a source far coarser than the view then
    // samples the corners only.
    static constexpr int kMaxResolution = 1 << 20;

    ReliefShading();
    ~ReliefShading();
    ReliefShading(const ReliefShading&) = delete;
    ReliefShading& operator=(const ReliefShading&) = delete;

    // False when nothing was drawn: no dc or server, disabled, no source, an empty view, or
    // a failed blend of the finished layer.
    bool Draw(CDC* dc, IMapServer* server, bool* pending);
    // A quality outside 0..8 becomes 4. Restarts.
    void Configure(bool enabled, double altitude, double azimuth, double exaggeration, int quality);
    // False when it is the source in use; otherwise takes it (not owned; null: no shading)
    // and restarts.
    bool SetElevationSource(GeoElevServer* source);
    // A fresh job in state 0 replaces the current one.
    void Restart();
    // Runs steps of `job` until it is done, or, with `pending`, until a step ends past the
    // slice time: then the placeholder and the progress bar are drawn and *pending is set.
    bool RenderStep(CDC& dc, IMapServer& server, bool* pending, ReliefShadingJob& job);
    // A bar 5 pixels high along the bottom of `rect`, done / total of its width.
    static void DrawProgress(CDC& dc, const CRect& rect, int64_t done, int64_t total);

    // Cells across and down for a length in pixels at a step: ceil(length / step) + 2, one
    // beyond each end; 0 when the length or the step is below 1.
    static int ShadingGridSize(int length, int step);
    // The alpha of the placeholder for a light: trunc(255 / (Lx x Ly)) when that lies in
    // 1..255, else the alpha of flat ground, trunc(255 x cos(altitude)).
    static uint8_t PlaceholderAlpha(double altitude, double azimuth);
    // Resamples a rows x cols grid onto newRows x newCols points over the same extent (the
    // corner points coincide) by bicubic (method 0) or bilinear splines; false when a size
    // is below 2.
    static bool Resample(const std::vector<double>& grid, int rows, int cols, std::vector<double>& out,
                         int newRows, int newCols, int method);
    // Horn's gradient of the interior cells of a ny x nx grid, as the alpha of a black
    // layer (ny - 2) x (nx - 2), row by row.
    static void Shade(const std::vector<double>& z, int nx, int ny, double metresX, double metresY,
                      double altitude, double azimuth, double exaggeration, uint32_t* pixels);
    // The layer's rows [first, last) alone.
    static void ShadeRows(const std::vector<double>& z, int nx, double metresX, double metresY,
                          double altitude, double azimuth, double exaggeration, uint32_t* pixels, int first,
                          int last);

    // Milliseconds from any fixed origin; tests count samples with it.
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }

    bool IsEnabled() const { return m_enabled; }
    GeoElevServer* GetElevationSource() const { return m_source; }
    int GetQuality() const { return m_quality; }
    double GetAltitude() const { return m_altitude; }
    double GetAzimuth() const { return m_azimuth; }
    double GetExaggeration() const { return m_exaggeration; }
    const ReliefShadingJob& GetJob() const { return *m_job; }
    // Whether the finished shading of the view found no elevation at all: the source holds
    // no data there, and the view is shaded as flat ground at 0 m.
    bool FoundNoData() const { return m_job->HasImage() && m_job->m_cellsFound == 0; }

private:
    void Step(CDC& dc, IMapServer& server, ReliefShadingJob& job);
    void StepSetUp(CDC& dc, IMapServer& server, ReliefShadingJob& job);
    void StepGroundResolution(IMapServer& server, ReliefShadingJob& job);
    void StepGrids(ReliefShadingJob& job);
    void StepSampling(IMapServer& server, ReliefShadingJob& job);
    void StepResampling(ReliefShadingJob& job);
    void StepShading(CDC& dc, ReliefShadingJob& job);
    void StepPresenting(CDC& dc, ReliefShadingJob& job);
    void DrawPlaceholder(CDC& dc, const ReliefShadingJob& job);

    GeoElevServer* m_source = nullptr;
    bool m_enabled = true;
    double m_altitude = 65.0;
    double m_azimuth = 315.0;
    double m_exaggeration = 2.0;
    int m_quality = 8;
    std::unique_ptr<ReliefShadingJob> m_job;
    std::function<double()> m_clock;
};
