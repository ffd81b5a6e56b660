// Elevation lookups in SRTM3 tiles: 10 M random positions over four warm tiles (aim: at
// least 3 M lookups/s), and a track that visits five tiles in turn, 100 points a visit,
// with at most four tiles in use (aim: at least 1 M lookups/s).
// aim: random /^random\t.*\t([\d.]+) M\/s/ >= 3 M/s
// aim: track /^track\t.*\t([\d.]+) M\/s/ >= 1 M/s
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "online/SrtmLocal.h"
#include "platform/NativePath.h"

namespace {

bool WriteTiles(const std::filesystem::path& folder, int count)
{
    const unsigned n = Srtm3Local::kSamples;
    std::string bytes(std::size_t{n} * n * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto value = static_cast<uint16_t>(200 + (i / 2) % 3000);
        bytes[i] = static_cast<char>(value >> 8);
        bytes[i + 1] = static_cast<char>(value & 0xFF);
    }
    for (int t = 0; t < count; ++t) {
        FILE* file = std::fopen((folder / ("N40E00" + std::to_string(t) + ".hgt")).c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (std::fclose(file) != 0 || !written)
            return false;
    }
    return true;
}

} // namespace

int main()
{
    bench::TempFolder folder("lv-srtm-");
    if (folder.Path().empty() || !WriteTiles(folder.Path(), 5)) {
        std::fprintf(stderr, "cannot write the tiles\n");
        return 1;
    }
    Srtm3Local srtm(WidePath(folder.Path()), 4);

    constexpr int kRandom = 10'000'000;
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> fraction(0, 1);
    std::vector<std::pair<double, double>> positions(1 << 20);
    for (auto& [latitude, longitude] : positions) {
        latitude = 40 + fraction(random);
        longitude = static_cast<int>(random() % 4) + fraction(random);
    }
    double sum = 0;
    double elevation = 0;
    for (const auto& [latitude, longitude] : positions) // warm: map and touch the pages
        sum += srtm.GetElevation(elevation, latitude, longitude) ? elevation : 0;
    const double randomSeconds = bench::Best([&] {
        for (int i = 0; i < kRandom; ++i) {
            const auto& [latitude, longitude] =
                positions[static_cast<std::size_t>(i) & (positions.size() - 1)];
            sum += srtm.GetElevation(elevation, latitude, longitude) ? elevation : 0;
        }
    });
    std::printf("random\t%d lookups over 4 tiles\t%.2f M/s (aim 3)\n", kRandom,
                kRandom / randomSeconds / 1e6);

    // Each visit moves on by a tile: with five tiles and room for four in use, every visit
    // needs the tile that left use longest ago.
    const std::size_t mapsBefore = srtm.GetMapsMade();
    constexpr int kVisits = 2000;
    constexpr int kPointsPerVisit = 100;
    const double trackSeconds = bench::Best([&] {
        for (int visit = 0; visit < kVisits; ++visit) {
            const double west = visit % 5;
            for (int p = 0; p < kPointsPerVisit; ++p)
                sum += srtm.GetElevation(elevation, 40.2 + p * 1e-3, west + 0.3 + p * 1e-3) ? elevation : 0;
        }
    });
    const double lookups = double{kVisits} * kPointsPerVisit;
    std::printf("track\t%d visits of %d points over 5 tiles, 4 in use\t%.2f M/s (aim 1)\t%zu maps\n", kVisits,
                kPointsPerVisit, lookups / trackSeconds / 1e6, srtm.GetMapsMade() - mapsBefore);
    std::printf("checksum\t%.0f\n", sum);
    return 0;
}
