// Top50 maps: header fields with the map's identity and georeference, a saved copy of the
// header, one decoded tile or the whole map as PNG, pixel and geographic conversions, and
// elevations from the grids of a folder.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "Lvtool.h"
#include "raster/top50/Top50Cache.h"
#include "raster/top50/Top50Header.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/top50/Top50TileImage.h"
#include "raster/top50/Top50dgm.h"
#include "model/text/TextEncoding.h"

namespace {

// Shortest round-trip text, in plain decimals while they stay short.
std::string Number(double v)
{
    // Fixed notation that does not fit in 64 characters falls back to the shorter general form:
    // 0.5 gives "0.5", while 1e100 would need 101 digits and gives "1e+100".
    char buffer[64];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    if (r.ec != std::errc())
        r = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminating zero, so the string is cut at the returned end. It is empty
    // if both attempts failed.
    return std::string(buffer, r.ec == std::errc() ? r.ptr : buffer);
}

// Printable ASCII as it stands, Windows-1252 letters from 0xA0 up (the same code points
// there), everything else as \xNN.
std::string TitleText(std::string_view title)
{
    std::string out;
    // The loop variable must be unsigned, or bytes from 0x80 up could turn negative and miss the
    // range checks below.
    for (unsigned char c : title) {
        // The backslash is left out here and written as \x5C, so a backslash in the output always
        // starts an escape.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else if (c >= 0xA0) {
            // Two-byte UTF-8 for code points 0xA0 to 0xFF. For 0xFC the first byte is 0xC0 | 3 =
            // 0xC3 and the second 0x80 | 0x3C = 0xBC.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        }
    }
    return out;
}

// A value may contain tabs, which is how rows with several columns are made.
void Row(const char* key, const std::string& value)
{
    std::printf("%s\t%s\n", key, value.c_str());
}

// Takes the whole-number fields; 64 bits hold any 32-bit value, signed or unsigned.
void Row(const char* key, std::int64_t value)
{
    Row(key, std::to_string(value));
}

const char kInfoUsage[] = "top50-info FILE [--save OUT.mph]   (with --save the header is loaded and "
                          "written again, as a recalibration does)";

// Reads the file into two headers: h supplies the rows of stored fields and loaded those that
// loading derives. A header that parses but does not load is still printed, without the derived
// rows, unless a save was asked for.
int Info(const lvtool::Args& args)
{
    const bool save = args.size() == 3 && args[1] == "--save";
    if (args.size() != 1 && !save)
        return lvtool::Usage(kInfoUsage);
    std::wstring mph, mpr;
    if (!Top50MapFiles::MakePair(lvtool::PathArg(args[0]), mph, mpr))
        return lvtool::Usage(kInfoUsage);
    Top50Header h;
    if (!h.ParseFile(mph))
        return lvtool::Fail("cannot read the Top50 header of " + args[0]);
    Top50Header loaded;
    const bool georeferenced = loaded.LoadFile(mph);
    // Saving comes before the first row, so a failed save leaves no output that could pass for a
    // good run.
    if (save) {
        if (!georeferenced)
            return lvtool::Fail("the Top50 header of " + args[0] + " does not load");
        if (!loaded.Save(lvtool::PathArg(args[2])))
            return lvtool::Fail("cannot write " + args[2]);
    }
    char identity[16];
    std::snprintf(identity, sizeof identity, "%08X", h.Identity());
    Row("identity", identity);
    Row("title", TitleText(h.Title()));
    Row("endian", h.bigEndian ? "MM" : "II");
    Row("content", h.content);
    Row("compression", h.compression);
    Row("georef", h.georef);
    Row("sheet_info", h.sheetInfo);
    Row("tile_size", std::to_string(h.tileWidth) + "\t" + std::to_string(h.tileHeight));
    Row("tiles", std::to_string(h.tilesX) + "\t" + std::to_string(h.tilesY));
    Row("bits_per_pixel", h.bitsPerPixel);
    Row("size", std::to_string(h.width) + "\t" + std::to_string(h.height));
    Row("tile_bytes", h.tileBytes);
    Row("datum", h.datum);
    Row("word78_1", h.word78_1);
    Row("projection", h.projection);
    Row("metres_per_pixel", Number(h.metresPerPixelRight) + "\t" + Number(h.metresPerPixelUp));
    Row("meridian", h.meridian);
    Row("lambert", Number(h.lat1) + "\t" + Number(h.lat2) + "\t" + Number(h.lon0));
    Row("polynomial", std::to_string(h.polyTerms) + "\t" + std::to_string(h.polyRows));
    // Bounded by the header's own count and by the array's size. The "polynomial" row shows the
    // stored counts, so it can name more rows than are listed.
    for (int r = 0; r < h.polyRows && r < static_cast<int>(Top50Header::kPolyRows); ++r) {
        std::string row = std::to_string(r);
        for (int t = 0; t < h.polyTerms && t < static_cast<int>(Top50Header::kPolyTerms); ++t)
            row += "\t" + Number(h.polynomial[r][t]);
        Row("polynomial_row", row);
    }
    Row("scale", h.scale);
    Row("px_per_mm", Number(h.pxPerMm));
    Row("dhm", std::to_string(h.dhmX) + "\t" + std::to_string(h.dhmY));
    Row("ref_points", h.refPointCount);
    for (std::uint32_t i = 0; i < h.refPointCount; ++i) {
        const Top50RefPoint& p = h.refPoints[i];
        Row("ref_point", std::to_string(p.pixelX) + "\t" + std::to_string(p.pixelY) + "\t" +
                             std::to_string(p.type) + "\t" + std::to_string(p.datum) + "\t" +
                             Number(p.first) + "\t" + Number(p.second));
    }
    Row("colours", h.colours);
    for (int i = 0; i < h.colours; ++i) {
        // The three bytes of a palette entry are printed last to first: an entry stored as 10, 20,
        // 30 gives 30, 20, 10 after its index.
        Row("colour", std::to_string(i) + "\t" + std::to_string(h.palette[i][2]) + "\t" +
                          std::to_string(h.palette[i][1]) + "\t" + std::to_string(h.palette[i][0]));
    }
    // What loading derives; absent for a header that does not load.
    if (georeferenced) {
        // A dash keeps the row in place when there is no projection, so a reader can tell this
        // from a header that did not load.
        Row("proj", loaded.HasProjection() ? loaded.ProjectionText() : "-");
        Row("datum_shift", loaded.HasDatumShift() ? 1 : 0);
        Row("origin", Number(loaded.OriginX()) + "\t" + Number(loaded.OriginY()));
        Row("pixel_metres", Number(loaded.MetresPerPixelX()) + "\t" + Number(loaded.MetresPerPixelY()));
    }
    return 0;
}

// Accepts decimal digits only, up to the end of the text. "12x", "-1", an empty text and a number
// beyond 32 bits all return false; value may have been changed by then, as "12x" stores 12.
bool ParseIndex(const std::string& text, std::uint32_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

int Tile(const lvtool::Args& args)
{
    const char* usage = "top50-tile FILE X Y OUT.png";
    std::uint32_t column = 0, row = 0;
    if (args.size() != 4 || !ParseIndex(args[1], column) || !ParseIndex(args[2], row))
        return lvtool::Usage(usage);
    std::wstring mph, mpr;
    Top50MapFiles::MakePair(lvtool::PathArg(args[0]), mph, mpr);
    Top50Map map;
    if (!map.Open(mph))
        return lvtool::Fail("cannot open the Top50 map " + args[0]);
    const std::uint32_t size = map.Header().tileBytes;
    std::vector<std::uint8_t> tile(size);
    // A tile size of 0 skips the read and ends in the same error as an absent tile. A short read
    // is refused too, so no partly filled image is written.
    const std::uint32_t n = size ? map.ReadTile(tile.data(), size, column, row) : 0;
    if (n < size || n == 0)
        return lvtool::Fail("tile " + args[1] + " " + args[2] + " is absent or unreadable");
    if (!Top50TileImage::SavePng(map.Header(), tile.data(), n, lvtool::PathArg(args[3])))
        return lvtool::Fail("cannot write " + args[3]);
    return 0;
}

// from_chars ignores the locale, so the decimal sign is a point on every system. As in ParseIndex,
// anything left after the number makes it fail.
bool ParseDouble(const std::string& text, double& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Two numbers a line in, two numbers or "-" a line out.
template <class Convert> void ConvertLines(Convert convert)
{
    std::string line;
    // Each input line gives exactly one output line, even if it is empty or malformed, so a caller
    // can match results to inputs by position.
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::string a, b, rest;
        double u = 0, v = 0, x = 0, y = 0;
        // The && order matters: convert runs only when there are exactly two words and both are
        // numbers. A third word, as in "1 2 3", gives "-".
        if (fields >> a >> b && !(fields >> rest) && ParseDouble(a, u) && ParseDouble(b, v) &&
            convert(u, v, x, y))
            std::printf("%s %s\n", Number(x).c_str(), Number(y).c_str());
        else
            std::printf("-\n");
    }
}

// The header of a map given by either file, loaded with its georeference.
bool LoadHeader(const std::string& path, Top50Header& header)
{
    std::wstring mph, mpr;
    return Top50MapFiles::MakePair(lvtool::PathArg(path), mph, mpr) && header.LoadFile(mph);
}

const char kGeoUsage[] = "top50-geo FILE [--outside]   (lines 'X Y' of map pixels in, 'LON LAT' in WGS84 "
                         "degrees out, '-' where the conversion fails)";
const char kPixelUsage[] = "top50-pixel FILE [--outside]   (lines 'LON LAT' in WGS84 degrees in, 'X Y' of "
                           "map pixels out, '-' where the conversion fails)";

// Does the work of both top50-geo and top50-pixel, which differ only in usage text and direction.
// The header is loaded once and then used for all the lines on standard input.
int Geo(const lvtool::Args& args, bool toPixel)
{
    const char* usage = toPixel ? kPixelUsage : kGeoUsage;
    const bool outside = args.size() == 2 && args[1] == "--outside";
    if (args.size() != 1 && !outside)
        return lvtool::Usage(usage);
    Top50Header header;
    if (!LoadHeader(args[0], header))
        return lvtool::Fail("cannot load the Top50 header of " + args[0]);
    // The result parameters come first in both header calls. u and v keep the order of the input
    // line, so towards pixels u is the longitude and v the latitude.
    ConvertLines([&](double u, double v, double& x, double& y) {
        return toPixel ? header.GeoToPixel(x, y, u, v, outside) : header.PixelToGeo(x, y, u, v, outside);
    });
    return 0;
}

// A command handler takes only the arguments, so this and PixelOfGeo fix the direction for Geo.
int GeoOfPixel(const lvtool::Args& args)
{
    return Geo(args, false);
}

int PixelOfGeo(const lvtool::Args& args)
{
    return Geo(args, true);
}

int Elevation(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("top50-elev FOLDER");
    Top50dgm dgm;
    dgm.LoadFolder(lvtool::PathArg(args[0]), 4);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::string a, b;
        double lat = 0, lon = 0, elevation = 0;
        // Latitude comes first here, while top50-pixel takes the longitude first. Words after the
        // second number are ignored.
        if (fields >> a >> b && ParseDouble(a, lat) && ParseDouble(b, lon) &&
            dgm.GetElevation(elevation, lat, lon))
            std::printf("%s\n", Number(elevation).c_str());
        else
            std::printf("-\n");
    }
    return 0;
}

// The whole map through its tile cache, tiles side by side; absent tiles stay 0.
int Image(const lvtool::Args& args)
{
    if (args.size() != 2)
        return lvtool::Usage("top50-image FILE OUT.png");
    std::wstring mph, mpr;
    Top50MapFiles::MakePair(lvtool::PathArg(args[0]), mph, mpr);
    // The map is opened before the cache takes it over. After the move the local pointer is empty,
    // and the map is reached through GetMap.
    auto map = std::make_unique<Top50Map>();
    if (!map->Open(mph))
        return lvtool::Fail("cannot open the Top50 map " + args[0]);
    Top50Cache cache(std::move(map), 4);
    // A copy, because its tile layout is changed below. The cached map's own header keeps the real
    // layout, which the copying loop needs.
    Top50Header whole = cache.GetMap()->Header();
    const std::uint32_t bits = whole.bitsPerPixel;
    if (bits != 4 && bits != 8 && bits != 16 && bits != 24)
        return lvtool::Fail("cannot show " + std::to_string(bits) + " bits per pixel");
    // Describes the whole map as a single tile, so that SavePng can write it just as it writes one
    // tile in top50-tile.
    whole.tileWidth = whole.width;
    whole.tileHeight = whole.height;
    whole.tilesX = whole.tilesY = 1;
    // Has to follow the changes above, so that what it computes matches the new layout.
    whole.ComputeDerived();
    // Bytes of one row of a plane: half a byte a pixel at 4 bits, one plane per colour at 24.
    auto rowBytes = [bits](std::size_t pixels) {
        return bits == 4 ? pixels / 2 : pixels * (bits == 16 ? 2 : 1);
    };
    const std::size_t planes = bits == 24 ? 3 : 1;
    const Top50Header& h = cache.GetMap()->Header();
    std::vector<std::uint8_t> image;
    try {
        // The whole image is held in memory at once, so a very large map can fail here, and that
        // is reported as an ordinary error.
        image.assign(rowBytes(whole.width) * whole.height * planes, 0);
    } catch (const std::bad_alloc&) {
        return lvtool::Fail("the map is too large for one image");
    }
    for (std::uint32_t row = 0; row < h.tilesY; ++row) {
        for (std::uint32_t column = 0; column < h.tilesX; ++column) {
            const std::span<const std::uint8_t> tile = cache.GetTile(column, row);
            if (tile.empty())
                continue;
            for (std::size_t plane = 0; plane < planes; ++plane) {
                // Planes follow one another in the tile and in the image, but each with its own
                // plane size. In a 24-bit tile of 100 by 100 pixels the third plane starts at byte
                // 20000.
                const std::uint8_t* from = tile.data() + plane * rowBytes(h.tileWidth) * h.tileHeight;
                std::uint8_t* to = image.data() + plane * rowBytes(whole.width) * whole.height;
                for (std::size_t y = 0; y < h.tileHeight; ++y) {
                    std::memcpy(to + (std::size_t{row} * h.tileHeight + y) * rowBytes(whole.width) +
                                    rowBytes(std::size_t{column} * h.tileWidth),
                                from + y * rowBytes(h.tileWidth), rowBytes(h.tileWidth));
                }
            }
        }
    }
    if (!Top50TileImage::SavePng(whole, image.data(), image.size(), lvtool::PathArg(args[1])))
        return lvtool::Fail("cannot write " + args[1]);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("top50-info", kInfoUsage, Info);
LV_TOOL_COMMAND("top50-tile", "top50-tile FILE X Y OUT.png", Tile);
// Both directions share Geo, and each usage text is one constant used here and in the error path,
// so the two cannot drift apart.
LV_TOOL_COMMAND("top50-geo", kGeoUsage, GeoOfPixel);
LV_TOOL_COMMAND("top50-pixel", kPixelUsage, PixelOfGeo);
LV_TOOL_COMMAND("top50-elev", "top50-elev FOLDER   (lines 'LAT LON' in, the elevation in metres or '-' out)",
                Elevation);
LV_TOOL_COMMAND("top50-image", "top50-image FILE OUT.png   (the whole map, tiles side by side)", Image);
