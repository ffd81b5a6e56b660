// Fuzz entry points of the overlay readers, in libFuzzer's shape, replayed on the fixtures
// under tests/data/ovl, every truncation of the binary ones and mutations of all, so that
// the sanitizer build checks every path of bad input on each run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/FilterTop50Ovl2.h"
#include "formats/FilterTop50Ovl34.h"
#include "formats/FilterTop50OvlAscii.h"
#include "formats/OvlTestUtil.h"
#include "support/FuzzReplay.h"
#include "support/TestSupport.h"

namespace {

// A route counts as one whatever its points. The readers are expected to give none, so a route
// that did turn up would still change the sum.
size_t CountPoints(const ProjectData& project)
{
    size_t n = project.m_waypoints.m_points.GetCount();
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t)
        n += project.m_tracks.GetAt(t)->CountPoints();
    return n + project.m_routes.GetCount();
}

bool IsSound(const ProjectData& project)
{
    // The overlay readers return lines as tracks, so a project that holds a route is already
    // wrong.
    bool sound = project.m_routes.IsEmpty();
    auto check = [&sound](const Wpts& list) {
        for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
            const Waypoint& p = *list.m_points.GetAt(i);
            // A NaN fails both comparisons, so it is caught without a test of its own. The limits
            // 90 and 180 themselves are allowed, and once false the result stays false.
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
    // The arguments after the size go on to the filter's constructor: none for version 2, the
    // version number for the other.
    FilterType filter(nullptr, args...);
    ProjectData project;
    if (!filter.ImportBytes(buffer.data(), buffer.data() + buffer.size(), project))
        return filter.GetLastError() == kFilterParseError && project.IsEmpty() ? 0 : 1;
    if (!IsSound(project))
        return 1;
    // Only data that was read successfully gets this far, so a file of our own that cannot be read
    // back is a failure whatever the input was.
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
    // The 3 sets the version written back. Either version is accepted on reading, so version 4
    // input is covered as well.
    return BinaryFuzzOne<FilterTop50Ovl34>(data, size, 3);
}

int OvlAsciiFuzzOne(const uint8_t* data, size_t size)
{
    // One folder serves every call, and its two files are overwritten each time. Calls must
    // therefore not run at the same time.
    static lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "f.ovl", std::string(data, data + size));
    FilterTop50OvlAscii filter;
    ProjectData project;
    if (!filter.Import(ovltest::Wide(dir / "f.ovl"), project))
        return filter.GetLastError() == kFilterParseError && project.IsEmpty() ? 0 : 1;
    // The map position is text kept from the input, so its length is held to 256 even when the
    // file has more.
    if (!IsSound(project) || filter.GetMapPosition().size() > 256)
        return 1;
    lvtest::WriteFileBytes(dir / "g.ovl", filter.ExportText(project));
    ProjectData again;
    if (!filter.Import(ovltest::Wide(dir / "g.ovl"), again))
        return 1;
    return CountPoints(again) == CountPoints(project) ? 0 : 1;
}

int BinaryFuzzAll(const uint8_t* data, size_t size)
{
    // The single bar, unlike ||, runs both readers even when the first has already failed.
    return Ovl2FuzzOne(data, size) | Ovl34FuzzOne(data, size);
}

int FuzzAll(const uint8_t* data, size_t size)
{
    return BinaryFuzzAll(data, size) | OvlAsciiFuzzOne(data, size);
}

// Record and section markers of both forms, counts, and numbers past the limits.
lvtest::FuzzMutations OvlMutations()
{
    lvtest::FuzzMutations how;
    how.kinds = {lvtest::FuzzChange::FlipBit,     lvtest::FuzzChange::RandomByte,
                 lvtest::FuzzChange::InsertToken, lvtest::FuzzChange::Erase,
                 lvtest::FuzzChange::Copy,        lvtest::FuzzChange::ExtremeWord};
    // The binary tokens give their length because a plain literal would end at its first zero
    // byte. "\x17\x00" is 23 in little-endian order, the type of a line record.
    how.tokens = {std::string("\x17\x00", 2),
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
    // 67 and 68 lie on either side of the smallest valid header length. The last three are the
    // largest 16-bit, signed 32-bit and unsigned 32-bit values.
    how.extremeWords = {0, 1, 2, 67, 68, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
    how.maxCopy = 120;
    return how;
}

} // namespace

TEST(OvlFuzz, ReplaysFixturesTruncationsAndMutations)
{
    std::vector<std::string> seeds, binary;
    for (const auto& entry : std::filesystem::directory_iterator(lvtest::DataPath("ovl"))) {
        if (entry.path().extension() == ".ovl")
            seeds.push_back(lvtest::ReadFileBytes(entry.path()));
    }
    // A directory is listed in no particular order. Sorting, together with the fixed random seed
    // below, gives the same mutants on every machine.
    std::sort(seeds.begin(), seeds.end());
    // Without this check an empty folder would replay nothing and pass.
    ASSERT_GE(seeds.size(), 5u);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    std::copy_if(seeds.begin(), seeds.end(), std::back_inserter(binary),
                 [](const std::string& seed) { return seed.rfind("DOMGVCRD", 0) == 0; });

    // The binary files cut short at every length.
    lvtest::FuzzOptions cuts;
    cuts.derive = lvtest::FuzzCuts();
    // The text reader is left out here, so each cut is checked in memory without writing files.
    ASSERT_TRUE(lvtest::FuzzReplay(binary, BinaryFuzzAll, cuts));

    lvtest::FuzzOptions options;
    options.randomSeed = 20240513;
    options.mutantsPerSeed = 300;
    options.mutations = OvlMutations();
    size_t runs = 0;
    ASSERT_TRUE(lvtest::FuzzReplay(seeds, FuzzAll, options, &runs));
    // At least 5 seeds with 300 mutants each make 1500 runs.
    EXPECT_GE(runs, 1500u);
}
