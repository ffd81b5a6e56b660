// One render of relief shading for one view: where it stands (states 0 to 8), the grids it
// fills and the bitmap it ends with. ReliefShading::RenderStep advances it; the job only
// holds the data and releases it in order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/services/IMapServer.h"
#include "mapview/servers/GridResampler.h"
#include "platform/gui/Gdi.h"

class CBitmap;
class CDC;

class ReliefShadingJob {
public:
    enum State : int {
        kSetUp = 0,
        kGroundResolution = 1,
        kGrids = 2,
        kRows = 3,
        kSampling = 4,
        kResampling = 5,
        kShading = 6,
        kPresenting = 7,
        kDone = 8,
    };

    ReliefShadingJob() = default;
    // The bitmap leaves its memory device context before either goes.
    ~ReliefShadingJob();
    ReliefShadingJob(const ReliefShadingJob&) = delete;
    ReliefShadingJob& operator=(const ReliefShadingJob&) = delete;

    // The memory device context holding the finished shading; null until state 7 made it.
    CDC* GetImage() const { return m_image ? m_dc.get() : nullptr; }
    bool HasImage() const { return m_image; }
    // Sets the memory device context and its bitmap (selected into it), released together.
    void SetImageDC(std::unique_ptr<CDC> dc, std::unique_ptr<CBitmap> bitmap);
    CDC* GetImageDC() const { return m_dc.get(); }
    CBitmap* GetBitmap() const { return m_bitmap.get(); }
    // Marks the image finished (state 7 presented it).
    void SetFinished() { m_image = true; }

    int m_state = kSetUp;
    CRect m_viewRect;
    MapViewState m_viewState;
    // The resampled grid: cells across and down, one beyond the view on each side.
    int m_nx = 0;
    int m_ny = 0;
    // How many pixels one sample of the elevation source covers on screen.
    int m_resolutionX = 0;
    int m_resolutionY = 0;
    int m_sampleStep = 0;
    int m_pixelStep = 0;
    int m_method = 0; // 0 bicubic, otherwise bilinear
    int m_sampleCols = 0;
    int m_sampleRows = 0;
    std::vector<double> m_elevations; // m_sampleRows x m_sampleCols, metres
    std::vector<double> m_resampled;  // m_ny x m_nx, metres
    int m_row = 0;
    int m_rowsToDo = 0;
    // Resampling and shading go a band of rows a step: the resampler between bands, the
    // pixel steps it skips before the view, and the rows finished.
    GridResampler m_resampler;
    int m_skip = 0;
    int m_resampledRows = 0;
    int m_shadedRows = 0;
    // Metres across one pixel step, horizontally and vertically.
    double m_metresX = 0;
    double m_metresY = 0;
    // 1 x 1, black with the placeholder's alpha.
    std::unique_ptr<CBitmap> m_placeholder;
    int m_bitmapWidth = 0;
    int m_bitmapHeight = 0;
    // Samples taken and to take, for the progress bar.
    int64_t m_cellsDone = 0;
    int64_t m_cellsTotal = 0;
    // Samples for which the source had an elevation; the others count as 0 m.
    int64_t m_cellsFound = 0;

private:
    std::unique_ptr<CDC> m_dc;
    std::unique_ptr<CBitmap> m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    bool m_image = false;
};
