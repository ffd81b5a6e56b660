// The update interface of a docking pane that is not a view of the document: the document
// holds it in its observer set and hands it every broadcast.
#pragma once

#include "core/services/UpdateCode.h"

class CAppDoc;
class CUpdateHint;

class CExView {
public:
    CExView() = default;
    // Leaves the document's observer set, so that no broadcast reaches a destroyed pane.
    virtual ~CExView();
    CExView(const CExView&) = delete;
    CExView& operator=(const CExView&) = delete;

    // A broadcast: `sender` is the view or pane that caused it (compared by address), null
    // for commands and the document. Receivers of question codes answer through `hint`.
    virtual void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint);
    // Called each time the pane is attached.
    virtual void OnInitialUpdate();
    // Null while the pane is not attached, or after its document was destroyed.
    virtual CAppDoc* GetDocument() const { return m_document; }

private:
    friend class CAppDoc;
    CAppDoc* m_document = nullptr;
};
