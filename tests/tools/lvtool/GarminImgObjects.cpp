// img-objects and img-labels: the map objects and labels the Garmin decoders read from a
// container, for peer checks against the .osm that mkgmap compiled.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "GarminImgText.h"
#include "Lvtool.h"
#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminPolygonIterator.h"
#include "garmin/img/GarminPolylineIterator.h"

namespace {

using lvtool::img::Fixed;
using lvtool::img::ForEachMap;
using lvtool::img::Hex;
using lvtool::img::Text;

std::string Position(const GarminLatLon& p)
{
    if (std::isnan(p.latitude) || std::isnan(p.longitude))
        return "";
    return Fixed(p.longitude, 7) + "," + Fixed(p.latitude, 7);
}

// Calls visit(kind, cursor) for every object of every subdivision of the level.
template <typename Visit> void ForEachObject(const GarminSubImage& image, unsigned level, Visit&& visit)
{
    for (uint32_t i = 0; i < image.GetSubdivisionCount(level); ++i) {
        GarminPointIterator points;
        for (points.Begin(&image, level, i); !points.AtEnd(); points.Next())
            visit(points.Current());
        GarminPolylineIterator lines;
        for (lines.Begin(&image, level, i); !lines.AtEnd(); lines.Next())
            visit(lines.Current());
        GarminPolygonIterator areas;
        for (areas.Begin(&image, level, i); !areas.AtEnd(); areas.Next())
            visit(areas.Current());
    }
}

// Points of a polyline or polygon, decoded again with a larger array when needed.
template <typename Object> std::vector<GarminLatLon> DecodePoints(const Object& object, GarminLabel& label)
{
    std::vector<GarminLatLon> points(64);
    uint32_t count = object.Decode(points.data(), static_cast<uint32_t>(points.size()), &label);
    if (count > points.size()) {
        points.resize(count);
        count = object.Decode(points.data(), count, &label);
    }
    points.resize(count);
    return points;
}

// One line per object of LEVEL in every map: KIND TYPE LABEL LON,LAT... where KIND is
// point, polyline or polygon and TYPE the type id in hex.
int ImgObjects(const lvtool::Args& args)
{
    unsigned level = 0;
    if (args.size() != 2 ||
        std::from_chars(args[1].data(), args[1].data() + args[1].size(), level).ec != std::errc() ||
        level >= GarminTre::kLevels)
        return lvtool::Usage("img-objects FILE LEVEL");
    return ForEachMap(args[0], [level](const GarminSubImage& image) {
        if (!image.GetTre())
            return;
        auto print = [](const char* kind, uint32_t type, const GarminLabel& label,
                        const std::vector<GarminLatLon>& points) {
            std::string line = std::string(kind) + "\t" + Hex(type) + "\t" + Text(label.text);
            for (const GarminLatLon& p : points)
                line += "\t" + Position(p);
            std::printf("%s\n", line.c_str());
        };
        ForEachObject(image, level, [&](const auto& object) {
            using Object = std::decay_t<decltype(object)>;
            GarminLabel label;
            if constexpr (std::is_same_v<Object, GarminRgnPoint>) {
                GarminLatLon p;
                if (object.Decode(p, &label))
                    print("point", object.GetType(), label, {p});
            } else {
                auto points = DecodePoints(object, label);
                if (!points.empty())
                    print(std::is_same_v<Object, GarminRgnPolyline> ? "polyline" : "polygon",
                          object.GetType(), label, points);
            }
        });
    });
}

// Per map: lbl MAP ENCODING CODEPAGE; country MAP N TEXT; region MAP N TEXT COUNTRY;
// city MAP N NAME REGION COUNTRY LON,LAT (empty when the city is no point); zip MAP N
// TEXT; and label MAP KIND OFFSET TEXT for every label the map's objects refer to, on any
// level. A record that cannot be read prints as KIND-error MAP N.
int ImgLabels(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("img-labels FILE");
    return ForEachMap(args[0], [](const GarminSubImage& image) {
        if (!image.HasSubFile(ImgSubFileType::Lbl))
            return;
        const std::string map = image.GetNameText();
        GarminLbl lbl(&image);
        std::printf("lbl\t%s\t%u\t%u\n", map.c_str(), lbl.GetEncoding(), lbl.GetCodePage());
        auto error = [&map](const char* kind, uint32_t n) {
            std::printf("%s-error\t%s\t%u\n", kind, map.c_str(), n);
        };
        std::wstring a, b, c;
        for (uint32_t n = 1; n <= lbl.GetRecordCount(GarminLbl::kCountries); ++n) {
            if (lbl.GetCountry(a, n))
                std::printf("country\t%s\t%u\t%s\n", map.c_str(), n, Text(a).c_str());
            else
                error("country", n);
        }
        for (uint32_t n = 1; n <= lbl.GetRecordCount(GarminLbl::kRegions); ++n) {
            if (lbl.GetRegion(a, b, n))
                std::printf("region\t%s\t%u\t%s\t%s\n", map.c_str(), n, Text(a).c_str(), Text(b).c_str());
            else
                error("region", n);
        }
        for (uint32_t n = 1; n <= lbl.GetRecordCount(GarminLbl::kCities); ++n) {
            GarminLatLon p;
            if (lbl.GetCity(a, b, c, n, &p))
                std::printf("city\t%s\t%u\t%s\t%s\t%s\t%s\n", map.c_str(), n, Text(a).c_str(),
                            Text(b).c_str(), Text(c).c_str(), Position(p).c_str());
            else
                error("city", n);
        }
        for (uint32_t n = 1; n <= lbl.GetRecordCount(GarminLbl::kZips); ++n) {
            if (lbl.GetZip(a, n))
                std::printf("zip\t%s\t%u\t%s\n", map.c_str(), n, Text(a).c_str());
            else
                error("zip", n);
        }
        std::map<std::pair<int, uint32_t>, std::wstring> labels;
        for (unsigned level = 0; level < GarminTre::kLevels; ++level) {
            if (!image.GetTre() || !image.GetTre()->IsLevelPresent(level))
                continue;
            ForEachObject(image, level, [&](const auto& object) {
                uint32_t offset;
                int kind;
                GarminLabel label;
                if (object.GetLabelRef(offset, kind) && lbl.GetLabel(label, offset, kind))
                    labels[{kind, offset}] = label.text;
            });
        }
        for (const auto& [ref, text] : labels)
            std::printf("label\t%s\t%d\t%u\t%s\n", map.c_str(), ref.first, ref.second, Text(text).c_str());
    });
}

} // namespace

LV_TOOL_COMMAND("img-objects", "img-objects FILE LEVEL", ImgObjects);
LV_TOOL_COMMAND("img-labels", "img-labels FILE", ImgLabels);
