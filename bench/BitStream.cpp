// Bit cursors as the map decoders drive them: coordinate deltas least significant bit
// first at a few widths, label characters six bits at a time most significant first,
// over one MiB of stream.
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/binary/BitReader.h"

namespace {

std::vector<uint8_t> Stream()
{
    std::mt19937 random(101);
    std::vector<uint8_t> bytes(1 << 20);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

void BM_DeltasLsbFirst(benchmark::State& state)
{
    const auto bytes = Stream();
    constexpr uint32_t kWidths[] = {3, 9, 14, 5, 17, 2, 11, 23};
    for (auto _ : state) {
        BitReaderLsb bits;
        bits.Init(bytes.data(), static_cast<uint32_t>(bytes.size()));
        uint32_t sum = 0, v = 0;
        for (unsigned i = 0; bits.ReadBits(v, kWidths[i & 7]); ++i)
            sum += v + bits.ReadBit();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DeltasLsbFirst);

void BM_CharactersMsbFirst(benchmark::State& state)
{
    const auto bytes = Stream();
    for (auto _ : state) {
        BitReader bits;
        bits.Init(bytes.data(), static_cast<uint32_t>(bytes.size()));
        uint32_t sum = 0, v = 0;
        while (bits.ReadBits(v, 6))
            sum += v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CharactersMsbFirst);

} // namespace

BENCHMARK_MAIN();
