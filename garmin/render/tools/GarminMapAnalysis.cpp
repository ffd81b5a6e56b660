/*
 * Answers two questions about a loaded map set: what lies under a client point, and which element
 * types occur in it. Point queries turn the pixel into a geographic position, collect the
 * subdivisions whose bounds contain it, and run each element there through a hit test that needs a
 * style for the level. The long description and the tooltip share this path and differ only in
 * what they write. Decoding and projection go through two reused member buffers, so their content
 * lasts only until the next element. The type scan ignores position and walks the levels of every
 * sub-image, from its first used level down to 0.
 */
#include "garmin/render/tools/GarminMapAnalysis.h"

#include <algorithm>
#include <set>

#include "core/services/IMapServer.h"
#include "garmin/img/GarminLabel.h"
#include "garmin/img/GarminMap.h"
#include "garmin/img/GarminNet.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminPolygonIterator.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/GarminRgnPoint.h"
#include "garmin/img/GarminRgnPolygon.h"
#include "garmin/img/GarminRgnPolyline.h"
#include "garmin/img/GarminSubImage.h"
#include "garmin/img/GarminTre.h"
#include "garmin/render/GarminTyp.h"
#include "garmin/render/tools/GarminKindNames.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "model/ui/PlaneGeometry.h"

namespace {

// The longest title, "Garmin Name:", has 12 characters, so 13 leaves one space before the value.
// Padding does not truncate: a longer title would push its value out of the column.
constexpr int kLabelWidth = 13;

// Indexed by the shield code minus one, so the order must follow codes 1 to 6.
const wchar_t* const kShieldNames[] = {L"US Interstate", L"US Highway",   L"US Highway round",
                                       L"Major Roads",   L"Medium Roads", L"Minor Roads"};
// Indexed by the road class; classes above 4 are shown with the last name.
const wchar_t* const kRoadClassNames[] = {L"Residential Street/Trail", L"Major Highway", L"Collector",
                                          L"Arterial Street", L"Principal Highway"};
// Indexed by the low three bits of the road info. Eight names cover all values from 0 to 7, so the
// lookup needs no bounds check.
const wchar_t* const kSpeedClassNames[] = {L"3mph / 5kmh",    L"15mph / 20kmh", L"25mph / 40kmh",
                                           L"35mph / 60kmh",  L"50mph / 80kmh", L"60mph / 90kmh",
                                           L"70mph / 110kmh", L"No speed limit"};
// A set bit means the vehicle is barred, not admitted.
struct AccessName {
    uint8_t bit;
    const wchar_t* name;
};
// Table order is output order, which is why the bits are not ascending. An access value of 0x0A,
// for instance, prints as "Bus, Carpool".
const AccessName kAccessNames[] = {{0x01, L"Car"},        {0x02, L"Bus"},  {0x04, L"Taxi"},
                                   {0x10, L"Pedestrian"}, {0x20, L"Bike"}, {0x40, L"Truck"},
                                   {0x08, L"Carpool"}};

void Row(std::wstring& out, const wchar_t* title, const std::wstring& value)
{
    StrAppendFormat(out, L"%-*s%s\n", kLabelWidth, title, value.c_str());
}

// Pads to at least four hex digits: 0x2f prints as 0x002f, while a five-digit code such as 0x10f04
// is printed in full.
void CodeRow(std::wstring& out, uint32_t code)
{
    StrAppendFormat(out, L"%-*s0x%04lx\n", kLabelWidth, L"Type Id:", static_cast<unsigned long>(code));
}

// The rows every kind of item starts with, under its heading.
void ItemRows(std::wstring& out, const wchar_t* heading, uint32_t code, const std::wstring& typeName,
              const std::wstring& garminName, const std::wstring& label)
{
    out += heading;
    CodeRow(out, code);
    Row(out, L"Type Name:", typeName);
    Row(out, L"Garmin Name:", garminName);
    Row(out, L"Item Name:", label);
}

// Adds to the counts already there, so one map can collect over many subdivisions; the caller
// clears it first. A type seen for the first time starts at zero.
template <class Iterator>
void CountTypes(GarminTypeCounts& counts, const GarminSubImage* image, int level, uint32_t index)
{
    Iterator it;
    for (it.Begin(image, level, index); !it.AtEnd(); it.Next())
        ++counts[it.Current().GetType()];
}

const wchar_t* YesNo(bool on)
{
    return on ? L"Yes" : L"No";
}

// All four edges are inclusive, so a position on the border shared by two boxes lies in both.
bool Inside(double north, double east, double south, double west, double longitude, double latitude)
{
    // A box with both sides at -180 is taken to span the whole globe. Without this its width would
    // be zero and only longitude -180 would match.
    if (east == -180 && west == -180)
        east = 180;
    return west <= longitude && longitude <= east && south <= latitude && latitude <= north;
}

std::wstring SubImageName(const GarminSubImage& image)
{
    return AnsiToWideString(image.GetNameText());
}

// Every position of a line or area into the reused buffer, grown when it is too small.
template <class Cursor>
uint32_t DecodeWhole(const Cursor& cursor, std::vector<GarminLatLon>& positions, std::wstring& label)
{
    // A returned count above the capacity is read as the size needed, and the decode is repeated.
    // With room for 64, a line of 100 positions returns 100, the buffer grows to 100 and the
    // second call fills it. The buffer never shrinks, so entries past the returned count are
    // leftovers from earlier elements and must not be read.
    GarminLabel decoded;
    if (positions.size() < 64)
        positions.resize(64);
    uint32_t n = cursor.Decode(positions.data(), static_cast<uint32_t>(positions.size()), &decoded);
    if (n > positions.size()) {
        positions.resize(n);
        n = cursor.Decode(positions.data(), n, &decoded);
    }
    label = std::move(decoded.text);
    return std::min<uint32_t>(n, static_cast<uint32_t>(positions.size()));
}

// A hit: the label as the style shows it and the style's name.
template <class Style>
bool Hit(const Style& style, std::wstring text, std::wstring& typeName, std::wstring& label)
{
    // The style may rewrite the text, so it works on the by-value copy. The two outputs are
    // written only here, which leaves them unchanged after a miss; callers must not read them
    // unless the test returned true.
    style.FormatLabel(text);
    label = std::move(text);
    typeName = style.name;
    return true;
}

} // namespace

std::wstring EscapeTooltipText(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    // One pass over the source characters: the ampersand that an escape itself brings in is not
    // escaped a second time, as it would be with successive replacements.
    for (wchar_t c : text) {
        if (c == L'&')
            out += L"&amp;";
        else if (c == L'<')
            out += L"&lt;";
        else if (c == L'>')
            out += L"&gt;";
        else
            out += c;
    }
    return out;
}

bool GarminMapAnalysis::ClientPosition(IMapServer* server, CPoint p, double& longitude,
                                       double& latitude) const
{
    // This check also covers the hit tests, which use the server unchecked: both callers give up
    // before reaching them when it fails.
    if (!server)
        return false;
    const CRect* client = server->GetClientRect();
    if (!client || !client->PtInRect(p))
        return false;
    return server->ClientToGeo(p.x, p.y, &longitude, &latitude, 0);
}

std::vector<GarminSubdivRef> GarminMapAnalysis::FindSubdivisions(unsigned level, double longitude,
                                                                 double latitude) const
{
    std::vector<GarminSubdivRef> list;
    // The bounds of the whole sub-image are tested first, which spares the walk through its
    // subdivisions when the position is elsewhere. Several subdivisions can match, from one image
    // or from overlapping ones. The result holds plain pointers to images owned by the map, so it
    // must not outlive them.
    for (const auto& image : m_map.GetSubImages()) {
        const GarminTre* tre = image->GetTre();
        if (!tre ||
            !Inside(tre->GetNorth(), tre->GetEast(), tre->GetSouth(), tre->GetWest(), longitude, latitude))
            continue;
        uint32_t count = image->GetSubdivisionCount(level);
        for (uint32_t i = 0; i < count; ++i) {
            double n, e, s, w;
            if (tre->GetSubdivisionBounds(level, i, n, e, s, w) && Inside(n, e, s, w, longitude, latitude))
                list.push_back({image.get(), i});
        }
    }
    return list;
}

uint32_t GarminMapAnalysis::DecodeLine(const GarminRgnPolyline& cursor, std::wstring& label)
{
    // The positions land in the shared member buffer and are valid until the next line or area is
    // decoded.
    return DecodeWhole(cursor, m_positions, label);
}

uint32_t GarminMapAnalysis::DecodeArea(const GarminRgnPolygon& cursor, std::wstring& label)
{
    return DecodeWhole(cursor, m_positions, label);
}

bool GarminMapAnalysis::HitTestPoint(IMapServer* server, const GarminRgnPoint& cursor, unsigned level,
                                     CPoint p, std::wstring& typeName, std::wstring& label)
{
    // An element without a style at this level cannot be hit, whatever its position.
    const GarminPointStyle* style = m_typ.FindPointStyle(cursor.GetType(), static_cast<uint8_t>(level));
    if (!style)
        return false;
    GarminLatLon position;
    GarminLabel decoded;
    CPoint q;
    if (!cursor.Decode(position, &decoded) ||
        !server->GeoToClientPt(position.longitude, position.latitude, &q, 0))
        return false;
    // The tolerance comes from the style, separately for width and height, so the clickable zone
    // follows the symbol.
    if (!IsWithinTolerance(p, q, style->hitExtent.cx, style->hitExtent.cy))
        return false;
    return Hit(*style, std::move(decoded.text), typeName, label);
}

bool GarminMapAnalysis::HitTestPolyline(IMapServer* server, const GarminRgnPolyline& cursor, unsigned level,
                                        CPoint p, std::wstring& typeName, std::wstring& label)
{
    const GarminLineStyle* style = m_typ.FindLineStyle(cursor.GetType(), static_cast<uint8_t>(level));
    if (!style)
        return false;
    std::wstring text;
    uint32_t n = DecodeLine(cursor, text);
    bool hit = false;
    // The line is tested in runs of consecutive positions that could be projected. A failed
    // projection ends the run; joining across the gap would create a segment the line does not
    // have. With positions A, B, a failure, then D, E, the tested segments are A-B and D-E, never
    // B-D.
    m_run.clear();
    for (uint32_t i = 0; i < n && !hit; ++i) {
        CPoint q;
        if (server->GeoToClientPt(m_positions[i].longitude, m_positions[i].latitude, &q, 1)) {
            m_run.push_back(q);
            continue;
        }
        hit = HitPolyline(p, m_run.data(), static_cast<int>(m_run.size()), style->hitExtent.cx);
        m_run.clear();
    }
    // The last run has no failed position after it to trigger the test in the loop, so it is
    // tested here. For a line that projects completely this is the only test.
    if (!hit)
        hit = HitPolyline(p, m_run.data(), static_cast<int>(m_run.size()), style->hitExtent.cx);
    if (!hit)
        return false;
    return Hit(*style, std::move(text), typeName, label);
}

bool GarminMapAnalysis::HitTestPolygon(IMapServer* server, const GarminRgnPolygon& cursor, unsigned level,
                                       CPoint p, std::wstring& typeName, std::wstring& label)
{
    const GarminPolygonStyle* style = m_typ.FindPolygonStyle(cursor.GetType(), static_cast<uint8_t>(level));
    if (!style)
        return false;
    std::wstring text;
    uint32_t n = DecodeArea(cursor, text);
    // Unlike a line, the outline is not split at a position that cannot be projected: the corner
    // is left out and its neighbours become adjacent, because the inside test needs a single ring.
    m_run.clear();
    for (uint32_t i = 0; i < n; ++i) {
        CPoint q;
        if (server->GeoToClientPt(m_positions[i].longitude, m_positions[i].latitude, &q, 1))
            m_run.push_back(q);
    }
    if (!PointInPolygon(m_run.data(), static_cast<int>(m_run.size()), p.x, p.y))
        return false;
    return Hit(*style, std::move(text), typeName, label);
}

bool GarminMapAnalysis::DescribeItemsAt(IMapServer* server, unsigned level, CPoint p, std::wstring& text)
{
    double longitude, latitude;
    if (!ClientPosition(server, p, longitude, latitude))
        return false;
    std::vector<GarminSubdivRef> list = FindSubdivisions(level, longitude, latitude);
    std::wstring out;
    bool any = false;
    std::wstring typeName, label;
    // Three separate passes over the same subdivisions group the output: all lines first, then
    // points, then areas.
    for (const GarminSubdivRef& ref : list) {
        GarminPolylineIterator it;
        for (it.Begin(ref.image, level, ref.index); !it.AtEnd(); it.Next()) {
            const GarminRgnPolyline& line = it.Current();
            if (!HitTestPolyline(server, line, level, p, typeName, label))
                continue;
            any = true;
            uint32_t code = line.GetType();
            int shield = 0;
            // A first character below 7 is a shield code, not text. It is removed together with
            // its direct repeats: code 3, code 3, "A7" gives shield 3, "Major Roads", and the item
            // name "A7". A label made only of that code becomes empty.
            if (!label.empty() && label[0] < 7) {
                shield = label[0];
                size_t k = label.find_first_not_of(label[0]);
                label.erase(0, k == std::wstring::npos ? label.size() : k);
            }
            ItemRows(out, L"---- Line ----\n", code, typeName, GarminLineKindName(code), label);
            Row(out, L"Routable:", YesNo(line.IsRoad()));
            StrAppendFormat(out, L"%-*s", kLabelWidth, L"Shield:");
            if (shield)
                StrAppendFormat(out, L"%i: %s\n", shield, kShieldNames[shield - 1]);
            else
                out += L"none\n";
            RoutingEdge edge;
            // The rows below need the routing edge; a road whose edge cannot be read still gets
            // its routable and shield rows.
            if (line.IsRoad() && GarminNet::GetRoadEdge(line, edge)) {
                Row(out, L"Unpaved:", YesNo(edge.flags & 0x02));
                Row(out, L"Toll:", YesNo(edge.roadInfo & 0x80));
                Row(out, L"Oneway:", YesNo(edge.roadInfo & 0x08));
                Row(out, L"Ferry:", YesNo(edge.flags & 0x04));
                Row(out, L"Circle:", YesNo(edge.flags & 0x40));
                StrAppendFormat(out, L"%-*s", kLabelWidth, L"Access:");
                if (edge.access == 0) {
                    out += L"No restrictions";
                } else {
                    out += L"Not accessible for: ";
                    bool first = true;
                    for (const AccessName& a : kAccessNames) {
                        if (!(edge.access & a.bit))
                            continue;
                        if (!first)
                            out += L", ";
                        out += a.name;
                        first = false;
                    }
                }
                out += L"\n";
                // Road info packs four values: speed in bits 0 to 2, one-way in bit 3, class in
                // bits 4 to 6, toll in bit 7. The value 0x9D reads as toll, one-way, class 1
                // "Major Highway" and speed 5 "60mph / 90kmh".
                int roadClass = (edge.roadInfo >> 4) & 7;
                int speed = edge.roadInfo & 7;
                // The number is printed as stored, while the name index is capped at 4 to stay
                // inside the table.
                StrAppendFormat(out, L"%-*s%i: %s\n", kLabelWidth, L"Category:", roadClass,
                                kRoadClassNames[std::min(roadClass, 4)]);
                StrAppendFormat(out, L"%-*s%i: %s\n", kLabelWidth, L"Speed:", speed, kSpeedClassNames[speed]);
            }
            out += L"\n";
        }
    }
    for (const GarminSubdivRef& ref : list) {
        GarminPointIterator it;
        for (it.Begin(ref.image, level, ref.index); !it.AtEnd(); it.Next()) {
            const GarminRgnPoint& point = it.Current();
            if (!HitTestPoint(server, point, level, p, typeName, label))
                continue;
            any = true;
            uint32_t code = point.GetType();
            ItemRows(out, L"---- Point ----\n", code, typeName, GarminPointKindName(code), label);
            out += L"\n";
        }
    }
    for (const GarminSubdivRef& ref : list) {
        GarminPolygonIterator it;
        for (it.Begin(ref.image, level, ref.index); !it.AtEnd(); it.Next()) {
            const GarminRgnPolygon& area = it.Current();
            if (!HitTestPolygon(server, area, level, p, typeName, label))
                continue;
            any = true;
            uint32_t code = area.GetType();
            ItemRows(out, L"---- Area ----\n", code, typeName, GarminAreaKindName(code), label);
            out += L"\n";
        }
    }
    // The caller's text is appended to, and only when something was hit.
    if (any)
        text += out;
    return any;
}

void GarminMapAnalysis::FormatTooltipLine(std::wstring& out, std::wstring label, uint32_t code, int digits,
                                          const std::wstring& typeName, bool typeIds)
{
    // The shield code is a control character, not text, so it is dropped before escaping.
    if (!label.empty() && label[0] >= 1 && label[0] <= 6)
        label.erase(0, 1);
    label = EscapeTooltipText(label);
    std::wstring name = EscapeTooltipText(typeName);
    // With type ids on, label "Main St", code 6, two digits and type "Road" give "Main St" in bold
    // followed by "(06:Road)". Without them the bracket holds only the type name and is left out
    // when that is empty.
    if (typeIds)
        out = StrFormat(L"<b>%s</b> (%0*x:%s)", label.c_str(), digits, code, name.c_str());
    else if (!name.empty())
        out = StrFormat(L"<b>%s</b> (%s)", label.c_str(), name.c_str());
    else
        out = StrFormat(L"<b>%s</b>", label.c_str());
}

bool GarminMapAnalysis::GetTooltipText(IMapServer* server, unsigned level, CPoint p, std::wstring& text)
{
    bool typeIds = m_map.GetLabelFlag(GarminMap::kTypeTips);
    bool wrote = false;
    // The caption is shown near the top left corner of the window and replaces the caller's text.
    // It comes before the position lookup, so it is returned even if that lookup fails.
    if (typeIds && p.x < 40 && p.y < 40 && !m_map.GetSubdivisionCaption().empty()) {
        text = StrFormat(L"<b>%s</b>\n", m_map.GetSubdivisionCaption().c_str());
        wrote = true;
    }
    double longitude, latitude;
    if (!ClientPosition(server, p, longitude, latitude))
        return wrote;
    std::vector<GarminSubdivRef> list = FindSubdivisions(level, longitude, latitude);
    // The set drops identical lines, so a road cut into pieces by several subdivisions appears
    // once. It also means the tooltip is sorted by text, not by hit order.
    std::set<std::wstring> lines;
    std::wstring typeName, label, line;
    auto add = [&](uint32_t code, int digits) {
        // An unlabelled element is shown under its type name, and as "unnamed" when that is empty
        // too.
        if (label.empty() && !typeName.empty())
            label = typeName;
        FormatTooltipLine(line, label.empty() ? std::wstring(L"unnamed") : label, code, digits, typeName,
                          typeIds);
        lines.insert(line);
    };
    for (const GarminSubdivRef& ref : list) {
        GarminPolylineIterator it;
        for (it.Begin(ref.image, level, ref.index); !it.AtEnd(); it.Next())
            if (HitTestPolyline(server, it.Current(), level, p, typeName, label))
                add(it.Current().GetType(), 2);
        GarminPointIterator pt;
        for (pt.Begin(ref.image, level, ref.index); !pt.AtEnd(); pt.Next())
            if (HitTestPoint(server, pt.Current(), level, p, typeName, label))
                add(pt.Current().GetType(), 4);
    }
    // Areas are considered only when no line or point was hit, so a point inside a large area is
    // reported without the area.
    if (lines.empty()) {
        for (const GarminSubdivRef& ref : list) {
            GarminPolygonIterator it;
            for (it.Begin(ref.image, level, ref.index); !it.AtEnd(); it.Next()) {
                uint32_t code = it.Current().GetType();
                // These two area types are left out of the tooltip; DescribeItemsAt does report
                // them. The code is compared first, which saves decoding the outline.
                if (code != 0x4A && code != 0x4B &&
                    HitTestPolygon(server, it.Current(), level, p, typeName, label))
                    add(code, 2);
            }
        }
    }
    // Must run before each block. The first block discards whatever the caller passed in, and
    // later ones are set off by a line break. If no block is written, the caller's text stays
    // untouched.
    auto separate = [&] {
        if (wrote)
            text += L"\n";
        else
            text.clear();
        wrote = true;
    };
    if (m_map.GetSubdivisionOverlay() && !list.empty()) {
        separate();
        StrAppendFormat(text, L"<b>Subdivisions(%u):</b>\n", static_cast<unsigned>(list.size()));
        for (const GarminSubdivRef& ref : list)
            StrAppendFormat(text, L"  %s(%u)\n", SubImageName(*ref.image).c_str(), ref.index);
    }
    if (!lines.empty()) {
        separate();
        bool first = true;
        for (const std::wstring& l : lines) {
            if (!first)
                text += L"\n";
            text += l;
            first = false;
        }
    }
    return wrote;
}

bool GarminMapAnalysis::ScanElementTypes(GarminTypeCounts* points, GarminTypeCounts* polygons,
                                         GarminTypeCounts* lines, bool undefinedOnly,
                                         GarminScanProgress progress, void* data) const
{
    // Returns before the clearing below, so without maps the passed counts keep their old content.
    if (!m_map.HasMaps())
        return false;
    for (GarminTypeCounts* m : {points, polygons, lines})
        if (m)
            m->clear();
    if (!points && !polygons && !lines)
        return true;
    const auto& images = m_map.GetSubImages();
    unsigned total = static_cast<unsigned>(images.size());
    unsigned done = 0;
    for (const auto& image : images) {
        const GarminTre* tre = image->GetTre();
        // An image without this section is scanned at level 0 only.
        int first = tre ? tre->GetFirstUsedLevel() : 0;
        for (int level = first; level >= 0; --level) {
            // Asked before every level, with the number of finished images. A false answer stops
            // the scan and leaves partial counts, not yet filtered by undefinedOnly, so the result
            // must be discarded.
            if (progress && !progress(done, total, data))
                return false;
            uint32_t count = image->GetSubdivisionCount(static_cast<unsigned>(level));
            for (uint32_t i = 0; i < count; ++i) {
                if (points)
                    CountTypes<GarminPointIterator>(*points, image.get(), level, i);
                if (polygons)
                    CountTypes<GarminPolygonIterator>(*polygons, image.get(), level, i);
                if (lines)
                    CountTypes<GarminPolylineIterator>(*lines, image.get(), level, i);
            }
        }
        ++done;
    }
    // Reports completion, also for a set whose last image had several levels; cancelling is still
    // possible here.
    if (progress && !progress(total, total, data))
        return false;
    if (undefinedOnly) {
        // Removes the types that do have a style, leaving the undefined ones. Erasing returns the
        // next iterator, so the loop advances only when it keeps an entry.
        auto drop = [](GarminTypeCounts* m, auto has) {
            if (!m)
                return;
            for (auto it = m->begin(); it != m->end();)
                it = has(it->first) ? m->erase(it) : std::next(it);
        };
        // The counts are summed over all levels, so the styles are looked up with kNoLevel instead
        // of a particular one.
        drop(points, [&](uint32_t c) { return m_typ.FindPointStyle(c, GarminTyp::kNoLevel) != nullptr; });
        drop(polygons, [&](uint32_t c) { return m_typ.FindPolygonStyle(c, GarminTyp::kNoLevel) != nullptr; });
        drop(lines, [&](uint32_t c) { return m_typ.FindLineStyle(c, GarminTyp::kNoLevel) != nullptr; });
    }
    return true;
}
