// Writing GPX 1.1 documents (both forms of FilterGPX::Write).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "formats/FilterGPX.h"
#include "formats/IsoTime.h"
#include "formats/detail/GpxColors.h"
#include "formats/detail/XmlLines.h"
#include "model/items/GarminSymbolTable.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlIndent.h"
#include "model/text/XmlTextCodec.h"
#include "platform/PageMemory.h"

namespace {

constexpr char kGpxNamespace[] = "http://www.topografix.com/GPX/1/1";
// The root element binds no prefix to this namespace. LineExtensions declares it as the default
// namespace on each line element instead, and the root names it just in schemaLocation.
constexpr char kStyleNamespace[] = "http://www.topografix.com/GPX/gpx_style/0/2";
constexpr char kGarminNamespace[] = "http://www.garmin.com/xmlschemas/GpxExtensions/v3";
constexpr char kTrackPointNamespace[] = "http://www.garmin.com/xmlschemas/TrackPointExtension/v2";
constexpr char kPowerNamespace[] = "http://www.garmin.com/xmlschemas/PowerExtension/v1";

// Decides which optional children Point writes: symbols go to waypoints and route points, the
// display mode to waypoints, and sensor values to track points.
enum class PointKind { Waypoint, RoutePoint, TrackPoint };

// Formats the document into the caller's string. Without GiveTo the whole text stays there; with
// it, Pass empties the string whenever a finished point has brought it to kPieceBytes, and the
// text after the last such point is left for the caller to hand on.
class GpxWriter : public formats::detail::XmlLines {
public:
    GpxWriter(std::string& out, const XmlIndent& indent) : XmlLines(out, indent) {}

    // Converts to UTF-8 first and then encodes for XML. Element is given content as it should
    // stand in the file, so free text has to come through here or through m_codec, while formatted
    // numbers can go to Element directly.
    void TextElement(int depth, std::string_view tag, const std::wstring& text)
    {
        Element(depth, tag, m_codec.Encode(WideToUtf8(text)));
    }

    void Document(const ProjectData& project);

    // Hands the text to `take` a piece at a time and keeps only the part not yet taken.
    // After a refused piece the rest is made and dropped: the write has failed anyway.
    void GiveTo(const std::function<bool(std::string_view piece)>* take) { m_take = take; }
    // Covers the pieces handed over by Pass. The remainder still in the string when Document
    // returns is not included, so the caller has to check that one itself.
    bool Refused() const { return m_refused; }

    // Big enough that a piece costs one system call per thousands of points, small
    // enough to stay in the processor's cache until it is written.
    static constexpr size_t kPieceBytes = size_t(1) << 20;

private:
    // Called at the end of Point, so a piece handed over here ends after a complete point and can
    // exceed kPieceBytes by that point and the lines before it.
    void Pass()
    {
        if (m_take && m_out.size() >= kPieceBytes) {
            // The short circuit keeps `take` from being called again after a refusal. Clearing the
            // text either way keeps memory bounded for the rest of the document.
            m_refused = m_refused || !(*m_take)(m_out);
            m_out.clear();
        }
    }

    void Point(int depth, std::string_view tag, PointKind kind, const Waypoint& point);
    void LineExtensions(int depth, uint32_t color, bool visible, int32_t lineType, bool isRoute);

    XmlTextCodec m_codec;
    GarminSymbolTable m_symbols;
    // Borrowed, not owned: the function has to outlive the call of Document. Null means that the
    // whole text stays in m_out.
    const std::function<bool(std::string_view piece)>* m_take = nullptr;
    bool m_refused = false;
};

// "%.8lf" without the locale.
void AppendFixed(std::string& out, double value)
{
    // The largest double has 309 digits before the point; with a sign, the point and eight
    // decimals that makes 319 characters, so every finite value fits.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 8);
    if (ec == std::errc())
        out.append(buffer, end);
}

std::string Fixed(double value)
{
    std::string text;
    AppendFixed(text, value);
    return text;
}

// The default form of a double in a stream ("%g"): six significant digits.
std::string General(double value)
{
    // Six significant digits stay short even with an exponent, as in -1.23457e-308. A temperature
    // of 21.456789 becomes 21.4568, and 20.0 becomes 20.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string Decimal(unsigned value)
{
    // A 32-bit unsigned value has at most ten digits, so the conversion cannot run out of room and
    // the error code needs no test.
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// Writes one wpt, rtept or trkpt with its start tag at `depth` and its children one level deeper.
// The children keep the sequence the GPX 1.1 schema prescribes (ele, time, name, cmt, sym,
// extensions); our own reader takes them in any order, but a validating one does not.
void GpxWriter::Point(int depth, std::string_view tag, PointKind kind, const Waypoint& point)
{
    m_out += Indent(depth);
    m_out += '<';
    m_out += tag;
    m_out += " lat=\"";
    // Eight decimals of a degree are about a millimetre on the ground. The digits go straight into
    // m_out, which spares a temporary string for each coordinate.
    AppendFixed(m_out, point.m_lat);
    m_out += "\" lon=\"";
    AppendFixed(m_out, point.m_lon);
    m_out += "\">\n";

    const int inner = depth + 1;
    if (point.HasElevation())
        Element(inner, "ele", Fixed(point.m_ele));
    if (point.HasTime())
        Element(inner, "time", FormatIsoTime(point.m_time));
    if (!point.Name().empty())
        TextElement(inner, "name", point.Name());
    if (!point.Comment().empty())
        TextElement(inner, "cmt", point.Comment());
    if (kind != PointKind::TrackPoint && point.Symbol() != Waypoint::kNoSymbol) {
        // A symbol for which the table gives no GPX name is left out, and the point is written
        // without a sym element.
        if (const char* symbol = m_symbols.GetGpxName(point.Symbol()))
            Element(inner, "sym", m_codec.Encode(symbol));
    }
    if (kind == PointKind::Waypoint && point.DisplayMode() != Waypoint::kNoDisplayMode) {
        Line(inner, "<extensions>");
        Line(inner + 1, "<gpxx:WaypointExtension>");
        // These two words are the ones the reader turns back into modes 0 and 1. Another mode
        // leaves the extension empty, and reading that sets no mode.
        if (point.DisplayMode() == 0 || point.DisplayMode() == 1)
            Element(inner + 2, "gpxx:DisplayMode", point.DisplayMode() == 0 ? "SymbolAndName" : "SymbolOnly");
        Line(inner + 1, "</gpxx:WaypointExtension>");
        Line(inner, "</extensions>");
    }
    if (kind == PointKind::TrackPoint) {
        // Presence is tested against each field's own marker and not against zero, because the
        // reader accepts a cadence or a power of 0 as a measurement.
        const bool heartRate = point.m_heartRate != Waypoint::kNoHeartRate;
        const bool cadence = point.m_cadence != Waypoint::kNoCadence;
        const bool power = point.m_power != Waypoint::kNoPower;
        const bool temperature = point.HasTemperature();
        // Tested before anything is written, so that a point without sensor values gets no empty
        // extensions element.
        if (heartRate || cadence || power || temperature) {
            Line(inner, "<extensions>");
            if (heartRate || cadence) {
                Line(inner + 1, "<gpxtpx:TrackPointExtension>");
                if (heartRate)
                    Element(inner + 2, "gpxtpx:hr", Decimal(point.m_heartRate));
                if (cadence)
                    Element(inner + 2, "gpxtpx:cad", Decimal(point.m_cadence));
                Line(inner + 1, "</gpxtpx:TrackPointExtension>");
            }
            if (power)
                Element(inner + 1, "gpxpx:PowerInWatts", Decimal(point.m_power));
            // The temperature goes into Garmin's older gpxx extension, apart from heart rate and
            // cadence. A point can therefore carry two elements with the local name
            // TrackPointExtension; the reader goes through both and takes from each the fields it
            // finds.
            if (temperature) {
                Line(inner + 1, "<gpxx:TrackPointExtension>");
                Element(inner + 2, "gpxx:Temperature", General(point.m_temperature));
                Line(inner + 1, "</gpxx:TrackPointExtension>");
            }
            Line(inner, "</extensions>");
        }
    }

    m_out += Indent(depth);
    m_out += "</";
    m_out += tag;
    m_out += ">\n";
    Pass();
}

// Writes the extensions element of a route or track, or nothing when colour, visibility and line
// type all have their defaults. The line type is ignored for routes. The reader looks for the
// colour in the line element first and falls back to DisplayColor, so the exact shade wins over
// the named one.
void GpxWriter::LineExtensions(int depth, uint32_t color, bool visible, int32_t lineType, bool isRoute)
{
    const bool hasColor = color != kDefaultColor;
    const bool ownExtension = !visible || (!isRoute && lineType != Track::kLineDefault);
    if (!hasColor && !ownExtension)
        return;
    Line(depth, "<extensions>");
    if (hasColor) {
        Line(depth + 1, std::string("<line xmlns=\"") + kStyleNamespace + "\">");
        const char hex[] = "0123456789abcdef";
        // The colour is stored as 0x00BBGGRR, so the lowest byte is red and comes first in the
        // text. For example, 0x00FF8000 gives the channels 00, 80 and ff and the text "0080ff",
        // which ReadHexColor turns back into 0x00FF8000.
        const unsigned rgb[] = {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
        std::string text;
        for (unsigned channel : rgb) {
            // Two digits per channel, leading zero included: ReadHexColor refuses a text that is
            // not exactly six characters long.
            text += hex[channel >> 4];
            text += hex[channel & 0xF];
        }
        Element(depth + 2, "color", text);
        Line(depth + 1, "</line>");
        // The named colour is an addition for programs that know Garmin's extension and not
        // gpx_style. Without a name for this colour, the hexadecimal form stands alone.
        if (const char* name = formats::detail::GpxColorName(color)) {
            const char* tag = isRoute ? "gpxx:RouteExtension" : "gpxx:TrackExtension";
            Line(depth + 1, std::string("<") + tag + ">");
            // Garmin's schema requires IsAutoNamed as the first child of a RouteExtension; its
            // TrackExtension has no such element.
            if (isRoute)
                Element(depth + 2, "gpxx:IsAutoNamed", "false");
            Element(depth + 2, "gpxx:DisplayColor", name);
            Line(depth + 1, std::string("</") + tag + ">");
        }
    }
    if (ownExtension) {
        const char* tag = isRoute ? "gpxlv:RouteExtension" : "gpxlv:TrackExtension";
        Line(depth + 1, std::string("<") + tag + ">");
        if (!isRoute && (lineType == Track::kLineSolid || lineType == Track::kLineDotted))
            Element(depth + 2, "gpxlv:LineType", lineType == Track::kLineSolid ? "Solid" : "Dot");
        // Just the hidden state is written. The reader changes visibility on "0" alone, so a
        // missing element leaves the item visible.
        if (!visible)
            Element(depth + 2, "gpxlv:Visible", "0");
        Line(depth + 1, std::string("</") + tag + ">");
    }
    Line(depth, "</extensions>");
}

// Writes the sections in the order the GPX 1.1 schema demands: metadata, waypoints, routes,
// tracks, then the project's extensions. The first argument of each call is the nesting level,
// counted from the level the indent already has.
void GpxWriter::Document(const ProjectData& project)
{
    const std::string own = FilterGPX::kOwnNamespace;
    // The declared encoding has to agree with the UTF-8 that TextElement produces; on import it
    // also decides how the reader decodes text.
    Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
    // This start tag stays open over the following lines, up to the one that closes both the
    // schemaLocation value and the tag. Nothing but attributes may be written in between.
    Line(0, "<gpx version=\"1.1\" creator=\"Lomvarendo\"");
    Line(1, std::string("xmlns=\"") + kGpxNamespace + "\"");
    Line(1, "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
    Line(1, std::string("xmlns:gpxx=\"") + kGarminNamespace + "\"");
    Line(1, std::string("xmlns:gpxtpx=\"") + kTrackPointNamespace + "\"");
    Line(1, std::string("xmlns:gpxpx=\"") + kPowerNamespace + "\"");
    Line(1, "xmlns:gpxlv=\"" + own + "\"");
    Line(1, "xsi:schemaLocation=\"");
    // Pairs of a namespace and the address of its schema, separated by white space, so the line
    // breaks do no harm. An entry added or removed without its partner would shift all the pairs
    // after it.
    const std::string schemaLocation[] = {
        kGpxNamespace,
        "http://www.topografix.com/GPX/1/1/gpx.xsd",
        kStyleNamespace,
        "http://www.topografix.com/GPX/gpx_style/0/2/gpx_style.xsd",
        kGarminNamespace,
        "http://www8.garmin.com/xmlschemas/GpxExtensionsv3.xsd",
        kTrackPointNamespace,
        "http://www8.garmin.com/xmlschemas/TrackPointExtensionv2.xsd",
        kPowerNamespace,
        "http://www8.garmin.com/xmlschemas/PowerExtensionv1.xsd",
        own,
        own + "/LomvarendoGpxExtensionsV1.xsd",
    };
    for (const std::string& uri : schemaLocation)
        Line(2, uri);
    Line(2, "\">");

    if (!project.m_name.empty() || !project.m_description.empty()) {
        Line(1, "<metadata>");
        if (!project.m_name.empty())
            TextElement(2, "name", project.m_name);
        if (!project.m_description.empty())
            TextElement(2, "desc", project.m_description);
        Line(1, "</metadata>");
    }
    const SmartArray<Waypoint>& waypoints = project.m_waypoints.m_points;
    for (unsigned i = 0; i < waypoints.GetCount(); ++i)
        Point(1, "wpt", PointKind::Waypoint, *waypoints.GetAt(i));
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route& route = *project.m_routes.GetAt(r);
        Line(1, "<rte>");
        if (!route.m_name.empty())
            TextElement(2, "name", route.m_name);
        if (!route.m_comment.empty())
            TextElement(2, "cmt", route.m_comment);
        // In the schema the extensions of a route come before its points, and those of a track
        // before its segments, so this call cannot move behind the loop.
        LineExtensions(2, route.m_color, route.m_visible, Track::kLineDefault, true);
        for (unsigned i = 0; i < route.m_points.GetCount(); ++i)
            Point(2, "rtept", PointKind::RoutePoint, *route.m_points.GetAt(i));
        Line(1, "</rte>");
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        Line(1, "<trk>");
        if (!track.m_name.empty())
            TextElement(2, "name", track.m_name);
        if (!track.m_comment.empty())
            TextElement(2, "cmt", track.m_comment);
        LineExtensions(2, track.m_color, track.m_visible, track.m_lineType, false);
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            const TrkSeg& segment = *track.m_segments.GetAt(s);
            // A segment without points is left out, but its track is still written with its name,
            // comment and extensions, even when no segment remains.
            if (segment.m_points.IsEmpty())
                continue;
            Line(2, "<trkseg>");
            for (unsigned i = 0; i < segment.m_points.GetCount(); ++i)
                Point(3, "trkpt", PointKind::TrackPoint, *segment.m_points.GetAt(i));
            Line(2, "</trkseg>");
        }
        Line(1, "</trk>");
    }
    // One flag for the whole waypoint list, written when the list is hidden; the reader takes its
    // absence as visible.
    if (!project.m_waypoints.m_visible) {
        Line(1, "<extensions>");
        Line(2, "<gpxlv:ProjectExtension>");
        Element(3, "gpxlv:WaypointsVisible", "0");
        Line(2, "</gpxlv:ProjectExtension>");
        Line(1, "</extensions>");
    }
    Line(0, "</gpx>");
}

// At least as many bytes as the document takes, so that the text is never copied as it
// grows: a large export would otherwise touch three times its size in fresh memory. Pages
// reserved and not written cost nothing.
size_t SizeBound(const ProjectData& project, const XmlIndent& indent)
{
    // A point with every field, at the deepest indent, and five bytes per character of text
    // (an escape such as "&#10;", or four bytes of UTF-8 and less).
    const size_t indentBytes = indent.size() + 8 * static_cast<size_t>(std::max(indent.GetWidth(), 1));
    // A track point with every field takes 16 lines, hence 16 indents; the deepest line lies six
    // levels down, within the eight allowed for above. With an indent width of 2 and no starting
    // indent this gives 640 + 16 * 16 = 896 bytes per point, before its name and comment.
    const size_t pointBytes = 640 + 16 * indentBytes;
    auto points = [&](const Wpts& list) {
        size_t bytes = 0;
        for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
            const Waypoint& p = *list.m_points.GetAt(i);
            bytes += pointBytes + 5 * (p.Name().size() + p.Comment().size());
        }
        return bytes;
    };
    // The fixed amounts here and below allow for what surrounds the points: the root tag and
    // metadata, then the lines of each route or track itself, then the tags of each segment.
    size_t bytes =
        4096 + 5 * (project.m_name.size() + project.m_description.size()) + points(project.m_waypoints);
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route& route = *project.m_routes.GetAt(r);
        bytes += 1024 + 5 * (route.m_name.size() + route.m_comment.size()) + points(route);
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        bytes += 1024 + 5 * (track.m_name.size() + track.m_comment.size());
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s)
            bytes += 64 + points(*track.m_segments.GetAt(s));
    }
    return bytes;
}

} // namespace

bool FilterGPX::Write(std::string& out, XmlIndent& indent, const ProjectData& project)
{
    // The text is appended, so whatever `out` held before is kept; this length is what a failure
    // cuts it back to.
    const size_t size = out.size();
    try {
        out.reserve(size + SizeBound(project, indent));
        // The unused room offered as huge pages (a hint the kernel may ignore): faulting in
        // a large export page by page costs several times its formatting.
        PageMemory::AdviseHugePages(out.data() + out.size(), out.capacity() - out.size());
        GpxWriter writer(out, indent);
        writer.Document(project);
        return true;
    } catch (const std::bad_alloc&) {
        // Shrinking needs no memory, so this cannot fail in turn.
        out.resize(size);
        return false;
    }
}

// `take` must hold a callable and sees the pieces in document order. Returning false does not undo
// pieces already taken, so the caller has to discard them.
bool FilterGPX::Write(XmlIndent& indent, const ProjectData& project,
                      const std::function<bool(std::string_view piece)>& take)
{
    try {
        std::string out;
        // Room for a piece and the point that crosses its end.
        out.reserve(GpxWriter::kPieceBytes + (size_t(64) << 10));
        GpxWriter writer(out, indent);
        writer.GiveTo(&take);
        writer.Document(project);
        // Hands over the rest, which includes at least the closing tag, unless a piece was refused
        // before. A document of 2.5 MiB reaches `take` as two pieces of just over 1 MiB from Pass
        // and the remaining half from here.
        return !writer.Refused() && (out.empty() || take(out));
    } catch (const std::bad_alloc&) {
        return false;
    }
}
