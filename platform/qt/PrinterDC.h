// A device context on a printer's pages (a PDF file in tests): device pixels at the
// printer's resolution from the top-left corner of the printable area.
#pragma once

#include "platform/qt/QtDC.h"

class QPrinter;

class CPrinterDC : public CQtDC {
public:
    // Starts the document; the printer must outlive the device context.
    explicit CPrinterDC(QPrinter* printer);
    ~CPrinterDC() override;
    CPrinterDC(const CPrinterDC&) = delete;
    CPrinterDC& operator=(const CPrinterDC&) = delete;

    // False when the document could not be started.
    bool IsValid() const;
    bool NewPage();
    // Ends the document (also done by the destructor).
    bool EndDoc();
};
