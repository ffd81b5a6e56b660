// Images from outside are decoded in the decoder process (formats/ImageGuard). Web-map
// tiles of 256 x 256, JPEG and PNG, through GeoMapTileServer::Decode (aim: at least 100 tiles
// a second), beside the same decode in this process as it was done before; and an 8192 x
// 8192 JPEG map image imported by map calibration (RasterMapImportImage) beside FreeImage's
// load and copy in this process (aim: within 10 % of it); the header of a 6000 x 4000
// progressive photo, which the photo import asks for (aim: at least 10 a second; libjpeg's
// own header-only load decodes every scan, 1.7 s). Wall time: the decoder's work is another
// process's CPU time.
//   bench_ImageDecode
// aim: TileThroughDecoder/jpeg counter:items_per_second >= 100 tiles/s
// aim: TileThroughDecoder/png counter:items_per_second >= 100 tiles/s
// aim: ProgressivePhotoHeader counter:items_per_second >= 10 headers/s
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include "formats/ImageGuard.h"
#include "online/GeoMapTileServer.h"
#include "raster/calibration/RasterMapImportImage.h"
#include "support/ImageReproducers.h"

namespace {

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

// A picture with some detail, so that the codecs have work: a gradient with a ripple.
Bitmap Picture(int side)
{
    Bitmap bitmap(FreeImage_Allocate(side, side, 24));
    for (int y = 0; y < side; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < side; ++x, line += 3) {
            line[0] = static_cast<BYTE>(x * 255 / side);
            line[1] = static_cast<BYTE>(y * 255 / side);
            line[2] = static_cast<BYTE>((x * x + y * 3) % 251);
        }
    }
    return bitmap;
}

std::string Tile(FREE_IMAGE_FORMAT format)
{
    return lvtest::images::Encode(Picture(256).get(), format);
}

void TileThroughDecoder(benchmark::State& state, FREE_IMAGE_FORMAT format)
{
    const std::string bytes = Tile(format);
    TileBitmap tile;
    for (auto _ : state) {
        if (!GeoMapTileServer::Decode(bytes, tile))
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(tile.bgr.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// What Decode did before the decoder process: FreeImage here, then the 24-bit copy.
void TileInProcess(benchmark::State& state, FREE_IMAGE_FORMAT format)
{
    std::string bytes = Tile(format);
    TileBitmap tile;
    for (auto _ : state) {
        std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(
            FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())),
            &FreeImage_CloseMemory);
        Bitmap loaded(FreeImage_LoadFromMemory(format, memory.get(), 0));
        Bitmap rgb(FreeImage_ConvertTo24Bits(loaded.get()));
        tile.width = tile.height = 256;
        tile.bgr.resize(256 * 256 * 3);
        for (int y = 0; y < 256; ++y)
            std::memcpy(tile.Row(y), FreeImage_GetScanLine(rgb.get(), 255 - y), 256 * 3);
        benchmark::DoNotOptimize(tile.bgr.data());
    }
    state.SetItemsProcessed(state.iterations());
}

const std::filesystem::path& LargeJpeg()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "lv-bench-8192.jpg";
        FreeImage_Save(FIF_JPEG, Picture(8192).get(), file.c_str(), JPEG_QUALITYGOOD);
        return file;
    }();
    return path;
}

void MapImportThroughDecoder(benchmark::State& state)
{
    const std::filesystem::path& path = LargeJpeg();
    for (auto _ : state) {
        bool couldNotOpen = true;
        std::wstring error;
        RasterMapImportImage image(path.wstring(), couldNotOpen, error);
        if (!image.IsValid())
            state.SkipWithError("not imported");
    }
}

// The import before: FreeImage's load here and the 24-bit copy the importer kept.
void MapImportInProcess(benchmark::State& state)
{
    const std::filesystem::path& path = LargeJpeg();
    for (auto _ : state) {
        Bitmap loaded(FreeImage_Load(FIF_JPEG, path.c_str(), 0));
        Bitmap copy(FreeImage_Clone(loaded.get()));
        if (!copy)
            state.SkipWithError("not loaded");
    }
}

void ProgressivePhotoHeader(benchmark::State& state)
{
    const Bitmap photo(FreeImage_Allocate(6000, 4000, 24));
    const std::string bytes =
        lvtest::images::Encode(photo.get(), FIF_JPEG, JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_444);
    for (auto _ : state) {
        ImageGuard::Header header;
        if (ImageGuard::ProbeMemory(bytes, FIF_JPEG, header) != ImageGuard::Verdict::kLoaded)
            state.SkipWithError("no header");
        benchmark::DoNotOptimize(header.width);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(TileThroughDecoder, jpeg, FIF_JPEG)->UseRealTime();
BENCHMARK_CAPTURE(TileThroughDecoder, png, FIF_PNG)->UseRealTime();
BENCHMARK_CAPTURE(TileInProcess, jpeg, FIF_JPEG)->UseRealTime();
BENCHMARK_CAPTURE(TileInProcess, png, FIF_PNG)->UseRealTime();
BENCHMARK(MapImportThroughDecoder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3);
BENCHMARK(ProgressivePhotoHeader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MapImportInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

BENCHMARK_MAIN();
