// The base of the commands that tell the document of their change: the view sink, which
// may be null (the command then changes the project silently).
#pragma once

#include "core/Cmd.h"
#include "core/services/UpdateHint.h"

class ViewCmd : public Cmd {
public:
    ViewCmd(const std::wstring& name, IDocView* view) : Cmd(name), m_view(view) {}

protected:
    void Announce(UpdateCode code, const MetaItem& item, const IndexSet& indices)
    {
        if (!m_view)
            return;
        CUpdateHint hint(item, indices);
        m_view->Notify(code, &hint);
    }
    void Announce(UpdateCode code, const MetaItem& item)
    {
        if (!m_view)
            return;
        CUpdateHint hint(item);
        m_view->Notify(code, &hint);
    }
    void SetModified()
    {
        if (m_view)
            m_view->SetModified();
    }
    // Sets the state and answers whether it is the one of success.
    bool Finish(bool ok, State success)
    {
        m_state = ok ? success : kFailed;
        return ok;
    }

    IDocView* m_view;
};
