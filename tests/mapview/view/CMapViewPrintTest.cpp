/*
 * Checks how the map view spreads its picture over printed pages, with fixed sizes in place of
 * real devices. A fake device context supplies width, height and dpi for the printer and for the
 * screen, and a small view subclass supplies the page grid and the fit flag. One table test feeds
 * these through ComputePrintLayout, compares the layout field by field, then lets OnBeginPrinting
 * turn the grid into a page count. The last part covers input for which no layout can be computed.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "mapview/view/CMapView.h"
#include "platform/gui/PrintInfo.h"
#include "support/MapViewFakes.h"

namespace {

// A device context that only has a size and a resolution.
class CapsDC : public CDC {
public:
    CapsDC(int width, int height, int dpi) : m_width(width), m_height(height), m_dpi(dpi) {}
    CPoint MoveTo(CPoint) override { return CPoint(); }
    CPoint GetCurrentPosition() const override { return CPoint(); }
    bool LineTo(CPoint) override { return true; }
    bool Polygon(const CPoint*, int) override { return true; }
    void FillSolidRect(const CRect&, COLORREF) override {}
    CPen* SelectObject(CPen*) override { return nullptr; }
    CBrush* SelectObject(CBrush*) override { return nullptr; }
    int SetMapMode(int) override { return MM_TEXT; }
    int GetMapMode() const override { return MM_TEXT; }
    // One dpi answers for both axes, so pixels are square. An index outside the four handled here
    // yields 0.
    int GetDeviceCaps(int index) const override
    {
        switch (index) {
        case HORZRES:
            return m_width;
        case VERTRES:
            return m_height;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return m_dpi;
        default:
            return 0;
        }
    }

private:
    int m_width, m_height, m_dpi;
};

class PagesView : public CMapView {
public:
    // Both layout questions are answered from plain fields, so a case can set the grid and the fit
    // flag before the layout is computed.
    bool IsPrintFitToPages() override { return fit; }
    CSize GetPrintPages() override { return pages; }
    bool fit = false;
    CSize pages{1, 1};
};

// When ok is false the expectations after it stay zero and are not compared, because the loop
// moves on after checking the return value.
struct LayoutCase {
    const char* name;
    int width, height; // the page at 600 dpi
    CSize pages;
    bool fit;
    // The margins row leaves 4320 - 480 = 3840 printer pixels across, which is 3840 * 96 / 600 =
    // 614 on the screen.
    CRect drawRect; // the info's, empty for the whole page
    bool ok;
    int across = 0, down = 0;
    CRect view{};
    // Map pixels on one page. Two pages across an 800 pixel view get 400 each, and 400 * 6800 /
    // 4800 = 566.7 gives 567 down.
    int vw = 0, vh = 0;
    CRect item{};
    // One page in screen pixels: 4800 * 96 / 600 = 768 and 6800 * 96 / 600 = 1088.
    int sw = 0, sh = 0;
};

std::string Text(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// An 800 x 600 view, a screen of 96 dpi and a printer of 600.
TEST(MapViewPrintLayout, Table)
{
    // With fit off the pages must cover the view. On the wide page 800 pixels across would give
    // only 800 * 4800 / 6800 = 565 rows, fewer than 600, so the width grows to 600 * 6800 / 4800 =
    // 850. With fit on the width stays 800, and a second page down takes the rows past 565
    // although three were asked for.
    const LayoutCase cases[] = {
        {"1x1 tall",
         4800,
         6800,
         {1, 1},
         false,
         {},
         true,
         1,
         1,
         {0, 0, 800, 1133},
         800,
         1133,
         {0, 0, 768, 1088},
         768,
         1088},
        {"2x2 fit off",
         4800,
         6800,
         {2, 2},
         false,
         {},
         true,
         2,
         2,
         {0, 0, 800, 1134},
         400,
         567,
         {0, 0, 1536, 2176},
         768,
         1088},
        // The view's own extent: the pages down follow from the page's aspect.
        {"2x3 fit on",
         4800,
         6800,
         {2, 3},
         true,
         {},
         true,
         2,
         2,
         {0, 0, 800, 600},
         400,
         567,
         {0, 0, 1536, 1151},
         768,
         1088},
        {"1x1 wide",
         6800,
         4800,
         {1, 1},
         false,
         {},
         true,
         1,
         1,
         {0, 0, 850, 600},
         850,
         600,
         {0, 0, 1088, 768},
         1088,
         768},
        {"1x3 wide fit on",
         6800,
         4800,
         {1, 3},
         true,
         {},
         true,
         1,
         2,
         {0, 0, 800, 600},
         800,
         565,
         {0, 0, 1088, 816},
         1088,
         768},
        // The info's rectangle is the page when it fits the printer's width.
        {"margins",
         4800,
         6800,
         {1, 1},
         false,
         {480, 480, 4320, 6320},
         true,
         1,
         1,
         {0, 0, 800, 1217},
         800,
         1217,
         {0, 0, 614, 934},
         614,
         934},
        // Margins wider than the page leave it no height.
        {"no height", 4800, 6800, {1, 1}, false, {0, 3400, 4800, 3400}, false, 0, 0, {}, 0, 0, {}, 0, 0},
        {"no pages", 4800, 6800, {0, 1}, false, {}, false, 0, 0, {}, 0, 0, {}, 0, 0},
        // A page one map pixel wide and less than one high.
        {"vh below 1", 4800, 2000, {1000, 1000000}, false, {}, false, 0, 0, {}, 0, 0, {}, 0, 0},
    };
    lvtest::FakeMapWindow window;
    // Only the 96 dpi enters the expected numbers; the screen's 1 x 1 size does not.
    window.makeDC = [] { return std::make_unique<CapsDC>(1, 1, 96); };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        PagesView view;
        view.SetWindow(&window);
        view.OnSize(800, 600);
        view.fit = c.fit;
        view.pages = c.pages;
        CapsDC printer(c.width, c.height, 600);
        CPrintInfo info;
        info.m_rectDraw = c.drawRect;
        PrintLayout layout;
        ASSERT_EQ(view.ComputePrintLayout(&printer, &info, &layout), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(layout.pagesAcross, c.across);
        EXPECT_EQ(layout.pagesDown, c.down);
        EXPECT_EQ(Text(layout.view), Text(c.view));
        EXPECT_EQ(layout.pageViewWidth, c.vw);
        EXPECT_EQ(layout.pageViewHeight, c.vh);
        EXPECT_EQ(Text(layout.item), Text(c.item));
        EXPECT_EQ(layout.pageScreenWidth, c.sw);
        EXPECT_EQ(layout.pageScreenHeight, c.sh);
        view.OnBeginPrinting(&printer, &info);
        // The first fit case asks for 2 x 3 pages but is laid out as 2 x 2, so its count is 4.
        EXPECT_EQ(info.GetMaxPage(), unsigned(c.across * c.down));
        view.SetWindow(nullptr);
    }

    // Without a screen to measure with, or with an empty view, there is no layout.
    PagesView view;
    CapsDC printer(4800, 6800, 600);
    PrintLayout layout;
    view.OnSize(800, 600);
    EXPECT_FALSE(view.ComputePrintLayout(&printer, nullptr, &layout));
    view.SetWindow(&window);
    EXPECT_FALSE(view.ComputePrintLayout(nullptr, nullptr, &layout));
    view.OnSize(0, 600);
    EXPECT_FALSE(view.ComputePrintLayout(&printer, nullptr, &layout));
    view.SetWindow(nullptr);
}

} // namespace
