/*
 * Turns a window placement into ten comma-separated numbers and back, flags first and the normal
 * rectangle last, and hands window fitting to the platform layer.
 */
#include "model/WindowPlacement.h"

#include <memory>

#include "model/Format.h"
#include "model/detail/NumberScan.h"
#include "platform/WindowLayer.h"

std::wstring FormatWindowPlacement(const WINDOWPLACEMENT& p)
{
    return StrFormat(L"%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.ptMinPosition.x,
                     p.ptMinPosition.y, p.ptMaxPosition.x, p.ptMaxPosition.y,
                     p.rcNormalPosition.left, p.rcNormalPosition.top, p.rcNormalPosition.right,
                     p.rcNormalPosition.bottom);
}

bool ParseWindowPlacement(std::wstring_view text, WINDOWPLACEMENT& placement)
{
    // All ten numbers are scanned before the placement is touched, so a false result leaves it
    // unchanged.
    int64_t n[10];
    size_t pos = 0;
    for (int i = 0; i < 10; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != L',')
                return false;
            ++pos;
        }
        if (!detail::ScanInteger(text, pos, 10, n[i]))
            return false;
    }
    // The text does not carry the length, so it is set here.
    placement.length = sizeof(WINDOWPLACEMENT);
    placement.flags = detail::WrapToUnsigned(n[0]);
    placement.showCmd = detail::WrapToUnsigned(n[1]);
    placement.ptMinPosition = {detail::ClampToInt(n[2]), detail::ClampToInt(n[3])};
    placement.ptMaxPosition = {detail::ClampToInt(n[4]), detail::ClampToInt(n[5])};
    placement.rcNormalPosition = {detail::ClampToInt(n[6]), detail::ClampToInt(n[7]),
                                  detail::ClampToInt(n[8]), detail::ClampToInt(n[9])};
    // Text after the tenth number is ignored: pos is not compared with the end.
    return true;
}

void FitWindowToMonitor(HWND window)
{
    // Without a window layer this does nothing.
    if (std::shared_ptr<IWindowLayer> layer = GetWindowLayer())
        layer->FitWindowToMonitor(window);
}
