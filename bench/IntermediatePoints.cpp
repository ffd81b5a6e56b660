// Budgeted insertion of intermediate points: the cost per point made should stay flat as
// the route grows (a linked working list), where inserting into an array would grow with
// the route's length.
#include <memory>

#include <benchmark/benchmark.h>

#include "model/geo/GeoLine.h"
#include "model/items/Route.h"

namespace {

// A route of `points` points 1 km apart, so that a limit of 10 m makes 99 new points in
// each step.
Route MakeRoute(int points)
{
    Route route;
    for (int i = 0; i < points; ++i) {
        auto p = std::make_unique<Waypoint>();
        GeoDestination(11.39, 47.26, 1000.0 * i, 75, p->m_lon, p->m_lat, kGeoGreatCircle);
        route.m_points.Add(std::move(p));
    }
    return route;
}

void InsertIntermediatePoints(benchmark::State& state)
{
    const Route route = MakeRoute(static_cast<int>(state.range(0)));
    Route target;
    unsigned made = 0;
    for (auto _ : state)
        made = route.InsertIntermediatePoints(target, 10, kGeoGreatCircle, -1) - route.m_points.GetCount();
    state.SetItemsProcessed(state.iterations() * made);
}
BENCHMARK(InsertIntermediatePoints)->Arg(10)->Arg(100)->Arg(1000);

void Densify(benchmark::State& state)
{
    const Route route = MakeRoute(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SmartArray<Waypoint> out;
        benchmark::DoNotOptimize(route.Densify(out, 10, kGeoVincenty, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * 100 * state.range(0));
}
BENCHMARK(Densify)->Arg(100);

} // namespace

BENCHMARK_MAIN();
