// The world map control's draw with 2,000 raster sheet outlines over the world at
// 1920 x 1080 (aim: under 20 ms), coastlines and graticule included; reported as the
// minimum wall time and thread CPU time over repeats, with and without the outlines.
// aim: draw-2000-sheets /^draw\t2000-sheets\t.*cpu_ms ([\d.]+)/ <= 20 ms
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <QGuiApplication>

#include "core/services/IMapServer.h"
#include "model/items/TrackOutline.h"
#include "platform/qt/BitmapDC.h"
#include "raster/top50/Top50Map.h"
#include "resources/BinaryMaps.h"
#include "views/controls/WorldMapModel.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSheets = 2000;
constexpr int kRepeats = 20;

// A sheet of four corners, as a Top50 map's outline has.
class BoxSheetline : public Sheetline {
public:
    // The corner given is the north-west one: GetPoint subtracts the size from the latitude and
    // adds it to the longitude.
    BoxSheetline(double lat, double lon, double size) : m_lat(lat), m_lon(lon), m_size(size) {}
    int GetPointCount() const override { return 4; }
    bool GetPoint(unsigned index, double* lat, double* lon) const override
    {
        // The corners run clockwise from the north-west. With latitude 50, longitude 10 and size 2
        // the points are (50, 10), (50, 12), (48, 12) and (48, 10). An index past 3 returns false
        // and leaves the outputs untouched.
        if (index >= 4)
            return false;
        *lat = m_lat - (index >= 2 ? m_size : 0);
        *lon = m_lon + (index == 1 || index == 2 ? m_size : 0);
        return true;
    }
    bool HitTest(IMapServer*, const CPoint*, int) const override { return false; }
    std::wstring GetName() const override { return L"sheet"; }
    const void* GetMap() const override { return nullptr; }

private:
    double m_lat, m_lon, m_size;
};

// Counts only the time the calling thread spends on a CPU, so waiting for other processes doesn't
// enter it, and neither does work done on other threads.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    WorldMapModel model;
    const CRect client(0, 0, kWidth, kHeight);
    model.GetMapServer().SetClientRect(&client);
    auto coast = std::make_unique<TrackOutline>();
    LoadBinaryMap(kWorldCoastlines, *coast);
    model.GetMapServer().AddOutline(std::move(coast), 0, std::numeric_limits<double>::max(), 0xBFBFBF);

    std::vector<std::unique_ptr<Top50Map>> maps(kSheets);
    // Keyed by the map's address, which stays put because each map is held by its own pointer. The
    // sheetline maker below looks up with at(), which throws for an unknown map, so every map
    // needs its entry before it is added to the model.
    std::map<const Top50Map*, BoxSheetline> sheets;
    // The fixed seed gives repeated runs of one build the same sheets.
    std::mt19937 random(2000);
    // The longitudes stop at 175 and the sizes at 4 degrees, so the easternmost edge is below 179
    // and no sheet crosses the 180th meridian.
    std::uniform_real_distribution<double> lat(-60, 80), lon(-180, 175), size(0.2, 4);
    for (auto& map : maps) {
        map = std::make_unique<Top50Map>();
        sheets.emplace(map.get(), BoxSheetline(lat(random), lon(random), size(random)));
    }
    model.SetSheetlineMaker(
        [&sheets](const Top50Map& map) { return std::make_unique<BoxSheetline>(sheets.at(&map)); });
    model.GetMapServer().FitToOutlines();

    CBitmapDC dc(kWidth, kHeight, nullptr, RGB(255, 255, 255));
    // The run without sheets has to come first, since the sheets are added to the same model and
    // stay there.
    for (bool withSheets : {false, true}) {
        if (withSheets) {
            for (auto& map : maps)
                model.AddOutline(map.get());
            model.SetSelection(maps[7].get());
        }
        // The two minima are kept apart and may come from different repeats.
        double bestWall = 1e9, bestCpu = 1e9;
        for (int i = 0; i < kRepeats; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = ThreadSeconds();
            model.Draw(&dc, true);
            bestCpu = std::min(bestCpu, ThreadSeconds() - cpu);
            bestWall = std::min(
                bestWall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::printf("draw\t%s\twall_ms %.2f\tcpu_ms %.2f\taim_ms 20\n",
                    withSheets ? "2000-sheets" : "world-only", bestWall * 1e3, bestCpu * 1e3);
    }
    return 0;
}
