// img-graph and img-roads: the road graph and the road records the Garmin decoders read
// from a container, for peer checks against the .osm that mkgmap compiled.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "GarminImgText.h"
#include "Lvtool.h"
#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminNet.h"
#include "garmin/img/GarminNetIndex.h"
#include "garmin/img/GarminNetRoad.h"
#include "garmin/img/routing/GarminNodDecoder.h"
#include "garmin/img/GarminPolylineIterator.h"

namespace {

using lvtool::img::Exact;
using lvtool::img::Fixed;
using lvtool::img::ForEachMap;
using lvtool::img::Hex;
using lvtool::img::Text;

// The road records of a map: those its polylines name on every level and those of its
// sorted road index, in record order.
std::set<const uint8_t*> RoadRecords(const GarminSubImage& image)
{
    std::set<const uint8_t*> records;
    const GarminTre* tre = image.GetTre();
    for (unsigned level = 0; tre && level < GarminTre::kLevels; ++level) {
        if (!tre->IsLevelPresent(level))
            continue;
        for (uint32_t i = 0; i < image.GetSubdivisionCount(level); ++i) {
            GarminPolylineIterator lines;
            for (lines.Begin(&image, level, i, true); !lines.AtEnd(); lines.Next()) {
                if (const uint8_t* record = GarminNet::GetRoadRecord(lines.Current()))
                    records.insert(record);
            }
        }
    }
    GarminNetIndex index;
    for (index.Begin(&image, 0); index.current && index.current < index.end;
         index.current += index.recordSize) {
        index.Read();
        if (index.roadRecord)
            records.insert(index.roadRecord);
    }
    return records;
}

std::string RoadLabel(const GarminLbl& lbl, uint32_t roadRef)
{
    GarminLabel label;
    return roadRef != RoutingEdge::kNoRoad && lbl.GetLabel(label, roadRef, kGarminLabelRoad)
               ? Text(label.text)
               : "";
}

// Per map: node MAP OFFSET LAT LON FLAGS ARCS LATUNITS LONUNITS (degrees in the shortest
// form that reads back exactly, and map units); edge MAP SOURCE TARGET UNITS METRES
// ROADCLASS SPEED ONEWAY DIRECTION TOLL ACCESS FLAGS INITIAL FINAL ROADREF LABEL;
// restriction MAP SOURCE TARGET FROMNODE FROMROAD EXEMPTIONS for each entry on an edge;
// boundary MAP I NODE LAT LON. Nodes are offsets in the map's node section, reached from
// every road and boundary node. Last: total METRES, each road between two nodes once.
int ImgGraph(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("img-graph FILE");
    std::set<std::tuple<uintptr_t, uintptr_t, uint32_t>> counted;
    double total = 0.0;
    int status = ForEachMap(args[0], [&](const GarminSubImage& image) {
        GarminNodDecoder decoder;
        if (!decoder.Init(&image))
            return;
        const std::string map = image.GetNameText();
        GarminLbl lbl(&image);
        std::vector<RoutingNodeRef> pending;
        for (const uint8_t* record : RoadRecords(image)) {
            GarminNetRoad road;
            if (road.Parse(&image, record))
                pending.push_back(road.GetFirstNode(decoder));
        }
        for (uint32_t i = 0; i < decoder.GetBoundaryCount(); ++i) {
            RoutingNodeRef node;
            double lat, lon;
            decoder.GetBoundaryNode(i, &node, lat, lon);
            std::printf("boundary\t%s\t%u\t%u\t%s\t%s\n", map.c_str(), i, decoder.OffsetOf(node),
                        Fixed(lat, 7).c_str(), Fixed(lon, 7).c_str());
            pending.push_back(node);
        }
        std::set<RoutingNodeRef> nodes;
        RoutingEdge edges[GarminNodDecoder::kEdgeArraySize];
        while (!pending.empty()) {
            RoutingNodeRef node = pending.back();
            pending.pop_back();
            if (!decoder.Contains(node) || !nodes.insert(node).second)
                continue;
            unsigned n =
                std::min(decoder.DecodeNode(node, edges, std::size(edges)), unsigned{std::size(edges)});
            for (unsigned k = 0; k < n; ++k)
                pending.push_back(edges[k].target);
        }
        for (RoutingNodeRef node : nodes) {
            double lat = 0, lon = 0;
            int32_t latUnits = 0, lonUnits = 0;
            decoder.GetNodePosition(node, lat, lon);
            decoder.GetNodePositionUnits(node, latUnits, lonUnits);
            const unsigned count = decoder.DecodeNode(node, edges, std::size(edges));
            std::printf("node\t%s\t%u\t%s\t%s\t%s\t%u\t%d\t%d\n", map.c_str(), decoder.OffsetOf(node),
                        Exact(lat).c_str(), Exact(lon).c_str(), Hex(decoder.GetNodeFlags(node)).c_str(),
                        count, latUnits, lonUnits);
            for (unsigned k = 0; k < count && k < std::size(edges); ++k) {
                const RoutingEdge& e = edges[k];
                const uint32_t source = decoder.OffsetOf(e.source), target = decoder.OffsetOf(e.target);
                std::printf("edge\t%s\t%u\t%u\t%u\t%s\t%u\t%u\t%d\t%d\t%d\t%s\t%s\t%u\t%u\t%s\t%s\n",
                            map.c_str(), source, target, e.length.units, Fixed(e.length.Metres(), 1).c_str(),
                            e.RoadClass(), e.SpeedClass(), e.IsOneWay(), e.HasDirectionBit(), e.IsToll(),
                            Hex(e.access).c_str(), Hex(e.flags).c_str(), e.initialHeading, e.finalHeading,
                            Hex(e.roadRef).c_str(), RoadLabel(lbl, e.roadRef).c_str());
                for (uint32_t r = 0; r < e.restrictionCount; ++r) {
                    const TurnRestrictionEntry& entry = e.restrictions[r];
                    std::printf("restriction\t%s\t%u\t%u\t%u\t%s\t%s\n", map.c_str(), source, target,
                                decoder.OffsetOf(entry.fromNode), Hex(entry.fromRoad).c_str(),
                                Hex(entry.exemptions).c_str());
                }
                auto key = std::make_tuple(std::min(e.source.Value(), e.target.Value()),
                                           std::max(e.source.Value(), e.target.Value()), e.roadRef);
                if (counted.insert(key).second)
                    total += e.length.Metres();
            }
        }
    });
    if (status == 0)
        std::printf("total\t%s\n", Fixed(total, 1).c_str());
    return status;
}

std::string SideText(const GarminLbl& lbl, const RoadNumberSide& side)
{
    std::wstring city, region, country, zip;
    if (side.city)
        lbl.GetCity(city, region, country, side.city);
    if (side.zip)
        lbl.GetZip(zip, side.zip);
    return std::to_string(side.style) + "\t" + std::to_string(side.first) + "\t" + std::to_string(side.last) +
           "\t" + Text(city) + "\t" + Text(zip);
}

// Per road record of every map: road MAP OFFSET LABELS FIRSTNODE CITY ZIP, the labels
// joined by '|', the first node as an offset in the node section (- without one);
// geometry MAP OFFSET LEVEL LON,LAT... for each level of the map; numbers MAP OFFSET NODE
// and per side (left, then right) STYLE FIRST LAST CITY ZIP.
int ImgRoads(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("img-roads FILE");
    return ForEachMap(args[0], [](const GarminSubImage& image) {
        const std::string map = image.GetNameText();
        GarminLbl lbl(&image);
        GarminNodDecoder decoder;
        decoder.Init(&image);
        const uint8_t* net = image.GetSubFile(ImgSubFileType::Net).data;
        std::vector<GarminLatLon> points;
        for (const uint8_t* record : RoadRecords(image)) {
            GarminNetRoad road;
            if (!road.Parse(&image, record))
                continue;
            const uint32_t offset = static_cast<uint32_t>(record - net);
            std::string labels;
            uint32_t offsets[GarminNetRoad::kMaxLabels];
            for (unsigned i = 0, n = road.GetLabels(offsets, GarminNetRoad::kMaxLabels); i < n; ++i) {
                GarminLabel label;
                labels += (i ? "|" : "") +
                          (lbl.GetLabel(label, offsets[i], kGarminLabelText) ? Text(label.text) : "");
            }
            GarminRoadAddress address;
            road.GetAddress(address);
            uint32_t cityNumber = address.city ? address.city : road.GetSingleCity();
            uint32_t zipNumber = address.zip ? address.zip : road.GetSingleZip();
            std::wstring city, region, country, zip;
            if (cityNumber)
                lbl.GetCity(city, region, country, cityNumber);
            if (zipNumber)
                lbl.GetZip(zip, zipNumber);
            RoutingNodeRef first = road.GetFirstNode(decoder);
            std::printf("road\t%s\t%u\t%s\t%s\t%s\t%s\n", map.c_str(), offset, labels.c_str(),
                        decoder.Contains(first) ? std::to_string(decoder.OffsetOf(first)).c_str() : "-",
                        Text(city).c_str(), Text(zip).c_str());
            for (unsigned level = 0; level < GarminTre::kLevels; ++level) {
                if (!image.GetTre()->IsLevelPresent(level) || road.GetGeometry(points, level) == 0)
                    continue;
                std::string line =
                    "geometry\t" + map + "\t" + std::to_string(offset) + "\t" + std::to_string(level);
                for (const GarminLatLon& p : points)
                    line += "\t" + Fixed(p.longitude, 7) + "," + Fixed(p.latitude, 7);
                std::printf("%s\n", line.c_str());
            }
            for (const RoadNumberInterval& interval : address.intervals)
                std::printf("numbers\t%s\t%u\t%u\t%s\t%s\n", map.c_str(), offset, interval.node,
                            SideText(lbl, interval.left).c_str(), SideText(lbl, interval.right).c_str());
        }
    });
}

} // namespace

LV_TOOL_COMMAND("img-graph", "img-graph FILE", ImgGraph);
LV_TOOL_COMMAND("img-roads", "img-roads FILE", ImgRoads);
