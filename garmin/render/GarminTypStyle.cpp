/*
 * Fills the style records of points, lines and polygons from a label, a font, a colour and drawing
 * objects. Each initialiser calls MeasureFont first, because that resets the shared fields, and
 * then overrides what its own kind needs. Lines end with RankAsLine, which reads the extent and
 * colour that MeasureFont has just stored.
 */
#include "garmin/render/GarminTypStyle.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

int GarminTypStyle::Darkness() const
{
    // The default is a marker with its high byte set, not a colour to weigh, and counts as fully
    // dark, as black does. Pure red has luminance 54 (0.2126 * 255) and so darkness 201.
    if (labelColour == kTypDefaultLabelColour)
        return 255;
    const int luminance = static_cast<int>(0.2126 * GetRValue(labelColour) + 0.7152 * GetGValue(labelColour) +
                                           0.0722 * GetBValue(labelColour));
    return 255 - luminance;
}

void GarminTypStyle::RankAsLine()
{
    // Height takes the high byte and darkness the low one, the reverse of MeasureFont: height 12
    // and darkness 201 give 3273 for a line but 51468 for a point or polygon.
    labelRank = static_cast<uint16_t>((sampleExtent.cy & 0xFF) << 8 | Darkness());
}

void GarminTypStyle::MeasureFont(CDC* dc, CFont* labelFont, std::wstring_view label, int symbolX, int symbolY,
                                 COLORREF colour)
{
    sampleExtent = CSize();
    formatter = nullptr;
    font = labelFont;
    if (font && dc) {
        CFont* old = dc->SelectFont(font);
        CRect rect(0, 0, 0, 0);
        if (dc->DrawText(kTypSampleText, rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX) > 0)
            sampleExtent = CSize(rect.Width(), rect.Height());
        dc->SelectFont(old);
    }
    name.assign(label);
    symbolExtent = CSize(symbolX, symbolY);
    hitExtent = CSize(3, 3);
    labelColour = colour;
    labelRank = static_cast<uint16_t>(Darkness() << 8 | (sampleExtent.cy & 0xFF));
}

CSize GarminTypStyle::EstimateTextWidth(std::wstring_view label) const
{
    if (!font)
        return CSize();
    const int length = static_cast<int>(std::min<size_t>(label.size(), INT32_MAX));
    // With a sample 700 wide, a label of 7 characters comes out 70 wide; an empty label still gets
    // the sample's height.
    return CSize(MulDiv(sampleExtent.cx, length, static_cast<int>(kTypSampleText.size())), sampleExtent.cy);
}

void GarminPointStyle::Init(CDC* dc, std::wstring_view label, int radius, CFont* labelFont, PackedDib iconDib,
                            COLORREF colour)
{
    MeasureFont(dc, labelFont, label, radius, 0, colour);
    icon = std::move(iconDib);
    BITMAPINFOHEADER header;
    if (!icon.empty() && ReadDibHeader(icon, header)) {
        const int w = header.biWidth, h = header.biHeight;
        // The bitmap stacks mask and image, so a quarter of h is half the icon's height: w = 15
        // and h = 30 give (8, 8), halves rounded up. A top-down bitmap has a negative height,
        // hence the absolute value.
        symbolExtent = hitExtent = CSize(w - w / 2, std::abs(h / 2 - h / 4));
    }
}

void GarminLineStyle::Init(CDC* dc, std::wstring_view label, std::unique_ptr<CPen> first,
                           std::unique_ptr<CPen> second, CFont* labelFont, COLORREF colour)
{
    MeasureFont(dc, labelFont, label, 2, 0, colour);
    pattern.clear();
    transparentPattern = false;
    firstPen = std::move(first);
    secondPen = std::move(second);
    RankAsLine();
}

void GarminLineStyle::InitPattern(CDC* dc, std::wstring_view label, PackedDib patternDib, bool transparent,
                                  CFont* labelFont, COLORREF colour)
{
    MeasureFont(dc, labelFont, label, 2, 0, colour);
    firstPen.reset();
    secondPen.reset();
    pattern = std::move(patternDib);
    transparentPattern = transparent;
    RankAsLine();
}

void GarminPolygonStyle::Init(CDC* dc, std::wstring_view label, std::unique_ptr<CBrush> fill,
                              std::unique_ptr<CBrush> mask, CFont* labelFont, COLORREF colour)
{
    MeasureFont(dc, labelFont, label, 2, 0, colour);
    fillBrush = std::move(fill);
    // A mask without a fill has nothing to mask.
    maskBrush = fillBrush ? std::move(mask) : nullptr;
    twoPass = fillBrush && maskBrush;
}

CBrush* GarminPolygonStyle::GetFillBrush() const
{
    if (fillBrush)
        return fillBrush.get();
    return static_cast<CBrush*>(GetStockObject(NULL_BRUSH));
}
