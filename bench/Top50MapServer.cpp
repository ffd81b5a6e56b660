// The Top50 map server drawing a 1920 x 1080 view of an 8-bit map of 10,240 x 6,144 pixels
// (tiles of 256): cold (a fresh server) and warm draws at zooms 1, 2 and 5, a pan of 100
// steps of 16 pixels drawn from the kept picture, and FindMapAt among 500 sheets. The cold
// zoom-5 draw runs in a child of its own so that its peak memory is its alone. Aims: a
// warm pan step under 16 ms at zoom 1; a cold zoom-5 draw under 1 s with a peak under
// 200 MB; FindMapAt over 500 sheets under 1 ms.
//   bench_Top50MapServer
#include <sys/resource.h>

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
#include "raster/MapTileInfoWebMercator.h"
#include "raster/Top50MapCreator.h"
#include "raster/Top50MapServer.h"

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

double Draw(Top50MapServer& server, CBitmapDC& dc)
{
    const auto start = bench::Clock::now();
    server.Draw(&dc, nullptr);
    return bench::Seconds(start);
}

void Load(Top50MapServer& server, const std::string& folder, double zoom)
{
    server.LoadFolder(std::wstring(folder.begin(), folder.end()), 360);
    const CRect view(0, 0, kViewW, kViewH);
    server.SetClientRect(&view);
    server.SetZoom(zoom);
}

// The cold zoom-5 draw of the maps in `folder`, alone.
int ColdZoom5(const std::string& folder)
{
    Top50MapServer server;
    Load(server, folder, 5.0);
    CBitmapDC dc(kViewW, kViewH, nullptr, RGB(255, 255, 255));
    const double seconds = Draw(server, dc);
    std::printf("cold zoom 5 alone: %.0f ms (aim < 1 s)\n", seconds * 1e3);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // no display needed
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--cold5")
        return ColdZoom5(argv[2]);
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
    for (double zoom : {1.0, 2.0, 5.0}) {
        Top50MapServer server;
        Load(server, maps, zoom);
        const double cold = Draw(server, dc);
        server.Refresh();
        const double warm = Draw(server, dc);
        std::printf("zoom %.0f: cold %.1f ms, warm %.1f ms\n", zoom, cold * 1e3, warm * 1e3);
    }
    {
        Top50MapServer server;
        Load(server, maps, 1.0);
        Draw(server, dc);
        double worst = 0, total = 0;
        for (int i = 0; i < 100; ++i) {
            server.ScrollBy(16, i % 2 ? 9 : -9);
            const double step = Draw(server, dc);
            worst = std::max(worst, step);
            total += step;
        }
        std::printf("pan of 100 steps at zoom 1: mean %.2f ms, worst %.2f ms (aim < 16 ms)\n", total * 10,
                    worst * 1e3);
    }
    // The cold zoom-5 draw alone, in a program of its own so that its peak memory is its
    // alone (a fork of this one, with Qt's threads, can hang on a lock they held).
    std::fflush(stdout);
    double seconds = 0;
    long peakKb = 0;
    if (!bench::Run({"/proc/self/exe", "--cold5", maps}, seconds, peakKb))
        std::fprintf(stderr, "the cold zoom-5 draw failed\n");
    else
        std::printf("  peak %.0f MB (aim < 200 MB)\n", peakKb / 1024.0);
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
        const double best = bench::Best([&] {
            for (int i = 0; i < 100; ++i)
                server.FindMapAt(view, lon, lat, 50000, 1.0, nullptr, nullptr);
        });
        std::printf("FindMapAt over %d sheets: %.3f ms (aim < 1 ms)\n", server.GetMaps(nullptr), best * 10);
    }
    return 0;
}
