// A TYP style file of about 2,000 definitions that mkgmap compiles here from a generated
// text: loading it into a style set (aim: under 20 ms), and style look-ups with a level
// test as the renderer makes them (aim: at least 100 million a second).
// aim: load /^load\t([\d.]+) ms/ <= 20 ms
// aim: look-ups /^look-ups\t([\d.]+) M\/s/ >= 100 M/s
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "garmin/img/GarminTypFile.h"
#include "garmin/render/GarminTyp.h"

int main(int argc, char** argv)
{
    const int scale = argc > 1 ? std::atoi(argv[1]) : 64;
    bench::TempFolder dir("lv-bench-typ-");
    if (dir.Path().empty() || scale < 2)
        return 1;
    const std::string text = (dir.Path() / "typ.txt").string();
    double seconds = 0;
    long peak = 0;
    if (!bench::Run({"python3", LV_SOURCE_DIR "/tests/peers/typ_text.py", "generate", "9", text,
                     (dir.Path() / "expected.tsv").string(), std::to_string(scale)},
                    seconds, peak) ||
        !bench::Run(
            {"mkgmap", "--family-id=4999", "--code-page=1252", "--output-dir=" + dir.Path().string(), text},
            seconds, peak, (dir.Path() / "mkgmap.log").c_str())) {
        std::fprintf(stderr, "the TYP text could not be made or compiled (python3, mkgmap?)\n");
        return 1;
    }
    GarminTypFile file;
    if (!file.Open(dir.Path() / "typ.typ"))
        return 1;
    size_t definitions = 0;
    for (int kind = 0; kind < GarminTypFile::kKindCount; ++kind) {
        const auto& s = file.GetSection(static_cast<GarminTypFile::Kind>(kind));
        definitions += s.recordSize ? s.indexLength / s.recordSize : 0;
    }
    std::printf("TYP of %zu definitions, %u bytes: mkgmap %.1f s\n", definitions, file.GetSize(), seconds);

    GarminTyp typ;
    const double load = bench::Best([&] { typ.Load(file); });
    std::printf("load\t%.2f ms\t(aim: under 20 ms)\n", load * 1e3);

    // Codes as a map's objects bring them: mostly defined ones, some not, all levels.
    std::vector<uint32_t> codes;
    typ.ForEachPointStyle([&](uint32_t code, const GarminPointStyle&) { codes.push_back(code); });
    std::mt19937 random(7);
    std::vector<uint32_t> mix(1 << 16);
    for (uint32_t& c : mix)
        c = random() % 8 ? codes[random() % codes.size()] : 0x7000 + random() % 0x800;
    constexpr int kRounds = 200;
    uint64_t found = 0;
    const double lookups = bench::Best([&] {
        for (int r = 0; r < kRounds; ++r)
            for (size_t i = 0; i < mix.size(); ++i)
                found += typ.FindPointStyle(mix[i], static_cast<uint8_t>(i & 15)) != nullptr;
    });
    std::printf("look-ups\t%.0f M/s\t(aim: at least 100 M/s; %llu found)\n",
                kRounds * static_cast<double>(mix.size()) / lookups / 1e6,
                static_cast<unsigned long long>(found));
    return 0;
}
