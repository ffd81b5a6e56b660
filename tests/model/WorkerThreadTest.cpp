#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "model/WorkerThread.h"

using namespace std::chrono_literals;

namespace {

// A gate the test opens; what waits on it ignores any stop request.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    void Open()
    {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
    void Pass()
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [this] { return open; });
    }
};

// Waits up to five seconds for the flag; generous, only a hang fails.
bool Eventually(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 5000 && !flag; ++i)
        std::this_thread::sleep_for(1ms);
    return flag;
}

} // namespace

TEST(WorkerThread, StartWaitAndStartAgain)
{
    WorkerThread worker;
    EXPECT_TRUE(worker.Wait(0)); // nothing held
    auto gate = std::make_shared<Gate>();
    auto runs = std::make_shared<std::atomic<int>>(0);
    ASSERT_TRUE(worker.Start([gate, runs](std::stop_token) {
        gate->Pass();
        ++*runs;
    }));
    // A second start leaves the running thread alone.
    EXPECT_FALSE(worker.Start([runs](std::stop_token) { *runs += 100; }));
    EXPECT_FALSE(worker.Wait(0)); // still running: false at once
    EXPECT_TRUE(worker.IsHeld());
    gate->Open();
    EXPECT_TRUE(worker.Wait(WorkerThread::kInfinite));
    EXPECT_FALSE(worker.IsHeld());
    EXPECT_EQ(*runs, 1);

    ASSERT_TRUE(worker.Start([runs](std::stop_token) { ++*runs; }));
    EXPECT_TRUE(worker.Wait(WorkerThread::kInfinite));
    EXPECT_EQ(*runs, 2);
    EXPECT_FALSE(worker.Start(nullptr));
}

TEST(WorkerThread, StopRequestReachesTheWorker)
{
    WorkerThread worker;
    ASSERT_TRUE(worker.Start([](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(1ms);
    }));
    worker.RequestStop();
    EXPECT_TRUE(worker.Wait(WorkerThread::kInfinite));
}

TEST(WorkerThread, WorkerThatIgnoresStopDoesNotHangItsOwner)
{
    // The owner asks, waits as long as the device dialog does (500 ms), then lets the
    // worker go. The worker keeps using its state, which it shares, and ends later.
    auto gate = std::make_shared<Gate>();
    auto state = std::make_shared<std::atomic<int>>(0);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<std::atomic<int>> watch = state;
    auto start = std::chrono::steady_clock::now();
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.Start([gate, state, finished](std::stop_token) {
            gate->Pass();
            *state = 42;
            *finished = true;
        }));
        worker.RequestStop();
        EXPECT_FALSE(worker.Wait(500));
        EXPECT_TRUE(worker.Terminate());
        EXPECT_FALSE(worker.IsHeld());
        EXPECT_TRUE(worker.Wait(0));
    } // the owner is gone
    state.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(watch.expired()); // the worker still holds its state
    gate->Open();
    EXPECT_TRUE(Eventually(*finished));
    // The state goes with the worker's end.
    for (int i = 0; i < 5000 && !watch.expired(); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(watch.expired());
}

TEST(WorkerThread, DestructorLetsARunningWorkerGo)
{
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto stopSeen = std::make_shared<std::atomic<bool>>(false);
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.Start([gate, finished, stopSeen](std::stop_token stop) {
            gate->Pass();
            *stopSeen = stop.stop_requested();
            *finished = true;
        }));
    }
    gate->Open();
    EXPECT_TRUE(Eventually(*finished));
    EXPECT_TRUE(*stopSeen); // it was asked to stop on the way out
}

TEST(WorkerThread, ThrowingWorkerEnds)
{
    WorkerThread worker;
    ASSERT_TRUE(worker.Start([](std::stop_token) { throw std::runtime_error("worker failed"); }));
    EXPECT_TRUE(worker.Wait(WorkerThread::kInfinite));
}
