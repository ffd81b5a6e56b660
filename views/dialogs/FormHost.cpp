/*
 * Ends a failed field check: the message comes first, then the focus moves.
 */
#include "views/dialogs/FormHost.h"

#include "model/text/Format.h"

bool ReportFormFieldError(IFormHost& host, const wchar_t* format, const wchar_t* label, int controlId)
{
    host.MessageBox(StrFormat(format, label), L"Error", BoxIcon::Warning, BoxButtons::Ok);
    host.FocusField(controlId);
    return false;
}
