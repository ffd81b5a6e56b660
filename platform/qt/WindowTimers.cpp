/*
 * Keeps one QTimer per id, made on the first SetTimer and owned by this object; killing a timer
 * stops it but leaves it in the map for reuse.
 */
#include "platform/qt/WindowTimers.h"

void WindowTimers::SetTimer(unsigned id, unsigned ms)
{
    // A reference into the map, so assigning the new timer stores it.
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] {
            if (m_callback)
                m_callback(id);
        });
    }
    timer->start(static_cast<int>(ms));
}

bool WindowTimers::KillTimer(unsigned id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    bool running = it->second->isActive();
    it->second->stop();
    return running;
}

bool WindowTimers::IsRunning(unsigned id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

void WindowTimers::KillAll()
{
    for (auto& [id, timer] : m_timers)
        timer->stop();
}
