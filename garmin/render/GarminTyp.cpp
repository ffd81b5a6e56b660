/*
 * Keeps the styles of point, line and polygon codes and answers which one applies at a level.
 * Codes below 0x10000 sit in fixed tables, higher ones in maps; one lookup and one install
 * template serve all three kinds. Finding returns a pointer still owned by the set, valid until
 * that style is replaced or cleared. The TYP filter acts on lookups only through the levelMask
 * written into the styles.
 */
#include "garmin/render/GarminTyp.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The fallback stands in only when the code has no style of its own, and it must pass the level
// test too. A style hidden at this level gives null, not the fallback.
template <class Style, size_t N>
Style* Lookup(const std::array<std::unique_ptr<Style>, N>& table, size_t slot,
              const std::map<uint32_t, std::unique_ptr<Style>>& extended, uint32_t code,
              const std::unique_ptr<Style>& fallback, bool defaultsEnabled, uint8_t level)
{
    Style* style = nullptr;
    if (code >= GarminTyp::kFirstExtendedCode) {
        auto it = extended.find(code);
        if (it != extended.end())
            style = it->second.get();
    } else {
        style = table[slot].get();
    }
    if (!style && defaultsEnabled)
        style = fallback.get();
    // Bit n of the mask is level n: 0x0008 shows a style at level 3 only. Levels 16 to 254 find
    // nothing.
    if (style && level != GarminTyp::kNoLevel && (level > 15 || !(style->levelMask >> level & 1)))
        return nullptr;
    return style;
}

// Assigning over an entry frees the style that was there. The new style keeps the levelMask it
// came with, as the filter is not applied here.
template <class Style, size_t N>
bool Install(std::array<std::unique_ptr<Style>, N>& table, size_t slot,
             std::map<uint32_t, std::unique_ptr<Style>>& extended, uint32_t code,
             std::unique_ptr<Style> style)
{
    if (!style)
        return false;
    if (code >= GarminTyp::kFirstExtendedCode)
        extended[code] = std::move(style);
    else
        table[slot] = std::move(style);
    return true;
}

// Bits 8 to 15 and the low five bits make the slot: 0x2A05 gives 42 x 32 + 5 = 1349, and the
// highest is 8191. Bits 5 to 7 are dropped, so 0x2A25 shares that slot.
size_t PointSlot(uint32_t code)
{
    return ((code >> 8) & 0xFF) << 5 | (code & 0x1F);
}

} // namespace

GarminTyp::GarminTyp(CDC* measureDC) : m_measureDC(measureDC)
{
    // The font objects must exist before CreateLabelFonts, which fills them through these
    // pointers.
    for (int k = 0; k < kFontCount; ++k) {
        m_pointFonts[k] = std::make_unique<CFont>();
        m_lineFonts[k] = std::make_unique<CFont>();
        m_polygonFonts[k] = std::make_unique<CFont>();
    }
    CreateLabelFonts();
    ResetToDefaults();
}

void GarminTyp::SetMeasureDC(CDC* dc)
{
    m_measureDC = dc;
    ResetToDefaults();
}

GarminTyp::~GarminTyp()
{
    Clear();
}

void GarminTyp::Clear()
{
    for (auto& style : m_pointTable)
        style.reset();
    for (auto& style : m_lineTable)
        style.reset();
    for (auto& style : m_polygonTable)
        style.reset();
    m_extendedPoints.clear();
    m_extendedLines.clear();
    m_extendedPolygons.clear();
    m_defaultPoint.reset();
    m_defaultLine.reset();
    m_defaultPolygon.reset();
}

GarminPointStyle* GarminTyp::FindPointStyle(uint32_t code, uint8_t level) const
{
    return Lookup(m_pointTable, PointSlot(code), m_extendedPoints, code, m_defaultPoint, m_defaultsEnabled,
                  level);
}

GarminLineStyle* GarminTyp::FindLineStyle(uint32_t code, uint8_t level) const
{
    return Lookup(m_lineTable, code & 0x3F, m_extendedLines, code, m_defaultLine, m_defaultsEnabled, level);
}

GarminPolygonStyle* GarminTyp::FindPolygonStyle(uint32_t code, uint8_t level) const
{
    return Lookup(m_polygonTable, code & 0x7F, m_extendedPolygons, code, m_defaultPolygon, m_defaultsEnabled,
                  level);
}

bool GarminTyp::SetPointStyle(uint32_t code, std::unique_ptr<GarminPointStyle> style)
{
    return Install(m_pointTable, PointSlot(code), m_extendedPoints, code, std::move(style));
}

bool GarminTyp::SetLineStyle(uint32_t code, std::unique_ptr<GarminLineStyle> style)
{
    return Install(m_lineTable, code & 0x3F, m_extendedLines, code, std::move(style));
}

bool GarminTyp::SetPolygonStyle(uint32_t code, std::unique_ptr<GarminPolygonStyle> style)
{
    return Install(m_polygonTable, code & 0x7F, m_extendedPolygons, code, std::move(style));
}

void GarminTyp::ResetToDefaults()
{
    m_defaultsEnabled = true;
    BuildDefaultStyles();
    // Needs the styles in place, since the formatter is written into the style objects themselves.
    InstallContourFormatters();
    m_typFilter.Reset();
}

bool GarminTyp::SetTypFilter(std::wstring_view text, size_t* errorPosition)
{
    if (!m_typFilter.Parse(text, errorPosition))
        return false;
    ApplyTypFilter();
    return true;
}

// Writes the masks of the styles installed now; the three fallback styles keep theirs. Styles
// installed later need another call. Table slots are turned back into codes for the filter, slot
// 1349 into 0x2A05.
void GarminTyp::ApplyTypFilter()
{
    const int point = static_cast<int>(GarminObjectKind::Point);
    const int line = static_cast<int>(GarminObjectKind::Line);
    const int polygon = static_cast<int>(GarminObjectKind::Polygon);
    for (size_t i = 0; i < kPointSlots; ++i)
        if (m_pointTable[i])
            m_pointTable[i]->levelMask = m_typFilter.LevelMask(PointKeyFromIndex(i), point);
    for (size_t i = 0; i < kLineSlots; ++i)
        if (m_lineTable[i])
            m_lineTable[i]->levelMask = m_typFilter.LevelMask(static_cast<uint32_t>(i), line);
    for (size_t i = 0; i < kPolygonSlots; ++i)
        if (m_polygonTable[i])
            m_polygonTable[i]->levelMask = m_typFilter.LevelMask(static_cast<uint32_t>(i), polygon);
    for (auto& [code, style] : m_extendedPoints)
        style->levelMask = m_typFilter.LevelMask(code, point);
    for (auto& [code, style] : m_extendedLines)
        style->levelMask = m_typFilter.LevelMask(code, line);
    for (auto& [code, style] : m_extendedPolygons)
        style->levelMask = m_typFilter.LevelMask(code, polygon);
}

bool GarminTyp::SetFontScale(double scale)
{
    // Written this way round so that NaN is refused as well.
    if (!(scale > 0))
        return false;
    if (scale == m_fontScale)
        return true;
    m_fontScale = scale;
    CreateLabelFonts();
    return true;
}

void GarminTyp::CreateLabelFonts()
{
    static constexpr int kSizes[kFontCount] = {18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8};
    constexpr uint8_t kClearType = 5;
    // The desktop's general font stands in for the icon-title font of the polygon labels.
    const LOGFONT base = GetMessageLogFont();
    for (int k = 0; k < kFontCount; ++k) {
        // A negative height asks GDI for the character height rather than the cell height. Halves
        // round up: size 15 at scale 1.5 is 22.5 and gives -23.
        const int32_t height = -static_cast<int32_t>(std::floor(kSizes[k] * m_fontScale + 0.5));
        LOGFONT font = base;
        font.lfHeight = height;
        font.lfQuality |= kClearType;
        font.lfWeight = FW_BOLD;
        m_polygonFonts[k]->CreateFontIndirect(font);
        font = LOGFONT();
        font.lfHeight = height;
        font.lfQuality = kClearType;
        font.lfWeight = FW_NORMAL;
        m_lineFonts[k]->CreateFontIndirect(font);
        font = LOGFONT();
        font.lfHeight = height;
        font.lfQuality = kClearType;
        font.lfWeight = FW_BOLD;
        m_pointFonts[k]->CreateFontIndirect(font);
    }
}

void GarminTyp::InstallContourFormatters()
{
    // Looked up with kNoLevel, so that a style hidden at some level still gets its formatter.
    for (uint32_t code = 0x20; code <= 0x25; ++code)
        if (GarminLineStyle* style = FindLineStyle(code, kNoLevel))
            style->formatter = FormatContourLabel;
}

// Only equal codes compare as 0, which gives sorting a definite order. While defaults are enabled,
// a code without a style ranks by the fallback's drawOrder.
int GarminTyp::ComparePolygonOrder(uint32_t a, uint32_t b) const
{
    if (a == b)
        return 0;
    auto order = [this](uint32_t code) {
        const GarminPolygonStyle* style = FindPolygonStyle(code, kNoLevel);
        return style ? static_cast<uint32_t>(style->drawOrder) : UINT32_MAX;
    };
    const uint32_t orderA = order(a), orderB = order(b);
    if (orderA == orderB)
        return a < b ? -1 : 1;
    return orderA < orderB ? -1 : 1;
}

bool FormatContourLabel(std::wstring& label)
{
    if (label.empty())
        return false;
    // The number is read in the C locale's form whatever the user's locale.
    std::string narrow;
    for (wchar_t c : label) {
        if (c <= 0 || c > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    size_t start = narrow.find_first_not_of(" \t\r\n\f\v");
    if (start == std::string::npos)
        return false;
    // from_chars takes neither leading blanks nor a plus sign, so both are skipped by hand. The
    // plus stays before a minus or at the end, so that "+-5" and "+" fail to parse.
    if (narrow[start] == '+' && start + 1 < narrow.size() && narrow[start + 1] != '-')
        ++start;
    double value = 0;
    const char* end = narrow.data() + narrow.size();
    auto [ptr, ec] = std::from_chars(narrow.data() + start, end, value);
    // The number must reach the end, so "1000 ft" is left alone. from_chars also reads "inf" and
    // "nan", hence the finite test; the range keeps the later cast to int defined.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < -2147483648.0 ||
        value > 2147483647.0)
        return false;
    // 1000 feet are 304.8 metres, which round to 305; -10 feet are -3.048 and give -3.
    const double metres = std::floor(value * 0.3048 + 0.5);
    wchar_t text[24];
    std::swprintf(text, 24, L"%dm", static_cast<int>(metres));
    label = text;
    return true;
}
