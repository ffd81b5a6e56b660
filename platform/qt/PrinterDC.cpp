/*
 * Opens a document on a QPrinter by starting the surface's painter, and moves through its pages
 * until the painter is ended.
 */
#include "platform/qt/PrinterDC.h"

#include <QPrinter>

#include "platform/qt/detail/Surface.h"

namespace {

std::shared_ptr<platform::qt::detail::Surface> PrinterSurface(QPrinter* printer)
{
    auto surface = std::make_shared<platform::qt::detail::Surface>();
    surface->printer = printer;
    if (printer) {
        surface->dpiX = surface->dpiY = printer->resolution();
        surface->painter.begin(printer);
    }
    return surface;
}

} // namespace

CPrinterDC::CPrinterDC(QPrinter* printer) : CQtDC(PrinterSurface(printer)) {}

CPrinterDC::~CPrinterDC()
{
    EndDoc();
}

bool CPrinterDC::IsValid() const
{
    return GetSurface().IsReady();
}

bool CPrinterDC::NewPage()
{
    if (!GetSurface().IsReady())
        return false;
    // Pending raster pixels belong to the current page; painted after newPage() they would land on
    // the next one.
    FlushRaster();
    return GetSurface().printer->newPage();
}

bool CPrinterDC::EndDoc()
{
    if (!GetSurface().IsReady())
        return false;
    // The flush draws through the painter, so it must precede end().
    FlushRaster();
    return GetSurface().painter.end();
}
