// Opening a large Garmin map set and walking its directory: a generated container of
// 1000 maps (about 380 MB, written sparse: only headers and tile directories hold data),
// opened by the whole-file reader and by the reader that maps each sub-file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminImgFileTiled.h"
#include "model/binary/Endian.h"

namespace {

constexpr uint32_t kMaps = 1000;
constexpr uint8_t kExponent1 = 9, kExponent2 = 7; // 64 KiB blocks
constexpr uint32_t kBlockSize = 1u << (kExponent1 + kExponent2);
constexpr uint32_t kEntrySize = 512;
// One kind of sub-file and the whole blocks it takes. The four kinds add up to 6 blocks a map, so
// 1000 maps take 6000 blocks, or about 393 MB.
struct SubFile {
    const char* type;
    uint32_t blocks;
};
constexpr SubFile kSubFiles[] = {{"TRE", 1}, {"RGN", 3}, {"LBL", 1}, {"NET", 1}};

// Overwrites in place and does not grow the string: `s` must already reach to at + bytes.
void Put(std::string& s, size_t at, uint32_t v, int bytes)
{
    model::binary::StoreLe(s.data() + at, v, static_cast<size_t>(bytes));
}

// Makes one 512-byte directory entry. Its block list starts at 0x20 and has 240 slots of 2 bytes,
// which fills the entry exactly; a `count` above 240 would be cut off there.
std::string Entry(const std::string& name, const char* type, uint32_t size, bool container, uint32_t first,
                  uint32_t count)
{
    std::string e(kEntrySize, '\0');
    e[0] = 1;
    for (int i = 0; i < 8; ++i)
        e[1 + i] = i < static_cast<int>(name.size()) ? name[i] : ' ';
    // An empty type gives three blanks; testing type[0] first avoids reading past the end of "".
    for (int i = 0; i < 3; ++i)
        e[9 + i] = type[0] ? type[i] : ' ';
    Put(e, 0x0C, size, 4);
    e[0x10] = container ? 3 : 0;
    // Slots beyond `count` hold 0xFFFF, so real block numbers must stay below it; the highest here
    // is 6031.
    for (uint32_t i = 0; i < 240; ++i)
        Put(e, 0x20 + 2 * i, i < count ? first + i : 0xFFFF, 2);
    return e;
}

// A tile directory of two levels with 1 and 4 subdivisions around (lat, lon) map units.
std::string Tre(int32_t lat, int32_t lon)
{
    // The header is 188 bytes, the levels 8 bytes at 188 and the subdivisions 16 + 4 * 14 = 72
    // bytes at 196, 260 in all. The offsets and sizes put below must change together with these
    // parts.
    std::string s(188, '\0');
    Put(s, 0, 188, 2);
    Put(s, 0x15, static_cast<uint32_t>(lat + 2048), 3);
    Put(s, 0x18, static_cast<uint32_t>(lon + 2048), 3);
    Put(s, 0x1B, static_cast<uint32_t>(lat), 3);
    Put(s, 0x1E, static_cast<uint32_t>(lon), 3);
    Put(s, 0x21, 188, 4);
    Put(s, 0x25, 8, 4);
    Put(s, 0x29, 196, 4);
    Put(s, 0x2D, 16 + 4 * 14, 4);
    // The length is given because the bytes include zeros, at which a plain literal would end.
    s += std::string("\x01\x16\x01\x00\x00\x18\x04\x00", 8);
    for (int i = 0; i < 5; ++i) {
        // The first record is 2 bytes longer than the other four. The fields below end at byte 14,
        // so they fit both sizes.
        std::string r(i == 0 ? 16 : 14, '\0');
        r[3] = 0x10;
        // Longitude comes before latitude here, the reverse of the header. Adding 1024 gives the
        // middle of the 2048-unit square.
        Put(r, 4, static_cast<uint32_t>(lon + 1024), 3);
        Put(r, 7, static_cast<uint32_t>(lat + 1024), 3);
        Put(r, 10, 512, 2);
        Put(r, 12, 512, 2);
        s += r;
    }
    return s;
}

// Writes the container to the temporary folder when constructed and deletes it when destroyed.
class MapSetFile {
public:
    MapSetFile()
    {
        // The process id keeps runs at the same time from sharing a file.
        m_path = std::filesystem::temp_directory_path() / ("lv-bench-" + std::to_string(::getpid()) + ".img");
        const uint32_t entries = 1 + kMaps * 4;
        // Rounds up to whole blocks: 1024 + 4001 * 512 = 2,049,536 bytes need 32 blocks of 65,536.
        const uint32_t tableBlocks = (1024 + entries * kEntrySize + kBlockSize - 1) / kBlockSize;
        std::string table(1024, '\0');
        table.replace(0x10, 7, std::string("DSKIMG\0", 7));
        table[0x61] = static_cast<char>(kExponent1);
        table[0x62] = static_cast<char>(kExponent2);
        table.replace(0x49, 9, "Benchmark");
        // The first entry describes the table itself, from block 0, which is why `entries` has one
        // more than the sub-files.
        table += Entry("", "", tableBlocks * kBlockSize, true, 0, tableBlocks);
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        uint32_t block = tableBlocks;
        for (uint32_t m = 0; m < kMaps; ++m) {
            char name[9];
            std::snprintf(name, sizeof name, "%08u", 30000000 + m);
            for (const SubFile& f : kSubFiles) {
                bool tre = std::string(f.type) == "TRE";
                // Maps lie in rows of 40, a tile's width apart, so they touch without overlapping:
                // map 41 is one step up and one step right of map 0.
                std::string bytes = tre ? Tre(static_cast<int32_t>(2200000 + (m / 40) * 2048),
                                              static_cast<int32_t>(390000 + (m % 40) * 2048))
                                        : std::string(120, '\0');
                if (!tre)
                    Put(bytes, 0, 100, 2); // a bare header; the rest stays a hole
                // A size 100 bytes short of whole blocks still needs all of them: 3 blocks give
                // 196,508 bytes.
                uint32_t size = tre ? static_cast<uint32_t>(bytes.size()) : f.blocks * kBlockSize - 100;
                table += Entry(name, f.type, size, false, block, f.blocks);
                // Seeking past the end leaves a hole between the sub-files, which keeps the file
                // sparse.
                out.seekp(static_cast<std::streamoff>(block) * kBlockSize);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                block += f.blocks;
            }
        }
        // The table goes in last, once every entry has its block number, into the blocks left free
        // for it at the start.
        out.seekp(0);
        out.write(table.data(), static_cast<std::streamsize>(table.size()));
        out.close();
        // The last sub-file wrote only its first 120 bytes, so the file is stretched to the end of
        // its blocks. This follows the close, when the buffered writes are out.
        std::filesystem::resize_file(m_path, static_cast<uint64_t>(block) * kBlockSize);
    }
    ~MapSetFile()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The file is made on the first call, shared by the benchmarks after that and removed at exit.
// Both benchmarks call this before their timed loops.
const MapSetFile& TheMapSet()
{
    static MapSetFile file;
    return file;
}

template <typename Reader> void OpenAndWalk(benchmark::State& state)
{
    const auto& path = TheMapSet().Path();
    uint64_t subdivisions = 0;
    for (auto _ : state) {
        Reader reader;
        if (!reader.Open(path)) {
            state.SkipWithError("cannot open the generated map set");
            return;
        }
        for (auto f = reader.CreateFactory(); f->HasCurrent(); f->Next()) {
            auto image = f->CreateSubImage();
            subdivisions += image->GetSubdivisionCount(0);
        }
    }
    // The sum runs over all passes, so it is divided back to the count of one pass.
    state.counters["subdivisions"] =
        static_cast<double>(subdivisions) / static_cast<double>(state.iterations());
    state.counters["maps"] = kMaps;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

// Times the opening without the walk. The reader lives inside the loop, so its destruction counts
// too, as it does in OpenAndWalk.
template <typename Reader> void OpenOnly(benchmark::State& state)
{
    const auto& path = TheMapSet().Path();
    for (auto _ : state) {
        Reader reader;
        benchmark::DoNotOptimize(reader.Open(path));
    }
}

BENCHMARK_TEMPLATE(OpenAndWalk, GarminImgFileComplete)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(OpenAndWalk, GarminImgFileTiled)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(OpenOnly, GarminImgFileComplete)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(OpenOnly, GarminImgFileTiled)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
