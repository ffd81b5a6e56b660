/*
 * Writes a window placement as ten comma-separated numbers, reads such a text back, and passes the
 * request to fit a window on to the window layer. The two text functions must keep the same field
 * order, since the numbers carry no names.
 */
#include "model/ui/WindowPlacement.h"

#include <memory>

#include "model/text/Format.h"
#include "model/text/NumberScan.h"
#include "platform/gui/WindowLayer.h"

std::wstring FormatWindowPlacement(const WINDOWPLACEMENT& p)
{
    // The length field is not written. A normal rectangle from (100,50), 800 wide and 600 high,
    // ends the text with "100,50,900,650".
    return StrFormat(L"%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.ptMinPosition.x,
                     p.ptMinPosition.y, p.ptMaxPosition.x, p.ptMaxPosition.y, p.rcNormalPosition.left,
                     p.rcNormalPosition.top, p.rcNormalPosition.right, p.rcNormalPosition.bottom);
}

bool ParseWindowPlacement(std::wstring_view text, WINDOWPLACEMENT& placement)
{
    // Collected here first, so placement stays untouched when a later number fails.
    int64_t n[10];
    size_t pos = 0;
    for (int i = 0; i < 10; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != L',')
                return false;
            ++pos;
        }
        if (!ScanInteger(text, pos, 10, n[i]))
            return false;
    }
    placement.length = sizeof(WINDOWPLACEMENT);
    placement.flags = WrapToUnsigned(n[0]);
    placement.showCmd = WrapToUnsigned(n[1]);
    placement.ptMinPosition = {ClampToInt(n[2]), ClampToInt(n[3])};
    placement.ptMaxPosition = {ClampToInt(n[4]), ClampToInt(n[5])};
    placement.rcNormalPosition = {ClampToInt(n[6]), ClampToInt(n[7]), ClampToInt(n[8]), ClampToInt(n[9])};
    return true;
}

void FitWindowToMonitor(HWND window)
{
    if (std::shared_ptr<IWindowLayer> layer = GetWindowLayer())
        layer->FitWindowToMonitor(window);
}
