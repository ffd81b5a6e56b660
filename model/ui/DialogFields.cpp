/*
 * Looks up a control's label through the installed window layer, strips its mnemonic marks and
 * puts it into a warning text.
 */
#include "model/ui/DialogFields.h"

#include <memory>

#include "model/text/Format.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"

std::wstring GetDlgItemLabel(HWND dialog, int controlId)
{
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    if (!layer)
        return {};
    std::wstring raw = layer->GetDialogItemLabel(dialog, controlId);
    std::wstring label;
    // A single '&' is dropped and a pair yields one: "Save && &Close" becomes "Save & Close".
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != L'&')
            label += raw[i];
        else if (i + 1 < raw.size() && raw[i + 1] == L'&')
            label += raw[++i];
    }
    return label;
}

bool ReportFieldError(HWND dialog, const wchar_t* format, int controlId)
{
    std::wstring label = GetDlgItemLabel(dialog, controlId);
    MessageBox(dialog, StrFormat(format, label.c_str()), L"Error", MB_OK | MB_ICONWARNING);
    return false;
}
