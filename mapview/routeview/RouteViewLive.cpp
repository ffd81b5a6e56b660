/*
 * Follows a position receiver and shows it as a marker on the map. Starting opens a tracker,
 * optionally attaches a log file, and only then stores it in m_tracker and sets a view timer. Each
 * UpdateLiveTracking call asks the tracker for its fix and turns it into a marker, a display mode
 * and an optional info text. Stopping undoes these steps. A non-null m_tracker is what marks
 * tracking as running, and the commands are enabled by it.
 */
#include "mapview/routeview/RouteViewLive.h"

#include <chrono>

#include "core/CAppDoc.h"
#include "core/WaitCursor.h"
#include "device/GarminPvtTracker.h"
#include "device/GarminUsbTransport.h"
#include "device/NmeaTracker.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/view/MapViewWindow.h"
#include "model/geo/FormatLatLon.h"
#include "model/items/NoValue.h"
#include "model/text/FilePaths.h"
#include "model/text/Format.h"
#include "model/text/TimeTexts.h"
#include "model/text/UnitSystem.h"
#include "model/text/VersionInfo.h"
#include "resources/CommandIds.h"

namespace {

// Age in seconds up to which a fix is used: one taken at 100 still counts at 105 and is dropped at
// 106.
constexpr int64_t kFreshSeconds = 5;
constexpr wchar_t kNoValueText[] = L"---";
constexpr wchar_t kCannotOpen[] = L"Unable to open live tracking device.";
constexpr wchar_t kCannotLog[] =
    L"Unable to write live tracking records to file.\nContinue without file logging?";

std::unique_ptr<IGpsTracker> MakeTracker(const Settings& s)
{
    // Negative settings are raised to 0 before the cast, as -1 would otherwise become a huge
    // unsigned number.
    const unsigned port = static_cast<unsigned>(std::max(s.m_NmeaComPort, 0));
    switch (s.m_NmeaInterface) {
    case 0:
        return std::make_unique<NmeaTracker>(port, static_cast<unsigned>(std::max(s.m_NmeaBaudRate, 0)));
    case 1:
        return std::make_unique<GarminPvtTracker>(false, nullptr);
    default:
        return std::make_unique<GarminPvtTracker>(port);
    }
}

// "2024-05-01 07:08:09" becomes "20240501_070809".
std::wstring LogStamp(int64_t time)
{
    std::wstring stamp;
    for (wchar_t c : FormatDateTimeString(time)) {
        if (c == L' ')
            stamp += L'_';
        else if (c != L'-' && c != L':')
            stamp += c;
    }
    return stamp;
}

} // namespace

RouteViewLive::RouteViewLive(CRouteMapView& view, CAppDoc& doc) : m_view(view), m_doc(doc) {}

// Whole seconds since the system clock's epoch, unless m_liveClock is set, which then replaces the
// system clock for both log names and fix ages.
int64_t RouteViewLive::Now() const
{
    return m_liveClock ? m_liveClock()
                       : std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
}

void RouteViewLive::RegisterCommands(CommandTarget& commands)
{
    commands.OnCommand(kCmdStartLiveTracking, [this](unsigned) {
        // The menu goes before a device may take its time to open.
        if (IMainFrame* frame = m_doc.GetFrame())
            frame->RedrawNow();
        StartLiveTracking();
    });
    commands.OnUpdate(kCmdStartLiveTracking, [this](CCmdUI& ui) { ui.Enable(!m_tracker); });
    commands.OnCommand(kCmdStopLiveTracking, [this](unsigned) {
        if (IMainFrame* frame = m_doc.GetFrame())
            frame->RedrawNow();
        StopLiveTracking();
    });
    commands.OnUpdate(kCmdStopLiveTracking, [this](CCmdUI& ui) { ui.Enable(m_tracker != nullptr); });
}

// The tracker stays in a local pointer until everything has succeeded, so each early return
// destroys it and leaves the object in its stopped state.
void RouteViewLive::StartLiveTracking()
{
    if (m_tracker)
        return;
    const Settings& s = m_doc.GetSettings();
    IMainFrame* frame = m_doc.GetFrame();
    std::unique_ptr<IGpsTracker> tracker;
    {
        // The block ends the wait cursor before a message box can appear.
        const WaitCursor wait(frame);
        tracker = m_trackerFactory ? m_trackerFactory(s) : MakeTracker(s);
    }
    if (!tracker || !tracker->IsConnected()) {
        if (frame)
            frame->MessageBox(kCannotOpen, GetAppName(), BoxIcon::Warning, BoxButtons::Ok);
        return;
    }
    if (s.m_NmeaEnableLog && !s.m_NmeaLogFolder.empty()) {
        const int64_t now = Now();
        std::wstring base = GetFullPath(s.m_NmeaLogFolder);
        // The separator is added only when missing, so "/logs" and "/logs/" both lead to
        // "/logs/20240501_070809".
        if (!base.empty() && base.back() != L'/')
            base += L'/';
        base += LogStamp(now);
        if (!tracker->SetLogFile(base)) {
            const BoxAnswer answer =
                frame ? frame->MessageBox(kCannotLog, GetAppName(), BoxIcon::Warning, BoxButtons::YesNoCancel)
                      : BoxAnswer::Cancel;
            // Only Yes goes on without a log. No and Cancel both give up the start, and so does a
            // missing frame, which counts as Cancel.
            if (answer != BoxAnswer::Yes)
                return;
        }
    }
    m_tracker = std::move(tracker);
    m_doc.GetLiveSettings().m_NmeaActive = true;
    // The interval is at least 1 ms, so a zero or negative setting cannot reach the timer.
    if (IMapViewWindow* window = m_view.GetWindow())
        window->SetTimer(CRouteMapView::kTimerLiveTracking,
                         static_cast<unsigned>(std::max(s.m_NmeaIntervalmsec, 1)));
}

void RouteViewLive::StopLiveTracking()
{
    if (!m_tracker)
        return;
    // The timer stops before the tracker is released. UpdateLiveTracking also checks m_tracker, so
    // a late call does nothing.
    if (IMapViewWindow* window = m_view.GetWindow())
        window->KillTimer(CRouteMapView::kTimerLiveTracking);
    // Mode 0 ends the marker display; the marker's present data is handed back unchanged.
    m_view.SetPositionMarker(0, m_view.GetPositionMarker());
    m_tracker.reset();
    m_doc.GetLiveSettings().m_NmeaActive = false;
    m_view.Invalidate();
}

void RouteViewLive::UpdateLiveTracking()
{
    if (!m_tracker)
        return;
    const Settings& s = m_doc.GetSettings();
    PositionMarker marker;
    // Mode 1 stands for tracking without a position, 2 for a known position, and 3 for a known
    // position with the centring setting on.
    int mode = 1;
    GpsFix fix;
    const int64_t now = Now();
    // A fix from the future counts as fresh: the clock may have been set back.
    if (!m_tracker->GetPosition(fix) || now - fix.time > kFreshSeconds)
        fix = GpsFix();
    const bool located = fix.lon != GpsFix::kNoPosition && fix.lat != GpsFix::kNoPosition;
    if (located) {
        marker.lon = fix.lon;
        marker.lat = fix.lat;
        // A slow receiver's course wanders: the marker keeps its own below the threshold.
        const bool slow =
            s.m_NmeaTmgThreshold > 0 && (fix.speed == kNoValue || fix.speed < s.m_NmeaTmgThreshold);
        marker.course = slow ? m_view.GetPositionMarker().course : fix.course;
        mode = s.m_NmeaCenterCursor ? 3 : 2;
    }
    // With the setting off, marker.info is left as constructed. Each value that is missing shows
    // dashes, so the lines stay in place when the fix is lost.
    if (s.m_NmeaShowInfo) {
        const UnitSystem units(s.m_SystemOfMeasurement);
        std::wstring text = fix.satellites < 0 ? StrFormat(L"sat: \t%s\n", kNoValueText)
                                               : StrFormat(L"sat: \t%i\n", fix.satellites);
        const std::wstring lat =
            located ? FormatLatitude(fix.lat, fix.lon, s.m_UnitsLatFormat) : kNoValueText;
        const std::wstring lon =
            located ? FormatLongitude(fix.lat, fix.lon, s.m_UnitsLonFormat) : kNoValueText;
        const std::wstring latLine = StrFormat(L"lat: \t%s\n", lat.c_str());
        const std::wstring lonLine = StrFormat(L"lon: \t%s\n", lon.c_str());
        text += s.m_UnitsSwapLatLon ? lonLine + latLine : latLine + lonLine;
        // The temporary string from FormatElevation lives until the whole statement ends, so its
        // c_str() is valid during StrFormat.
        text +=
            StrFormat(L"alt: \t%s\n",
                      fix.altitude == kNoValue ? kNoValueText : units.FormatElevation(fix.altitude).c_str());
        // Speed is held in metres per second: 10 gives 36.0 km/h, or 22.4 mi/h by way of yards
        // (0.9144 m) and 1760 yards to the mile.
        if (fix.speed == kNoValue)
            text += StrFormat(L"spd: \t%s\n", kNoValueText);
        else if (units.GetSystem() == UnitSystem::kImperial)
            text += StrFormat(L"spd: \t%.1lf mi/h\n", fix.speed / 0.9144 / 1760 * 3600);
        else
            text += StrFormat(L"spd: \t%.1lf km/h\n", fix.speed * 3.6);
        marker.info = text;
    }
    // Runs without a usable fix too, so that mode 1 replaces the last known position.
    m_view.SetPositionMarker(mode, marker);
}
