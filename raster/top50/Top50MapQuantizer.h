// Reduces a 24-bit Top50 map, or an 8-bit one, to a palette of 2^n colours (n 4..8) learnt
// by NeuQuant from a sample of its pixels, and writes it with 4 or 8 bits per pixel, in
// place or under a new name. The decoded pixels first go to an unnamed temporary file,
// mapped for reading, so the map may be written over itself; the target's two files are
// written under temporary names and renamed when complete. Progress runs over three
// passes (copying, learning, writing), each tile counted once in each.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "raster/MapCreator.h"
#include "raster/top50/NeuralNetQuantizer.h"
#include "raster/top50/Top50Header.h"

class Top50Map;
class UnnamedFile;

class Top50MapQuantizer : public NeuralNetQuantizer::IImage {
public:
    // Error codes 0..13, in order.
    enum : int {
        kNoError,
        kInvalidParameter,
        kInvalidMap,
        kUnsupportedSize,
        kUnsupportedDepth,
        kUnsupportedType,
        kHeaderWriteError,
        kMapWriteError,
        kNoDiskSpace,
        kMapTempError,
        kCreateTempError,
        kWriteTempError,
        kReadTempError,
        kStopped
    };
    static_assert(kStopped == 13);

    Top50MapQuantizer();
    ~Top50MapQuantizer();

    // `bits` 4..8; `tempFolder` empty for the system's temporary folder. The progress
    // gets (done, tiles in total). False with GetError() set.
    bool Run(const std::wstring& source, const std::wstring& target, int bits, const std::wstring& tempFolder,
             MapCreator::Progress progress = nullptr, void* user = nullptr);

    int GetError() const { return m_error; }
    const wchar_t* GetErrorText() const { return ErrorText(m_error); }
    static const wchar_t* ErrorText(int code);

    // The header written by the last run.
    const Top50Header& TargetHeader() const { return m_target; }

    int GetWidth() const override;
    int GetHeight() const override;
    bool GetPixel(std::uint64_t position, std::uint8_t& blue, std::uint8_t& green,
                  std::uint8_t& red) override;

private:
    void Reset();
    bool MakeCopy(Top50Map& map);
    bool WriteTiles(const std::filesystem::path& mpr, const NeuralNetQuantizer& net);
    // The callback with the progress so far; false once it asked to stop.
    bool Report();
    // After each tile copied or written: the callback, then one tile more done.
    bool TileDone();

    int m_error = kNoError;
    Top50Header m_source;
    Top50Header m_target;
    int m_background = 0;
    std::wstring m_tempFolder;
    MapCreator::Progress m_progress = nullptr;
    void* m_user = nullptr;
    std::unique_ptr<UnnamedFile> m_copy;
    std::uint64_t m_tiles = 0;
    std::uint64_t m_pixelsPerTile = 0;
    std::uint64_t m_pixels = 0;
    std::uint64_t m_progressTotal = 0;
    std::uint64_t m_calls = 0;
    std::uint64_t m_callsPerReport = 1;
    int m_factor = 1;
};
