// Relief shading of a 1920 x 1080 view at the default quality 3 over a local SRTM3 tile of
// hills: the whole job in one call (aim: under 1 s), then the same job in paints of about
// 100 ms (aim: no paint over 120 ms; a paint ends after the first step past 100 ms, so the
// longest step of each state is shown too), the placeholder tint alone, beside gdaldem
// hillshade of the whole tile.
// aim: whole /^whole\t.*cpu ([\d.]+) s/ <= 1 s
// aim: worst-slice /^sliced\t.*cpu ([\d.]+) ms/ <= 120 ms
// aim: worst-slice-wall /^sliced\t.*longest ([\d.]+) ms/ <= 120 ms
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QString>

#include "BenchScenes.h"
#include "BenchSupport.h"
#include "mapview/servers/ProjMapServer.h"
#include "mapview/servers/ReliefShading.h"
#include "online/SrtmLocal.h"
#include "platform/NativePath.h"
#include "platform/qt/BitmapDC.h"

namespace {

bool WriteTile(const std::filesystem::path& path)
{
    const unsigned n = Srtm3Local::kSamples;
    std::string bytes(std::size_t{n} * n * 2, '\0');
    for (unsigned r = 0; r < n; ++r) {
        for (unsigned c = 0; c < n; ++c) {
            const double x = c / 40.0, y = r / 55.0;
            const double z = 1200 + 500 * std::sin(x) * std::cos(y) + 180 * std::sin(3.1 * x + 1.3 * y) +
                             60 * std::cos(7.3 * x - 5.1 * y);
            const auto value = static_cast<uint16_t>(static_cast<int16_t>(z));
            const std::size_t at = (std::size_t{r} * n + c) * 2;
            bytes[at] = static_cast<char>(value >> 8);
            bytes[at + 1] = static_cast<char>(value & 0xFF);
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    bench::TempFolder folder("lv-relief-");
    const std::filesystem::path tile = folder.Path() / "N47E011.hgt";
    if (folder.Path().empty() || !WriteTile(tile)) {
        std::fprintf(stderr, "cannot write the tile\n");
        return 1;
    }
    Srtm3Local srtm(WidePath(folder.Path()), 4);
    ProjMapServer server;
    server.SetProjection(L"+proj=merc +ellps=WGS84", -180, 180, -85, 85);
    const CRect client(0, 0, bench::kFullHdWidth, bench::kFullHdHeight);
    server.SetClientRect(&client);
    server.SetCenter(11.5, 47.5);
    server.SetScale(100000, 1.5); // 50 m of the projection to a pixel
    CBitmapDC dc(bench::kFullHdWidth, bench::kFullHdHeight, nullptr, RGB(255, 255, 255));
    ReliefShading shading;
    shading.Configure(true, 65, 315, 2, 3);
    shading.SetElevationSource(&srtm);

    const char* png = std::getenv("LV_BENCH_PNG");
    // The first job also faults its grids' memory in, as a user's first paint does. Wall
    // and thread CPU times, each the least of three.
    double cold = 0, whole = 1e9, wholeCpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        shading.Restart();
        const auto start = bench::Clock::now();
        const double cpu = bench::ThreadSeconds();
        shading.Draw(&dc, &server, nullptr);
        whole = std::min(whole, bench::Seconds(start));
        wholeCpu = std::min(wholeCpu, bench::ThreadSeconds() - cpu);
        if (run == 0)
            cold = whole;
        // LV_BENCH_PNG=PREFIX keeps the pictures: PREFIX-whole.png, the finished shading
        // over white, and PREFIX-slice.png, the placeholder tint and bar after one paint.
        if (png && run == 0)
            dc.GetImage()->save(QString::fromLocal8Bit(png) + "-whole.png");
    }
    const ReliefShadingJob& job = shading.GetJob();
    std::printf(
        "whole\t%dx%d quality 3\tstep %d\t%d x %d samples\t%.3f s, cpu %.3f s, first %.3f s (aim 1)\n",
        client.Width(), client.Height(), job.m_sampleStep, job.m_sampleCols, job.m_sampleRows, whole,
        wholeCpu, cold);

    dc.FillSolidRect(client, RGB(255, 255, 255));
    {
        std::unique_ptr<CBitmap> one = dc.CreateDIBSection(1, 1);
        one->GetBits()[0] = 110u << 24;
        std::unique_ptr<CDC> memory = dc.CreateCompatibleDC();
        memory->SelectBitmap(one.get());
        BLENDFUNCTION blend;
        blend.AlphaFormat = AC_SRC_ALPHA;
        double tint = 1e9, tintCpu = 1e9;
        for (int run = 0; run < 5; ++run) {
            const auto start = bench::Clock::now();
            const double cpu = bench::ThreadSeconds();
            dc.AlphaBlend(0, 0, bench::kFullHdWidth, bench::kFullHdHeight, memory.get(), 0, 0, 1, 1, blend);
            tint = std::min(tint, bench::Seconds(start));
            tintCpu = std::min(tintCpu, bench::ThreadSeconds() - cpu);
        }
        std::printf("tint\t%.1f ms, cpu %.1f ms\n", tint * 1000, tintCpu * 1000);
    }
    // The slice clock is read before the first step of a paint and after every step: the
    // time between two reads is one step, of the state the job left. The sliced job runs
    // three times; its paints are listed for the first, and each figure is the least of the
    // three runs' longest.
    const auto origin = bench::Clock::now();
    double lastRead = 0;
    std::vector<double> stepMs(ReliefShadingJob::kDone + 1, 0.0);
    shading.SetClock([&] {
        const double now = bench::Seconds(origin) * 1000;
        double& step = stepMs[static_cast<size_t>(shading.GetJob().m_state)];
        step = std::max(step, now - lastRead);
        lastRead = now;
        return now;
    });
    double longest = 1e9, longestCpu = 1e9, total = 1e9;
    int paints = 0;
    std::vector<double> leastSteps(stepMs.size(), 1e9);
    for (int run = 0; run < 3; ++run) {
        shading.Restart();
        dc.FillSolidRect(client, RGB(255, 255, 255));
        std::fill(stepMs.begin(), stepMs.end(), 0.0);
        double runLongest = 0, runLongestCpu = 0, runTotal = 0;
        paints = 0;
        for (bool pending = true; pending;) {
            pending = false;
            const auto start = bench::Clock::now();
            const double cpu = bench::ThreadSeconds();
            lastRead = bench::Seconds(origin) * 1000;
            shading.Draw(&dc, &server, &pending);
            const double seconds = bench::Seconds(start);
            const double cpuSeconds = bench::ThreadSeconds() - cpu;
            if (png && run == 0 && paints == 0)
                dc.GetImage()->save(QString::fromLocal8Bit(png) + "-slice.png");
            runLongest = std::max(runLongest, seconds);
            runLongestCpu = std::max(runLongestCpu, cpuSeconds);
            if (run == 0)
                std::printf("paint\t%d\t%.1f ms\tcpu %.1f ms\tstate %d\t%lld of %lld\n", paints + 1,
                            seconds * 1000, cpuSeconds * 1000, shading.GetJob().m_state,
                            static_cast<long long>(shading.GetJob().m_cellsDone),
                            static_cast<long long>(shading.GetJob().m_cellsTotal));
            runTotal += seconds;
            ++paints;
        }
        longest = std::min(longest, runLongest);
        longestCpu = std::min(longestCpu, runLongestCpu);
        total = std::min(total, runTotal);
        for (size_t state = 0; state < stepMs.size(); ++state)
            leastSteps[state] = std::min(leastSteps[state], stepMs[state]);
    }
    std::printf("sliced\t%d paints\tlongest %.1f ms, cpu %.1f ms (aim 120)\ttotal %.3f s\n", paints,
                longest * 1000, longestCpu * 1000, total);
    std::printf("steps\tlongest by the state they left");
    for (size_t state = 0; state < leastSteps.size(); ++state)
        std::printf("\t%zu: %.1f ms", state, leastSteps[state]);
    std::printf("\n");

    double peer = 0;
    long peerKb = 0;
    const std::string out = (folder.Path() / "hillshade.tif").string();
    if (bench::Run({"gdaldem", "hillshade", "-q", "-z", "2", "-az", "315", "-alt", "25", tile.string(), out},
                   peer, peerKb))
        std::printf("gdaldem\thillshade of the whole tile (%u x %u)\t%.3f s\n", Srtm3Local::kSamples,
                    Srtm3Local::kSamples, peer);
    else
        std::printf("gdaldem\tnot run\n");
    return 0;
}
