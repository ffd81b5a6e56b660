// A view of the document (project tree, point list, map view) as the document sees it: the
// Qt widgets implement it, tests drive the document through it without a window.
#pragma once

#include "core/services/UpdateCode.h"

class CUpdateHint;

class IAppView {
public:
    virtual ~IAppView() = default;
    // A broadcast: `sender` is the view or pane that caused it, null for commands and the
    // document. Receivers of question codes answer through `hint`.
    virtual void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) = 0;
    // Whether the view's window is shown.
    virtual bool IsWindowVisible() const = 0;
};
