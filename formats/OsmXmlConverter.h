// The project as OpenStreetMap XML 0.6: waypoints become nodes, tracks ways over nodes,
// and OSM tags may stand in the comments of waypoints and tracks. Routes are not written.
//
// Ids are negative (nodes from -1 down, ways from -1000000 down): positive ids name
// objects on the OpenStreetMap server, and an editor uploading the file would change them.
#pragma once

#include <string>
#include <string_view>

class MetaItem;

class OsmXmlConverter {
public:
    // Positions closer than this in both latitude and longitude (degrees) share a node.
    static constexpr double kSameNode = 0.00002;

    // The XML and the conversion report, both UTF-8. False, with empty XML and a fatal
    // report, when the item is not the project.
    static bool Convert(const MetaItem& item, std::string& xml, std::string& report);
    // Appends one tag line per `"key":"value"` pair of a comma-separated comment. False
    // on a syntax error; the lines before it stay.
    static bool WriteTags(std::string& out, std::wstring_view comment);
    // Writes the XML to a temporary file beside `path` and renames it over the target, so
    // that a failed save keeps the previous file. 0, or filter error 2 or 5.
    static int Save(const std::wstring& path, std::string_view xml);
};
