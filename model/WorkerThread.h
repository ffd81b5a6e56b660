// The owner of one worker thread: the background routing of the map view, the router, the
// Garmin map's render thread and the live position trackers each hold one.
//
// A thread is never killed: no safe way exists. Stopping is asked through the stop token
// the worker receives, and through whatever flags or events its owner adds; Wait gives it
// time; Terminate, when the worker has still not ended, lets it go to finish on its own.
// Whatever the worker touches must therefore be owned by what the body captures (shared
// pointers), never by the owner alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

class WorkerThread {
public:
    // Wait without a time limit.
    static constexpr uint32_t kInfinite = 0xFFFFFFFF;

    using Body = std::function<void(std::stop_token stop)>;

    WorkerThread();
    // Terminate when a thread is still held.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // False when a thread is already held or none can be made; else the body starts at once
    // on a new thread.
    bool Start(Body body);
    // Asks the worker to stop (its token says so from now on); does not wait.
    void RequestStop();
    // True at once when no thread is held. Waits up to `milliseconds` for the worker to
    // end; when it ended, the thread is let go (Start may be called again) and the result
    // is true. False on time-out, the thread still held.
    bool Wait(uint32_t milliseconds);
    // The last resort after a Wait that timed out: asks the worker to stop and lets the
    // thread go without waiting; it finishes on its own. True: no thread is held afterwards.
    bool Terminate();
    // Whether a thread is held (it may have ended without being waited for).
    bool IsHeld() const { return m_thread.joinable(); }

private:
    struct State;

    std::thread m_thread;
    std::stop_source m_stop;
    std::shared_ptr<State> m_state;
};
