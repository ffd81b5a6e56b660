// The built-in styles of the standard Garmin types, used when no TYP file is loaded.
#include <iterator>

#include "garmin/render/GarminTyp.h"

namespace {

// Constant tables of points, lines and polygons feed BuildDefaultStyles, which turns each row into
// a style object stored under the row's code. Pens and brushes are described as plain data so that
// the tables stay constexpr, and MakePen and MakeBrush create the GDI objects only when the styles
// are built. Fonts are named by pixel size in the tables and looked up in the style set's font
// arrays. GarminTyp::Load also calls BuildDefaultStyles first, so definitions from a file replace
// these styles one by one and take fonts and dot radii from them.
constexpr int kNoFont = 0;

// A colour written #RRGGBB.
constexpr COLORREF Hex(uint32_t rgb)
{
    // COLORREF keeps red in its low byte, the reverse of #RRGGBB, so the bytes are taken apart and
    // put together again: 0x0080FF becomes red 0, green 0x80, blue 0xFF, which is the COLORREF
    // 0xFF8000.
    return RGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

// A named point drawn as a dot or as a label alone. A radius of 0 means no dot, because
// DrawPointDot draws nothing for it.
struct PointRow {
    uint32_t code;
    const wchar_t* name;
    int radius;
    int font; // pixel size before scaling, kNoFont for no label
};

// Font sizes must stay within 8 to 18 or be kNoFont, since FontIndex turns them straight into an
// array index. The two country rows have radius 0 and so show only their label.
constexpr PointRow kPoints[] = {
    {0x0100, L"City (pop. over 8M)", 3, 18},  {0x0200, L"City (pop. 4-8M)", 3, 17},
    {0x0300, L"City (pop. 2-4M)", 3, 16},     {0x0400, L"City (pop. 1-2M)", 3, 15},
    {0x0500, L"City (pop. 0.5-1M)", 3, 14},   {0x0600, L"City (pop. 200-500K)", 3, 13},
    {0x0700, L"City (pop. 100-200K)", 3, 12}, {0x0800, L"City (pop. 50-100K)", 3, 11},
    {0x0900, L"City (pop. 20-50K)", 3, 10},   {0x0A00, L"Town (pop. 10-20K)", 3, 10},
    {0x0B00, L"Town (pop. 4-10K)", 3, 9},     {0x0C00, L"Town (pop. 2-4K)", 3, 9},
    {0x0D00, L"Town (pop. 1-2K)", 3, 9},      {0x0E00, L"Town (pop. 0.5-1K)", 3, 9},
    {0x0F00, L"Town (pop. 200-500)", 3, 9},   {0x1000, L"Town (pop. 100-200)", 3, 9},
    {0x1100, L"Town (pop. under 100)", 3, 9}, {0x1300, L"Town", 3, 9},
    {0x1400, L"Major Country", 0, 18},        {0x1500, L"Minor Country", 0, 16},
};

// None stands for an absent pen: MakePen returns null for it, and PaintLineRun skips a null pen.
enum class PenKind { None, Solid, Dashed, Dotted };

// Describes a pen as data. The colour is #RRGGBB and goes through Hex only in MakePen; `flat` is
// passed on to the pen creators.
struct PenStyle {
    PenKind kind;
    int width;
    uint32_t rgb;
    bool flat;
};

// Fills the second place of lines drawn with one stroke.
constexpr PenStyle kNoPen{PenKind::None, 0, 0, false};

// PaintLineRun strokes `first` and then `second` along the same points, so the wider pen must come
// first or it would hide the other.
struct LineRow {
    uint32_t code;
    const wchar_t* name;
    PenStyle first;
    PenStyle second;
    int font;
};

constexpr PenStyle Solid(int w, uint32_t rgb, bool flat = false)
{
    return {PenKind::Solid, w, rgb, flat};
}
constexpr PenStyle Dashed(int w, uint32_t rgb, bool flat = false)
{
    return {PenKind::Dashed, w, rgb, flat};
}
// Takes no `flat` argument: a dotted pen of these tables has it false.
constexpr PenStyle Dotted(int w, uint32_t rgb)
{
    return {PenKind::Dotted, w, rgb, false};
}

// Makes the argument readable in the table, where a bare `true` would say nothing.
constexpr bool kFlat = true;

// Two-pen roads get their outline from the difference in width: 5 black under 3 blue leaves one
// black pixel on each side. The railroad lays white dashes on a black band, and pipeline and
// powerline run a thin line through wider dots. Rows are stored by code, so their order in the
// table has no effect as long as no code appears twice.
constexpr LineRow kLines[] = {
    {0x01, L"Major highway", Solid(5, 0x000000, kFlat), Solid(3, 0x0080FF, kFlat), 16},
    {0x02, L"Principal highway", Solid(5, 0x000000, kFlat), Solid(3, 0xFF6200, kFlat), 14},
    {0x03, L"Other highway", Solid(4, 0x000000, kFlat), Solid(2, 0xFF6200, kFlat), 14},
    {0x04, L"Arterial road", Solid(4, 0x000000, kFlat), Solid(2, 0xFFFF00, kFlat), 14},
    {0x05, L"Collector road", Solid(3, 0x000000, kFlat), Solid(1, 0xFFFF00, kFlat), 12},
    {0x06, L"Residential street", Solid(3, 0x000000, kFlat), Solid(1, 0xFFFFFF, kFlat), 12},
    {0x07, L"Alley/Private road", Solid(1, 0x808080), kNoPen, 12},
    {0x08, L"Highway ramp, low speed", Solid(5, 0x000000, kFlat), Solid(3, 0x0080FF, kFlat), kNoFont},
    {0x09, L"Highway ramp, high speed", Solid(5, 0x000000, kFlat), Solid(3, 0x0080FF, kFlat), kNoFont},
    {0x0B, L"Major highway connector", Solid(5, 0x000000, kFlat), Solid(3, 0x0080FF, kFlat), kNoFont},
    {0x0A, L"Unpaved road", Dashed(1, 0x808080), kNoPen, 10},
    {0x0C, L"Roundabout", Solid(4, 0x808080, kFlat), Solid(2, 0xE8E800, kFlat), kNoFont},
    {0x14, L"Railroad", Solid(5, 0x000000, kFlat), Dashed(3, 0xFFFFFF, kFlat), 12},
    {0x15, L"Shoreline", Solid(2, 0xFFFF00), kNoPen, kNoFont},
    {0x16, L"Path", Dashed(1, 0x808080), kNoPen, 10},
    {0x18, L"Stream", Solid(2, 0xA9EFFF), kNoPen, 10},
    {0x1F, L"River", Solid(2, 0xA9EFFF), kNoPen, 10},
    {0x26, L"Intermittent stream", Solid(2, 0xA9EFFF), kNoPen, 10},
    {0x19, L"Time zone", Solid(2, 0xFF0000), kNoPen, kNoFont},
    {0x1A, L"Ferry", Dashed(1, 0x000000), kNoPen, 10},
    {0x1B, L"Ferry", Dashed(1, 0x000000), kNoPen, 10},
    {0x1C, L"State/province border", Solid(1, 0xF795F7), kNoPen, kNoFont},
    {0x1D, L"County/parish border", Solid(3, 0xF795F7), kNoPen, kNoFont},
    {0x1E, L"International border", Solid(5, 0xF795F7), kNoPen, kNoFont},
    {0x20, L"Minor land contour", Solid(1, 0x846030), kNoPen, kNoFont},
    {0x21, L"Intermediate land contour", Solid(2, 0x846030), kNoPen, kNoFont},
    {0x22, L"Major land contour", Solid(3, 0x846030), kNoPen, kNoFont},
    {0x23, L"Minor depth contour", Solid(1, 0x846030), kNoPen, kNoFont},
    {0x24, L"Intermediate depth contour", Solid(2, 0x846030), kNoPen, kNoFont},
    {0x25, L"Major depth contour", Solid(3, 0x846030), kNoPen, kNoFont},
    {0x27, L"Airport runway", Solid(3, 0x808080), kNoPen, kNoFont},
    {0x28, L"Pipeline", Dotted(3, 0xFF00FF), Solid(1, 0xFF00FF), kNoFont},
    {0x29, L"Powerline", Dotted(3, 0x000000), Solid(1, 0x000000), kNoFont},
    {0x3F, L"", Solid(1, 0x808080), kNoPen, 10},
};

// Chooses the brush in MakeBrush; None gives no brush at all.
enum class FillKind { None, Solid, Hatch };

// `hatch` holds an HS_ constant and is read only when `fill` is Hatch. The helpers below set it to
// 0 otherwise, so rows should be written through them.
struct PolygonRow {
    uint32_t code;
    const wchar_t* name;
    FillKind fill;
    int hatch;
    uint32_t rgb;
    int font;
};

constexpr PolygonRow Fill(uint32_t code, const wchar_t* name, uint32_t rgb, int font = kNoFont)
{
    return {code, name, FillKind::Solid, 0, rgb, font};
}
constexpr PolygonRow Hatch(uint32_t code, const wchar_t* name, int hatch, uint32_t rgb, int font = kNoFont)
{
    return {code, name, FillKind::Hatch, hatch, rgb, font};
}
// Keeps a style with a name for the code although it has neither a fill nor a label font.
constexpr PolygonRow NoFill(uint32_t code, const wchar_t* name)
{
    return {code, name, FillKind::None, 0, 0, kNoFont};
}

// Rows follow kinds of area rather than codes. This table gives no draw order; Load sets that
// later from the file's records.
constexpr PolygonRow kPolygons[] = {
    Fill(0x01, L"Large urban area (>200K)", 0xA0A0A0),
    Fill(0x02, L"Small urban area (<200K)", 0xA0A0A0),
    Fill(0x03, L"Rural housing area", 0xA0A0A0),
    Fill(0x04, L"Military base", 0x666600),
    Fill(0x05, L"Parking lot", 0x808080),
    Fill(0x06, L"Parking garage", 0x808080),
    Fill(0x0E, L"Airport runway", 0x808080),
    Fill(0x07, L"Airport", 0xC0C0C0, 10),
    Fill(0x08, L"Shopping center", 0xFFFF00, 9),
    Fill(0x09, L"Marina", 0x800000),
    Fill(0x19, L"Sports complex", 0x800000),
    Fill(0x0A, L"University/College", 0x800000, 9),
    Fill(0x0D, L"Reservation", 0x800000, 9),
    Fill(0x0B, L"Hospital", 0xE60005, 9),
    Fill(0x0C, L"Industrial complex", 0x800000, 10),
    Fill(0x13, L"Man-made area", 0x808080, 9),
    Fill(0x18, L"Golf course", 0x00FF00),
    Hatch(0x1A, L"Cemetery", HS_DIAGCROSS, 0x008000),
    Fill(0x14, L"National park", 0x67EB5D),
    Fill(0x15, L"National park", 0x67EB5D),
    Fill(0x16, L"National park", 0x67EB5D),
    Fill(0x17, L"City park", 0x67EB5D),
    Fill(0x1E, L"State park", 0x67EB5D),
    Fill(0x1F, L"State park", 0x67EB5D),
    Fill(0x20, L"State park", 0x67EB5D),
    Fill(0x50, L"Forest", 0x67EB5D),
    Fill(0x28, L"Ocean", 0xA9EFFF, 16),
    Fill(0x32, L"Sea", 0xA9EFFF, 16),
    Fill(0x29, L"Blue (unknown)", 0xA9EFFF),
    Fill(0x3B, L"Blue (unknown)", 0xA9EFFF),
    Fill(0x3C, L"Large lake", 0xA9EFFF, 10),
    Fill(0x3D, L"Large lake", 0xA9EFFF, 10),
    Fill(0x3E, L"Medium lake", 0xA9EFFF, 10),
    Fill(0x3F, L"Medium lake", 0xA9EFFF, 10),
    Fill(0x40, L"Small lake", 0xA9EFFF, 10),
    Fill(0x41, L"Small lake", 0xA9EFFF, 10),
    Fill(0x42, L"Major lake", 0xA9EFFF, 10),
    Fill(0x43, L"Major lake", 0xA9EFFF, 10),
    Fill(0x44, L"Large lake", 0xA9EFFF, 10),
    Fill(0x45, L"Lake", 0xA9EFFF, 10),
    Fill(0x46, L"Major river", 0xA9EFFF, 9),
    Fill(0x47, L"Large river", 0xA9EFFF, 9),
    Fill(0x48, L"Medium river", 0xA9EFFF, 9),
    Fill(0x49, L"Small river", 0xA9EFFF, 9),
    NoFill(0x4A, L"Map coverage"),
    NoFill(0x4B, L"Map background"),
    NoFill(0x54, L"Area"),
    Hatch(0x4C, L"Intermittent water", HS_BDIAGONAL, 0x00FFFF),
    Hatch(0x51, L"Wetland/Swamp", HS_BDIAGONAL, 0x00FFFF, 9),
    Fill(0x4D, L"Glacier", 0x00FFFF, 9),
    Hatch(0x4E, L"Orchard/Plantation", HS_DIAGCROSS, 0x00FF00),
    Hatch(0x4F, L"Scrub", HS_DIAGCROSS, 0x00FF00),
    Hatch(0x52, L"Tundra", HS_DIAGCROSS, 0xC0C0C0),
    Hatch(0x53, L"Flat", HS_DIAGCROSS, 0xC0C0C0, 9),
    Fill(0x7F, L"", 0xFEF8E0),
};

// Pins the table sizes, so that a row lost or added by accident stops the build. A deliberate
// change must adjust the count here as well.
static_assert(std::size(kPoints) == 20 && std::size(kLines) == 34 && std::size(kPolygons) == 55);

// Font k of a set has the size 18 - k.
int FontIndex(int size)
{
    // Size 18 gives index 0 and size 8 gives index 10. Nothing is clamped: kNoFont would give 18,
    // so callers must sort it out first.
    return 18 - size;
}

// The caller owns the pen. A null result is a valid answer and means that this stroke is not
// drawn.
std::unique_ptr<CPen> MakePen(const PenStyle& pen)
{
    const COLORREF colour = Hex(pen.rgb);
    switch (pen.kind) {
    case PenKind::Solid:
        return CreateSolidPen(pen.width, colour, pen.flat);
    case PenKind::Dashed:
        return CreateDashedPen(pen.width, colour, pen.flat);
    case PenKind::Dotted:
        return CreateDottedPen(pen.width, colour, pen.flat);
    case PenKind::None:
        break;
    }
    return nullptr;
}

// The brush object is allocated before the kind is known; for None it is simply destroyed and null
// is returned.
std::unique_ptr<CBrush> MakeBrush(FillKind kind, int hatch, uint32_t rgb)
{
    auto brush = std::make_unique<CBrush>();
    switch (kind) {
    case FillKind::Solid:
        brush->CreateSolidBrush(Hex(rgb));
        return brush;
    case FillKind::Hatch:
        brush->CreateHatchBrush(hatch, Hex(rgb));
        return brush;
    case FillKind::None:
        break;
    }
    return nullptr;
}

} // namespace

// Rebuilds the whole set from the tables. The styles get plain pointers to fonts owned by the
// three font arrays, so those fonts must outlive the styles.
void GarminTyp::BuildDefaultStyles()
{
    // Must come before the loops, which fill the set anew.
    Clear();
    // Generic over the array, since points, lines and polygons each have their own fonts. The
    // kNoFont test must precede the lookup, because 0 is no valid size for FontIndex.
    auto font = [](const auto& set, int size) {
        return size == kNoFont ? nullptr : set[FontIndex(size)].get();
    };
    for (const PointRow& row : kPoints) {
        auto style = std::make_unique<GarminPointStyle>();
        // The empty braces are the icon: a default point has none, and DrawPointIcon returns false
        // for it.
        style->Init(m_measureDC, row.name, row.radius, font(m_pointFonts, row.font), {},
                    kTypDefaultLabelColour);
        SetPointStyle(row.code, std::move(style));
    }
    for (const LineRow& row : kLines) {
        auto style = std::make_unique<GarminLineStyle>();
        // The pens go in the order in which they are painted, the lower one first.
        style->Init(m_measureDC, row.name, MakePen(row.first), MakePen(row.second),
                    font(m_lineFonts, row.font), kTypDefaultLabelColour);
        SetLineStyle(row.code, std::move(style));
    }
    for (const PolygonRow& row : kPolygons) {
        auto style = std::make_unique<GarminPolygonStyle>();
        // The null after the brush is the mask brush, needed only for transparent patterns; solid
        // and hatched defaults have none.
        style->Init(m_measureDC, row.name, MakeBrush(row.fill, row.hatch, row.rgb), nullptr,
                    font(m_polygonFonts, row.font), kTypDefaultLabelColour);
        SetPolygonStyle(row.code, std::move(style));
    }
    // These three styles belong to no code and are held in members of their own. The point is a
    // dot of radius 2 with the 8-pixel font, the smallest size the tables' range allows.
    m_defaultPoint = std::make_unique<GarminPointStyle>();
    m_defaultPoint->Init(m_measureDC, L"", 2, font(m_pointFonts, 8), {}, kTypDefaultLabelColour);
    m_defaultLine = std::make_unique<GarminLineStyle>();
    m_defaultLine->Init(m_measureDC, L"", CreateDashedPen(1, Hex(0x808080), false), nullptr,
                        font(m_lineFonts, 10), kTypDefaultLabelColour);
    m_defaultPolygon = std::make_unique<GarminPolygonStyle>();
    // A light grey grid without a mask brush and without a label font.
    m_defaultPolygon->Init(m_measureDC, L"", MakeBrush(FillKind::Hatch, HS_CROSS, 0xC0C0C0), nullptr, nullptr,
                           kTypDefaultLabelColour);
}
