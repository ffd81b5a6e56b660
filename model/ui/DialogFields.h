// The labels of dialog fields, and the warning that names a field whose value is refused.
#pragma once

#include <string>

#include "platform/gui/WindowTypes.h"

// The text that names a dialog control, without mnemonic marks ("&&" becomes "&"): a
// button's own text; for any other control the label before it. Empty when there is none
// or no window layer is installed.
std::wstring GetDlgItemLabel(HWND dialog, int controlId);
// Shows a warning box titled "Error" with `format` (one "%s") applied to the control's
// label. Returns false, so that a validation can end with it.
bool ReportFieldError(HWND dialog, const wchar_t* format, int controlId);
