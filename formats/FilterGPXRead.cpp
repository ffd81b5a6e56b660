// Reading GPX documents (FilterGPX::Parse).
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

#include "formats/FilterGPX.h"
#include "formats/IsoTime.h"
#include "formats/detail/GpxColors.h"
#include "formats/detail/XmlValues.h"
#include "model/items/GarminSymbolTable.h"
#include "model/items/ProjectData.h"
#include "model/text/XmlAttributes.h"
#include "model/text/XmlElement.h"

namespace {

using formats::detail::GpxColorByName;
using formats::detail::Number;
using formats::detail::ReadNumber;

constexpr auto kLocal = XmlMatch::LocalName;

enum class PointKind { Waypoint, RoutePoint, TrackPoint };

// The first six characters of a "color" text as 0x00BBGGRR, when the text is exactly
// six hexadecimal digits.
bool ReadHexColor(std::string_view text, uint32_t& color)
{
    if (text.size() != 6)
        return false;
    uint32_t rgb = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + 6, rgb, 16);
    if (ec != std::errc() || end != text.data() + 6)
        return false;
    color = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

// The number of a raw attribute value, when it has a finite one (a null view has none).
// Read without a copy unless the value holds an escape.
bool ReadCoordinate(std::string_view raw, double& value)
{
    static const XmlTextCodec codec;
    if (!raw.data())
        return false;
    if (raw.find_first_of("&<") != std::string_view::npos)
        return ReadNumber(codec.Decode(raw), value) == Number::Finite;
    return ReadNumber(raw, value) == Number::Finite;
}

class GpxReader {
public:
    explicit GpxReader(bool utf8) : m_text(utf8) {}

    std::wstring Text(std::string_view raw) const { return m_text.Text(raw); }

    bool ReadPoint(const XmlElement& element, PointKind kind, Waypoint& point) const;
    // Colour, visibility and (for tracks) line type from the first "extensions" child
    // of a route or track.
    void ReadLineExtensions(const XmlElement& item, std::string_view extension, uint32_t& color,
                            bool& visible, int32_t* lineType) const;

private:
    bool ReadTrackPointExtensions(const XmlElement& extensions, Waypoint& point) const;
    static bool ReadTrackPointExtension(const XmlElement& extension, Waypoint& point);

    formats::detail::XmlTextReader m_text;
    GarminSymbolTable m_symbols;
};

bool GpxReader::ReadPoint(const XmlElement& element, PointKind kind, Waypoint& point) const
{
    // Positions outside the globe are refused like text that is no number: a point there
    // would break every distance computed through it.
    static constexpr std::string_view kPosition[2] = {"lat", "lon"};
    std::string_view raw[2];
    FindRawAttributes(element.GetAttributeText(), kPosition, raw);
    if (!ReadCoordinate(raw[0], point.m_lat) || !ReadCoordinate(raw[1], point.m_lon) ||
        std::fabs(point.m_lat) > 90 || std::fabs(point.m_lon) > 180)
        return false;

    const XmlElement* name = nullptr;
    const XmlElement* cmt = nullptr;
    const XmlElement* desc = nullptr;
    const XmlElement* ele = nullptr;
    const XmlElement* time = nullptr;
    const XmlElement* sym = nullptr;
    for (const XmlElement& child : element) {
        const std::string_view tag = child.GetName();
        if (tag.empty())
            continue;
        auto first = [&](const XmlElement*& slot) {
            if (!slot)
                slot = &child;
        };
        if (tag == "ele")
            first(ele);
        else if (tag == "time")
            first(time);
        else if (tag == "name")
            first(name);
        else if (tag == "cmt")
            first(cmt);
        else if (tag == "desc")
            first(desc);
        else if (tag == "sym")
            first(sym);
        else if (tag == "extensions" && kind == PointKind::TrackPoint) {
            if (!ReadTrackPointExtensions(child, point))
                return false;
        } else if (tag == "extensions" && kind == PointKind::Waypoint) {
            for (auto it = child.FindChild("WaypointExtension", child.begin(), kLocal); it != child.end();
                 it = child.FindChild("WaypointExtension", std::next(it), kLocal)) {
                const std::string_view mode = it->GetChildText("DisplayMode", {}, kLocal);
                if (mode == "SymbolAndName")
                    point.SetDisplayMode(0);
                else if (mode == "SymbolOnly")
                    point.SetDisplayMode(1);
            }
        }
    }

    if (ele) {
        const std::string_view text = ele->GetText();
        if (!text.empty() && ReadNumber(text, point.m_ele) != Number::Finite)
            return false;
    }
    if (time)
        point.m_time = ParseIsoTime(time->GetText());
    if (name)
        point.SetName(Text(name->GetText()));
    if (kind == PointKind::TrackPoint)
        return true; // comment, symbol and display mode belong to waypoints and route points
    if (cmt)
        point.SetComment(Text(cmt->GetText()));
    if (point.Comment().empty() && desc)
        point.SetComment(Text(desc->GetText()));
    if (sym) {
        const std::string_view text = sym->GetText();
        if (!text.empty())
            point.SetSymbol(static_cast<int16_t>(m_symbols.IndexOfName(text)));
    }
    return true;
}

// The name after its namespace prefix, as XmlMatch::LocalName compares it.
std::string_view LocalName(std::string_view name)
{
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool GpxReader::ReadTrackPointExtensions(const XmlElement& extensions, Waypoint& point) const
{
    // One pass over the children and the children's children, each name's local part taken
    // once: a recording has one of these per point. As lookups by name, the first child of
    // a name counts, and of several TrackPointExtension elements the later one wins.
    bool powerSeen = false;
    for (const XmlElement& child : extensions) {
        if (child.IsText())
            continue;
        const std::string_view name = LocalName(child.GetName());
        if (name == "PowerInWatts" && !powerSeen) {
            powerSeen = true;
            const int power = XmlElement::ReadInt(&child, -1);
            if (power >= 0 && power <= 0xFFFF)
                point.m_power = static_cast<uint16_t>(power);
        } else if (name == "TrackPointExtension" && !ReadTrackPointExtension(child, point)) {
            return false;
        }
    }
    return true;
}

bool GpxReader::ReadTrackPointExtension(const XmlElement& extension, Waypoint& point)
{
    // Garmin's TrackPointExtension exists in two namespaces (gpxtpx with heart rate,
    // cadence and air temperature, gpxx with the temperature); both answer to the local
    // name. gpxx names the temperature Temperature; gpxtpx (gpsbabel, devices) atemp, the
    // air's; with both, Temperature is read last.
    const XmlElement* heartRate = nullptr;
    const XmlElement* cadence = nullptr;
    const XmlElement* temperatures[2] = {nullptr, nullptr};
    for (const XmlElement& child : extension) {
        if (child.IsText())
            continue;
        const std::string_view name = LocalName(child.GetName());
        const XmlElement** slot = name == "hr"            ? &heartRate
                                  : name == "cad"         ? &cadence
                                  : name == "atemp"       ? &temperatures[0]
                                  : name == "Temperature" ? &temperatures[1]
                                                          : nullptr;
        if (slot && !*slot)
            *slot = &child;
    }
    const int beats = XmlElement::ReadInt(heartRate, -1);
    if (beats >= 1 && beats <= 255)
        point.m_heartRate = static_cast<uint16_t>(beats);
    const int turns = XmlElement::ReadInt(cadence, -1);
    if (turns >= 0 && turns <= 254)
        point.m_cadence = static_cast<uint16_t>(turns);
    for (const XmlElement* temperature : temperatures) {
        if (!temperature)
            continue;
        double value = 0;
        const Number read = ReadNumber(temperature->GetText(), value);
        if (read == Number::NonFinite)
            return false;
        if (read == Number::Finite)
            point.m_temperature = value;
    }
    return true;
}

void GpxReader::ReadLineExtensions(const XmlElement& item, std::string_view extension, uint32_t& color,
                                   bool& visible, int32_t* lineType) const
{
    const XmlElement* extensions = item.GetChild("extensions");
    if (!extensions)
        return;
    bool haveColor = false;
    for (auto line = extensions->FindChild("line", extensions->begin());
         line != extensions->end() && !haveColor; line = extensions->FindChild("line", std::next(line)))
        haveColor = ReadHexColor(line->GetChildText("color"), color);
    for (auto it = extensions->FindChild(extension, extensions->begin(), kLocal); it != extensions->end();
         it = extensions->FindChild(extension, std::next(it), kLocal)) {
        if (!haveColor)
            haveColor = GpxColorByName(it->GetChildText("DisplayColor", {}, kLocal), color);
        if (lineType) {
            const std::string_view type = it->GetChildText("LineType", {}, kLocal);
            if (type == "Solid")
                *lineType = Track::kLineSolid;
            else if (type == "Dot")
                *lineType = Track::kLineDotted;
        }
        if (it->GetChildText("Visible", {}, kLocal) == "0")
            visible = false;
    }
}

// Reads the items of the document as their elements end, and drops them from the tree:
// the tree then holds one point at a time, however long the file. The items are those a
// reader of the whole tree takes: wpt, rte and trk children of the document's gpx element,
// rtept children of such an rte, trkseg children of such a trk and their trkpt children.
class GpxItems : public XmlElement::Handler {
public:
    GpxItems(const XmlElement& root, const GpxReader& reader) : m_root(root), m_reader(reader) {}

    XmlVerdict OnElementEnd(const XmlElement& element) override;

    // Read into lists of our own first: a file that fails halfway adds nothing to the project.
    SmartArray<Waypoint> m_waypoints;
    SmartArray<Route> m_routes;
    SmartArray<Track> m_tracks;

private:
    // The document's gpx element is the first "gpx" child of the root. Known by where its
    // name lies in the source: nodes move as the tree grows, the source does not.
    bool IsDocument(const XmlElement* element);
    // Whether the element's parent, grandparent ... bear these names and the last of them
    // lies directly in the document's gpx element.
    bool IsItemOf(const XmlElement& element, std::initializer_list<std::string_view> ancestors);
    XmlVerdict ReadPoint(const XmlElement& element, PointKind kind, SmartArray<Waypoint>& list) const;
    // The open item, made when it has none yet.
    template <class Item> static Item& Started(std::unique_ptr<Item>& item);
    // A route or track that ends: its name, comment and extensions from what is left of
    // its element, then into `items`.
    template <class Item>
    void Finish(std::unique_ptr<Item>& open, const XmlElement& element, SmartArray<Item>& items);

    const XmlElement& m_root;
    const GpxReader& m_reader;
    const char* m_documentName = nullptr;
    // The items whose elements are open: their points are read before they end.
    std::unique_ptr<Route> m_route;
    std::unique_ptr<Track> m_track;
    std::unique_ptr<TrkSeg> m_segment;
};

bool GpxItems::IsDocument(const XmlElement* element)
{
    if (!element || element->GetParent() != &m_root || element->GetName() != "gpx")
        return false;
    if (!m_documentName) {
        const XmlElement* gpx = m_root.GetChild("gpx");
        if (!gpx)
            return false;
        m_documentName = gpx->GetName().data();
    }
    return element->GetName().data() == m_documentName;
}

bool GpxItems::IsItemOf(const XmlElement& element, std::initializer_list<std::string_view> ancestors)
{
    const XmlElement* up = element.GetParent();
    for (std::string_view name : ancestors) {
        if (!up || up->GetName() != name)
            return false;
        up = up->GetParent();
    }
    return IsDocument(up);
}

XmlVerdict GpxItems::ReadPoint(const XmlElement& element, PointKind kind, SmartArray<Waypoint>& list) const
{
    auto point = std::make_unique<Waypoint>();
    if (!m_reader.ReadPoint(element, kind, *point))
        return XmlVerdict::Stop;
    list.Add(std::move(point));
    return XmlVerdict::Drop;
}

template <class Item> Item& GpxItems::Started(std::unique_ptr<Item>& item)
{
    if (!item)
        item = std::make_unique<Item>();
    return *item;
}

template <class Item>
void GpxItems::Finish(std::unique_ptr<Item>& open, const XmlElement& element, SmartArray<Item>& items)
{
    Item& item = Started(open);
    item.m_name = m_reader.Text(element.GetChildText("name"));
    item.m_comment = m_reader.Text(element.GetChildText("cmt"));
    if constexpr (std::is_same_v<Item, Track>)
        m_reader.ReadLineExtensions(element, "TrackExtension", item.m_color, item.m_visible,
                                    &item.m_lineType);
    else
        m_reader.ReadLineExtensions(element, "RouteExtension", item.m_color, item.m_visible, nullptr);
    items.Add(std::move(open));
}

XmlVerdict GpxItems::OnElementEnd(const XmlElement& element)
{
    const std::string_view tag = element.GetName();
    // Most elements that end are a point's children, none of them an item: let them pass
    // at a glance.
    if (tag.size() < 3 || tag.size() > 6 || (tag[0] != 't' && tag[0] != 'r' && tag[0] != 'w'))
        return XmlVerdict::Keep;
    if (tag == "trkpt") {
        return IsItemOf(element, {"trkseg", "trk"})
                   ? ReadPoint(element, PointKind::TrackPoint, Started(m_segment).m_points)
                   : XmlVerdict::Keep;
    }
    if (tag == "rtept") {
        return IsItemOf(element, {"rte"})
                   ? ReadPoint(element, PointKind::RoutePoint, Started(m_route).m_points)
                   : XmlVerdict::Keep;
    }
    if (tag == "trkseg") {
        if (!IsItemOf(element, {"trk"}))
            return XmlVerdict::Keep;
        Started(m_segment); // a segment without points stays
        Started(m_track).m_segments.Add(std::move(m_segment));
        return XmlVerdict::Drop;
    }
    if (tag != "wpt" && tag != "rte" && tag != "trk")
        return XmlVerdict::Keep;
    if (!IsItemOf(element, {}))
        return XmlVerdict::Keep;
    if (tag == "wpt")
        return ReadPoint(element, PointKind::Waypoint, m_waypoints);
    if (tag == "rte")
        Finish(m_route, element, m_routes);
    else
        Finish(m_track, element, m_tracks);
    return XmlVerdict::Drop;
}

bool ParseDocument(ProjectData& project, const char* begin, const char* end)
{
    begin = formats::detail::SkipByteOrderMark(begin, end);
    const GpxReader reader(formats::detail::DeclaresUtf8(begin, end));
    XmlElement root;
    GpxItems items(root, reader);
    XmlDocument document;
    if (!XmlElement::Parse(document, root, begin, end, &items))
        return false;
    const XmlElement* gpx = root.GetChild("gpx");
    if (!gpx)
        return false;
    // Without a version the elements tell: 1.0 and 1.1 read alike.
    const AttributeMap attributes = ParseAttributes(gpx->GetAttributeText());
    const std::string* version = attributes.Find("version");
    if (version && *version != "1.1" && *version != "1.0")
        return false;

    std::wstring name, description;
    if (const XmlElement* metadata = gpx->GetChild("metadata")) {
        name = reader.Text(metadata->GetChildText("name"));
        description = reader.Text(metadata->GetChildText("desc"));
    }
    if (name.empty())
        name = reader.Text(gpx->GetChildText("name"));
    if (description.empty())
        description = reader.Text(gpx->GetChildText("desc"));
    bool waypointsVisible = true;
    if (const XmlElement* extensions = gpx->GetChild("extensions")) {
        for (auto it = extensions->FindChild("ProjectExtension", extensions->begin(), kLocal);
             it != extensions->end(); it = extensions->FindChild("ProjectExtension", std::next(it), kLocal)) {
            if (it->GetChildText("WaypointsVisible", {}, kLocal) == "0")
                waypointsVisible = false;
        }
    }

    if (!name.empty())
        project.m_name = std::move(name);
    if (!description.empty())
        project.m_description = std::move(description);
    if (!waypointsVisible)
        project.m_waypoints.m_visible = false;
    project.m_waypoints.m_points.MoveAllFrom(items.m_waypoints, -1);
    project.m_routes.MoveAllFrom(items.m_routes, -1);
    project.m_tracks.MoveAllFrom(items.m_tracks, -1);
    return true;
}

} // namespace

bool FilterGPX::Parse(ProjectData& project, const char* begin, const char* end)
{
    if (!begin || !end || end < begin)
        return false;
    try {
        return ParseDocument(project, begin, end);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
