/*
 * Forwards the point list's requests to the application document, so the list depends on an
 * interface and not on CAppDoc. It holds only a reference, so the document must outlive it.
 */
#include "views/pointlist/AppDocPointListDocument.h"

#include "core/CAppDoc.h"
#include "core/DocMenuHelpers.h"
#include "core/services/DocDialogs.h"

void AppDocPointListDocument::BroadcastUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint)
{
    m_doc.BroadcastUpdate(sender, code, hint);
}

BoxAnswer AppDocPointListDocument::AskYesNoCancel(std::wstring_view text)
{
    return m_doc.MessageBox(text, BoxIcon::Question, BoxButtons::YesNoCancel);
}

bool AppDocPointListDocument::RenamePointsMulti(const ItemSelectionList& selection)
{
    return m_doc.RenamePointsMulti(selection);
}

bool AppDocPointListDocument::HasPointEditor() const
{
    // The editor is a factory function that may be unset; this tests for it without making a
    // dialog.
    return static_cast<bool>(m_doc.GetDialogs().wptEdit);
}

std::unique_ptr<IDlgWptEdit> AppDocPointListDocument::MakePointEditor()
{
    const DocDialogs& dialogs = m_doc.GetDialogs();
    // Null when no editor factory is set, so callers must check the result.
    return dialogs.wptEdit ? dialogs.wptEdit() : nullptr;
}

bool AppDocPointListDocument::OpenLink(const MetaItem& point)
{
    return OpenLinkInBrowser(m_doc, point);
}
