// The main window's wait cursor for the life of a scope; nothing without a main window.
#pragma once

#include "core/services/IMainFrame.h"

namespace core::detail {

class WaitCursor {
public:
    explicit WaitCursor(IMainFrame* frame) : m_frame(frame)
    {
        if (m_frame)
            m_frame->BeginWaitCursor();
    }
    ~WaitCursor()
    {
        if (m_frame)
            m_frame->EndWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    IMainFrame* m_frame;
};

} // namespace core::detail
