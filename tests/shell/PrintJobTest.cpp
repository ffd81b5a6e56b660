#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/settings/Settings.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/DC.h"
#include "shell/PrintJob.h"

using testing::ElementsAre;

namespace {

// A printer of 600 dpi: A4 with offsets of 100 pixels left and top and 50 right and
// bottom; its text is `textHeight` high and every call that draws text is logged.
class FakePrinterDC : public CDC {
public:
    CPoint MoveTo(CPoint) override { return CPoint(); }
    CPoint GetCurrentPosition() const override { return CPoint(); }
    bool LineTo(CPoint) override { return true; }
    bool Polygon(const CPoint*, int) override { return true; }
    void FillSolidRect(const CRect&, COLORREF) override {}
    CPen* SelectObject(CPen*) override { return nullptr; }
    CBrush* SelectObject(CBrush*) override { return nullptr; }
    int SetMapMode(int mode) override
    {
        const int old = m_mode;
        m_mode = mode;
        return old;
    }
    int GetMapMode() const override { return m_mode; }
    int SaveDC() override { return 1; }
    bool RestoreDC(int) override
    {
        m_mode = MM_TEXT;
        return true;
    }
    bool GetTextMetrics(TEXTMETRIC& metrics) const override
    {
        metrics.tmHeight = textHeight;
        return true;
    }
    int DrawText(std::wstring_view text, CRect& rect, unsigned format) override
    {
        if (format & DT_CALCRECT) {
            rect.right = rect.left + 300;
            rect.bottom = rect.top + 50;
        } else {
            log.push_back("text " + WideToUtf8(std::wstring(text)) + " @" + std::to_string(rect.top) +
                          (format & DT_RIGHT ? " right" : "") + (m_mode == MM_ANISOTROPIC ? " scaled" : ""));
        }
        return 10;
    }
    bool IsPrinting() const override { return true; }
    int GetDeviceCaps(int index) const override
    {
        switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 600;
        case PHYSICALWIDTH:
            return 4960;
        case PHYSICALHEIGHT:
            return 7016;
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY:
            return 100;
        case HORZRES:
            return 4960 - 150;
        case VERTRES:
            return 7016 - 150;
        default:
            return 0;
        }
    }

    int textHeight = 100;
    std::vector<std::string> log;

private:
    int m_mode = MM_TEXT;
};

// A part with `pages` pages that logs what the job asks of it.
class FakePane : public IPrintPane {
public:
    FakePane(std::string name, unsigned pages, std::vector<std::string>& log)
        : m_name(std::move(name)), m_pages(pages), m_log(log)
    {
    }
    bool IsPrintable() const override { return printable; }
    void SetPrintOptions(bool range, bool aspect) override
    {
        m_log.push_back(m_name + " options " + std::to_string(range) + " " + std::to_string(aspect));
    }
    void BeginPrinting(CDC&, CPrintInfo& info) override
    {
        m_log.push_back(m_name + " begin");
        info.SetMaxPage(m_pages);
    }
    void PrintPage(CDC&, CPrintInfo& info) override
    {
        m_log.push_back(m_name + " page " + std::to_string(info.m_nCurPage) + " in " +
                        std::to_string(info.m_rectDraw.top) + "," + std::to_string(info.m_rectDraw.bottom));
    }
    void EndPrinting(CDC&, CPrintInfo&) override { m_log.push_back(m_name + " end"); }

    bool printable = true;

private:
    std::string m_name;
    unsigned m_pages;
    std::vector<std::string>& m_log;
};

Settings PrintSettings()
{
    Settings settings;
    settings.m_PrintMapEnable = true;
    settings.m_PrintElevEnable = true;
    settings.m_PrintElevPreserveRange = true;
    settings.m_PrintElevPreserveAspectRatio = false;
    settings.m_PrintDiagramsEnable = true;
    settings.m_PrintFooter = true;
    settings.m_PrintMarginMillimeterLeft = 0;
    settings.m_PrintMarginMillimeterTop = 0;
    settings.m_PrintMarginMillimeterRight = 0;
    settings.m_PrintMarginMillimeterBottom = 0;
    return settings;
}

// The map and an elevation pane with a track; the diagrams bar hidden.
TEST(PrintJob, MapThenElevationWithFooters)
{
    const Settings settings = PrintSettings();
    std::vector<std::string> log;
    FakePane map("map", 1, log), elevation("elevation", 1, log);
    PrintJob job(settings, {&map, &elevation, nullptr}, L"Lomvarendo - a.gpx");
    FakePrinterDC dc;
    CPrintInfo info;
    std::vector<std::string> parts;
    const unsigned printed = job.Run(
        dc, info, 1, 0, [] { return true; },
        [&](unsigned page) {
            const auto [part, partPage] = job.PagePart(page);
            parts.push_back(std::string(PrintJob::PartName(part)) + " " + std::to_string(partPage));
        });
    EXPECT_EQ(printed, 2u);
    EXPECT_THAT(parts, ElementsAre("map 1", "elevation 1"));
    // Footer 100 high, gap 20: the page ends 120 above the printable bottom (6866).
    EXPECT_THAT(log,
                ElementsAre("map begin", "elevation options 1 0", "elevation begin", "map page 1 in 0,6746",
                            "elevation page 1 in 0,6746", "map end", "elevation end"));
    EXPECT_THAT(dc.log, ElementsAre("text Lomvarendo GPS Tour Planner @6766", "text 1 @6766 right",
                                    "text Lomvarendo GPS Tour Planner @6766", "text 2 @6766 right"));

    // A pane with nothing to show takes no pages.
    log.clear();
    elevation.printable = false;
    info = CPrintInfo();
    job.BeginPrinting(dc, info);
    EXPECT_EQ(info.GetMaxPage(), 1u);
    EXPECT_EQ(info.m_nNumPreviewPages, 1u);
    job.EndPrinting(dc, info);
    EXPECT_THAT(log, ElementsAre("map begin", "map end"));
}

// A footer font taller than the page leaves the page without footer; no part at all
// prints one page that says so, scaled to the page's width.
TEST(PrintJob, NoFooterAndNothingToPrint)
{
    Settings settings = PrintSettings();
    std::vector<std::string> log;
    FakePane map("map", 2, log);
    FakePrinterDC dc;
    dc.textHeight = 7000;
    PrintJob job(settings, {&map, nullptr, nullptr}, L"Lomvarendo - a.gpx");
    CPrintInfo info;
    EXPECT_EQ(job.Run(dc, info, 1, 0, [] { return true; }), 2u);
    EXPECT_TRUE(job.GetFooterRect().IsRectEmpty());
    EXPECT_TRUE(dc.log.empty());
    EXPECT_THAT(log, ElementsAre("map begin", "map page 1 in 0,6866", "map page 2 in 0,6866", "map end"));

    settings.m_PrintMapEnable = false;
    log.clear();
    PrintJob nothing(settings, {&map, nullptr, nullptr}, L"Lomvarendo - a.gpx");
    EXPECT_EQ(nothing.Run(dc, info, 1, 0, [] { return true; }), 1u);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(dc.log.size(), 1u);
    EXPECT_EQ(dc.log[0], "text Lomvarendo - a.gpx\n\nNo view enabled for printing.\nCheck "
                         "Menu-Options-Preferences-Printing. @0 scaled");
}

// Margins in millimetres against the printer's unprintable edges (100 pixels left and top,
// 50 right and bottom, at 600 dpi: 4.2 and 2.1 mm).
TEST(PrintJob, PrintableRectangle)
{
    struct Row {
        int left, top, right, bottom;
        CRect expected;
    } rows[] = {
        {0, 0, 0, 0, {0, 0, 4810, 6866}},
        {4, 4, 2, 2, {0, 0, 4810, 6866}}, // inside the edges: the full area
        {10, 20, 10, 20, {136, 372, 4624, 6444}},
        {200, 0, 200, 0, {4624, 0, 4624, 6866}}, // wider than the page: right is kept at left
    };
    FakePrinterDC dc;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.left);
        const CRect r = PrintJob::PrintableRect(dc, row.left, row.top, row.right, row.bottom);
        EXPECT_EQ(r, row.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

} // namespace
