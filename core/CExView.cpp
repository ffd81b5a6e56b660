/*
 * Takes a destroyed pane off its document's observers and gives the handlers empty defaults.
 */
#include "core/CExView.h"

#include "core/CAppDoc.h"

CExView::~CExView()
{
    if (m_document)
        m_document->RemoveObserver(this);
}

void CExView::OnUpdate(UpdateSender /*sender*/, UpdateCode /*code*/, CUpdateHint* /*hint*/) {}

void CExView::OnInitialUpdate() {}
