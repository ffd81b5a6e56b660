// A drawing tool's Ctrl move while a route is being computed: the move stops the running
// search (whose router polls the continue callback every 20 ms, as the map set's does)
// and starts the next. Aim: the move returns in under 25 ms.
// aim: CtrlMoveStopsSearch/iterations:40 real <= 25 ms
#include <chrono>
#include <memory>
#include <thread>

#include <benchmark/benchmark.h>

#include "core/CAppDoc.h"
#include "mapview/items/CMapRouteStencil.h"
#include "mapview/servers/ProjMapServer.h"
#include "platform/Accel.h"
#include "platform/gui/KeyState.h"

namespace {

// A world map whose searches never end on their own: they poll every 20 ms until told to
// stop.
class EndlessRouting : public ProjMapServer {
public:
    RouteAnswer ComputeRoute(const double*, const double*, const IPathProfile*, RouteContinueFn callback,
                             void* data) override
    {
        RouteAnswer answer;
        while (callback(0, 0, data))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        answer.status = RouteStatus::Cancelled;
        return answer;
    }
};

void CtrlMoveStopsSearch(benchmark::State& state)
{
    CAppDoc doc;
    Settings car = doc.GetSettings();
    car.m_RoutingProfileType = 1;
    doc.ApplySettings(car);
    EndlessRouting server;
    const CRect client(0, 0, 800, 600);
    server.SetClientRect(&client);
    CMapRouteStencil tool(&doc, CursorId::RouteTool, 33308);
    tool.SetRouting(doc.CreatePathProfile(), CursorId::CarReady, CursorId::CarBusy);
    tool.Begin(&server, CPoint(400, 300));
    tool.Click(&server, CPoint(400, 300));
    GetKeyStateTracker().KeyDown(VK_CONTROL);
    int x = 410;
    tool.Move(&server, CPoint(x, 300));
    for (auto _ : state) {
        state.PauseTiming();
        // The search is well under way, between two polls.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        state.ResumeTiming();
        x = x == 410 ? 420 : 410;
        tool.Move(&server, CPoint(x, 300));
    }
    tool.Reset();
    GetKeyStateTracker().Reset();
}
BENCHMARK(CtrlMoveStopsSearch)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

BENCHMARK_MAIN();
