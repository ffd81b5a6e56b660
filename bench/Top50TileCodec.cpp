// Top50 tile codec: one 256 x 256 tile at 8 bits per pixel, as drawing decodes it
// tile by tile and the map creator encodes it; zstd at level 1 on the same tile is the
// peer (BM_ZstdDecode), in the same run.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <zstd.h>

#include "raster/top50/Top50TileCodec.h"

namespace {

// Map-like content: areas of one colour with lines and text-like noise across them.
std::vector<std::uint8_t> MapTile()
{
    std::mt19937 random(50);
    std::vector<std::uint8_t> tile(256 * 256);
    for (std::size_t y = 0; y < 256; ++y) {
        for (std::size_t x = 0; x < 256; ++x) {
            std::uint8_t v = static_cast<std::uint8_t>((x / 64 + y / 48) % 5);
            if ((x + 2 * y) % 37 < 2 || random() % 50 == 0)
                v = static_cast<std::uint8_t>(5 + random() % 11);
            tile[y * 256 + x] = v;
        }
    }
    return tile;
}

void BM_Encode(benchmark::State& state)
{
    const auto tile = MapTile();
    std::vector<std::uint8_t> out(tile.size());
    Top50TileCodec codec;
    for (auto _ : state) {
        benchmark::DoNotOptimize(codec.Encode(out.data(), static_cast<std::uint32_t>(out.size()), tile.data(),
                                              static_cast<std::uint32_t>(tile.size())));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tile.size()));
}
BENCHMARK(BM_Encode);

// A 24-bit tile of noise, as the map creator tries it: the encoding gives up once it
// reaches the raw size.
void BM_EncodeNoise(benchmark::State& state)
{
    std::mt19937 random(78);
    std::vector<std::uint8_t> tile(3 * 256 * 256);
    for (auto& b : tile)
        b = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> out(tile.size());
    const auto size = static_cast<std::uint32_t>(tile.size());
    Top50TileCodec codec;
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.Encode(out.data(), size - 1, tile.data(), size, true));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tile.size()));
}
BENCHMARK(BM_EncodeNoise);

void BM_Decode(benchmark::State& state)
{
    const auto tile = MapTile();
    Top50TileCodec codec;
    std::vector<std::uint8_t> code(tile.size());
    code.resize(codec.Encode(code.data(), static_cast<std::uint32_t>(code.size()), tile.data(),
                             static_cast<std::uint32_t>(tile.size())));
    std::vector<std::uint8_t> out(tile.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(codec.Decode(out.data(), static_cast<std::uint32_t>(out.size()), code.data(),
                                              static_cast<std::uint32_t>(code.size())));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tile.size()));
    state.counters["stored"] = static_cast<double>(code.size());
}
BENCHMARK(BM_Decode);

void BM_ZstdDecode(benchmark::State& state)
{
    const auto tile = MapTile();
    std::vector<std::uint8_t> code(ZSTD_compressBound(tile.size()));
    code.resize(ZSTD_compress(code.data(), code.size(), tile.data(), tile.size(), 1));
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    std::vector<std::uint8_t> out(tile.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ZSTD_decompressDCtx(context.get(), out.data(), out.size(), code.data(), code.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tile.size()));
    state.counters["stored"] = static_cast<double>(code.size());
}
BENCHMARK(BM_ZstdDecode);

} // namespace

BENCHMARK_MAIN();
