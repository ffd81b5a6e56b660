/*
 * Reduces a map's colours in three passes around one temporary copy: MakeCopy decodes the tiles
 * into it, the network learns by calling GetPixel, and WriteTiles turns each pixel into a palette
 * index. Run checks the header and then drives the passes in that order. They share the source
 * header, which tells how the copy is laid out, and a progress counter measured in pixels. A
 * failing step leaves its code in m_error, and Run fills in a general one where a step set none.
 */
#include "raster/top50/Top50MapQuantizer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>

#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "platform/UnnamedFile.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50MapCreator.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/top50/detail/MapPairWriter.h"
#include "raster/top50/detail/TileFileWriter.h"

namespace {

// Indexed by the error codes of the class, so both must keep the same order. The assertion below
// compares only their number.
constexpr const wchar_t* kErrorTexts[] = {
    L"No error",
    L"Internal error (invalid parameter).",
    L"Invalid map file.",
    L"Unsupported map size.",
    L"Unsupported color depth.",
    L"Unsupported map type.",
    L"Error on write map header file (.mph).",
    L"Error on write map file (.mpr).",
    L"Not enough disk space to create temporary file.",
    L"Error on map temporary file. Close some applications and try again.",
    L"Error on create temporary file.",
    L"Error on write temporary file.",
    L"Error on read temporary file.",
    L"Process stopped by user request.",
};
static_assert(std::size(kErrorTexts) == Top50MapQuantizer::kStopped + 1);

// The decoded copy is mapped whole; beyond this it is refused as too large.
constexpr std::uint64_t kMaxCopyBytes = std::uint64_t{1} << 40;
constexpr std::size_t kMaxFolderLength = 1000;

// The palette index of every colour met, computed once: maps repeat their colours, and
// the network's search costs far more than a look-up. 16 MB of indexes and 2 MB of flags.
class ColourTable {
public:
    // One index byte for each 24-bit colour, and 2^18 words of 64 bits for one flag each, since
    // 2^18 * 64 = 2^24. The separate flag is needed because index 0 is a valid answer and cannot
    // mean "not yet computed".
    ColourTable() : m_index(std::size_t{1} << 24), m_known(std::size_t{1} << 18) {}

    int Map(const NeuralNetQuantizer& net, std::uint32_t colour)
    {
        // The colour must be below 2^24. Its upper bits choose the word and its low six bits the
        // flag: colour 65 is bit 1 of word 1.
        std::uint64_t& word = m_known[colour >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (colour & 63);
        if (!(word & bit)) {
            // Blue sits in the low byte and is passed first. A negative answer from the network is
            // stored as index 0.
            m_index[colour] = static_cast<std::uint8_t>(
                std::max(net.Map(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16), 0));
            word |= bit;
        }
        return m_index[colour];
    }

private:
    std::vector<std::uint8_t> m_index;
    std::vector<std::uint64_t> m_known;
};

} // namespace

Top50MapQuantizer::Top50MapQuantizer() : m_copy(std::make_unique<UnnamedFile>()) {}

// Defined here because the header only declares UnnamedFile, and the unique_ptr needs the complete
// type to delete it.
Top50MapQuantizer::~Top50MapQuantizer() = default;

const wchar_t* Top50MapQuantizer::ErrorText(int code)
{
    if (code < 0 || code >= static_cast<int>(std::size(kErrorTexts)))
        return kErrorTexts[kInvalidParameter];
    return kErrorTexts[code];
}

// Makes the object ready for another run. The target header of the previous run is gone from here
// on, even if the new run fails at once. Callback, user pointer and temporary folder are not
// touched; Run sets them right afterwards.
void Top50MapQuantizer::Reset()
{
    m_error = kNoError;
    m_source.Clear();
    m_target.Clear();
    m_background = 0;
    m_copy->Close();
    m_tiles = m_pixelsPerTile = m_pixels = m_progressTotal = m_calls = 0;
    m_callsPerReport = 1;
    m_factor = 1;
}

bool Top50MapQuantizer::Report()
{
    if (!m_progress)
        return true;
    // The counter covers three passes, hence the division by 3. With 10 tiles of 100 pixels it
    // stands at 1000 after copying, and 1000 / 3 / 100 reports 3 of 10 tiles. The test for zero
    // covers the time before the tile size is known.
    const std::uint64_t done = m_pixelsPerTile ? m_progressTotal / 3 / m_pixelsPerTile : 0;
    const auto clamp = [](std::uint64_t v) {
        return static_cast<unsigned>(std::min<std::uint64_t>(v, std::numeric_limits<unsigned>::max()));
    };
    return m_progress(clamp(std::min(done, m_tiles)), clamp(m_tiles), m_user);
}

bool Top50MapQuantizer::TileDone()
{
    // The callback runs before the tile is counted: with 10 tiles of 100 pixels the last call
    // while writing sees 2900 and reports 9.
    if (!Report()) {
        m_error = kStopped;
        return false;
    }
    m_progressTotal += m_pixelsPerTile;
    return true;
}

// Checks the arguments and the header before any file is created, and starts on the target only
// after copying and learning have succeeded. The order of the checks decides which error is
// reported when several apply.
bool Top50MapQuantizer::Run(const std::wstring& source, const std::wstring& target, int bits,
                            const std::wstring& tempFolder, MapCreator::Progress progress, void* user)
{
    Reset();
    m_tempFolder = tempFolder;
    m_progress = progress;
    m_user = user;
    std::wstring sourceMph, sourceMpr, targetMph, targetMpr;
    if (!Top50MapFiles::MakePair(source, sourceMph, sourceMpr) ||
        !Top50MapFiles::MakePair(target, targetMph, targetMpr)) {
        m_error = kInvalidParameter;
        return false;
    }
    if (bits < 4 || bits > 8) {
        m_error = kUnsupportedDepth;
        return false;
    }
    Top50Map map;
    if (!map.Open(sourceMph)) {
        m_error = kInvalidMap;
        return false;
    }
    // Two copies of the header are kept: m_source goes on describing the pixels in the temporary
    // copy, while m_target is changed below to the new depth, palette and tile size.
    m_source = map.Header();
    m_target = map.Header();
    const Top50Header& h = m_source;

    // Multiplied in 64 bits so that a picture wider or higher than an int is noticed; GetWidth and
    // GetHeight return these sizes as int.
    const std::uint64_t tiles = std::uint64_t{h.tilesX} * h.tilesY;
    const std::uint64_t width = std::uint64_t{h.tileWidth} * h.tilesX;
    const std::uint64_t height = std::uint64_t{h.tileHeight} * h.tilesY;
    if (tiles == 0 || h.tileBytes == 0 || width > INT32_MAX || height > INT32_MAX ||
        tiles * h.tileBytes > kMaxCopyBytes) {
        m_error = kUnsupportedSize;
        return false;
    }
    // There is nothing to reduce in a 4-bit map, nor from 8 bits to 8. An 8-bit map is accepted
    // for 4 to 7 bits, a 24-bit one for 4 to 8.
    if (h.bitsPerPixel == 4 || (h.bitsPerPixel == 8 && bits == 8)) {
        m_error = kUnsupportedDepth;
        return false;
    }
    if (h.bitsPerPixel != 8 && h.bitsPerPixel != 24) {
        m_error = kUnsupportedType;
        return false;
    }
    if (h.bitsPerPixel == 8) {
        if (h.colours > static_cast<int>(Top50Header::kMaxColours)) {
            m_error = kUnsupportedType;
            return false;
        }
        // A palette index, used by MakeCopy to fill tiles that cannot be read in full. Maps with
        // 24 bits have no palette and get white there.
        m_background = Top50MapCreator::BrightestEntry(h);
    }
    m_tiles = tiles;
    m_pixelsPerTile = std::uint64_t{h.tileWidth} * h.tileHeight;
    m_pixels = m_tiles * m_pixelsPerTile;

    if (!MakeCopy(map))
        return false;

    // The sampling factor: each learnt pixel stands for this many pixels of the map. A tile with
    // fewer pixels than the factor makes it 1, so the division for the report interval below
    // starts from a sensible value.
    m_factor = bits == 4 ? 5 : 30;
    if (m_pixelsPerTile < static_cast<std::uint64_t>(m_factor))
        m_factor = 1;
    NeuralNetQuantizer net(1 << bits);
    // Progress counts the pixels the learning actually visits: a small map is learnt from
    // every pixel, and adding the larger factor for each would run past the pass.
    const int asked = m_factor;
    m_factor = static_cast<int>(NeuralNetQuantizer::LearningFactor(asked, m_pixels));
    // Spaces the reports about one tile's worth of pixels apart: a tile of 320 x 320 at factor 30
    // gives 102400 / 30 = 3413 calls. At least 1, because GetPixel takes a remainder by it.
    m_callsPerReport = std::max<std::uint64_t>(m_pixelsPerTile / m_factor, 1);
    // Learning reads its samples through this object's GetPixel, which sets m_error when the user
    // stops or a read fails. That code is kept; only a refusal by the network itself is reported
    // as a wrong depth.
    if (!net.Learn(*this, 0, nullptr, asked)) {
        if (m_error == kNoError)
            m_error = kUnsupportedDepth;
        return false;
    }
    // The copy and m_source now hold all that is needed. The map is closed before the pair is
    // replaced, because the target may be the very same files.
    map.Close();

    // The samples may fall short of a whole pass by a remainder.
    m_progressTotal = 2 * m_pixels;
    // Up to 16 colours fit in 4 bits. The 32, 64 or 128 colours of 5 to 7 bits are written with 8
    // bits per pixel.
    const std::uint32_t targetBits = net.GetSize() <= 16 ? 4 : 8;
    m_target.bigEndian = 0; // the index below is written little-endian
    // 4-bit rows hold whole bytes: an odd tile width gets a column of background, as the
    // creator gives it, rather than losing its last column.
    const std::uint32_t targetWidth = targetBits == 4 && h.tileWidth % 2 != 0 ? h.tileWidth + 1 : h.tileWidth;
    m_target.SetGeometry(targetWidth, h.tileHeight, h.tilesX, h.tilesY, targetBits);
    m_target.colours = static_cast<std::int16_t>(net.GetSize());
    // Cleared first, so that no entries of the source palette remain behind the new ones.
    m_target.palette = {};
    net.GetPalette(m_target.palette.data(), net.GetSize());

    // The new pair replaces the old one as a unit: reducing a map in place must never
    // leave a header that does not describe its tiles.
    const raster::detail::MapPairFailure failure = raster::detail::ReplaceMapPair(
        targetMph, m_target.WriteBinary(), targetMpr,
        [&](const std::filesystem::path& raster) { return WriteTiles(raster, net); });
    // A code already set by WriteTiles, such as a stop by the user, is more exact and is kept.
    if (failure != raster::detail::MapPairFailure::None && m_error == kNoError)
        m_error = failure == raster::detail::MapPairFailure::Header ? kHeaderWriteError : kMapWriteError;
    m_copy->Close();
    return failure == raster::detail::MapPairFailure::None;
}

// Writes the tiles row by row, each exactly tileBytes long: one palette index per pixel at 8 bits,
// or blue, green and red bytes at 24. GetPixel and WriteTiles compute their offsets from this
// layout, so all three must change together.
bool Top50MapQuantizer::MakeCopy(Top50Map& map)
{
    std::filesystem::path folder =
        m_tempFolder.empty() ? std::filesystem::temp_directory_path() : NativePath(m_tempFolder);
    if (folder.native().size() > kMaxFolderLength) {
        m_error = kCreateTempError;
        return false;
    }
    const Top50Header& h = m_source;
    // Asked before anything is written, so that a full disk is reported as such and not as a write
    // error halfway through. Run has already limited the product to kMaxCopyBytes.
    if (GetFreeSpace(folder) < m_tiles * h.tileBytes) {
        m_error = kNoDiskSpace;
        return false;
    }
    if (!m_copy->Create(folder)) {
        m_error = kCreateTempError;
        return false;
    }
    std::vector<std::uint8_t> tile, interleaved;
    try {
        tile.resize(h.tileBytes);
        interleaved.resize(h.bitsPerPixel == 24 ? h.tileBytes : 0);
    } catch (const std::bad_alloc&) {
        m_error = kCreateTempError;
        return false;
    }
    const std::size_t plane = static_cast<std::size_t>(m_pixelsPerTile);
    for (std::uint32_t row = 0; row < h.tilesY; ++row) {
        for (std::uint32_t column = 0; column < h.tilesX; ++column) {
            // A missing or short tile is replaced as a whole by background. Skipping it would move
            // all later tiles away from their computed offsets.
            if (map.ReadTile(tile.data(), h.tileBytes, column, row) < h.tileBytes)
                std::memset(tile.data(), h.bitsPerPixel == 8 ? m_background : 0xFF, tile.size());
            const std::uint8_t* data = tile.data();
            if (h.bitsPerPixel == 24) {
                // Planes of red, green and blue become blue, green, red per pixel.
                for (std::size_t i = 0; i < plane; ++i) {
                    // With 100 pixels per plane, pixel 7 has its red at 7, green at 107 and blue
                    // at 207; they go to bytes 23, 22 and 21.
                    interleaved[3 * i] = tile[2 * plane + i];
                    interleaved[3 * i + 1] = tile[plane + i];
                    interleaved[3 * i + 2] = tile[i];
                }
                data = interleaved.data();
            }
            if (!m_copy->Append(data, h.tileBytes)) {
                m_error = kWriteTempError;
                return false;
            }
            if (!TileDone())
                return false;
        }
    }
    // Mapped only after the last tile has been appended; the next two passes read through this
    // view.
    if (!m_copy->Map()) {
        m_error = kMapTempError;
        return false;
    }
    return true;
}

int Top50MapQuantizer::GetWidth() const
{
    return static_cast<int>(m_source.tileWidth * m_source.tilesX);
}

int Top50MapQuantizer::GetHeight() const
{
    return static_cast<int>(m_source.tileHeight * m_source.tilesY);
}

// Called by the network while it learns. The position counts pixels in the order of the copy, tile
// after tile, and not along the rows of the whole picture.
bool Top50MapQuantizer::GetPixel(std::uint64_t position, std::uint8_t& blue, std::uint8_t& green,
                                 std::uint8_t& red)
{
    const std::uint8_t* view = m_copy->View();
    if (!view || position >= m_pixels) {
        m_error = kReadTempError;
        return false;
    }
    // The callback is asked only on every m_callsPerReport-th sample, since one call per pixel
    // would be slow.
    if (++m_calls % m_callsPerReport == 0 && !Report()) {
        m_error = kStopped;
        return false;
    }
    // One sample stands for m_factor pixels of progress.
    m_progressTotal += static_cast<std::uint64_t>(m_factor);
    // Counts from the end of the copy: with 1000 pixels, position 0 reads pixel 999 and position
    // 999 reads pixel 0.
    const std::uint64_t q = m_pixels - 1 - position;
    if (m_source.bitsPerPixel == 8) {
        const std::uint8_t i = view[q];
        const auto& e = m_source.palette[i];
        blue = e[0];
        green = e[1];
        red = e[2];
    } else {
        const std::uint8_t* p = view + 3 * q;
        blue = p[0];
        green = p[1];
        red = p[2];
    }
    return true;
}

// Writes the raster under the path handed in by ReplaceMapPair. The early failures return without
// a code of their own, and Run then supplies one.
bool Top50MapQuantizer::WriteTiles(const std::filesystem::path& mpr, const NeuralNetQuantizer& net)
{
    const Top50Header& h = m_source;
    const std::uint32_t rawSize = m_target.RawTileSize();
    raster::detail::TileFileWriter file;
    std::vector<std::uint8_t> raw;
    try {
        raw.assign(rawSize, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!file.Open(mpr, static_cast<std::size_t>(m_tiles), rawSize))
        return false;
    std::unique_ptr<ColourTable> colours;
    try {
        colours = std::make_unique<ColourTable>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::uint8_t* view = m_copy->View();
    const bool fourBits = m_target.bitsPerPixel == 4;
    // Two pixels share a byte at 4 bits. Run has made an odd tile width even, so the division
    // leaves no remainder.
    const std::size_t stride = fourBits ? m_target.tileWidth / 2 : m_target.tileWidth;
    for (std::uint32_t row = 0; row < h.tilesY; ++row) {
        for (std::uint32_t column = 0; column < h.tilesX; ++column) {
            const std::uint8_t* tile =
                view + (std::uint64_t{column} + std::uint64_t{row} * h.tilesX) * h.tileBytes;
            // Needed for every tile, because 4-bit indexes are OR-ed into the bytes and would
            // otherwise mix with those of the tile before. The nibbles of an added column stay 0.
            std::memset(raw.data(), 0, raw.size());
            for (std::uint32_t y = 0; y < h.tileHeight; ++y) {
                std::uint8_t* line = raw.data() + y * stride;
                if ((y + 1) * stride > raw.size())
                    break;
                for (std::uint32_t x = 0; x < h.tileWidth; ++x) {
                    const std::size_t i = std::size_t{y} * h.tileWidth + x;
                    std::uint32_t colour = 0;
                    if (h.bitsPerPixel == 8) {
                        const auto& e = h.palette[tile[i]];
                        // Blue in the low byte, green above it, then red: the order
                        // ColourTable::Map takes apart again.
                        colour = e[0] | (e[1] << 8) | (std::uint32_t{e[2]} << 16);
                    } else {
                        colour =
                            tile[3 * i] | (tile[3 * i + 1] << 8) | (std::uint32_t{tile[3 * i + 2]} << 16);
                    }
                    const int index = colours->Map(net, colour);
                    // An even x goes into the low nibble and an odd one into the high nibble: x =
                    // 5 is the high nibble of byte 2. Readers of 4-bit tiles rely on this order.
                    if (!fourBits)
                        line[x] = static_cast<std::uint8_t>(index);
                    else if (x / 2 < stride)
                        line[x / 2] |= static_cast<std::uint8_t>((index & 0x0F) << (x % 2 ? 4 : 0));
                }
            }
            std::uint32_t length = 0;
            if (!file.Append(raw.data(), length)) {
                m_error = kMapWriteError;
                return false;
            }
            if (!TileDone())
                return false;
        }
    }
    if (!file.Finish()) {
        m_error = kMapWriteError;
        return false;
    }
    return true;
}
