/*
 * Turns a project into OSM XML and a readable report. Convert handles waypoints first and tracks
 * second, and both look positions up in one NodeIdMap, so a track point near a waypoint refers to
 * that waypoint's node instead of making another. Nodes and ways grow in separate texts, because
 * the track loop adds to both while the file lists the nodes first. WriteTags reads tags out of
 * comments, and its failures become lines of the report without stopping the conversion. Save
 * writes the finished text.
 */
#include "formats/OsmXmlConverter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "formats/detail/ExportFile.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlTextCodec.h"

namespace {

constexpr long kFirstWayId = -1000000;

// For texts that go between the quotes of an XML attribute. The report is plain text and takes
// WideToUtf8 alone.
std::string Attribute(std::wstring_view text)
{
    return XmlTextCodec().Encode(WideToUtf8(text));
}

// Node ids by position. A position within kSameNode (both coordinates) of a node already
// made takes that node; when several qualify, the earliest made wins. Nodes sit in grid
// cells twice kSameNode wide, so a position need only look into its own cell and the
// neighbours on the sides of the nearer edges, four cells in all: a strict weak order over
// "nearly equal" positions does not exist, and a std::map under one would be undefined
// behaviour.
class NodeIdMap {
public:
    // The node of the position, or 0 when it has none yet.
    long Find(double lat, double lon) const
    {
        const double row = lat / kCell, column = lon / kCell;
        const int64_t r0 = static_cast<int64_t>(std::floor(row)),
                      c0 = static_cast<int64_t>(std::floor(column));
        // kSameNode is half a cell, so a match can lie across the nearer edge only. For latitude
        // 0.00005 the row is 1.25: matches lie between 0.75 and 1.75, in rows 0 and 1, and r1
        // becomes 0.
        const int64_t r1 = row - static_cast<double>(r0) < 0.5 ? r0 - 1 : r0 + 1;
        const int64_t c1 = column - static_cast<double>(c0) < 0.5 ? c0 - 1 : c0 + 1;
        // 0 can stand for "none" because the ids handed out are negative.
        long best = 0;
        for (const int64_t r : {r0, r1}) {
            for (const int64_t c : {c0, c1}) {
                const auto it = m_cells.find(Key(r, c));
                if (it == m_cells.end())
                    continue;
                for (const Node& node : it->second) {
                    // Ids count down: the earliest node has the largest id.
                    if (std::fabs(node.lat - lat) < OsmXmlConverter::kSameNode &&
                        std::fabs(node.lon - lon) < OsmXmlConverter::kSameNode &&
                        (best == 0 || node.id > best))
                        best = node.id;
                }
            }
        }
        return best;
    }
    // Does not look for a node already near the position; Convert calls Find first and adds only
    // when that gives 0. The cell must be computed as in Find, or the node would not be found
    // again.
    void Add(double lat, double lon, long id)
    {
        m_cells[Key(static_cast<int64_t>(std::floor(lat / kCell)),
                    static_cast<int64_t>(std::floor(lon / kCell)))]
            .push_back({lat, lon, id});
    }
    void Reserve(size_t nodes) { m_cells.reserve(nodes); }

private:
    // Find relies on this factor of 2: with smaller cells a match could lie beyond the four cells
    // it visits.
    static constexpr double kCell = 2 * OsmXmlConverter::kSameNode;
    struct Node {
        double lat, lon;
        long id;
    };
    // Adding 2^25 makes negative rows and columns positive, so each fits its own 32 bits and two
    // cells never share a key. Longitude 180 is column 4500000, well within the bound.
    static uint64_t Key(int64_t row, int64_t column)
    {
        // Rows and columns stay within ±2^23 for valid positions.
        return (static_cast<uint64_t>(row + (1 << 25)) << 32) | static_cast<uint32_t>(column + (1 << 25));
    }
    std::unordered_map<uint64_t, std::vector<Node>> m_cells;
};

void AppendNodeRef(std::string& out, long id)
{
    char buffer[32];
    // 32 bytes hold a 64-bit number with its sign. to_chars writes no terminating zero, so the end
    // comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, id);
    out += "   <nd ref=\"";
    out.append(buffer, result.ptr);
    out += "\"/>\n";
}

} // namespace

bool OsmXmlConverter::Convert(const MetaItem& item, std::string& xml, std::string& report)
{
    xml.clear();
    const ProjectData* project = item.GetKind() == MetaItem::kProject ? item.GetProject() : nullptr;
    if (!project) {
        std::wstring name;
        item.GetName(name);
        report = "Fatal Error: Unable to convert '" + WideToUtf8(name) +
                 "' - wrong map item type. A project type is expected";
        return false;
    }
    std::string nodes, ways, problems;
    NodeIdMap ids;
    // Room for every point's node and reference: a long track is not copied again each
    // time a text grows.
    const size_t pointCount = item.CountPoints();
    ids.Reserve(pointCount);
    // Estimates, not limits: a reference with a six-character id such as -12345 takes exactly 22
    // bytes, and the texts still grow when names, tags or longer ids need more.
    nodes.reserve(pointCount * 56);
    ways.reserve(pointCount * 22);
    long nextNode = -1, nextWay = kFirstWayId;
    int nodeCount = 0, wayCount = 0;

    const SmartArray<Waypoint>& waypoints = project->m_waypoints.m_points;
    for (unsigned i = 0; i < waypoints.GetCount(); ++i) {
        const Waypoint& point = *waypoints.GetAt(i);
        // A waypoint skipped here is not counted as a node, and its comment is not checked for
        // tags either.
        if (ids.Find(point.m_lat, point.m_lon) != 0)
            continue; // an earlier waypoint holds the node, with its name and tags
        const long id = nextNode--;
        ids.Add(point.m_lat, point.m_lon, id);
        ++nodeCount;
        nodes += StrFormatA("  <node id=\"%li\" lat=\"%lf\" lon=\"%lf\">\n", id, point.m_lat, point.m_lon);
        if (!point.Name().empty())
            nodes += "   <tag k=\"name\" v=\"" + Attribute(point.Name()) + "\"/>\n";
        // An ordinary remark such as Nice view fails at its first letter and is reported, while an
        // empty comment passes. The node keeps its name and is closed either way.
        if (!WriteTags(nodes, point.Comment()))
            problems += "Waypoint '" + WideToUtf8(point.Name()) + "': Invalid tags\n";
        nodes += "  </node>\n";
    }

    for (unsigned t = 0; t < project->m_tracks.GetCount(); ++t) {
        const Track& track = *project->m_tracks.GetAt(t);
        ways += StrFormatA("  <way id=\"%li\" visible=\"true\">\n", nextWay--);
        ++wayCount;
        if (!track.m_name.empty())
            ways += "   <tag k=\"name\" v=\"" + Attribute(track.m_name) + "\"/>\n";
        if (!WriteTags(ways, track.m_comment))
            problems += "Track '" + WideToUtf8(track.m_name) + "': Invalid tags\n";
        // The segments of a track all feed the same way, one after the other, with nothing to mark
        // where one ends.
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            const SmartArray<Waypoint>& points = track.m_segments.GetAt(s)->m_points;
            for (unsigned p = 0; p < points.GetCount(); ++p) {
                const Waypoint& point = *points.GetAt(p);
                // Finds nodes of waypoints and of track points alike, so a loop that returns to
                // its start refers to its first node again.
                long id = ids.Find(point.m_lat, point.m_lon);
                if (id == 0) {
                    id = nextNode--;
                    ids.Add(point.m_lat, point.m_lon, id);
                    ++nodeCount;
                    nodes += StrFormatA("  <node id=\"%li\" lat=\"%lf\" lon=\"%lf\"/>\n", id, point.m_lat,
                                        point.m_lon);
                }
                AppendNodeRef(ways, id);
            }
        }
        ways += "  </way>\n";
    }

    // The 128 bytes cover the XML declaration and the opening and closing osm tags.
    xml.reserve(nodes.size() + ways.size() + 128);
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"Lomvarendo\">\n";
    xml += nodes;
    xml += ways;
    xml += "</osm>\n";
    if (problems.empty())
        problems = "no problems\n";
    report =
        StrFormatA(
            "Lomvarendo project to OpenStreetMap xml conversion:\nNodes: %i\nWays:  %i\nProblem report:\n",
            nodeCount, wayCount) +
        problems + "\n\n";
    return true;
}

// Steps through key, colon, value and comma, skipping blanks between them. For "highway":"path"
// the key is remembered, and the tag line is written only once the value is complete.
bool OsmXmlConverter::WriteTags(std::string& out, std::wstring_view comment)
{
    enum class Expect { Key, Colon, Value, Comma };
    Expect state = Expect::Key;
    std::wstring_view key;
    for (size_t i = 0; i < comment.size(); ++i) {
        const wchar_t c = comment[i];
        if (c == L'\r' || c == L'\n' || c == L' ' || c == L'\t')
            continue;
        switch (state) {
        case Expect::Key:
        case Expect::Value: {
            if (c != L'"')
                return false;
            const size_t close = comment.find(L'"', i + 1);
            if (close == std::wstring_view::npos)
                return false;
            const std::wstring_view text = comment.substr(i + 1, close - i - 1);
            // Jumps to the closing quote, and the loop then steps past it. Blanks, colons and
            // commas inside quotes are therefore kept as text; there is no escape for a quote.
            i = close;
            if (state == Expect::Key) {
                key = text;
                state = Expect::Colon;
            } else {
                out += "   <tag k=\"" + Attribute(key) + "\" v=\"" + Attribute(text) + "\"/>\n";
                state = Expect::Comma;
            }
            break;
        }
        case Expect::Colon:
            if (c != L':')
                return false;
            state = Expect::Value;
            break;
        case Expect::Comma:
            if (c != L',')
                return false;
            state = Expect::Key;
            break;
        }
    }
    return true;
}

// Does not check for the empty text that a failed Convert leaves, so look at the result of Convert
// first.
int OsmXmlConverter::Save(const std::wstring& path, std::string_view xml)
{
    return formats::detail::WriteExportFile(path, xml);
}
