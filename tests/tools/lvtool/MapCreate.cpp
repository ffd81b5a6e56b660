// Georeferences, web-map tile grids, maps made from images and maps reduced to a palette:
// georef poly, georef tiles, map-create and map-quantize.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Lvtool.h"
#include "model/text/TextEncoding.h"
#include "raster/BitmapImage.h"
#include "raster/georef/GeoRefPolynomial.h"
#include "raster/download/MapTileInfoWebMercator.h"
#include "raster/top50/Top50MapCreator.h"
#include "raster/top50/Top50MapQuantizer.h"

namespace {

// Shortest text that reads back as the same double.
std::string Number(double v)
{
    // The shortest form of a double needs at most 24 characters, so 64 are ample. to_chars writes
    // no terminator, hence the string is built up to r.ptr.
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ec == std::errc() ? r.ptr : buffer);
}

// Decimal text that must be used up to its last character. The target type decides what passes, so
// "3.5" is a double but no int. `value` may be overwritten even when the result is false.
template <class T> bool Parse(const std::string& text, T& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The fields of one line, split at blanks and tabs.
std::vector<std::string> Fields(const std::string& line)
{
    // `>>` skips any white space, so the carriage return of a CRLF line goes too and a line of
    // blanks gives no fields.
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;)
        fields.push_back(f);
    return fields;
}

// Lines "LAT LON X Y"; blank lines and lines from '#' on are skipped.
bool ReadPoints(const std::string& path, std::vector<GeoRefPoint>& points, std::string& problem)
{
    std::ifstream in(path);
    if (!in) {
        problem = "cannot read " + path;
        return false;
    }
    std::string line;
    // `number` counts skipped lines as well, so the message names the line an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a '#' find gives npos, and substr keeps the whole line.
        const std::vector<std::string> f = Fields(line.substr(0, line.find('#')));
        if (f.empty())
            continue;
        GeoRefPoint p;
        if (f.size() != 4 || !Parse(f[0], p.lat) || !Parse(f[1], p.lon) || !Parse(f[2], p.x) ||
            !Parse(f[3], p.y)) {
            problem = path + ":" + std::to_string(number) + ": not 'LAT LON X Y'";
            return false;
        }
        points.push_back(p);
    }
    return true;
}

const char kGeorefUsage[] =
    "georef poly KIND POINTS [--inverse] | georef tiles LAT LON WIDTH HEIGHT ZOOM\n"
    "  poly: POINTS holds lines 'LAT LON X Y'; prints the terms, the coefficient rows and the scale, then\n"
    "    per line 'X Y' in 'geo LAT LON' (with --inverse: 'LAT LON' in, 'pixel X Y XT YT', the pixel before\n"
    "    and after truncation), '-' where it fails\n"
    "  tiles: the area, its tile ranges, its georeference and every tile 'tile COLUMN ROW X Y OFFSETX "
    "OFFSETY'\n"
    "    ('-' for none)";

// The arguments still start with "poly", so KIND is args[1] and POINTS args[2]. The georeference
// is built once, then standard input is converted line by line until it ends.
int GeorefPoly(const lvtool::Args& args)
{
    const bool inverse = args.size() == 4 && args[3] == "--inverse";
    int kind = 0;
    // Four arguments are right only when the last is "--inverse", so a misspelt option gets the
    // usage text.
    if ((args.size() != 3 && !inverse) || !Parse(args[1], kind))
        return lvtool::Usage(kGeorefUsage);
    std::vector<GeoRefPoint> points;
    std::string problem;
    if (!ReadPoints(args[2], points, problem))
        return lvtool::Fail(problem);
    int error = 0;
    // The constructor reports through `error`, which is printed even when it is 0; the getters
    // below are used only after a 0.
    const GeoRefPolynomial geo(points.data(), static_cast<int>(points.size()), kind, error);
    std::printf("error\t%d\n", error);
    if (error != 0)
        return 1;
    std::printf("terms\t%d\n", geo.GetTermCount());
    for (int r = 0; r < 4; ++r) {
        std::string row = "row\t" + std::to_string(r);
        for (int t = 0; t < geo.GetTermCount(); ++t)
            row += "\t" + Number(geo.GetRow(r)[t]);
        std::printf("%s\n", row.c_str());
    }
    std::printf("scale\t%s\n", Number(geo.GetScale()).c_str());
    std::string line;
    // Every input line gives exactly one output line, so output stays in step with input; a blank
    // or malformed line gives '-'.
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> f = Fields(line);
        double a = 0, b = 0;
        if (f.size() != 2 || !Parse(f[0], a) || !Parse(f[1], b)) {
            std::printf("-\n");
            continue;
        }
        // With --inverse a and b are latitude and longitude, otherwise pixel X and Y.
        if (inverse) {
            double x = 0, y = 0;
            int xt = 0, yt = 0;
            // Both conversions have to succeed, since the line shows the exact pixel beside the
            // truncated one.
            if (geo.GeoToPixelExact(a, b, x, y) && geo.GeoToPixel(a, b, xt, yt))
                std::printf("pixel\t%s\t%s\t%d\t%d\n", Number(x).c_str(), Number(y).c_str(), xt, yt);
            else
                std::printf("-\n");
        } else {
            double lat = 0, lon = 0;
            if (geo.PixelToGeoExact(a, b, lat, lon))
                std::printf("geo\t%s\t%s\n", Number(lat).c_str(), Number(lon).c_str());
            else
                std::printf("-\n");
        }
    }
    return 0;
}

int GeorefTiles(const lvtool::Args& args)
{
    double lat = 0, lon = 0;
    int width = 0, height = 0, zoom = 0;
    if (args.size() != 6 || !Parse(args[1], lat) || !Parse(args[2], lon) || !Parse(args[3], width) ||
        !Parse(args[4], height) || !Parse(args[5], zoom))
        return lvtool::Usage(kGeorefUsage);
    int error = 0;
    const MapTileInfoWebMercator info(lat, lon, width, height, zoom, error);
    std::printf("error\t%d\n", error);
    if (error != 0)
        return 1;
    std::printf("zoom\t%d\n", info.GetZoom());
    std::printf("area\t%lld\t%lld\t%lld\t%lld\n", static_cast<long long>(info.GetLeft()),
                static_cast<long long>(info.GetTop()), static_cast<long long>(info.GetRight()),
                static_cast<long long>(info.GetBottom()));
    std::printf("centre\t%lld\t%lld\n", static_cast<long long>(info.GetCentreX()),
                static_cast<long long>(info.GetCentreY()));
    std::printf("columns\t%d\t%d\n", info.GetFirstColumn(), info.GetEndColumn());
    std::printf("rows\t%d\t%d\n", info.GetFirstRow(), info.GetEndRow());
    // GetGeoRef gives the general interface; the grid values printed next need the Web Mercator
    // type.
    const auto* geo = dynamic_cast<const GeoRefWebMercator*>(info.GetGeoRef());
    std::printf("grid\t%s\t%s\t%s\t%s\t%s\n", Number(geo->GetMetresPerPixelX()).c_str(),
                Number(geo->GetMetresPerPixelY()).c_str(), Number(geo->GetOriginX()).c_str(),
                Number(geo->GetOriginY()).c_str(), Number(geo->GetCentralMeridian()).c_str());
    std::printf("scale\t%s\n", Number(geo->GetScale()).c_str());
    for (int i = 0; i < geo->GetPointCount(); ++i) {
        const GeoRefPoint& p = geo->GetPoints()[i];
        std::printf("point\t%s\t%s\t%d\t%d\n", Number(p.lat).c_str(), Number(p.lon).c_str(), p.x, p.y);
    }
    // The end row and column are exclusive: a first column of 3 and an end of 6 give 3, 4 and 5.
    // Tiles come row by row, and one that GetTile refuses still gets its line, so the count is
    // always rows times columns.
    for (int row = info.GetFirstRow(); row < info.GetEndRow(); ++row) {
        for (int column = info.GetFirstColumn(); column < info.GetEndColumn(); ++column) {
            int x = 0, y = 0, ox = 0, oy = 0;
            if (info.GetTile(column, row, x, y, ox, oy))
                std::printf("tile\t%d\t%d\t%d\t%d\t%d\t%d\n", column, row, x, y, ox, oy);
            else
                std::printf("tile\t%d\t%d\t-\n", column, row);
        }
    }
    return 0;
}

// Passes the arguments on with the subcommand word still in front, which the index numbers in both
// handlers count on.
int Georef(const lvtool::Args& args)
{
    if (!args.empty() && args[0] == "poly")
        return GeorefPoly(args);
    if (!args.empty() && args[0] == "tiles")
        return GeorefTiles(args);
    return lvtool::Usage(kGeorefUsage);
}

// Prints each step; with a limit, stops once that many steps were reported.
struct Steps {
    // Negative means no limit.
    long long limit = -1;
    long long seen = 0;
};

// Progress callback for the map creator and the quantizer; `user` must point to a Steps. The count
// goes up before the test, so with a limit of 3 the first two steps return true and the third,
// already printed, returns false. A limit of 0 still prints one step.
bool PrintProgress(unsigned done, unsigned total, void* user)
{
    auto* steps = static_cast<Steps*>(user);
    std::printf("progress\t%u\t%u\n", done, total);
    ++steps->seen;
    return steps->limit < 0 || steps->seen < steps->limit;
}

// "error CODE TEXT" and the exit status: 0 when the code is 0.
int Outcome(int code, const wchar_t* text)
{
    std::printf("error\t%d\t%s\n", code, WideToUtf8(text).c_str());
    return code == 0 ? 0 : 1;
}

const char kCreateUsage[] =
    "map-create IMAGE OUT (--poly KIND POINTS | --tiles LAT LON ZOOM) [--scale N] [--header-only] "
    "[--stop-after N] [--parts]\n"
    "  the image (4, 8 or 24 bits) as a Top50 map; prints 'progress DONE TOTAL' per tile and 'error CODE "
    "TEXT'; --parts reads the image by rectangles";

// Parses all options first, then loads the image, then builds the georeference, since a tile grid
// needs the image's width and height. The exit status comes from the creator's error code.
int MapCreate(const lvtool::Args& args)
{
    if (args.size() < 2)
        return lvtool::Usage(kCreateUsage);
    std::unique_ptr<IGeoRef> geo;
    std::unique_ptr<MapTileInfoWebMercator> tiles;
    std::uint32_t scale = 0;
    bool headerOnly = false, parts = false;
    Steps steps;
    double tileLat = 0, tileLon = 0;
    // -1 marks that no --tiles was given, as a `kind` of 0 does for --poly.
    int tileZoom = -1;
    std::vector<GeoRefPoint> points;
    int kind = 0;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        // How many arguments follow this one: with 8 in all and i = 4 there are 3, just enough for
        // --tiles.
        const std::size_t left = args.size() - i - 1;
        // The conditions also parse the numbers, so a missing or malformed value falls through to
        // the usage text at the end of the chain.
        if (a == "--poly" && left >= 2 && Parse(args[i + 1], kind)) {
            std::string problem;
            if (!ReadPoints(args[i + 2], points, problem))
                return lvtool::Fail(problem);
            i += 2;
        } else if (a == "--tiles" && left >= 3 && Parse(args[i + 1], tileLat) &&
                   Parse(args[i + 2], tileLon) && Parse(args[i + 3], tileZoom)) {
            i += 3;
        } else if (a == "--scale" && left >= 1 && Parse(args[i + 1], scale)) {
            ++i;
        } else if (a == "--stop-after" && left >= 1 && Parse(args[i + 1], steps.limit)) {
            ++i;
        } else if (a == "--header-only") {
            headerOnly = true;
        } else if (a == "--parts") {
            parts = true;
        } else {
            return lvtool::Usage(kCreateUsage);
        }
    }
    // True when both georeferences were asked for and when neither was; exactly one is needed. A
    // KIND of 0 counts as no --poly.
    if ((kind != 0) == (tileZoom >= 0))
        return lvtool::Usage(kCreateUsage);
    std::string title = args[0];
    // Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    // "maps/alps.v2.bmp" becomes "alps.v2.bmp" and then, cut at its last dot, "alps.v2".
    title = title.substr(title.find_last_of('/') + 1);
    title = title.substr(0, title.find_last_of('.'));
    auto image = raster::BitmapImage::Load(args[0], title, scale);
    if (!image)
        return lvtool::Fail("cannot read the image " + args[0]);
    image->SetParts(parts);
    int error = 0;
    if (kind != 0) {
        geo = std::make_unique<GeoRefPolynomial>(points.data(), static_cast<int>(points.size()), kind, error);
    } else {
        tiles = std::make_unique<MapTileInfoWebMercator>(tileLat, tileLon, image->GetWidth(),
                                                         image->GetHeight(), tileZoom, error);
    }
    if (error != 0)
        std::printf("georef\t%d\n", error);
    // Only one of `geo` and `tiles` is set. This is a plain pointer that owns nothing, so both
    // have to stay in scope until Create returns.
    const IGeoRef* georef = geo ? geo.get() : tiles->GetGeoRef();
    // A georeference that failed is handed on: the creator refuses it with its own text.
    const GeoRefPolynomial invalid(nullptr, 0, 0, error);
    Top50MapCreator creator;
    // `steps` goes along as the user pointer that PrintProgress casts back.
    creator.Create(lvtool::PathArg(args[1]), *image, georef ? *georef : invalid, headerOnly, PrintProgress,
                   &steps);
    return Outcome(creator.GetError(), creator.GetErrorText());
}

const char kQuantizeUsage[] = "map-quantize IN OUT BITS [--tmp DIR] [--stop-after N]\n"
                              "  the map reduced to 2^BITS colours (BITS 4..8); prints 'progress DONE TOTAL' "
                              "and 'error CODE TEXT'";

int MapQuantize(const lvtool::Args& args)
{
    int bits = 0;
    if (args.size() < 3 || !Parse(args[2], bits))
        return lvtool::Usage(kQuantizeUsage);
    std::string folder;
    Steps steps;
    for (std::size_t i = 3; i < args.size(); ++i) {
        // An option at the very end, with no value after it, fails both tests and gets the usage
        // text.
        if (args[i] == "--tmp" && i + 1 < args.size()) {
            folder = args[++i];
        } else if (args[i] == "--stop-after" && i + 1 < args.size() && Parse(args[i + 1], steps.limit)) {
            ++i;
        } else {
            return lvtool::Usage(kQuantizeUsage);
        }
    }
    Top50MapQuantizer quantizer;
    quantizer.Run(lvtool::PathArg(args[0]), lvtool::PathArg(args[1]), bits, lvtool::PathArg(folder),
                  PrintProgress, &steps);
    return Outcome(quantizer.GetError(), quantizer.GetErrorText());
}

} // namespace

// Each registration makes a static object named after its line number, so two of them cannot stand
// on one line.
LV_TOOL_COMMAND("georef", kGeorefUsage, Georef);
LV_TOOL_COMMAND("map-create", kCreateUsage, MapCreate);
LV_TOOL_COMMAND("map-quantize", kQuantizeUsage, MapQuantize);
