/*
 * Turns an image and its georeference into a header and raster pair. Both public entry points lead
 * to Make, which checks the input, fills the header and then saves it alone or passes both files
 * to ReplaceMapPair. The callback given there writes the raster, by default through WriteTiles,
 * which cuts the image row by row into one reused raw buffer. The header must be complete before
 * the first tile, since tile size, depth and background come from it. The reason for a failure is
 * kept in m_error.
 */
#include "raster/top50/Top50MapCreator.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "raster/top50/Top50MapFiles.h"
#include "raster/top50/detail/MapPairWriter.h"
#include "raster/top50/detail/TileFileWriter.h"

namespace {

// Leaves 255 characters for the title and one for the closing zero.
constexpr std::size_t kTitleSize = 256;

} // namespace

// Drops the results of the last creation, so that a call refused early doesn't leave the old
// header in Header(). The progress callback is not touched here; Make sets it right after.
void Top50MapCreator::Reset()
{
    m_error = kNoError;
    m_image = nullptr;
    m_header.Clear();
    m_raw.clear();
    m_raw.shrink_to_fit();
    m_background = 0;
    m_width = m_height = 0;
    m_mph.clear();
    m_mpr.clear();
}

int Top50MapCreator::BrightestEntry(const Top50Header& header)
{
    int best = 0;
    // Starts below any real brightness, so a black first entry is still taken. Without colours the
    // result is index 0.
    double brightest = -1;
    for (int i = 0; i < header.colours && i < static_cast<int>(Top50Header::kMaxColours); ++i) {
        const auto& e = header.palette[i];
        // Entries are stored blue, green, red. Pure green gives 150.45 and pure red 76.5, so green
        // wins.
        const double v = 0.3 * e[2] + 0.59 * e[1] + 0.11 * e[0];
        if (v > brightest) {
            brightest = v;
            best = i;
        }
    }
    return best;
}

bool Top50MapCreator::Create(const std::wstring& path, Image& image, const IGeoRef& geoRef, bool headerOnly,
                             Progress progress, void* user)
{
    // The empty writer makes Make cut the tiles from the image.
    return Make(path, image, geoRef, headerOnly, progress, user, {});
}

bool Top50MapCreator::CreateWithRaster(const std::wstring& path, Image& image, const IGeoRef& geoRef,
                                       const RasterWriter& writeRaster)
{
    return Make(path, image, geoRef, false, nullptr, nullptr, writeRaster);
}

bool Top50MapCreator::Make(const std::wstring& path, Image& image, const IGeoRef& geoRef, bool headerOnly,
                           Progress progress, void* user, const RasterWriter& writeRaster)
{
    Reset();
    m_image = &image;
    m_progress = progress;
    m_user = user;
    if (!Top50MapFiles::MakePair(path, m_mph, m_mpr)) {
        m_error = kInvalidParameter;
        return false;
    }
    m_width = image.GetWidth();
    m_height = image.GetHeight();
    if (m_width <= 0 || m_height <= 0) {
        m_error = kInvalidImageSize;
        return false;
    }
    if (!geoRef.IsValid()) {
        m_error = kInvalidGeoRef;
        return false;
    }
    const int bits = image.GetBitsPerPixel();
    if (bits != 4 && bits != 8 && bits != 24) {
        m_error = kUnsupportedDepth;
        return false;
    }
    // 4-bit tile rows hold whole bytes: a narrow image of odd width gets one more column of
    // background rather than losing its last one.
    int tileWidth = std::min(m_width, kMaxTileSize);
    // An image 101 pixels wide gets 102-pixel tiles with rows of 51 bytes. Wider images already
    // use 256, which is even.
    if (bits == 4 && tileWidth % 2 != 0)
        ++tileWidth;
    const int tileHeight = std::min(m_height, kMaxTileSize);
    // Rounds up, so a width of 257 gives two columns. The edge tile keeps the full tile size and
    // its unused part is background.
    const std::uint32_t tilesX = static_cast<std::uint32_t>((m_width + kMaxTileSize - 1) / kMaxTileSize);
    const std::uint32_t tilesY = static_cast<std::uint32_t>((m_height + kMaxTileSize - 1) / kMaxTileSize);
    // The index must fit below the first tile's 32-bit offset.
    if (std::uint64_t{tilesX} * tilesY * Top50TileIndex::kEntrySize > UINT32_MAX) {
        m_error = kInvalidImageSize;
        return false;
    }

    char title[kTitleSize] = {};
    image.GetTitle(title, sizeof title);
    // Ends the text whatever GetTitle wrote into the buffer.
    title[kTitleSize - 1] = 0;
    m_header.SetTitle(title);
    m_header.bigEndian = 0;
    m_header.content = Top50Header::MAP;
    m_header.compression = Top50Header::LZW2;
    m_header.georef = 1;
    m_header.sheetInfo = 0;
    m_header.SetGeometry(static_cast<std::uint32_t>(tileWidth), static_cast<std::uint32_t>(tileHeight),
                         tilesX, tilesY, static_cast<std::uint32_t>(bits));
    m_header.scale = image.GetScale();
    if (!geoRef.FillHeader(m_header)) {
        m_error = kInvalidGeoRef;
        return false;
    }
    // 24-bit images have no palette; their background index stays 0 and CopyTilePixels fills with
    // white instead.
    if (bits <= 8) {
        const int colours = image.GetColors();
        // Checked before GetPalette copies that many entries into the header's palette.
        if (colours < 0 || colours > static_cast<int>(Top50Header::kMaxColours)) {
            m_error = kInvalidPalette;
            return false;
        }
        m_header.colours = static_cast<std::int16_t>(colours);
        image.GetPalette(m_header.palette.data(), colours);
        for (int i = 0; i < colours; ++i)
            m_header.palette[i][3] = 0;
        m_background = BrightestEntry(m_header);
    }

    if (headerOnly) {
        if (!m_header.Save(m_mph)) {
            m_error = kHeaderWriteError;
            return false;
        }
        return true;
    }
    // The two files replace the old pair as one: a stop or a failure on the way, the last
    // rename included, leaves the older pair as it was.
    const raster::detail::MapPairFailure failure = raster::detail::ReplaceMapPair(
        m_mph, m_header.WriteBinary(), m_mpr, [&](const std::filesystem::path& raster) {
            return writeRaster ? writeRaster(raster) : WriteTiles(raster);
        });
    // An error already set by WriteTiles is kept, so a stop by the user is not reported as a write
    // error.
    if (failure != raster::detail::MapPairFailure::None && m_error == kNoError)
        m_error = failure == raster::detail::MapPairFailure::Header ? kHeaderWriteError : kMapWriteError;
    m_raw.clear();
    m_raw.shrink_to_fit();
    return failure == raster::detail::MapPairFailure::None;
}

bool Top50MapCreator::WriteTiles(const std::filesystem::path& mpr)
{
    // Can't overflow: Make has limited the tile count times the index entry size to 32 bits.
    const std::uint32_t total = m_header.tilesX * m_header.tilesY;
    const std::uint32_t rawSize = m_header.RawTileSize();
    raster::detail::TileFileWriter file;
    try {
        // Allocated once for all tiles; CopyTilePixels refills it with background before each one.
        m_raw.assign(rawSize, 0);
    } catch (const std::bad_alloc&) {
        m_error = kMapWriteError;
        return false;
    }
    if (!file.Open(mpr, total, rawSize)) {
        m_error = kMapWriteError;
        return false;
    }
    std::uint32_t number = 0;
    for (std::uint32_t row = 0; row < m_header.tilesY; ++row) {
        for (std::uint32_t column = 0; column < m_header.tilesX; ++column, ++number) {
            std::uint32_t length = 0;
            if (!WriteTile(static_cast<int>(column), static_cast<int>(row), file, length)) {
                m_error = kMapWriteError;
                return false;
            }
            // Called once the tile is appended, with numbers 0 to total - 1. Returning false
            // abandons the raster, even at the last tile.
            if (m_progress && !m_progress(number, total, m_user)) {
                m_error = kStopped;
                return false;
            }
        }
    }
    if (!file.Finish()) {
        m_error = kMapWriteError;
        return false;
    }
    return true;
}

bool Top50MapCreator::WriteTile(int column, int row, raster::detail::TileFileWriter& file,
                                std::uint32_t& length)
{
    const int tileWidth = static_cast<int>(m_header.tileWidth);
    const int tileHeight = static_cast<int>(m_header.tileHeight);
    const int bits = static_cast<int>(m_header.bitsPerPixel);
    // Steps by the maximum size, not by tileWidth. The two differ only when there is a single
    // column or row, whose origin is 0 anyway.
    const int x0 = column * kMaxTileSize, y0 = row * kMaxTileSize;
    // Exclusive ends, clipped to the image: at width 300, column 1 runs from 256 to 300 and has 44
    // pixels.
    const int x1 = std::min(m_width, x0 + tileWidth), y1 = std::min(m_height, y0 + tileHeight);
    if (m_image->HasParts()) {
        const std::unique_ptr<Image> part = m_image->GetPart(x0, y0, x1, y1);
        // The null part is handled by passing an empty column range, so only the background fill
        // takes place.
        if (!part) {
            // A part that cannot be made stays background.
            CopyTilePixels(*m_image, tileWidth, 0, 0, tileHeight, -1, 0, bits, m_background, m_raw.data(),
                           m_raw.size());
        } else {
            // A part has its own coordinates from 0, and its top row is its highest line number.
            CopyTilePixels(*part, tileWidth, 0, x1 - x0, tileHeight, y1 - y0 - 1, 0, bits, m_background,
                           m_raw.data(), m_raw.size());
        }
    } else {
        CopyTilePixels(*m_image, tileWidth, x0, x1, tileHeight, m_height - y0 - 1, m_height - y1, bits,
                       m_background, m_raw.data(), m_raw.size());
    }
    return file.Append(m_raw.data(), length);
}

void Top50MapCreator::CopyTilePixels(Image& source, int tileWidth, int fromX, int toX, int tileHeight,
                                     int firstLine, int endLine, int bitsPerPixel, int background,
                                     std::uint8_t* buffer, std::size_t bufferSize)
{
    // A 24-bit tile holds three planes, red, green, blue. At 256 x 256, green starts at byte 65536
    // and blue at 131072.
    const std::size_t plane = static_cast<std::size_t>(tileWidth) * tileHeight;
    std::size_t stride = 0;
    switch (bitsPerPixel) {
    case 4:
        stride = static_cast<std::size_t>(tileWidth) / 2;
        // Puts the index into both nibbles: 5 becomes 0x55.
        std::memset(buffer, (background & 0x0F) * 0x11, bufferSize);
        break;
    case 8:
        stride = static_cast<std::size_t>(tileWidth);
        std::memset(buffer, background & 0xFF, bufferSize);
        break;
    case 24:
        // Tests the whole size once, as the 24-bit branch of the loop has no check per row; the
        // other depths are checked row by row.
        if (3 * plane > bufferSize)
            return;
        std::memset(buffer, 0xFF, bufferSize);
        break;
    default:
        return;
    }
    const int columns = std::min(toX - fromX, tileWidth);
    if (columns <= 0)
        return;
    int tileRow = 0;
    for (int line = firstLine; line >= endLine && tileRow < tileHeight; --line, ++tileRow) {
        const std::uint8_t* src = source.GetScanLine(line);
        // The tile row still advances, so a missing line stays background and the lines after it
        // keep their place.
        if (!src)
            continue;
        if (bitsPerPixel == 24) {
            const std::size_t at = static_cast<std::size_t>(tileRow) * tileWidth;
            std::uint8_t* red = buffer + at;
            std::uint8_t* green = buffer + plane + at;
            std::uint8_t* blue = buffer + 2 * plane + at;
            const std::uint8_t* p = src + 3 * static_cast<std::size_t>(fromX);
            // Splits the image's blue, green, red triples into the planes.
            for (int x = 0; x < columns; ++x, p += 3) {
                blue[x] = p[0];
                green[x] = p[1];
                red[x] = p[2];
            }
            continue;
        }
        std::uint8_t* dst = buffer + static_cast<std::size_t>(tileRow) * stride;
        if (static_cast<std::size_t>(tileRow + 1) * stride > bufferSize)
            break;
        if (bitsPerPixel == 8) {
            std::memcpy(dst, src + fromX, static_cast<std::size_t>(columns));
            continue;
        }
        // The tile keeps the left pixel of a pair in the low nibble, the image in the high.
        const std::uint8_t* s = src + fromX / 2;
        // Swaps the nibbles of each pair: 0x12 becomes 0x21. `fromX` must be even for this to
        // start on a whole byte, which holds for WriteTile's multiples of 256.
        const int pairs = columns / 2;
        for (int i = 0; i < pairs; ++i)
            dst[i] = static_cast<std::uint8_t>((s[i] >> 4) | (s[i] << 4));
        // The last pixel of an odd count goes into the low nibble and background fills the high
        // one: 0x70 with background 15 becomes 0xF7.
        if (columns % 2 != 0)
            dst[pairs] = static_cast<std::uint8_t>((s[pairs] >> 4) | ((background & 0x0F) << 4));
    }
}
