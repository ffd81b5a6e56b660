// What the main window's print job asks of a docked pane: whether it has something to
// print, how, and the pages themselves. The drawing rectangle is in device units of the
// printer's device context; pages count from 1 within the pane.
#pragma once

#include "platform/gui/DC.h"
#include "views/controls/ChartTypes.h"

class IPanePrintable {
public:
    virtual bool IsPrintable() const = 0;
    virtual void SetPrintOptions(bool preserveRange, bool preserveAspectRatio) = 0;
    // Sets the info's maximum page to the pane's page count.
    virtual void BeginPrinting(CDC& dc, ChartPrintInfo& info) = 0;
    virtual void PrintPage(CDC& dc, ChartPrintInfo& info) = 0;
    virtual void EndPrinting(CDC& dc, ChartPrintInfo& info) = 0;

protected:
    ~IPanePrintable() = default;
};
