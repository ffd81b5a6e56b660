// `lvtool doc` verbs of printing: the main window's print job (the map view of "view W H"
// as its only part) on an A4 portrait page without unprintable edges.
//   print OUT.pdf [--dpi N] [--no-blend]   prints the job into a PDF; "page N PART
//                                     PARTPAGE" per page (PART map or none), then "pages
//                                     COUNT". --no-blend: a printer that cannot blend, so
//                                     that the map goes through the halftone copy
//   layout [--dpi N]                  "layout ACROSS DOWN PAGE(l t r b) VIEW(l t r b) VW VH
//                                     ITEM(l t r b) SW SH": the map's print layout on that
//                                     page (printer pixels, screen pixels), or "layout none"
// N is the printer's resolution in dots per inch (default 300).
#include <string>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "DocTool.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/view/MapViewWindow.h"
#include "platform/gui/PrintInfo.h"
#include "platform/qt/PrinterDC.h"
#include "shell/MapPrintPane.h"
#include "shell/PrintJob.h"

namespace lvtool {
namespace {

// A printer that reports no blending.
class NoBlendPrinterDC : public CPrinterDC {
public:
    using CPrinterDC::CPrinterDC;
    int GetDeviceCaps(int index) const override
    {
        return index == SHADEBLENDCAPS ? 0 : CPrinterDC::GetDeviceCaps(index);
    }
};

struct PrintOptions {
    std::string out;
    int dpi = 300;
    bool blend = true;
};

bool Options(const Words& words, bool withFile, PrintOptions& options, std::string& error)
{
    size_t pos = 1;
    if (withFile) {
        if (words.size() < 2)
            return false;
        options.out = words[pos++];
    }
    for (; pos < words.size(); ++pos) {
        if (words[pos] == "--no-blend" && withFile) {
            options.blend = false;
        } else if (words[pos] == "--dpi" && pos + 1 < words.size()) {
            options.dpi = std::atoi(words[++pos].c_str());
            if (options.dpi < 10 || options.dpi > 2400) {
                error = "--dpi takes 10 to 2400";
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// What both verbs need: a document, their options, the session's map view, and the printer
// set up on A4 (printing into the verb's file, or nowhere). Null with `error` when one is
// missing.
CRouteMapView* BeginVerb(DocSession& s, const Words& words, bool withFile, PrintOptions& options,
                         QPrinter& printer, std::string& error)
{
    if (!NeedDocument(s, error) || !Options(words, withFile, options, error))
        return nullptr;
    CRouteMapView* view = SessionMapView(s);
    if (!view) {
        error = "no map view: 'view W H' first";
        return nullptr;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(withFile ? options.out : "/dev/null"));
    printer.setResolution(options.dpi);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Point));
    return view;
}

std::string RectText(const CRect& r)
{
    return std::to_string(r.left) + "\t" + std::to_string(r.top) + "\t" + std::to_string(r.right) + "\t" +
           std::to_string(r.bottom);
}

bool Print(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    PrintOptions options;
    QPrinter printer(QPrinter::HighResolution);
    CRouteMapView* view = BeginVerb(s, words, true, options, printer, error);
    if (!view)
        return false;
    std::unique_ptr<CPrinterDC> dc =
        options.blend ? std::make_unique<CPrinterDC>(&printer) : std::make_unique<NoBlendPrinterDC>(&printer);
    if (!dc->IsValid()) {
        error = "cannot write " + options.out;
        return false;
    }
    MapPrintPane map(*view);
    PrintJob::Parts parts;
    parts.map = &map;
    PrintJob job(s.doc->GetSettings(), parts, L"Lomvarendo - " + s.doc->GetTitle(),
                 [view] { return view->GetWindow()->CreateCompatibleDC(); });
    CPrintInfo info;
    const unsigned pages = job.Run(
        *dc, info, 1, 0, [&dc] { return dc->NewPage(); },
        [&job](unsigned page) {
            const auto [part, partPage] = job.PagePart(page);
            DocSession::Print("page\t" + std::to_string(page) + "\t" + PrintJob::PartName(part) + "\t" +
                              std::to_string(partPage));
        });
    if (!dc->EndDoc()) {
        error = "cannot finish " + options.out;
        return false;
    }
    DocSession::Print("pages\t" + std::to_string(pages));
    return true;
}

bool Layout(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    PrintOptions options;
    QPrinter printer(QPrinter::HighResolution);
    CRouteMapView* view = BeginVerb(s, words, false, options, printer, error);
    if (!view)
        return false;
    CPrinterDC dc(&printer);
    if (!dc.IsValid()) {
        error = "no printer";
        return false;
    }
    PrintJob job(s.doc->GetSettings(), {}, L"");
    CPrintInfo info;
    job.BeginPrinting(dc, info);
    PrintLayout layout;
    if (!view->ComputePrintLayout(&dc, &info, &layout)) {
        DocSession::Print("layout\tnone");
    } else {
        DocSession::Print("layout\t" + std::to_string(layout.pagesAcross) + "\t" +
                          std::to_string(layout.pagesDown) + "\t" + RectText(layout.page) + "\t" +
                          RectText(layout.view) + "\t" + std::to_string(layout.pageViewWidth) + "\t" +
                          std::to_string(layout.pageViewHeight) + "\t" + RectText(layout.item) + "\t" +
                          std::to_string(layout.pageScreenWidth) + "\t" +
                          std::to_string(layout.pageScreenHeight));
    }
    job.EndPrinting(dc, info);
    dc.EndDoc();
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("print", "print OUT.pdf [--dpi N] [--no-blend]", lvtool::Print);
LV_DOC_VERB("layout", "layout [--dpi N]", lvtool::Layout);
