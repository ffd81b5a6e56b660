#include "core/CExView.h"

#include "core/CAppDoc.h"

CExView::~CExView()
{
    if (m_document)
        m_document->RemoveObserver(this);
}

void CExView::OnUpdate(const void* /*sender*/, int /*code*/, CUpdateHint* /*hint*/) {}

void CExView::OnInitialUpdate() {}
