// The Top50 map server drawing a 1920 x 1080 view of an 8-bit map of 10,240 x 6,144 pixels
// (tiles of 256): cold (a fresh server) and warm draws at zooms 1, 2 and 5, a pan of 100
// steps of 16 pixels drawn from the kept picture, and FindMapAt among 500 sheets. The cold
// zoom-5 draw runs in a program of its own so that its peak memory is its alone. Aims: a
// warm pan step under 16 ms at zoom 1; a cold zoom-5 draw under 1 s with a peak under
// 200 MB; FindMapAt over 500 sheets under 1 ms.
//
// The machine may be shared: every figure is the least over a few repeats, of the wall
// time and, beside it, of the CPU time of the drawing thread, which other programs do not
// stretch.
//   bench_Top50MapServer [REPEATS]
// aim: pan-worst-step /worst step [\d.]+ \/ ([\d.]+) ms/ <= 16 ms
// aim: cold-zoom-5 /cold zoom 5 alone: [\d.]+ \/ ([\d.]+) ms/ <= 1000 ms
// aim: cold-zoom-5-peak /cold zoom 5 alone: .*peak ([\d.]+) MB/ <= 200 MB
// aim: FindMapAt /FindMapAt over \d+ sheets: [\d.]+ \/ ([\d.]+) ms/ <= 1 ms
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "BenchSupport.h"
#include "platform/qt/BitmapDC.h"
#include "raster/BitmapImage.h"
#include "raster/download/MapTileInfoWebMercator.h"
#include "raster/top50/Top50MapCreator.h"
#include "raster/top50/Top50MapServer.h"

namespace {

constexpr int kWidth = 10240, kHeight = 6144, kViewW = 1920, kViewH = 1080;

void Put32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>(v >> (8 * i));
}

// A bottom-up 8-bit BMP of fields and lines, like a scanned sheet.
bool WriteImage(const std::string& path)
{
    const std::uint32_t stride = (kWidth + 3) / 4 * 4;
    const std::uint64_t bytes = std::uint64_t{stride} * kHeight;
    std::string header = "BM";
    Put32(header, static_cast<std::uint32_t>(54 + 1024 + bytes));
    Put32(header, 0);
    Put32(header, 54 + 1024);
    Put32(header, 40);
    Put32(header, kWidth);
    Put32(header, kHeight);
    header += std::string("\x01\x00\x08\x00", 4);
    Put32(header, 0);
    Put32(header, static_cast<std::uint32_t>(bytes));
    Put32(header, 0);
    Put32(header, 0);
    Put32(header, 256);
    Put32(header, 0);
    for (int i = 0; i < 256; ++i)
        Put32(header,
              static_cast<std::uint32_t>((i * 37 % 256) | (i * 91 % 256) << 8 | (i * 13 % 256) << 16));
    std::ofstream out(path, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::vector<char> line(stride, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            line[x] =
                static_cast<char>((x / 97 + y / 61) % 7 * 30 + ((x % 211 == 0 || y % 173 == 0) ? 5 : 0));
        out.write(line.data(), stride);
    }
    return static_cast<bool>(out);
}

bool CreateMap(const std::string& image, const std::string& map)
{
    auto source = raster::BitmapImage::Load(image, "bench", 50000);
    int error = 0;
    MapTileInfoWebMercator grid(47.5, 11.0, kWidth, kHeight, 15, error);
    if (!source || error != 0)
        return false;
    Top50MapCreator creator;
    creator.Create(std::wstring(map.begin(), map.end()), *source, *grid.GetGeoRef(), false);
    return creator.GetError() == 0;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall and thread CPU seconds of one step.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

template <typename F> Timing Time(F&& step)
{
    const double cpu = ThreadSeconds();
    const auto start = bench::Clock::now();
    step();
    return {bench::Seconds(start), ThreadSeconds() - cpu};
}

// The least of each figure over repeats.
struct Least {
    double wall = 1e9;
    double cpu = 1e9;
    void Keep(const Timing& t)
    {
        wall = std::min(wall, t.wall);
        cpu = std::min(cpu, t.cpu);
    }
};

Timing Draw(Top50MapServer& server, CBitmapDC& dc)
{
    return Time([&] { server.Draw(&dc, nullptr); });
}

void Load(Top50MapServer& server, const std::string& folder, double zoom)
{
    server.LoadFolder(std::wstring(folder.begin(), folder.end()), 360);
    const CRect view(0, 0, kViewW, kViewH);
    server.SetClientRect(&view);
    server.SetZoom(zoom);
}

// The cold zoom-5 draw of the maps in `folder`, alone: prints its wall and CPU seconds.
int ColdZoom5(const std::string& folder)
{
    Top50MapServer server;
    Load(server, folder, 5.0);
    CBitmapDC dc(kViewW, kViewH, nullptr, RGB(255, 255, 255));
    const Timing t = Draw(server, dc);
    std::printf("%.6f %.6f\n", t.wall, t.cpu);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // no display needed
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--cold5")
        return ColdZoom5(argv[2]);
    const int repeats = argc == 2 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::TempFolder folder("top50server");
    const std::string maps = folder.Path().string() + "/maps";
    std::filesystem::create_directories(maps);
    if (!WriteImage(folder.Path().string() + "/image.bmp") ||
        !CreateMap(folder.Path().string() + "/image.bmp", maps + "/big.mph")) {
        std::fprintf(stderr, "cannot make the map\n");
        return 1;
    }
    std::filesystem::remove(folder.Path().string() + "/image.bmp");
    CBitmapDC dc(kViewW, kViewH, nullptr, RGB(255, 255, 255));
    std::printf("least of %d repeats: wall / thread CPU\n", repeats);
    for (double zoom : {1.0, 2.0, 5.0}) {
        Least cold, warm;
        for (int r = 0; r < repeats; ++r) {
            Top50MapServer server;
            Load(server, maps, zoom);
            cold.Keep(Draw(server, dc));
            server.Refresh();
            warm.Keep(Draw(server, dc));
        }
        std::printf("zoom %.0f: cold %.1f / %.1f ms, warm %.1f / %.1f ms\n", zoom, cold.wall * 1e3,
                    cold.cpu * 1e3, warm.wall * 1e3, warm.cpu * 1e3);
    }
    {
        Least worst, mean;
        for (int r = 0; r < repeats; ++r) {
            Top50MapServer server;
            Load(server, maps, 1.0);
            Draw(server, dc);
            Timing most, total;
            for (int i = 0; i < 100; ++i) {
                server.ScrollBy(16, i % 2 ? 9 : -9);
                const Timing step = Draw(server, dc);
                most.wall = std::max(most.wall, step.wall);
                most.cpu = std::max(most.cpu, step.cpu);
                total.wall += step.wall;
                total.cpu += step.cpu;
            }
            worst.Keep(most);
            mean.Keep({total.wall / 100, total.cpu / 100});
        }
        std::printf(
            "pan of 100 steps at zoom 1: mean %.2f / %.2f ms, worst step %.2f / %.2f ms (aim < 16 ms)\n",
            mean.wall * 1e3, mean.cpu * 1e3, worst.wall * 1e3, worst.cpu * 1e3);
    }
    // The cold zoom-5 draw alone, in a program of its own so that its peak memory is its
    // alone (a fork of this one, with Qt's threads, can hang on a lock they held).
    std::fflush(stdout);
    {
        Least cold;
        long peakKb = 0;
        const std::string report = folder.Path().string() + "/cold5";
        // GNU time runs it, so /proc/self/exe must be resolved here.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        for (int r = 0; r < repeats; ++r) {
            double seconds = 0;
            long kb = 0;
            Timing t;
            std::FILE* file = nullptr;
            if (!bench::RunAlone({self, "--cold5", maps}, seconds, kb, report.c_str()) ||
                !(file = std::fopen(report.c_str(), "r")) ||
                std::fscanf(file, "%lf %lf", &t.wall, &t.cpu) != 2) {
                if (file)
                    std::fclose(file);
                std::fprintf(stderr, "the cold zoom-5 draw failed\n");
                return 1;
            }
            std::fclose(file);
            cold.Keep(t);
            peakKb = std::max(peakKb, kb);
        }
        std::printf("cold zoom 5 alone: %.0f / %.0f ms (aim < 1 s), peak %.0f MB (aim < 200 MB)\n",
                    cold.wall * 1e3, cold.cpu * 1e3, peakKb / 1024.0);
    }
    // FindMapAt among 500 sheets of one place: copies of a small map under other titles.
    {
        const std::string many = folder.Path().string() + "/many";
        std::filesystem::create_directories(many);
        Top50Header h;
        h.ParseFile(std::wstring(maps.begin(), maps.end()) + L"/big.mph");
        for (int i = 0; i < 500; ++i) {
            h.SetTitle("sheet " + std::to_string(i));
            const std::string stem = many + "/s" + std::to_string(i);
            h.Save(std::wstring(stem.begin(), stem.end()) + L".mph");
            std::filesystem::create_symlink(maps + "/big.mpr", stem + ".mpr");
        }
        Top50MapServer server;
        Load(server, many, 1.0);
        const CRect view(0, 0, kViewW, kViewH);
        double lon = 0, lat = 0;
        server.GetCenter(&lon, &lat);
        Least best;
        for (int r = 0; r < repeats; ++r) {
            best.Keep(Time([&] {
                for (int i = 0; i < 100; ++i)
                    server.FindMapAt(view, lon, lat, 50000, 1.0, nullptr, nullptr);
            }));
        }
        std::printf("FindMapAt over %d sheets: %.3f / %.3f ms (aim < 1 ms)\n", server.GetMaps(nullptr),
                    best.wall * 10, best.cpu * 10);
    }
    return 0;
}
