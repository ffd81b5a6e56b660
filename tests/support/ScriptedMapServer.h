// A map server for routing tests: each ComputeRoute takes the next scripted leg (a status,
// or a route through given points; with none scripted, the straight leg from start to
// goal), and a slow leg polls the continue callback the way the router does while its
// worker runs. It draws nothing and converts nothing. The test binaries that use it link
// lv_mapview for the servers' common base.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "garmin/img/routing/IPathProfile.h"
#include "mapview/servers/MapServerBase.h"

namespace lvtest {

class ScriptedMapServer : public MapServerBase {
public:
    struct Leg {
        // Latitude, longitude. Empty: the start, then the goal.
        std::vector<std::pair<double, double>> points;
        // Set: the leg gives this status in place of a route.
        bool failed = false;
        RouteStatus status = RouteStatus::NoPath;
        // Polls the callback up to this many times before it answers; a callback that
        // answers false ends the leg as cancelled.
        int polls = 1;
    };
    struct Request {
        double from[2];
        double to[2];
        std::wstring profile;
    };

    explicit ScriptedMapServer(bool hasMap = true) : m_hasMap(hasMap) {}

    std::deque<Leg> legs;
    std::vector<Request> requests;

    RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                             RouteContinueFn callback, void* data) override
    {
        const wchar_t* name = profile ? profile->GetName() : nullptr;
        requests.push_back({{from[0], from[1]}, {to[0], to[1]}, name ? name : L""});
        Leg leg;
        if (!legs.empty()) {
            leg = std::move(legs.front());
            legs.pop_front();
        }
        RouteAnswer answer;
        for (int i = 0; i < leg.polls; ++i) {
            if (callback && !callback(0, 0, data)) {
                answer.status = RouteStatus::Cancelled;
                return answer;
            }
        }
        if (leg.failed) {
            answer.status = leg.status;
            return answer;
        }
        if (leg.points.empty())
            leg.points = {{from[0], from[1]}, {to[0], to[1]}};
        answer.offer = std::make_unique<DegreesOffer>(leg.points);
        return answer;
    }

    const std::wstring& GetKind() const override
    {
        static const std::wstring kKind = L"{scripted-map-server}";
        return kKind;
    }
    bool GetName(std::wstring& out) override
    {
        if (m_hasMap)
            out = L"Scripted map";
        return m_hasMap;
    }
    bool GetInfo(MapInfo&) override { return m_hasMap; }
    bool SetCenter(double, double) override { return false; }
    bool GetCenter(double*, double*) override { return false; }
    bool MoveTo(double, double) override { return false; }
    void SetClientRect(const CRect*) override {}
    const CRect* GetClientRect() override { return nullptr; }
    bool ZoomToRect(const CRect*) override { return false; }
    bool SetZoom(double) override { return false; }
    double GetZoom() override { return 1; }
    double GetMaxZoom() override { return 1; }
    double GetMinZoom() override { return 1; }
    bool SetScale(int, double) override { return false; }
    int GetScale() override { return 0; }
    bool NextScale(int, bool, int*) override { return false; }
    bool NextScaleAt(double, double, int, bool, int*) override { return false; }
    bool SetViewState(const MapViewState&) override { return false; }
    bool GetViewState(MapViewState&) override { return false; }
    bool ClientToGeo(double, double, double*, double*, int) override { return false; }
    bool GeoToClient(double, double, double*, double*, int) override { return false; }
    bool Draw(CDC*, bool*) override { return false; }
    bool ScrollBy(int, int) override { return false; }

private:
    // The points as given, in degrees (a map's own offers hold map units).
    class DegreesOffer : public IRouteOffer {
    public:
        explicit DegreesOffer(std::vector<std::pair<double, double>> points) : m_points(std::move(points)) {}
        unsigned GetCount() const override { return static_cast<unsigned>(m_points.size()); }
        const GarminLatLon* GetPointRef(unsigned) const override { return nullptr; }
        bool GetPoint(unsigned i, double* lat, double* lon) const override
        {
            if (i >= m_points.size())
                return false;
            *lat = m_points[i].first;
            *lon = m_points[i].second;
            return true;
        }

    private:
        std::vector<std::pair<double, double>> m_points;
    };

    bool m_hasMap;
};

// The map view as routing asks it: answers the question for the routable map with its
// server, when it has one.
class RoutableMapView : public IAppView {
public:
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint) override
    {
        if (code != UpdateCode::AskRoutableMap || !hint || !server)
            return;
        hint->SetFlag(true);
        hint->SetValue(reinterpret_cast<intptr_t>(server));
    }
    bool IsWindowVisible() const override { return true; }

    IMapServer* server = nullptr;
};

} // namespace lvtest
