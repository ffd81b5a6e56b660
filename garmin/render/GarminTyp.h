// The style set of one Garmin map set: a style for every point, line and polygon type,
// from a built-in table of the standard types or from a TYP file, with three sets of label
// fonts and the level masks of the TYP filter. Not locked: used from the thread that
// calls it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "garmin/img/GarminTypFilter.h"
#include "garmin/render/GarminTypStyle.h"
#include "platform/gui/DC.h"

class GarminTypFile;
class IMapServer;
struct GarminLatLon;
struct TypDefImage;
namespace model::binary {
class ByteCursor;
}

// Kind numbers of the TYP filter.
enum class GarminObjectKind : int { Polygon = 0, Line = 1, Point = 2 };

class GarminTyp {
public:
    static constexpr uint32_t kFirstExtendedCode = 0x10000;
    static constexpr uint8_t kNoLevel = 255;
    static constexpr int kFontCount = 11;
    static constexpr size_t kPointSlots = 8192;
    static constexpr size_t kLineSlots = 64;
    static constexpr size_t kPolygonSlots = 128;

    // `measureDC` measures the label fonts' sample text; without one every sample extent
    // stays (0, 0). It must outlive the style set.
    explicit GarminTyp(CDC* measureDC = nullptr);
    virtual ~GarminTyp();
    GarminTyp(const GarminTyp&) = delete;
    GarminTyp& operator=(const GarminTyp&) = delete;

    void Clear();
    // Level 0 to 15, or kNoLevel for no level test.
    GarminPointStyle* FindPointStyle(uint32_t code, uint8_t level) const;
    GarminLineStyle* FindLineStyle(uint32_t code, uint8_t level) const;
    GarminPolygonStyle* FindPolygonStyle(uint32_t code, uint8_t level) const;
    // Ownership passes to the style set; false and no change for null.
    bool SetPointStyle(uint32_t code, std::unique_ptr<GarminPointStyle> style);
    bool SetLineStyle(uint32_t code, std::unique_ptr<GarminLineStyle> style);
    bool SetPolygonStyle(uint32_t code, std::unique_ptr<GarminPolygonStyle> style);

    // Built-in styles only, TYP filter without rules.
    void ResetToDefaults();
    // Styles from a TYP file over the built-in ones; false, nothing changed, without data.
    bool Load(const GarminTypFile& file);

    // False on a syntax error, with its position; the filter then has no rules.
    bool SetTypFilter(std::wstring_view text, size_t* errorPosition = nullptr);
    const GarminTypFilter& GetTypFilter() const { return m_typFilter; }
    void ApplyTypFilter();
    // False for a scale of 0 or less.
    bool SetFontScale(double scale);
    double GetFontScale() const { return m_fontScale; }
    void CreateLabelFonts();
    void InstallContourFormatters();

    // -1, 0 or 1: polygons in TYP draw order, unstyled codes last, then by code.
    int ComparePolygonOrder(uint32_t a, uint32_t b) const;
    static uint32_t PointKeyFromIndex(size_t index)
    {
        return static_cast<uint32_t>((index >> 5) << 8 | (index & 0x1F));
    }

    // Drawing one object in its style. Positions are (latitude, longitude) as the map
    // decoders give them; a tolerance is (latitude span, longitude span), positions closer
    // than it to their neighbours being thinned out. Client pixels throughout.
    //
    // A dot of radius extent.cx, white-rimmed unless `noOutline`; false for radius 0, true
    // without drawing for a style with an icon (extent.cy != 0).
    bool DrawPointDot(CDC* dc, CPoint centre, CSize extent, bool noOutline) const;
    // The point style's icon centred on (x, y), its mask whitening first; false without
    // style or icon.
    bool DrawPointIcon(uint32_t code, CDC* dc, int x, int y) const;
    // The box of a highway shield: the text in line font 7 plus a margin of (8, 4).
    CSize MeasureLabelBox(CDC* dc, std::wstring_view text) const;
    void DrawLabelBox(CDC* dc, std::wstring_view text, const CRect& box, COLORREF colour) const;
    // Fills the polygon; `anchor` (may be null) receives its area centroid, (-1, -1) for
    // an area under 50 pixels. True also when nothing was visible.
    bool DrawPolygon(uint32_t code, CDC* dc, IMapServer* server, const GarminLatLon* positions,
                     uint32_t count, const GarminLatLon* tolerance, CPoint* anchor) const;
    // Strokes the line in runs of convertible positions; with both outputs, the anchor
    // and the reading-direction point of its label, (-1, -1) when there is none.
    bool DrawLine(uint32_t code, CDC* dc, IMapServer* server, const GarminLatLon* positions, uint32_t count,
                  const GarminLatLon* tolerance, CPoint* anchor, CPoint* direction) const;
    // One run of client points: the two pens, or the pattern repeated along each segment.
    void PaintLineRun(CDC* dc, const CRect& client, const GarminLineStyle& style, const CPoint* points,
                      int count) const;
    // The longest segment (squared length above 50) with both ends in the rectangle, else
    // with one end in it; false when there is none.
    static bool FindLineLabelSegment(const CRect& client, const CPoint* points, int count, CPoint& anchor,
                                     CPoint& direction);
    // Orders a segment to read left to right (bottom to top when vertical); a becomes its
    // midpoint.
    static void SegmentLabelAnchor(CPoint& a, CPoint& b);

    bool DefaultsEnabled() const { return m_defaultsEnabled; }
    // Font k of a kind's set has the pixel size 18 - k before scaling.
    CFont* GetPointFont(int k) const { return m_pointFonts[k].get(); }
    CFont* GetLineFont(int k) const { return m_lineFonts[k].get(); }
    CFont* GetPolygonFont(int k) const { return m_polygonFonts[k].get(); }
    CDC* GetMeasureDC() const { return m_measureDC; }
    // A measuring device context given later (the window's); the styles are rebuilt
    // from the built-in ones with it.
    void SetMeasureDC(CDC* dc);

    // Every installed style of a kind by code, tables first; for tools and reports.
    template <class Fn> void ForEachPointStyle(Fn fn) const
    {
        ForEach(m_pointTable, m_extendedPoints, fn, true);
    }
    template <class Fn> void ForEachLineStyle(Fn fn) const
    {
        ForEach(m_lineTable, m_extendedLines, fn, false);
    }
    template <class Fn> void ForEachPolygonStyle(Fn fn) const
    {
        ForEach(m_polygonTable, m_extendedPolygons, fn, false);
    }

    // The definition decoders of the TYP reader: a new style from the definition at the
    // cursor's start, or null (unknown colour type, data running past the end). `base` is
    // the style the definition replaces; day and night, when given, receive the bitmaps.
    std::unique_ptr<GarminPointStyle> ParsePointDef(const model::binary::ByteCursor& def, uint16_t codePage,
                                                    const GarminPointStyle* base, TypDefImage* day,
                                                    TypDefImage* night) const;
    std::unique_ptr<GarminLineStyle> ParseLineDef(const model::binary::ByteCursor& def, uint16_t codePage,
                                                  const GarminLineStyle* base, TypDefImage* day,
                                                  TypDefImage* night) const;
    std::unique_ptr<GarminPolygonStyle> ParsePolygonDef(const model::binary::ByteCursor& def,
                                                        uint16_t codePage, const GarminPolygonStyle* base,
                                                        TypDefImage* day, TypDefImage* night) const;

private:
    void BuildDefaultStyles();
    template <class Style, size_t N, class Fn>
    static void ForEach(const std::array<std::unique_ptr<Style>, N>& table,
                        const std::map<uint32_t, std::unique_ptr<Style>>& extended, Fn& fn, bool points)
    {
        for (size_t i = 0; i < N; ++i)
            if (table[i])
                fn(points ? PointKeyFromIndex(i) : static_cast<uint32_t>(i), *table[i]);
        for (const auto& [code, style] : extended)
            fn(code, *style);
    }

    GarminTypFilter m_typFilter{0xFFFF};
    std::array<std::unique_ptr<GarminPointStyle>, kPointSlots> m_pointTable;
    std::array<std::unique_ptr<GarminLineStyle>, kLineSlots> m_lineTable;
    std::array<std::unique_ptr<GarminPolygonStyle>, kPolygonSlots> m_polygonTable;
    std::map<uint32_t, std::unique_ptr<GarminPointStyle>> m_extendedPoints;
    std::map<uint32_t, std::unique_ptr<GarminLineStyle>> m_extendedLines;
    std::map<uint32_t, std::unique_ptr<GarminPolygonStyle>> m_extendedPolygons;
    std::unique_ptr<GarminPointStyle> m_defaultPoint;
    std::unique_ptr<GarminLineStyle> m_defaultLine;
    std::unique_ptr<GarminPolygonStyle> m_defaultPolygon;
    bool m_defaultsEnabled = false;
    double m_fontScale = 1.0;
    std::array<std::unique_ptr<CFont>, kFontCount> m_pointFonts;
    std::array<std::unique_ptr<CFont>, kFontCount> m_lineFonts;
    std::array<std::unique_ptr<CFont>, kFontCount> m_polygonFonts;
    CDC* m_measureDC;
};

// Contour labels in feet become whole metres ("1000" becomes "305m"); any other label is
// left alone (false).
bool FormatContourLabel(std::wstring& label);
