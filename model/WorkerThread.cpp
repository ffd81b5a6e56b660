#include "model/WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

// Shared by the owner and the thread, so that a thread let go still has it.
struct WorkerThread::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread()
{
    if (IsHeld())
        Terminate();
}

bool WorkerThread::Start(Body body)
{
    if (IsHeld() || !body)
        return false;
    auto state = std::make_shared<State>();
    std::stop_source stop;
    try {
        m_thread = std::thread([state, stop, body = std::move(body)]() mutable {
            try {
                body(stop.get_token());
            } catch (...) {
                // A worker that throws ends; the program goes on.
            }
            body = nullptr; // what the body owns goes before the owner hears of the end
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_state = std::move(state);
    m_stop = std::move(stop);
    return true;
}

void WorkerThread::RequestStop()
{
    if (IsHeld())
        m_stop.request_stop();
}

bool WorkerThread::Wait(uint32_t milliseconds)
{
    if (!IsHeld())
        return true;
    {
        std::unique_lock lock(m_state->mutex);
        auto done = [this] { return m_state->done; };
        if (milliseconds == kInfinite)
            m_state->ended.wait(lock, done);
        else if (!m_state->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), done))
            return false;
    }
    m_thread.join();
    m_state.reset();
    return true;
}

bool WorkerThread::Terminate()
{
    if (!IsHeld())
        return true;
    m_stop.request_stop();
    bool done;
    {
        std::lock_guard lock(m_state->mutex);
        done = m_state->done;
    }
    if (done)
        m_thread.join();
    else
        m_thread.detach();
    m_state.reset();
    return true;
}
