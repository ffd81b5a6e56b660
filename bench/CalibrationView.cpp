// Paints of the calibration view panning a 20,000 x 20,000 24-bit image at zooms 1 and
// 0.05, and of the tile view over 5,000 tiles (aim for both: under 16 ms a paint), into a
// 1600 x 1000 window. Reported as the minimum wall time and thread CPU time of one paint.
// aim: calibration-zoom-1 /calibration view, zoom 1 .*thread cpu +([\d.]+) ms/ <= 16 ms
// aim: calibration-zoom-0.05 /calibration view, zoom 0.05 .*thread cpu +([\d.]+) ms/ <= 16 ms
// aim: tile-view /tile view, zoom .*thread cpu +([\d.]+) ms/ <= 16 ms
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QGuiApplication>

#include "BenchSupport.h"
#include "platform/qt/BitmapDC.h"
#include "raster/calibration/CalibrationCanvas.h"
#include "raster/calibration/CalibrationSourceImage.h"
#include "raster/download/TileCanvas.h"

namespace {

constexpr int kClientWidth = 1600;
constexpr int kClientHeight = 1000;
constexpr int kPaints = 40;

// A 24-bit source whose lines repeat every 64: the paint reads lines as a real source
// hands them out, without 1.2 GB of pixels behind it.
class PatternImage : public MapCreator::Image {
public:
    PatternImage(int width, int height) : m_width(width), m_height(height)
    {
        m_lines.resize(64);
        for (int l = 0; l < 64; ++l) {
            m_lines[l].resize(static_cast<std::size_t>(width) * 3);
            for (int x = 0; x < width; ++x) {
                m_lines[l][x * 3] = static_cast<std::uint8_t>(x);
                m_lines[l][x * 3 + 1] = static_cast<std::uint8_t>(l * 4);
                m_lines[l][x * 3 + 2] = static_cast<std::uint8_t>(x ^ l);
            }
        }
    }
    int GetHeight() const override { return m_height; }
    int GetWidth() const override { return m_width; }
    void GetTitle(char* buffer, std::size_t size) const override
    {
        if (size)
            buffer[0] = 0;
    }
    int GetBitsPerPixel() const override { return 24; }
    int GetColors() const override { return 0; }
    void GetPalette(PaletteEntry*, int) const override {}
    const std::uint8_t* GetScanLine(int line) override
    {
        return m_lines[static_cast<std::size_t>(line % 64)].data();
    }
    std::uint32_t GetScale() const override { return 0; }
    bool HasParts() const override { return false; }
    std::unique_ptr<Image> GetPart(int, int, int, int) override { return nullptr; }

private:
    int m_width;
    int m_height;
    std::vector<std::vector<std::uint8_t>> m_lines;
};

struct Timing {
    double wall = 1e9;
    double cpu = 1e9;
};

template <typename Paint> Timing Measure(Paint&& paint)
{
    Timing best;
    for (int i = 0; i < kPaints; ++i) {
        const auto start = bench::Clock::now();
        const double cpu = bench::ThreadSeconds();
        paint(i);
        best.cpu = std::min(best.cpu, bench::ThreadSeconds() - cpu);
        best.wall = std::min(best.wall, bench::Seconds(start));
    }
    return best;
}

void Report(const char* name, const Timing& t)
{
    std::printf("%-40s wall %7.2f ms  thread cpu %7.2f ms  (aim 16 ms)\n", name, t.wall * 1e3, t.cpu * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CBitmapDC dc(kClientWidth, kClientHeight, nullptr, RGB(255, 255, 255));

    PatternImage source(20000, 20000);
    CalibrationSourceImage shown(source, 0.05, 20);
    CalibrationCanvas canvas;
    canvas.SetImage(&shown);
    canvas.SetClientSize(kClientWidth, kClientHeight);
    for (int i = 0; i < 20; ++i) {
        CalibrationPoint p;
        p.x = 9000 + i * 97;
        p.y = 9000 + i * 61;
        p.georeferenced = i % 2 == 0;
        p.sequence = i + 1;
        canvas.AddPoint(p);
    }
    for (double zoom : {1.0, 0.05}) {
        canvas.SetZoom(zoom);
        canvas.SetScroll(canvas.MaxScrollX() / 2, canvas.MaxScrollY() / 2);
        const Timing t = Measure([&](int i) {
            canvas.ScrollBy(i % 2 ? -37 : 41, i % 3 ? 23 : -19);
            canvas.Draw(dc, true);
        });
        Report(zoom == 1.0 ? "calibration view, zoom 1" : "calibration view, zoom 0.05", t);
    }

    // 5,000 tiles of 64 x 64 pixels (100 x 50), a 6400 x 3200 picture.
    TileCanvas tiles;
    tiles.SetSize(6400, 3200, 0.05, 4);
    tiles.SetClientSize(kClientWidth, kClientHeight);
    TileBitmap tile;
    tile.width = tile.height = 64;
    tile.bgr.resize(64 * 64 * 3);
    for (std::size_t i = 0; i < tile.bgr.size(); ++i)
        tile.bgr[i] = static_cast<std::uint8_t>(i * 7);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            tiles.AddTile(tile, x * 64, y * 64);
    for (double zoom : {1.0, 0.25}) {
        tiles.SetZoom(zoom);
        int drawn = 0;
        const Timing t = Measure([&](int i) {
            tiles.ScrollBy(i % 2 ? -37 : 41, i % 3 ? 23 : -19);
            drawn = tiles.Draw(dc, true);
        });
        char name[64];
        std::snprintf(name, sizeof name, "tile view, zoom %.2f (%d tiles drawn)", zoom, drawn);
        Report(name, t);
    }
    return 0;
}
