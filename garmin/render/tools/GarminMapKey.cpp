/*
 * Paints one small sample per style of a style set and joins the samples into a Markdown page.
 * Build walks the line, area and point styles in turn, and AppendSection writes for each a table
 * row that names its picture and, into a second string, a reference line that holds the picture's
 * data. BuildGarminMapKeyPage chooses the styles from the configuration and must keep them loaded
 * until Build returns, since GarminMapKey holds only a reference to them.
 */
#include "garmin/render/tools/GarminMapKey.h"

#include <algorithm>
#include <vector>

#include "garmin/img/GarminMap.h"
#include "garmin/img/GarminMapPathList.h"
#include "garmin/img/GarminTypFile.h"
#include "garmin/render/GarminTyp.h"
#include "garmin/render/GarminTypStyleSet.h"
#include "garmin/render/tools/PngBase64.h"
#include "model/settings/GarminMapConfig.h"
#include "model/text/Format.h"
#include "platform/NativePath.h"
#include "platform/gui/BitmapDCMaker.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

std::unique_ptr<CMemoryBitmapDC> NewSample()
{
    return MakeBitmapDC(GarminMapKey::kSampleWidth, GarminMapKey::kSampleHeight, kWhite);
}

struct Section {
    const wchar_t* title;
    const wchar_t* prefix;
    int width;
};

// One section's rows into `page` and its reference lines into `references`.
template <class Each>
void AppendSection(std::wstring& page, std::wstring& references, const Section& section, Each each)
{
    StrAppendFormat(page, L"|<br> __%s__| |<br> __Type__|\n", section.title);
    each([&](uint32_t code, const std::wstring& name, const std::wstring& sample) {
        // The row and the reference line must use this same name, or the picture is not found:
        // point 0x2a00 gives poi_2a00 in both.
        const std::wstring anchor = StrFormat(L"%s_%0*x", section.prefix, section.width, code);
        StrAppendFormat(page, L"|![%s]|%s|`0x%0*x`|\n", anchor.c_str(), EscapeMapKeyName(name).c_str(),
                        section.width, code);
        StrAppendFormat(references, L"[%s]: data:image/png;base64,%s\n", anchor.c_str(), sample.c_str());
    });
}

} // namespace

// Works in one pass, so the ampersands and backslashes it adds are not escaped again. A bare pipe
// would start a new cell: A|B comes out as A\|B.
std::wstring EscapeMapKeyName(const std::wstring& name)
{
    std::wstring out;
    out.reserve(name.size());
    for (wchar_t c : name) {
        if (c == L'&')
            out += L"&amp;";
        else if (c == L'<')
            out += L"&lt;";
        else if (c == L'|')
            out += L"\\|";
        else
            out += c;
    }
    return out;
}

std::wstring GarminMapKey::Build() const
{
    // A layout table: no header bar, no stripes behind the samples.
    std::wstring page = L"# Garmin Map Key\n\n"
                        L"<style>th,tr:nth-child(even) td{background-color:transparent;}</style>\n"
                        L"| | | |\n|:--|:--|:--|\n";
    std::wstring references;
    AppendSection(page, references, {L"Lines", L"pln", 2}, [&](auto row) {
        m_typ.ForEachLineStyle(
            [&](uint32_t code, const GarminLineStyle& style) { row(code, style.name, LineSample(style)); });
    });
    AppendSection(page, references, {L"Areas", L"pgn", 2}, [&](auto row) {
        m_typ.ForEachPolygonStyle([&](uint32_t code, const GarminPolygonStyle& style) {
            row(code, style.name, AreaSample(style));
        });
    });
    AppendSection(page, references, {L"Points", L"poi", 4}, [&](auto row) {
        m_typ.ForEachPointStyle([&](uint32_t code, const GarminPointStyle& style) {
            row(code, style.name, PointSample(style, code));
        });
    });
    // The empty line ends the table; without it the first reference would be taken for one more
    // row.
    return page + L"\n\n" + references;
}

// Takes the bitmap out of the context, so all painting must be finished before the call.
std::wstring GarminMapKey::EncodeIconPng(CMemoryBitmapDC& dc, bool keepDepth)
{
    std::unique_ptr<CBitmap> bitmap = dc.DetachBitmap();
    if (!bitmap)
        return L"";
    const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = bitmap->GetPixel(x, y);
            // A COLORREF keeps red in its lowest byte, while the pixels passed on have it above
            // green and blue: RGB(255, 128, 0) is 0x0080FF as a COLORREF and becomes 0xFF8000.
            pixels.push_back(uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c));
        }
    bitmap.reset();
    return EncodePngBase64(width, height, pixels, keepDepth);
}

std::wstring GarminMapKey::LineSample(const GarminLineStyle& style) const
{
    std::unique_ptr<CMemoryBitmapDC> sample = NewSample();
    if (!sample)
        return L"";
    const CPoint points[] = {CPoint(0, 10), CPoint(kSampleWidth, 10)};
    m_typ.PaintLineRun(sample->GetDC(), CRect(0, 0, kSampleWidth, kSampleHeight), style, points, 2);
    return EncodeIconPng(*sample, false);
}

std::wstring GarminMapKey::AreaSample(const GarminPolygonStyle& style) const
{
    std::unique_ptr<CMemoryBitmapDC> sample = NewSample();
    if (!sample)
        return L"";
    // A two-pass style shows its fill alone, without the mask pass.
    CDC* dc = sample->GetDC();
    // The brush belongs to the style, so the old one is selected again before the context gives up
    // its bitmap and ends.
    CBrush* old = dc->SelectObject(style.GetFillBrush());
    dc->Rectangle(CRect(0, 0, kSampleWidth, kSampleHeight));
    dc->SelectObject(old);
    return EncodeIconPng(*sample, false);
}

std::wstring GarminMapKey::PointSample(const GarminPointStyle& style, uint32_t code) const
{
    std::unique_ptr<CMemoryBitmapDC> sample = NewSample();
    if (!sample)
        return L"";
    CDC* dc = sample->GetDC();
    // The dot stands in for a type without an icon; both get the centre (25, 10).
    if (!m_typ.DrawPointIcon(code, dc, kSampleWidth / 2, kSampleHeight / 2))
        m_typ.DrawPointDot(dc, CPoint(kSampleWidth / 2, kSampleHeight / 2), style.symbolExtent, false);
    return EncodeIconPng(*sample, false);
}

std::wstring BuildGarminMapKeyPage(const GarminMapConfig& config)
{
    // Declared ahead of the map, which is given its address and must not outlive it.
    GarminTypStyleSet styles;
    if (config.m_TypMode == 1 && !config.m_MapFile.empty()) {
        GarminMap map;
        map.SetStyleSet(&styles);
        map.Open(config.m_MapFile, L"", true);
        // Closing the map set resets its styles.
        std::wstring page = GarminMapKey(styles.GetTyp()).Build();
        map.Close();
        return page;
    }
    if (config.m_TypMode == 2) {
        // The path list must be parsed first, because it is what expands the TYP file's path. If
        // the file does not open, nothing is loaded and the page shows the styles as constructed.
        GarminMapPathList paths;
        paths.Parse(config.m_MapFile);
        GarminTypFile file;
        if (file.Open(NativePath(paths.ExpandMapDir(config.m_TypFile))))
            styles.GetTyp().Load(file);
    }
    return GarminMapKey(styles.GetTyp()).Build();
}
