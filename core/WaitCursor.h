// A wait cursor for the life of the object, shown by whatever window answers
// BeginWaitCursor and EndWaitCursor (the main window, the course wizard's dialog);
// nothing without one.
#pragma once

template <class Host> class WaitCursor {
public:
    explicit WaitCursor(Host* host) : m_host(host)
    {
        if (m_host)
            m_host->BeginWaitCursor();
    }
    ~WaitCursor()
    {
        if (m_host)
            m_host->EndWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Host* m_host;
};
