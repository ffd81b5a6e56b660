// A 24-bit image of 10,000 x 10,000 pixels (a BMP on disk, drawn like a map: shaded fields
// in a few levels, dark lines) made into a Top50 map and that map reduced to 8 bits, beside
// gdal_translate writing the same image as a tiled LZW GeoTIFF; then an image of noise,
// which no tile compresses, made into a map beside gdal_translate of it. Each step runs in
// a child process of its own, so its wall time and peak memory are its alone; MB/s count
// the image's pixel bytes. The noise runs three times in turn with gdal_translate, and
// the medians are compared. Aims: creation no slower than gdal_translate, for both
// images; reduction under 15 s.
//   bench_MapCreator [size]
// aim: noise-vs-gdal /: ([\d.]+)x its time/ <= 1 x
// aim: reduce /^reduce it to 8 bits +([\d.]+) s/ <= 15 s
// aim: map-vs-gdal /^map: .*: ([\d.]+)x its time/ <= 1 x
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "raster/BitmapImage.h"
#include "raster/download/MapTileInfoWebMercator.h"
#include "raster/top50/Top50MapCreator.h"
#include "raster/top50/Top50MapQuantizer.h"

namespace {

void Put32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>(v >> (8 * i));
}

// A bottom-up 24-bit BMP, written line by line: map-like or, with `noisy`, random bytes.
bool WriteImage(const std::string& path, int size, bool noisy)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(size) * 3 + 3) / 4 * 4;
    const std::uint64_t bytes = std::uint64_t{stride} * static_cast<std::uint64_t>(size);
    std::string header = "BM";
    Put32(header, static_cast<std::uint32_t>(54 + bytes));
    Put32(header, 0);
    Put32(header, 54);
    Put32(header, 40);
    Put32(header, static_cast<std::uint32_t>(size));
    Put32(header, static_cast<std::uint32_t>(size));
    header += std::string("\x01\x00\x18\x00", 4);
    Put32(header, 0);
    Put32(header, static_cast<std::uint32_t>(bytes));
    for (int i = 0; i < 4; ++i)
        Put32(header, 0);
    std::ofstream out(path, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    // Like a rendered map: shaded colour fields in a few levels each, crossed by dark lines.
    std::vector<char> line(stride, 0);
    auto level = [](double v) {
        return static_cast<char>(std::clamp(static_cast<int>(v) / 24 * 24 + 12, 0, 255));
    };
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int y = size - 1; y >= 0; --y) {
        if (noisy) {
            for (char& c : line) { // xorshift64
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                c = static_cast<char>(state >> 56);
            }
            out.write(line.data(), static_cast<std::streamsize>(stride));
            continue;
        }
        for (int x = 0; x < size; ++x) {
            const double u = x / 173.0, v = y / 131.0;
            const double height = 100 * std::sin(u + 0.3 * v) + 60 * std::cos(0.4 * u - v);
            const bool contour = std::fmod(height + 200, 40) < 1.5 || (x + 3 * y) % 997 < 3;
            line[3 * x] = contour ? 40 : level(128 + height);
            line[3 * x + 1] = contour ? 40 : level(150 + 90 * std::sin(0.7 * v - u * 0.2));
            line[3 * x + 2] = contour ? 60 : level(120 + 110 * std::cos(0.5 * u + 0.4 * v));
        }
        out.write(line.data(), static_cast<std::streamsize>(stride));
    }
    return static_cast<bool>(out);
}

// Runs `work` in a child; its wall time, peak memory and success.
bool InChild(const std::function<bool()>& work, double& seconds, long& peakKb)
{
    const auto start = bench::Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return false;
    seconds = bench::Seconds(start);
    peakKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Report(const char* what, double megabytes, double seconds, long peakKb, bool ok)
{
    std::printf("%-34s %8.2f s %8.1f MB/s %8.0f MB peak%s\n", what, seconds, megabytes / seconds,
                peakKb / 1024.0, ok ? "" : "  FAILED");
}

// Creates the Top50 map of `image` into `map` in a child; false when it failed.
bool Create(const std::string& image, const std::string& map, int size, double& seconds, long& peak)
{
    return InChild(
        [&] {
            auto source = raster::BitmapImage::Load(image, "bench", 50000);
            int error = 0;
            const MapTileInfoWebMercator grid(47.5, 11.3, size, size, 16, error);
            Top50MapCreator creator;
            return source && error == 0 &&
                   creator.Create(std::wstring(map.begin(), map.end()), *source, *grid.GetGeoRef(), false);
        },
        seconds, peak);
}

} // namespace

int main(int argc, char** argv)
{
    const int size = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (size <= 0)
        return 2;
    bench::TempFolder folder("map-creator-bench-");
    if (folder.Path().empty())
        return 1;
    const std::string image = (folder.Path() / "image.bmp").string();
    const std::string map = (folder.Path() / "map.mph").string();
    const std::string reduced = (folder.Path() / "reduced.mph").string();
    if (!WriteImage(image, size, false)) {
        std::fprintf(stderr, "cannot write %s\n", image.c_str());
        return 1;
    }
    const double megabytes = 3.0 * size * size / 1e6;
    std::printf("%d x %d pixels, 24 bits: %.0f MB\n", size, size, megabytes);

    double seconds = 0;
    long peak = 0;
    bool ok = Create(image, map, size, seconds, peak);
    Report("load and create the Top50 map", megabytes, seconds, peak, ok);
    const double created = seconds;

    ok = InChild(
        [&] {
            Top50MapQuantizer quantizer;
            return quantizer.Run(std::wstring(map.begin(), map.end()),
                                 std::wstring(reduced.begin(), reduced.end()), 8, folder.Path().wstring(),
                                 nullptr, nullptr);
        },
        seconds, peak);
    Report("reduce it to 8 bits", megabytes, seconds, peak, ok);

    const std::string tiff = (folder.Path() / "gdal.tif").string();
    ok = bench::RunAlone({"gdal_translate", "-q", "-co", "TILED=YES", "-co", "COMPRESS=LZW", image, tiff},
                         seconds, peak);
    Report("gdal_translate tiled LZW", megabytes, seconds, peak, ok);
    std::printf("map: ours %.2f s against gdal_translate %.2f s: %.2fx its time%s (aim: no slower)\n",
                created, seconds, created / seconds, created <= seconds ? "" : " (over the aim)");

    std::error_code ec;
    std::printf("sizes: Top50 %.0f MB, reduced %.0f MB, GeoTIFF %.0f MB\n",
                std::filesystem::file_size(folder.Path() / "map.mpr", ec) / 1e6,
                std::filesystem::file_size(folder.Path() / "reduced.mpr", ec) / 1e6,
                std::filesystem::file_size(tiff, ec) / 1e6);

    // Noise: every tile is stored raw after its encoding fails to shrink it.
    std::filesystem::remove(image, ec);
    std::filesystem::remove(tiff, ec);
    const std::string noise = (folder.Path() / "noise.bmp").string();
    const std::string noiseMap = (folder.Path() / "noise.mph").string();
    if (!WriteImage(noise, size, true)) {
        std::fprintf(stderr, "cannot write %s\n", noise.c_str());
        return 1;
    }
    std::vector<double> ours, theirs;
    for (int run = 0; run < 3; ++run) {
        ok = Create(noise, noiseMap, size, seconds, peak);
        Report("noise: load and create the map", megabytes, seconds, peak, ok);
        ours.push_back(seconds);
        std::filesystem::remove(tiff, ec);
        ok = bench::RunAlone({"gdal_translate", "-q", "-co", "TILED=YES", "-co", "COMPRESS=LZW", noise, tiff},
                             seconds, peak);
        Report("noise: gdal_translate tiled LZW", megabytes, seconds, peak, ok);
        theirs.push_back(seconds);
    }
    const double our = bench::Median(ours), their = bench::Median(theirs);
    std::printf(
        "noise: ours %.2f s against gdal_translate %.2f s (medians): %.2fx its time%s (aim: no slower)\n",
        our, their, our / their, our <= their ? "" : " (over the aim)");
    return 0;
}
