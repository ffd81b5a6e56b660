// Fuzz entry points of the overlay readers, in libFuzzer's shape, and a replay that feeds
// them the fixtures under tests/data/ovl, every truncation of the binary ones and mutations
// of all, so that the sanitizer build checks every path of bad input on each run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/FilterTop50Ovl2.h"
#include "formats/FilterTop50Ovl34.h"
#include "formats/FilterTop50OvlAscii.h"
#include "formats/OvlTestUtil.h"
#include "support/TestSupport.h"

namespace {

size_t CountPoints(const ProjectData& project)
{
    size_t n = project.m_waypoints.m_points.GetCount();
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t)
        n += project.m_tracks.GetAt(t)->CountPoints();
    return n + project.m_routes.GetCount();
}

bool IsSound(const ProjectData& project)
{
    bool sound = project.m_routes.IsEmpty();
    auto check = [&sound](const Wpts& list) {
        for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
            const Waypoint& p = *list.m_points.GetAt(i);
            sound = sound && std::fabs(p.m_lat) <= 90 && std::fabs(p.m_lon) <= 180;
        }
    };
    check(project.m_waypoints);
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        for (unsigned s = 0; s < project.m_tracks.GetAt(t)->m_segments.GetCount(); ++s)
            check(*project.m_tracks.GetAt(t)->m_segments.GetAt(s));
    }
    return sound;
}

// 0 when every invariant holds: a failure is error 4 and adds nothing; what is read is on
// the earth, and what we write of it reads back with as many points.
template <class FilterType, class... Args> int BinaryFuzzOne(const uint8_t* data, size_t size, Args... args)
{
    const std::vector<char> buffer(data, data + size); // exact size: ASan sees overreads
    FilterType filter(nullptr, args...);
    ProjectData project;
    if (!filter.ImportBytes(buffer.data(), buffer.data() + buffer.size(), project))
        return filter.GetLastError() == kFilterParseError && project.IsEmpty() ? 0 : 1;
    if (!IsSound(project))
        return 1;
    const std::string bytes = filter.ExportBytes(project);
    ProjectData again;
    if (!filter.ImportBytes(bytes.data(), bytes.data() + bytes.size(), again))
        return 1;
    return CountPoints(again) == CountPoints(project) ? 0 : 1;
}

int Ovl2FuzzOne(const uint8_t* data, size_t size)
{
    return BinaryFuzzOne<FilterTop50Ovl2>(data, size);
}

int Ovl34FuzzOne(const uint8_t* data, size_t size)
{
    return BinaryFuzzOne<FilterTop50Ovl34>(data, size, 3);
}

int OvlAsciiFuzzOne(const uint8_t* data, size_t size)
{
    static lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "f.ovl", std::string(data, data + size));
    FilterTop50OvlAscii filter;
    ProjectData project;
    if (!filter.Import(ovltest::Wide(dir / "f.ovl"), project))
        return filter.GetLastError() == kFilterParseError && project.IsEmpty() ? 0 : 1;
    if (!IsSound(project) || filter.GetMapPosition().size() > 256)
        return 1;
    lvtest::WriteFileBytes(dir / "g.ovl", filter.ExportText(project));
    ProjectData again;
    if (!filter.Import(ovltest::Wide(dir / "g.ovl"), again))
        return 1;
    return CountPoints(again) == CountPoints(project) ? 0 : 1;
}

std::string Mutate(std::string bytes, std::mt19937& random)
{
    static const std::string kTokens[] = {std::string("\x17\x00", 2),
                                          std::string("\x04\x00", 2),
                                          std::string("\x00\x00", 2),
                                          "\xFF\xFF\xFF\xFF",
                                          std::string("\x07\x00", 2),
                                          "\n[Symbol 1]\n",
                                          "\nTyp=3\n",
                                          "\nTyp=6\n",
                                          "\nPunkte=99999\n",
                                          "\nXKoord0=",
                                          "\nSymbols=2147483647\n",
                                          "[MapLage]\n",
                                          "=",
                                          "nan",
                                          "1e999",
                                          "-",
                                          std::string(1, '\0')};
    auto pick = [&](size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    const int steps = 1 + static_cast<int>(pick(3));
    for (int i = 0; i < steps; ++i) {
        const size_t at = pick(bytes.size() + 1);
        switch (pick(6)) {
        case 0:
            if (at < bytes.size())
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
            break;
        case 1:
            if (at < bytes.size())
                bytes[at] = static_cast<char>(pick(256));
            break;
        case 2:
            bytes.insert(at, kTokens[pick(std::size(kTokens))]);
            break;
        case 3:
            bytes.erase(at, pick(32));
            break;
        case 4:
            bytes.insert(pick(bytes.size() + 1), bytes.substr(at, pick(120)));
            break;
        default: {
            static const uint32_t values[] = {0, 1, 2, 67, 68, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
            const uint32_t v = values[pick(std::size(values))];
            for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
                bytes[at + k] = static_cast<char>(v >> (8 * k));
            break;
        }
        }
    }
    return bytes;
}

int FuzzAll(const std::string& input)
{
    const auto* data = reinterpret_cast<const uint8_t*>(input.data());
    return Ovl2FuzzOne(data, input.size()) | Ovl34FuzzOne(data, input.size()) |
           OvlAsciiFuzzOne(data, input.size());
}

} // namespace

TEST(OvlFuzz, ReplaysFixturesTruncationsAndMutations)
{
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(lvtest::DataPath("ovl"))) {
        if (entry.path().extension() == ".ovl")
            seeds.push_back(lvtest::ReadFileBytes(entry.path()));
    }
    std::sort(seeds.begin(), seeds.end());
    ASSERT_GE(seeds.size(), 5u);
    std::mt19937 random(20240513);
    size_t runs = 0;
    for (const std::string& seed : seeds) {
        ASSERT_EQ(FuzzAll(seed), 0) << seed;
        if (seed.rfind("DOMGVCRD", 0) == 0) {
            const auto* data = reinterpret_cast<const uint8_t*>(seed.data());
            for (size_t n = 0; n < seed.size(); ++n)
                ASSERT_EQ(Ovl2FuzzOne(data, n) | Ovl34FuzzOne(data, n), 0) << n;
        }
        for (int i = 0; i < 300; ++i) {
            const std::string mutant = Mutate(seed, random);
            ASSERT_EQ(FuzzAll(mutant), 0) << mutant;
            ++runs;
        }
    }
    EXPECT_GE(runs, 1500u);
}
