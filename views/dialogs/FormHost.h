// What the Qt-free records of the tool and edit dialogs ask of their window: boxes, the
// focus on a refused field and the wait cursor. Tests and lvtool answer them by script.
#pragma once

#include "core/services/DocDialogs.h"

class IFormHost : public IDialogOwner {
public:
    // Puts the focus on the control whose value was refused.
    virtual void FocusField(int /*controlId*/) {}
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

// Shows `format` (one "%s") with `label` in a warning box titled "Error" and puts the focus
// on the field. Returns false, so that a check can end with it.
bool ReportFormFieldError(IFormHost& host, const wchar_t* format, const wchar_t* label, int controlId);
