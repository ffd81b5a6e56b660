// The hand-written .osm fixtures under tests/data/garmin/, read back as the source the
// decoded maps are checked against. The fixtures keep one element per line and their
// attributes in one order, which is all this reader understands.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace lvtest {

using OsmTags = std::map<std::string, std::string>;

struct OsmNode {
    double lat = 0, lon = 0;
    OsmTags tags;
};

struct OsmWay {
    long id = 0;
    std::vector<long> nodes;
    OsmTags tags;
};

struct OsmSource {
    std::map<long, OsmNode> nodes;
    std::vector<OsmWay> ways; // in file order
    std::string text;         // the whole file
};

OsmSource ReadOsmSource(const std::filesystem::path& path);

// The <bounds> of an .osm file: north, east, south, west in degrees.
bool ReadOsmBounds(const std::filesystem::path& osm, double& north, double& east, double& south,
                   double& west);

} // namespace lvtest
