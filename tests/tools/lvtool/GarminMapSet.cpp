// img-mapset, img-find, img-address, img-zip: a map set opened as a map configuration
// opens it (paths separated by '|', quoted or not), its contents and its searches.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "GarminImgText.h"
#include "Lvtool.h"
#include "garmin/img/GarminMap.h"
#include "garmin/img/search/GarminIndex.h"
#include "garmin/render/GarminTypStyleSet.h"
#include "model/geo/GeoLine.h"
#include "model/text/TextEncoding.h"

namespace {

using lvtool::img::Exact;
using lvtool::img::Fixed;
using lvtool::img::Hex;
using lvtool::img::Text;

bool ParseDegrees(const std::string& text, double& value)
{
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

const char* KindName(GarminHitKind kind)
{
    switch (kind) {
    case GarminHitKind::Point:
        return "point";
    case GarminHitKind::Polyline:
        return "line";
    case GarminHitKind::Polygon:
        return "area";
    }
    return "?";
}

// Hits in the order the search delivers them; areas and objects nearest to a reference
// point first.
class PrintingHelper : public GarminFindHelper {
public:
    PrintingHelper(double latitude, double longitude) : m_latitude(latitude), m_longitude(longitude) {}

    unsigned kinds = 0; // bit per GarminHitKind
    const GarminIndex::Expression* pattern = nullptr;

    bool Precedes(const GarminLatLon& a, const GarminLatLon& b) override { return Distance(a) < Distance(b); }
    bool IsCancelled() override { return false; }
    bool AcceptArea(double, double, double, double) override { return true; }
    bool AcceptObject(GarminHitKind, uint32_t, const std::wstring*, const std::wstring& label) override
    {
        return !pattern || pattern->IsEmpty() ? !label.empty() : pattern->Match(label);
    }
    bool WantsKind(GarminHitKind kind) override { return (kinds >> static_cast<int>(kind)) & 1u; }
    bool AddHit(size_t number, GarminHitKind kind, uint32_t type, const std::wstring* style,
                const std::wstring& label, const GarminLatLon& position) override
    {
        std::string line = "hit\t" + std::to_string(number) + "\t" + KindName(kind) + "\t" + Hex(type) + "\t";
        lvtool::AppendEscaped(line, style ? WideToUtf8(*style) : "-");
        line += "\t" + Text(label) + "\t" + Exact(position.latitude) + "\t" + Exact(position.longitude);
        if (!std::isnan(m_latitude))
            line += "\t" + Fixed(Distance(position), 1);
        std::printf("%s\n", line.c_str());
        return true;
    }

private:
    double Distance(const GarminLatLon& p) const
    {
        return GreatCircleDistance(m_longitude, m_latitude, p.longitude, p.latitude);
    }

    double m_latitude, m_longitude;
};

// Opens the map set; on failure the reason is printed and `status` set.
bool OpenMapSet(GarminMap& map, const std::string& text, const std::string& tiles, int& status)
{
    if (!map.Open(Utf8ToWide(text), Utf8ToWide(tiles), true) && !map.HasMaps()) {
        status = lvtool::Fail("no map loaded from: " + text);
        return false;
    }
    return true;
}

int ImgMapSet(const lvtool::Args& argsIn)
{
    constexpr const char* kUsage = "img-mapset TEXT [--tiles FILTER] [--typ-out N FILE]";
    lvtool::Args args;
    std::string tiles, typOut;
    size_t typIndex = 0;
    for (size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--tiles" && i + 1 < argsIn.size()) {
            tiles = argsIn[++i];
        } else if (argsIn[i] == "--typ-out" && i + 2 < argsIn.size()) {
            typIndex = std::stoul(argsIn[++i]);
            typOut = argsIn[++i];
        } else {
            args.push_back(argsIn[i]);
        }
    }
    if (args.size() != 1)
        return lvtool::Usage(kUsage);
    GarminTypStyleSet styles;
    GarminMap map;
    map.SetStyleSet(&styles);
    int status = 0;
    if (!OpenMapSet(map, args[0], tiles, status))
        return status;
    std::wstring description, warning;
    map.GetInfoText(description, warning);
    std::printf("info\t%s\n", Text(description).c_str());
    if (!warning.empty())
        std::printf("warning\t%s\n", Text(warning).c_str());
    std::printf("levels\t%u\n", static_cast<unsigned>(map.GetTopLevel()));
    for (const auto& image : map.GetSubImages()) {
        std::string line = "map\t" + Text(Utf8ToWide(image->GetNameText()));
        if (const GarminTre* tre = image->GetTre())
            line += "\t" + Exact(tre->GetNorth()) + "\t" + Exact(tre->GetEast()) + "\t" + Exact(tre->GetSouth()) +
                    "\t" + Exact(tre->GetWest());
        std::printf("%s\n", line.c_str());
    }
    for (const FilteredTile& tile : map.GetTileFilter().GetFiltered())
        std::printf("left-out\t%s\t%s\t%s\t%s\t%s\n", Text(Utf8ToWide(tile.name)).c_str(), Exact(tile.north).c_str(),
                    Exact(tile.east).c_str(), Exact(tile.south).c_str(), Exact(tile.west).c_str());
    for (size_t i = 0; i < map.GetEmbeddedTypCount(); ++i)
        std::printf("typ\t%zu\t%u\n", i, map.GetEmbeddedTyp(i, nullptr));
    std::printf("indexes\t%zu\n", map.GetIndex().GetProducts().size());
    if (!typOut.empty()) {
        const uint8_t* data = nullptr;
        const uint32_t size = map.GetEmbeddedTyp(typIndex, &data);
        if (size == 0)
            return lvtool::Fail("no embedded TYP " + std::to_string(typIndex));
        std::ofstream out(typOut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), size);
        if (!out)
            return lvtool::Fail("cannot write " + typOut);
    }
    return 0;
}

int ImgFind(const lvtool::Args& args)
{
    constexpr const char* kUsage =
        "img-find TEXT LAT LON KINDS PATTERN   (KINDS: point,line,area; PATTERN: a lower-case part of the label, "
        "=LABEL for the whole label, '' for every labelled object)";
    double latitude = 0, longitude = 0;
    if (args.size() != 5 || !ParseDegrees(args[1], latitude) || !ParseDegrees(args[2], longitude))
        return lvtool::Usage(kUsage);
    PrintingHelper helper(latitude, longitude);
    std::string kinds = args[3] + ",";
    for (size_t start = 0, comma; (comma = kinds.find(',', start)) != std::string::npos; start = comma + 1) {
        const std::string kind = kinds.substr(start, comma - start);
        if (kind == "point")
            helper.kinds |= 1u << static_cast<int>(GarminHitKind::Point);
        else if (kind == "line")
            helper.kinds |= 1u << static_cast<int>(GarminHitKind::Polyline);
        else if (kind == "area")
            helper.kinds |= 1u << static_cast<int>(GarminHitKind::Polygon);
        else
            return lvtool::Usage(kUsage);
    }
    GarminNameExpression pattern(Utf8ToWide(args[4]));
    helper.pattern = &pattern;
    GarminTypStyleSet styles;
    GarminMap map;
    map.SetStyleSet(&styles);
    int status = 0;
    if (!OpenMapSet(map, args[0], "", status))
        return status;
    map.SearchObjects(helper);
    return 0;
}

int ImgAddress(const lvtool::Args& args)
{
    constexpr const char* kUsage = "img-address TEXT COUNTRY CITY STREET [NUMBER]   (patterns as img-find's)";
    if (args.size() != 4 && args.size() != 5)
        return lvtool::Usage(kUsage);
    int number = GarminAddressRecord::kNoNumber;
    if (args.size() == 5) {
        auto result = std::from_chars(args[4].data(), args[4].data() + args[4].size(), number);
        if (result.ec != std::errc() || result.ptr != args[4].data() + args[4].size())
            return lvtool::Usage(kUsage);
    }
    GarminMap map;
    int status = 0;
    if (!OpenMapSet(map, args[0], "", status))
        return status;
    if (!map.GetIndex().HasIndex())
        return lvtool::Fail("the map set has no search index");
    PrintingHelper helper(std::nan(""), std::nan(""));
    GarminNameExpression country(Utf8ToWide(args[1])), city(Utf8ToWide(args[2])), street(Utf8ToWide(args[3]));
    map.GetIndex().SearchAddress(helper, country, city, street, number);
    return 0;
}

int ImgZip(const lvtool::Args& args)
{
    constexpr const char* kUsage = "img-zip TEXT COUNTRY ZIP   (patterns as img-find's)";
    if (args.size() != 3)
        return lvtool::Usage(kUsage);
    GarminMap map;
    int status = 0;
    if (!OpenMapSet(map, args[0], "", status))
        return status;
    if (!map.GetIndex().HasIndex())
        return lvtool::Fail("the map set has no search index");
    PrintingHelper helper(std::nan(""), std::nan(""));
    GarminNameExpression country(Utf8ToWide(args[1])), zip(Utf8ToWide(args[2]), true);
    map.GetIndex().SearchZip(helper, country, zip);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("img-mapset", "img-mapset TEXT [--tiles FILTER] [--typ-out N FILE]", ImgMapSet);
LV_TOOL_COMMAND("img-find", "img-find TEXT LAT LON KINDS PATTERN", ImgFind);
LV_TOOL_COMMAND("img-address", "img-address TEXT COUNTRY CITY STREET [NUMBER]", ImgAddress);
LV_TOOL_COMMAND("img-zip", "img-zip TEXT COUNTRY ZIP", ImgZip);
