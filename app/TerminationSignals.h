// SIGTERM, SIGINT and SIGHUP end the program the way closing it does, only without
// questions: the handler presses Cancel of the work under a progress dialog and writes the
// signal into a pipe, and the event loop, once it reads it, leaves. A signal that comes
// before the loop runs waits in the pipe.
#pragma once

#include <functional>

#include <QObject>
#include <QSocketNotifier>

class TerminationSignals : public QObject {
public:
    // Routes the three signals into the pipe; done once, as early as possible. False when
    // the pipe or a handler could not be set up.
    static bool Install();

    // Calls `onSignal` from the event loop for each signal that arrived (also those that
    // came before this object was made).
    explicit TerminationSignals(std::function<void(int signal)> onSignal);
    ~TerminationSignals() override;

private:
    void Drain();

    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
