// Helpers of the benchmarks that generate an .osm and compile it with mkgmap when they
// start: the size asked for, the compile, and a grid of named streets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace bench {

// Nodes to generate: LV_BENCH_NODES, else a million.
inline uint32_t GeneratedNodes()
{
    const char* env = std::getenv("LV_BENCH_NODES");
    return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 1000000;
}

// Runs `mkgmap --output-dir=FOLDER OPTIONS... OSM`, its output in FOLDER/mkgmap.log; false,
// with a message, when mkgmap fails or is missing.
inline bool CompileMap(const std::filesystem::path& folder, const std::vector<std::string>& options,
                       const std::filesystem::path& osm, uint32_t nodes)
{
    std::vector<std::string> argv{"mkgmap", "--output-dir=" + folder.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(osm.string());
    double seconds = 0;
    long peakKb = 0;
    const std::string log = (folder / "mkgmap.log").string();
    if (!Run(argv, seconds, peakKb, log.c_str())) {
        std::fprintf(stderr, "mkgmap failed or is missing; see %s\n", log.c_str());
        return false;
    }
    std::fprintf(stderr, "mkgmap compiled %u nodes in %.1f s\n", nodes, seconds);
    return true;
}

constexpr uint32_t kStreets = 5000;
constexpr double kStreetStep = 0.0002; // degrees between the nodes of a street

inline uint32_t NodesPerStreet(uint32_t nodes)
{
    return std::max<uint32_t>(8, nodes / kStreets);
}

// The east end of the grid of streets.
inline double StreetsEast(uint32_t nodes)
{
    return 10.0 + (kStreets / 100) * kStreetStep * NodesPerStreet(nodes) * 1.05;
}

// 5,000 residential streets "Street N" running east, 100 rows of them, with about `nodes`
// nodes in all; ids count on from `id`. Before each street's way, beside(out, street, lat,
// west, perStreet, id) writes what stands beside it.
template <typename Beside> void WriteStreets(std::ostream& out, uint32_t nodes, uint64_t& id, Beside&& beside)
{
    const uint32_t perStreet = NodesPerStreet(nodes);
    char line[320];
    for (uint32_t s = 0; s < kStreets; ++s) {
        const double lat = 50.0 + (s % 100) * 0.002, lon0 = 10.0 + (s / 100) * kStreetStep * perStreet * 1.05;
        const uint64_t first = id;
        for (uint32_t i = 0; i < perStreet; ++i) {
            std::snprintf(line, sizeof line, "<node id='%llu' lat='%.7f' lon='%.7f' version='1'/>\n",
                          static_cast<unsigned long long>(id++), lat, lon0 + i * kStreetStep);
            out << line;
        }
        beside(out, s, lat, lon0, perStreet, id);
        out << "<way id='" << id++ << "' version='1'>";
        for (uint64_t n = first; n < first + perStreet; ++n)
            out << "<nd ref='" << n << "'/>";
        out << "<tag k='highway' v='residential'/><tag k='name' v='Street " << s << "'/></way>\n";
    }
}

} // namespace bench
