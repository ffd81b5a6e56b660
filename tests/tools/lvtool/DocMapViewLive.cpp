// `lvtool doc` verbs of the map view's bookmarks, drawing tool and live tracking:
//   bookmarks                         "bookmark N KIND LAT LON SCALE ZOOM EXTRA CURRENT" per
//                                     bookmark in list order (CURRENT 1 for the current one)
//   stencil                           "stencil STATE POINTS LENGTH TEXT": the drawing tool's
//                                     routing state (0 off, 1 drawing, 2 routing, 3 route
//                                     ready, 4 failed; -1 no way tool), its clicked points,
//                                     the drawn length in metres and its status text ("-"
//                                     when it has none)
//   fix LAT LON SPEED ALT COURSE SATS AGE   the fake receiver's fix, AGE seconds old ("-"
//                                     for a value it lacks); "live start fake" uses it
//   live start [fake]|stop|tick [MS]  starts (the settings' receiver, or the fake one),
//                                     stops, or polls once (after MS milliseconds); each prints
//                                     "marker MODE LON LAT COURSE TEXT" (degrees, "-" for
//                                     none, TEXT with \t and \n escaped)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "DocText.h"
#include "DocTool.h"
#include "mapview/items/CMapWayStencil.h"
#include "mapview/routeview/CRouteMapView.h"
#include "model/items/NoValue.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

struct FakeReceiver {
    GpsFix fix;
    bool hasFix = false;
};

FakeReceiver& Receiver()
{
    static FakeReceiver receiver;
    return receiver;
}

class FakeTracker : public IGpsTracker {
public:
    bool IsConnected() const override { return true; }
    bool GetPosition(GpsFix& fix) const override
    {
        fix = Receiver().fix;
        return Receiver().hasFix;
    }
    bool SetLogFile(const std::wstring&) override { return true; }
};

std::string Num(double value, double none, const char* format = "%.6f")
{
    if (value == none)
        return "-";
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

bool NeedMap(DocSession& s, CRouteMapView*& view, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    view = SessionMapView(s);
    if (!view)
        error = "no map view: 'view W H' first";
    return view != nullptr;
}

bool Bookmarks(DocSession& s, const Words&, const std::string&, std::string& error)
{
    CRouteMapView* view = nullptr;
    if (!NeedMap(s, view, error))
        return false;
    int n = 0;
    for (auto it = view->GetBookmarks().begin(); it != view->GetBookmarks().end(); ++it, ++n) {
        const MapViewState& st = it->state;
        char line[256];
        std::snprintf(line, sizeof line, "\t%.6f\t%.6f\t%d\t%.6f\t%u\t%d", st.m_lat, st.m_lon, st.m_scale,
                      st.m_zoom, static_cast<unsigned>(st.m_extra), it == view->GetCurrentBookmark() ? 1 : 0);
        DocSession::Print("bookmark\t" + std::to_string(n) + "\t" + WideToUtf8(it->kind) + line);
    }
    return true;
}

bool Stencil(DocSession& s, const Words&, const std::string&, std::string& error)
{
    CRouteMapView* view = nullptr;
    if (!NeedMap(s, view, error))
        return false;
    auto* way = dynamic_cast<CMapWayStencil*>(view->GetStencil());
    std::wstring status;
    if (view->GetStencil())
        view->GetStencil()->GetStatusText(status);
    char line[128];
    std::snprintf(line, sizeof line, "stencil\t%d\t%zu\t%.3f\t", way ? way->GetRoutingState() : -1,
                  way ? way->GetPoints().size() : 0, way ? way->GetDrawnLength() : 0.0);
    DocSession::Print(line + EscapedOrDash(status));
    return true;
}

bool Field(const std::string& word, double none, double& out)
{
    if (word == "-") {
        out = none;
        return true;
    }
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == 0 && std::isfinite(out);
}

bool Fix(DocSession&, const Words& words, const std::string&, std::string& error)
{
    if (words.size() != 8)
        return false;
    GpsFix fix;
    double sats = -1, age = 0;
    if (!Field(words[1], GpsFix::kNoPosition, fix.lat) || !Field(words[2], GpsFix::kNoPosition, fix.lon) ||
        !Field(words[3], kNoValue, fix.speed) || !Field(words[4], kNoValue, fix.altitude) ||
        !Field(words[5], GpsFix::kNoPosition, fix.course) || !Field(words[6], -1, sats) ||
        !Field(words[7], 0, age)) {
        error = "bad number in fix";
        return false;
    }
    fix.satellites = static_cast<int>(sats);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    fix.time = now - static_cast<int64_t>(age);
    Receiver().fix = fix;
    Receiver().hasFix = true;
    return true;
}

bool Live(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    CRouteMapView* view = nullptr;
    if (!NeedMap(s, view, error))
        return false;
    if (words.size() < 2)
        return false;
    if (words[1] == "start") {
        if (words.size() > 2 && words[2] == "fake")
            view->SetTrackerFactory([](const Settings&) { return std::make_unique<FakeTracker>(); });
        view->StartLiveTracking();
    } else if (words[1] == "stop") {
        view->StopLiveTracking();
    } else if (words[1] == "tick") {
        if (words.size() > 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(words[2].c_str())));
        view->OnTimer(CRouteMapView::kTimerLiveTracking);
    } else {
        return false;
    }
    const PositionMarker& marker = view->GetPositionMarker();
    DocSession::Print("marker\t" + std::to_string(view->GetPositionMarkerMode()) + "\t" +
                      Num(marker.lon, PositionMarker::kNone) + "\t" + Num(marker.lat, PositionMarker::kNone) +
                      "\t" + Num(marker.course, PositionMarker::kNone, "%.1f") + "\t" +
                      EscapedOrDash(marker.info));
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("bookmarks", "bookmarks", lvtool::Bookmarks);
LV_DOC_VERB("stencil", "stencil", lvtool::Stencil);
LV_DOC_VERB("fix",
            "fix LAT LON SPEED ALT COURSE SATS AGE   (degrees, m/s, m, degrees, count, seconds; - for none)",
            lvtool::Fix);
LV_DOC_VERB("live", "live start [fake]|stop|tick [MS]", lvtool::Live);
