// Top50 maps: header fields with the map's identity, and one decoded tile as PNG.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Lvtool.h"
#include "raster/Top50Header.h"
#include "raster/Top50Map.h"
#include "raster/Top50MapFiles.h"
#include "raster/Top50TileImage.h"
#include "model/text/TextEncoding.h"

namespace {

// Shortest round-trip text, in plain decimals while they stay short.
std::string Number(double v)
{
    char buffer[64];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    if (r.ec != std::errc())
        r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ec == std::errc() ? r.ptr : buffer);
}

// Printable ASCII as it stands, Windows-1252 letters from 0xA0 up (the same code points
// there), everything else as \xNN.
std::string TitleText(std::string_view title)
{
    std::string out;
    for (unsigned char c : title) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else if (c >= 0xA0) {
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

void Row(const char* key, const std::string& value)
{
    std::printf("%s\t%s\n", key, value.c_str());
}

void Row(const char* key, std::int64_t value)
{
    Row(key, std::to_string(value));
}

int Info(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("top50-info FILE");
    std::wstring mph, mpr;
    if (!Top50MapFiles::MakePair(Utf8ToWide(args[0]), mph, mpr))
        return lvtool::Usage("top50-info FILE");
    Top50Header h;
    if (!h.ParseFile(mph))
        return lvtool::Fail("cannot read the Top50 header of " + args[0]);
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
        Row("colour", std::to_string(i) + "\t" + std::to_string(h.palette[i][2]) + "\t" +
                          std::to_string(h.palette[i][1]) + "\t" + std::to_string(h.palette[i][0]));
    }
    return 0;
}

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
    Top50MapFiles::MakePair(Utf8ToWide(args[0]), mph, mpr);
    Top50Map map;
    if (!map.Open(mph))
        return lvtool::Fail("cannot open the Top50 map " + args[0]);
    const std::uint32_t size = map.Header().tileBytes;
    std::vector<std::uint8_t> tile(size);
    const std::uint32_t n = size ? map.ReadTile(tile.data(), size, column, row) : 0;
    if (n < size || n == 0)
        return lvtool::Fail("tile " + args[1] + " " + args[2] + " is absent or unreadable");
    if (!Top50TileImage::SavePng(map.Header(), tile.data(), n, Utf8ToWide(args[3])))
        return lvtool::Fail("cannot write " + args[3]);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("top50-info", "top50-info FILE", Info);
LV_TOOL_COMMAND("top50-tile", "top50-tile FILE X Y OUT.png", Tile);
