// GarminTyp's TYP reader: the index walk, the point, line and polygon definitions and the
// polygon draw order. Every read is bounded by the image; a definition that runs past its
// end gives no style.
#include "garmin/img/GarminTypFile.h"
#include "garmin/render/GarminTyp.h"
#include "garmin/render/GarminTypBlocks.h"
#include "garmin/render/TypIndexCursor.h"
#include "model/binary/Endian.h"

using model::binary::ByteCursor;

namespace {

// Load builds the default styles, then walks the index of each kind and turns every definition
// into a style that takes the place of the one stored under its code. The three parsers share a
// scheme: leading bytes choose a layout from a table, the colours and bitmaps are read, then an
// optional label and label style, with one position moving through the blocks in file order. The
// style already stored serves as the base for fonts and dot radii. Draw-order records are applied
// last, because they change styles that must already exist.
constexpr int kSmallFont = 10; // 8 pixels before scaling
constexpr int kNormalFont = 6; // 12
constexpr int kLargeFont = 2;  // 16
// 32 rows of 4 bytes, one bit per pixel.
constexpr int kAreaPatternBytes = 128;

struct PolygonLayout {
    uint8_t type;
    int colours;      // day and night colours after byte 0
    int skipped;      // bytes not read after them
    bool pattern;     // 128 pattern bytes follow
    bool transparent; // the day pattern has no background colour
    int nightColours; // night colours among the colours: the last ones
    bool nightTransparent;
};

// Colours are stored day first, then night. Type 9 has day 0 and 1, night 2 and 3; type 11 has day
// 0 alone, night 1 and 2. No row may exceed 4 colours, the size of the parsers' array.
constexpr PolygonLayout kPolygonLayouts[] = {
    {6, 1, 0, false, false, 0, false}, {7, 1, 3, false, false, 0, false}, {8, 2, 0, true, false, 0, false},
    {9, 4, 0, true, false, 2, false},  {11, 3, 0, true, true, 2, false},  {13, 3, 0, true, false, 1, true},
    {14, 1, 0, true, true, 0, false},  {15, 2, 0, true, true, 1, true},
};

// Layout of a line without a bitmap, which is drawn with one or two pens.
struct LinePenLayout {
    uint8_t type;
    int colours;
    int skipped;  // between the colours and the width
    bool border;  // a border width follows the width
    int trailing; // bytes not read after the widths
    bool roundCaps;
};

// For type 1 the two colours take bytes 2 to 7, six bytes are skipped, and the width stands at 14
// with the border width at 15. Types not listed give no style.
constexpr LinePenLayout kLinePenLayouts[] = {
    {0, 2, 0, true, 0, false}, {1, 2, 6, true, 0, false}, {3, 1, 6, false, 1, true},
    {5, 2, 3, true, 0, false}, {6, 1, 0, false, 0, true}, {7, 1, 3, false, 0, true},
};

struct LinePatternLayout {
    uint8_t type;
    int colours;
    bool dayTransparent;
    int nightColours; // 0 none, 1 transparent N1, 2 N1 on N2
};

// Here too 4 colours are the limit. Type 3 has day 0 and night 1 on 2; type 5 has day 0 on 1 and
// night 2 on nothing.
constexpr LinePatternLayout kLinePatternLayouts[] = {
    {0, 2, false, 0}, {1, 4, false, 2}, {3, 3, true, 2}, {5, 3, false, 1}, {6, 1, true, 0}, {7, 2, true, 1},
};

// Stands for "no colour" in the background of transparent patterns, because ANDing white onto the
// map leaves it as it was.
constexpr COLORREF kWhite = RGB(255, 255, 255);

template <class Layout, size_t N> const Layout* FindLayout(const Layout (&layouts)[N], uint8_t type)
{
    for (const Layout& layout : layouts)
        if (layout.type == type)
            return &layout;
    return nullptr;
}

// `out` needs room for `count` colours. On false `pos` may have moved past some of them, so the
// caller must give up the definition.
bool ReadColours(const ByteCursor& c, uint64_t& pos, int count, COLORREF* out)
{
    for (int i = 0; i < count; ++i) {
        const uint8_t* bgr = c.At(pos, 3);
        if (!bgr)
            return false;
        out[i] = TypColour(bgr);
        pos += 3;
    }
    return true;
}

// For patterns only, which is why the count and the bits per pixel are 0. Does nothing without an
// image, so parsers can call it unconditionally.
void FillImage(TypDefImage* image, uint8_t kind, PackedDib bitmap, const std::wstring& label)
{
    if (!image)
        return;
    image->colourCount = 0;
    image->colourKind = kind;
    image->bitsPerPixel = 0;
    image->bitmap = std::move(bitmap);
    image->label = label;
}

} // namespace

// Bits 1, 2, 4 and 8 of the flags announce the day bitmap, night bitmap, label and label style.
// The base gives only the radius and font; label and colour start afresh.
std::unique_ptr<GarminPointStyle> GarminTyp::ParsePointDef(const ByteCursor& c, uint16_t codePage,
                                                           const GarminPointStyle* base, TypDefImage* day,
                                                           TypDefImage* night) const
{
    uint8_t flags = 0, width = 0, height = 0;
    if (!c.U8(0, flags) || !c.U8(1, width) || !c.U8(2, height))
        return nullptr;
    uint64_t pos = 3;
    int radius = base ? base->GetDotRadius() : 0;
    CFont* font = base ? base->font : nullptr;
    COLORREF colour = kTypDefaultLabelColour;
    PackedDib icon, nightIcon;
    std::wstring label;
    if (flags & 1) {
        if (!DecodeTypBitmap(c, pos, width, height, icon, day))
            return nullptr;
        // A bitmap block can succeed and still give no icon. A square size above 1 then becomes a
        // dot: 5 x 5 gives radius 5, while 1 x 1 or 5 x 4 keeps the base radius.
        if (!icon.empty())
            radius = 0;
        else if (width == height && width > 1)
            radius = width;
    }
    // Decoded even when no night image is wanted, since `pos` must get past the block to reach the
    // label.
    if ((flags & 2) && !DecodeTypBitmap(c, pos, width, height, nightIcon, night))
        return nullptr;
    if ((flags & 4) && !ReadTypLabel(c, pos, codePage, label))
        return nullptr;
    if ((flags & 8) && !ReadTypLabelStyle(c, pos, colour, font, m_pointFonts[kSmallFont].get(),
                                          m_pointFonts[kNormalFont].get(), m_pointFonts[kLargeFont].get()))
        return nullptr;
    if (day)
        day->label = label;
    if (night)
        night->label = label;
    auto style = std::make_unique<GarminPointStyle>();
    style->Init(m_measureDC, label, radius, font, std::move(icon), colour);
    return style;
}

std::unique_ptr<GarminPolygonStyle> GarminTyp::ParsePolygonDef(const ByteCursor& c, uint16_t codePage,
                                                               const GarminPolygonStyle* base,
                                                               TypDefImage* day, TypDefImage* night) const
{
    uint8_t flags = 0;
    if (!c.U8(0, flags))
        return nullptr;
    // The low four bits are the type; bits 0x10 and 0x20 announce the label and the label style.
    const PolygonLayout* layout = FindLayout(kPolygonLayouts, flags & 0x0F);
    if (!layout)
        return nullptr;
    uint64_t pos = 1;
    COLORREF colours[4] = {};
    if (!ReadColours(c, pos, layout->colours, colours) || !c.Has(pos, layout->skipped))
        return nullptr;
    pos += layout->skipped;
    const uint8_t* patternBytes = nullptr;
    if (layout->pattern) {
        // Points into the file image and is used only after the label blocks are read; nothing is
        // copied before the patterns are made.
        patternBytes = c.At(pos, kAreaPatternBytes);
        if (!patternBytes)
            return nullptr;
        pos += kAreaPatternBytes;
    }
    std::wstring label;
    CFont* font = base ? base->font : nullptr;
    COLORREF labelColour = kTypDefaultLabelColour;
    if ((flags & 0x10) && !ReadTypLabel(c, pos, codePage, label))
        return nullptr;
    if ((flags & 0x20) &&
        !ReadTypLabelStyle(c, pos, labelColour, font, m_polygonFonts[kSmallFont].get(),
                           m_polygonFonts[kNormalFont].get(), m_polygonFonts[kLargeFont].get()))
        return nullptr;

    const COLORREF c1 = colours[0];
    std::unique_ptr<CBrush> fill, mask;
    PackedDib dayPattern, nightPattern;
    if (!layout->pattern) {
        fill = std::make_unique<CBrush>(c1);
    } else {
        const COLORREF c0 = layout->transparent ? kWhite : colours[1];
        dayPattern = MakeTypAreaPattern(c1, c0, patternBytes);
        COLORREF solid = 0;
        // A pattern of a single colour becomes a plain brush, which needs no mask and so no second
        // drawing pass.
        if (TypPatternSolidColour(dayPattern, solid)) {
            // An all-clear transparent pattern shows nothing: no fill rather than white.
            const bool clear = layout->transparent && !TypPatternBit(dayPattern, 0, 0);
            if (!clear)
                fill = std::make_unique<CBrush>(solid);
        } else {
            fill = TypPatternBrush(dayPattern, false);
            // The mask lets DrawPolygon keep the map under the clear pixels; an opaque pattern
            // needs none.
            if (layout->transparent)
                mask = TypPatternBrush(dayPattern, true);
        }
        if (night && layout->nightColours > 0) {
            // Night colours are the last ones: type 13 has 3 colours, 1 of them for night, so n
            // points to colour 2.
            const COLORREF* n = colours + layout->colours - layout->nightColours;
            nightPattern = MakeTypAreaPattern(n[0], layout->nightTransparent ? kWhite : n[1], patternBytes);
        }
    }
    FillImage(day, flags & 0x0F, dayPattern, label);
    FillImage(night, flags & 0x0F, nightPattern, label);
    auto style = std::make_unique<GarminPolygonStyle>();
    style->Init(m_measureDC, label, std::move(fill), std::move(mask), font, labelColour);
    return style;
}

std::unique_ptr<GarminLineStyle> GarminTyp::ParseLineDef(const ByteCursor& c, uint16_t codePage,
                                                         const GarminLineStyle* base, TypDefImage* day,
                                                         TypDefImage* night) const
{
    uint8_t head = 0, flags = 0;
    if (!c.U8(0, head) || !c.U8(1, flags))
        return nullptr;
    // The low three bits are the type and the upper five the pattern height, 0 to 31. 0x2B gives
    // type 3 with 5 rows; 0 rows means a line drawn with pens.
    const uint8_t type = head & 7;
    const int rows = head >> 3;
    uint64_t pos = 2;
    COLORREF colours[4] = {};
    std::unique_ptr<CPen> linePen, borderPen;
    PackedDib dayPattern, nightPattern;
    bool dayTransparent = false;
    uint8_t imageKind = type;
    if (rows == 0) {
        const LinePenLayout* layout = FindLayout(kLinePenLayouts, type);
        if (!layout || !ReadColours(c, pos, layout->colours, colours))
            return nullptr;
        // Needs no check of its own: if the skip leaves the image, reading the width fails.
        pos += layout->skipped;
        uint8_t width = 0, borderWidth = 0;
        if (!c.U8(pos++, width) || (layout->border && !c.U8(pos++, borderWidth)) ||
            !c.Has(pos, layout->trailing))
            return nullptr;
        pos += layout->trailing;
        linePen = CreateSolidPen(width, colours[0], !layout->roundCaps);
        // The border lies under the line, so it shows only if it is wider: 5 under 3 leaves one
        // pixel on each side.
        if (layout->border && borderWidth > width)
            borderPen = CreateSolidPen(borderWidth, colours[1], true);
    } else {
        const LinePatternLayout* layout = FindLayout(kLinePatternLayouts, type);
        if (!layout || !ReadColours(c, pos, layout->colours, colours))
            return nullptr;
        const uint8_t* bytes = c.At(pos, 4ull * rows);
        if (!bytes)
            return nullptr;
        pos += 4ull * rows;
        dayTransparent = layout->dayTransparent;
        dayPattern = MakeTypLinePattern(colours[0], dayTransparent ? kWhite : colours[1], rows, bytes);
        if (layout->nightColours > 0) {
            // The night colours follow the day colours: one or two of them.
            const COLORREF* n = colours + (dayTransparent ? 1 : 2);
            nightPattern = MakeTypLinePattern(n[0], layout->nightColours == 2 ? n[1] : kWhite, rows, bytes);
        }
        // Folds the types into one number for the image: 4 is added for an opaque day pattern.
        // Types 1 and 5 both give 5, types 3 and 7 both give 3.
        imageKind = static_cast<uint8_t>((dayTransparent ? 0 : 4) + (type & 3));
    }
    std::wstring label;
    CFont* font = base ? base->font : nullptr;
    COLORREF labelColour = kTypDefaultLabelColour;
    if ((flags & 1) && !ReadTypLabel(c, pos, codePage, label))
        return nullptr;
    if ((flags & 4) && !ReadTypLabelStyle(c, pos, labelColour, font, m_lineFonts[kSmallFont].get(),
                                          m_lineFonts[kNormalFont].get(), m_lineFonts[kLargeFont].get()))
        return nullptr;

    // Must come before the style is made, because InitPattern takes `dayPattern` away by move.
    FillImage(day, imageKind, dayPattern, label);
    FillImage(night, imageKind, nightPattern, label);
    auto style = std::make_unique<GarminLineStyle>();
    if (rows == 0) {
        // The border goes first, as PaintLineRun strokes the first pen below the second. It may be
        // null.
        style->Init(m_measureDC, label, std::move(borderPen), std::move(linePen), font, labelColour);
    } else if (auto pen = TypPatternToPen(dayPattern, dayTransparent)) {
        style->Init(m_measureDC, label, std::move(pen), nullptr, font, labelColour);
    } else {
        style->InitPattern(m_measureDC, label, std::move(dayPattern), dayTransparent, font, labelColour);
    }
    return style;
}

// False only when the file has no data, and then the present styles stay untouched.
bool GarminTyp::Load(const GarminTypFile& file)
{
    if (!file.GetData())
        return false;
    m_defaultsEnabled = false;
    // Gives each definition a default style as its base, and keeps the defaults for codes the file
    // doesn't define.
    BuildDefaultStyles();
    for (int kind = 0; kind < GarminTypFile::kKindCount; ++kind) {
        TypIndexCursor cursor(file, static_cast<GarminTypFile::Kind>(kind));
        uint32_t code = 0;
        ByteCursor def;
        // The parser finishes with the base style before the setter replaces it, so the pointer
        // from the lookup is still valid while it is read.
        while (cursor.Next(code, def)) {
            if (kind == GarminTypFile::kPoints)
                SetPointStyle(code, ParsePointDef(def, file.GetCodePage(), FindPointStyle(code, kNoLevel),
                                                  nullptr, nullptr));
            else if (kind == GarminTypFile::kLines)
                SetLineStyle(code, ParseLineDef(def, file.GetCodePage(), FindLineStyle(code, kNoLevel),
                                                nullptr, nullptr));
            else
                SetPolygonStyle(code, ParsePolygonDef(def, file.GetCodePage(),
                                                      FindPolygonStyle(code, kNoLevel), nullptr, nullptr));
        }
    }

    // Levels count from 1, and an all-zero record starts the next: types 3, 0, 5 with zero masks
    // put 3 on level 1 and 5 on level 2.
    int level = 1;
    for (uint32_t i = 0, count = file.GetDrawOrderCount(); i < count; ++i) {
        // A record outside the image leaves all later ones outside too: a lying length
        // must not cost a walk of billions of records.
        const uint8_t* record = file.GetDrawOrderRecord(i);
        if (!record)
            break;
        const uint32_t type = record[0];
        const uint32_t mask = model::binary::LoadU32Le(record + 1);
        if (type == 0 && mask == 0) {
            ++level;
        } else if (mask == 0) {
            if (GarminPolygonStyle* style = FindPolygonStyle(type, kNoLevel))
                style->drawOrder = level;
        } else {
            // Each set bit names one extended code: type 1 with mask 5 means kFirstExtendedCode +
            // 0x100 and + 0x102. Codes without a style are passed over.
            for (uint32_t k = 0; k < 32; ++k)
                if (mask >> k & 1)
                    if (GarminPolygonStyle* style =
                            FindPolygonStyle(kFirstExtendedCode + (type << 8) + k, kNoLevel))
                        style->drawOrder = level;
        }
    }
    // Both calls come after all definitions and draw orders are in place.
    InstallContourFormatters();
    ApplyTypFilter();
    return true;
}
