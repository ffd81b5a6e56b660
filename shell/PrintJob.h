// The main window's print job: the map, then the elevation profile, then the diagrams,
// each part that is enabled in the printing settings and visible contributing its own
// pages, every page with an optional footer (the product title and the page number). With
// no part to print the job is one page that says so. It draws only through CDC, so tests
// and the command-line tool run it on any device context.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/gui/Gdi.h"
#include "platform/gui/PrintInfo.h"

class CDC;
struct Settings;

class PrintJob {
public:
    enum class Part { None, Map, Elevation, Diagrams };

    // The parts; a pane is null while its bar is hidden.
    struct Parts {
        IPrintPane* map = nullptr;
        IPrintPane* elevation = nullptr;
        IPrintPane* diagrams = nullptr;
    };

    static constexpr wchar_t kFooterTitle[] = L"Lomvarendo GPS Tour Planner";

    // `title`: the main window's title, shown on the nothing-to-print page, which is
    // measured on a device context made by `screen` (the printer when it makes none).
    PrintJob(const Settings& settings, Parts parts, std::wstring title,
             std::function<std::unique_ptr<CDC>()> screen = {});

    // The printable area of the printer in its device pixels, from margins in millimetres:
    // a margin inside the unprintable edge leaves that edge as it is.
    static CRect PrintableRect(const CDC& dc, int left, int top, int right, int bottom);

    void BeginPrinting(CDC& dc, CPrintInfo& info);
    void PrintPage(CDC& dc, CPrintInfo& info);
    void EndPrinting(CDC& dc, CPrintInfo& info);

    // The part that prints page `page` (from 1) of the job and its page within the part;
    // Part::None when no part has that page.
    std::pair<Part, unsigned> PagePart(unsigned page) const;
    static const char* PartName(Part part);
    unsigned GetPageCount(Part part) const;
    const CRect& GetPageRect() const { return m_page; }
    const CRect& GetFooterRect() const { return m_footer; }

    // The whole job: begin, then the pages from `first` to `last` (clamped to the job's
    // pages; 0 for the last page) with `newPage` called between two pages, then the end.
    // Returns the pages printed; `onPage` hears each before it prints.
    unsigned Run(CDC& dc, CPrintInfo& info, unsigned first, unsigned last,
                 const std::function<bool()>& newPage, const std::function<void(unsigned)>& onPage = {});

private:
    void Clear();
    IPrintPane* Pane(Part part) const;
    void DrawNothingToPrint(CDC& dc);
    void DrawFooter(CDC& dc, unsigned page);

    const Settings& m_settings;
    Parts m_parts;
    std::wstring m_title;
    std::function<std::unique_ptr<CDC>()> m_screen;
    unsigned m_mapPages = 0;
    unsigned m_elevationPages = 0;
    unsigned m_diagramPages = 0;
    CRect m_page;
    CRect m_footer;
    CFont m_footerFont;
    int m_footerHeight = 0; // of the font; 0 for no footer
};
