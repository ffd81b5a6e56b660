/*
 * Runs one route search on a worker thread while the calling thread waits and polls the callback.
 * Both threads share a RouteJob on the caller's stack, so ComputeRoute may return only when the
 * worker has ended or never started. The outcome then becomes an offer or a status.
 */
#include "garmin/img/routing/RouteJob.h"

#include <memory>

#include "model/WorkerThread.h"

namespace {

constexpr uint32_t kPollMilliseconds = 20;

} // namespace

void RouteWorkerThreadProc(RouteJob& job)
{
    job.result = job.router->Search(*job.profile, &job.start[0], &job.start[1], &job.goal[0], &job.goal[1],
                                    job.points, &job.cancel, nullptr, &job.memoryStatus);
}

RouteStatus GetRouteStatus(RouteSearchResult result)
{
    switch (result) {
    case RouteSearchResult::NoRoutingData:
        return RouteStatus::NoRoutingData;
    case RouteSearchResult::NoPath:
        return RouteStatus::NoPath;
    case RouteSearchResult::Cancelled:
        return RouteStatus::Cancelled;
    // Found would land here too, so this is only for results without a route.
    default:
        return RouteStatus::OutOfMemory;
    }
}

RouteAnswer ComputeRoute(GarminRouter& router, const double* from, const double* to,
                         const IPathProfile* profile, RouteContinueFn callback, void* data)
{
    RouteAnswer answer;
    if (!from || !to || !profile) {
        answer.status = RouteStatus::NoPath;
        return answer;
    }
    RouteJob job;
    job.start[0] = from[0];
    job.start[1] = from[1];
    job.goal[0] = to[0];
    job.goal[1] = to[1];
    job.profile = profile;
    job.router = &router;

    WorkerThread worker;
    if (!worker.Start([&job](std::stop_token) { RouteWorkerThreadProc(job); })) {
        answer.status = RouteStatus::OutOfMemory;
        return answer;
    }
    while (!worker.Wait(kPollMilliseconds)) {
        if (callback && !callback(0, 0, data)) {
            // The worker still uses job after the flag is set; returning before it ends would
            // destroy job under it.
            job.cancel.store(true);
            worker.Wait(WorkerThread::kInfinite);
            break;
        }
    }
    if (job.result == RouteSearchResult::Found) {
        // RouteOffer copies the points, so FreeResult below can drop the job's own.
        answer.offer = std::make_unique<RouteOffer>(job.points);
    } else {
        answer.status = GetRouteStatus(job.result);
        answer.memoryStatus = std::move(job.memoryStatus);
    }
    job.FreeResult();
    return answer;
}
