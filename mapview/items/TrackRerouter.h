// The background routing of a track item while one of its points is dragged or a point is
// inserted with Ctrl held: the legs on either side of the moving point are computed as
// routes on the current map by a worker thread, shown when ready and committed in place of
// the straight stretch.
//
// Every operation but the worker's runs on the user-interface thread, which touches the
// legs only after stopping and waiting for the worker; the worker hands its results over
// through the state (done) and reads the cancel flag, both atomics. A failed leg is shown
// once, by ReportError, in a box outside the lock.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "garmin/img/routing/RouteOffer.h"
#include "mapview/items/RoutingContext.h"
#include "model/WorkerThread.h"

class IMapServer;
struct Waypoint;

class TrackRerouter {
public:
    enum State : int { kIdle = 0, kRunning = 1, kDone = 2, kFailed = 3 };
    // The string of a failure that no routing data (0) or too little memory (1) caused.
    static constexpr int kNoRoutingDataText = 304;
    static constexpr int kOutOfMemoryText = 305;

    TrackRerouter() = default;
    ~TrackRerouter();
    TrackRerouter(const TrackRerouter&) = delete;
    TrackRerouter& operator=(const TrackRerouter&) = delete;

    int GetState() const { return m_state.load(); }
    bool IsRunning() const { return GetState() == kRunning; }
    bool HasLegs() const { return !m_legs.empty(); }
    // Drops what ran before and takes the context; a leg joins each two consecutive given
    // points that differ. Without a profile (or points) the context is dropped and no leg
    // made: the stretch stays straight. The worker does not start yet.
    void Start(std::unique_ptr<RoutingContext> context, const Waypoint* const* points, int count);
    // Stops the worker, moves the ends of the legs at `moved` to (lon, lat) and computes
    // them again on `server`.
    void MoveEnds(IMapServer* server, const Waypoint* moved, double lon, double lat);
    // Stops the worker and forgets its results: the stretch shows straight lines.
    void Stop();
    // Stop, then drops the legs and the context.
    void Reset();
    void Wait();

    // The computed route of the leg that ends at `end`: only once the worker is done, and
    // only while the lock is held.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(m_lock); }
    const IRouteOffer* GetLegRoute(const Waypoint* end) const;

    // Shows a failure of the last run, once.
    void ReportError();
    // The context's busy cursor while running, its ready cursor when done, else the one
    // they replaced.
    void UpdateCursor();

    // The router's continue callback: true while not cancelled.
    static bool ContinueRouting(int, int, void* rerouter);

private:
    struct TrackLeg {
        std::unique_ptr<IRouteOffer> result;
        int status = -1; // the status of a leg that failed
        const Waypoint* start = nullptr;
        const Waypoint* end = nullptr;
        double from[2] = {0, 0}; // latitude, longitude
        double to[2] = {0, 0};
    };

    void Run();
    void StartThread();
    void StopAndClear();
    void ResetLocked();
    void ShowCursor(CursorId id);

    std::mutex m_lock;
    std::atomic<int> m_state{kIdle};
    std::atomic<bool> m_cancel{false};
    std::unique_ptr<RoutingContext> m_context;
    WorkerThread m_worker;
    IMapServer* m_server = nullptr;
    // By the identity of each leg's end point.
    std::map<const Waypoint*, TrackLeg> m_legs;
    int m_failedStatus = -1;
    bool m_cursorShown = false;
};
