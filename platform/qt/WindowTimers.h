// Timers by id for one window: setting an id that runs already re-arms it with the new
// interval; the callback gets the id on every expiry until the timer is killed.
#pragma once

#include <functional>
#include <map>

#include <QObject>
#include <QTimer>

class WindowTimers : public QObject {
public:
    using Callback = std::function<void(unsigned id)>;

    explicit WindowTimers(Callback callback, QObject* parent = nullptr)
        : QObject(parent), m_callback(std::move(callback))
    {
    }

    void SetTimer(unsigned id, unsigned ms);
    // False when no timer of that id runs.
    bool KillTimer(unsigned id);
    bool IsRunning(unsigned id) const;
    void KillAll();

private:
    Callback m_callback;
    std::map<unsigned, QTimer*> m_timers;
};
