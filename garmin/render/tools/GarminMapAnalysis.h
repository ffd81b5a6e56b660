// Questions about a loaded Garmin map set and its styles: which objects lie under a client
// point (the map's rich tooltip, and the plain item report of the map view), and which
// object types occur in the whole set and how often.
//
// Objects whose types have no style at the level are invisible to every hit test. Hit
// tests decode whole objects into buffers the analysis keeps, so one object reused from
// call to call costs no allocation once the buffers have grown.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "garmin/img/GarminRgnCursor.h"
#include "platform/gui/Gdi.h"

class GarminMap;
class GarminRgnPoint;
class GarminRgnPolygon;
class GarminRgnPolyline;
class GarminSubImage;
class GarminTyp;
class IMapServer;

struct GarminSubdivRef {
    const GarminSubImage* image;
    uint32_t index;
};

using GarminTypeCounts = std::map<uint32_t, uint32_t>;
// (sub-images done, sub-images in all, data); false cancels.
using GarminScanProgress = bool (*)(unsigned done, unsigned total, void* data);

class GarminMapAnalysis {
public:
    GarminMapAnalysis(const GarminMap& map, const GarminTyp& typ) : m_map(map), m_typ(typ) {}

    // The subdivisions of the level whose bounds hold the position, in sub-image order.
    std::vector<GarminSubdivRef> FindSubdivisions(unsigned level, double longitude, double latitude) const;

    // Outputs are written only on a hit: the style's name, and the label after the
    // style's formatting.
    bool HitTestPoint(IMapServer* server, const GarminRgnPoint& cursor, unsigned level, CPoint p,
                      std::wstring& typeName, std::wstring& label);
    bool HitTestPolyline(IMapServer* server, const GarminRgnPolyline& cursor, unsigned level, CPoint p,
                         std::wstring& typeName, std::wstring& label);
    bool HitTestPolygon(IMapServer* server, const GarminRgnPolygon& cursor, unsigned level, CPoint p,
                        std::wstring& typeName, std::wstring& label);

    // The plain report of lines, points and areas at the point; false, text untouched,
    // when nothing was described.
    bool DescribeItemsAt(IMapServer* server, unsigned level, CPoint p, std::wstring& text);
    // The HTML tooltip; true when the text was set.
    bool GetTooltipText(IMapServer* server, unsigned level, CPoint p, std::wstring& text);
    static void FormatTooltipLine(std::wstring& out, std::wstring label, uint32_t code, int digits,
                                  const std::wstring& typeName, bool typeIds);

    // Counts of every type at every level of every sub-image (an object present at
    // several levels counts once per level); with `undefinedOnly`, only types without a
    // style remain. False without maps or when cancelled (the counts so far are kept).
    bool ScanElementTypes(GarminTypeCounts* points, GarminTypeCounts* polygons, GarminTypeCounts* lines,
                          bool undefinedOnly, GarminScanProgress progress, void* data) const;

private:
    bool ClientPosition(IMapServer* server, CPoint p, double& longitude, double& latitude) const;
    uint32_t DecodeLine(const GarminRgnPolyline& cursor, std::wstring& label);
    uint32_t DecodeArea(const GarminRgnPolygon& cursor, std::wstring& label);

    const GarminMap& m_map;
    const GarminTyp& m_typ;
    std::vector<GarminLatLon> m_positions;
    std::vector<CPoint> m_run;
};

// Escapes "&", "<" and ">" for the tooltip's HTML ("&" first).
std::wstring EscapeTooltipText(const std::wstring& text);
