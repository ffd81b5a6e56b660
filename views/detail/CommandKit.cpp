/*
 * Small clipboard helpers for commands, in which a null clipboard is a normal case that does
 * nothing or answers false.
 */
#include "views/detail/CommandKit.h"

#include <memory>

#include "platform/gui/Clipboard.h"
#include "platform/gui/WindowLayer.h"

namespace views::detail {

IClipboard* CurrentClipboard(const std::function<IClipboard*()>& chosen)
{
    // A chooser that is set has the last word: its null is returned, without falling back to the
    // layer.
    if (chosen)
        return chosen();
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    // The layer outlives every window that asks.
    return layer ? layer->GetClipboard() : nullptr;
}

bool IsFormatOnClipboard(IClipboard* clipboard, const wchar_t* name)
{
    return clipboard && clipboard->IsFormatAvailable(RegisterClipboardFormat(name));
}

void PutTextOnClipboard(IClipboard* clipboard, const std::wstring& text)
{
    if (clipboard && !text.empty())
        SetClipboardText(*clipboard, nullptr, text);
}

} // namespace views::detail
