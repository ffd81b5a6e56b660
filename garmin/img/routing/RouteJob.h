// One route computation: the router's search on a worker thread while the calling
// thread polls a continue callback every 20 ms, and the outcome as a RouteOffer or a
// RouteStatus. The map set's ComputeRoute is this function over its router.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "garmin/img/GarminRgnCursor.h"
#include "garmin/img/routing/GarminRouter.h"
#include "garmin/img/routing/RouteOffer.h"

class IPathProfile;

// Called on the calling thread as (0, 0, data); false cancels the search.
using RouteContinueFn = bool (*)(int, int, void*);

// What the calling thread and the worker share: the worker writes the result and the
// points and reads the cancel flag; the caller reads them only after the worker ended.
struct RouteJob {
    double start[2] = {};
    double goal[2] = {};
    const IPathProfile* profile = nullptr;
    std::vector<GarminLatLon> points;
    GarminRouter* router = nullptr;
    RouteSearchResult result = RouteSearchResult::OutOfMemory;
    std::atomic<bool> cancel{false};
    std::wstring memoryStatus;

    void FreeResult() { std::vector<GarminLatLon>().swap(points); }
};

// The worker's body.
void RouteWorkerThreadProc(RouteJob& job);

// The status a router result becomes when it is no route.
RouteStatus GetRouteStatus(RouteSearchResult result);

// `from` and `to` point at latitude then longitude. Waits for the worker, calling
// `callback` (when given) every 20 ms until it ends; after a callback answers false the
// search is cancelled and waited for without a limit.
RouteAnswer ComputeRoute(GarminRouter& router, const double* from, const double* to,
                         const IPathProfile* profile, RouteContinueFn callback, void* data);
