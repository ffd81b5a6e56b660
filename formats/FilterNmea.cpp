#include "formats/FilterNmea.h"

#include <cmath>
#include <ctime>
#include <utility>
#include <vector>

#include "formats/NmeaPort.h"
#include "formats/NmeaWriter.h"
#include "formats/detail/ExportFile.h"
#include "model/items/ProjectData.h"
#include "model/text/Format.h"
#include "platform/NativePath.h"

namespace {

constexpr int64_t kDay = 86400;

int64_t Midnight(int64_t moment)
{
    return moment - ((moment % kDay) + kDay) % kDay;
}

// The first moment at or after a dated one with the given time of day: a fix that has only
// a time takes the date of the dated fix before it, or the next day when its time of day
// is earlier (the log went on over midnight).
int64_t MomentAfter(int64_t known, double timeOfDay)
{
    const int64_t moment = Midnight(known) + static_cast<int64_t>(std::floor(timeOfDay));
    return moment < known ? moment + kDay : moment;
}

// The last moment at or before a dated one with the given time of day: the fixes logged
// before the first date are dated back from it.
int64_t MomentBefore(int64_t known, double timeOfDay)
{
    const int64_t moment = Midnight(known) + static_cast<int64_t>(std::floor(timeOfDay));
    return moment > known ? moment - kDay : moment;
}

} // namespace

FilterNmea::FilterNmea(const DeviceTraits* traits) : Filter(traits) {}

bool FilterNmea::Import(const std::wstring& path, ProjectData& project)
{
    NmeaPort port;
    if (path.empty() || !port.OpenFile(NativePath(path).string()))
        return Fail(kFilterOpenError);
    auto segment = std::make_unique<TrkSeg>();
    bool haveKey = false;
    double lastKey = 0;
    // The last date and time a sentence told (RMC or ZDA, or a fix dated from them), for
    // the fixes with only a time of day that follow it (GGA). The fixes before the first
    // date wait for it and are dated backwards from it.
    bool haveDate = false;
    int64_t lastDateTime = 0;
    std::vector<std::pair<unsigned, double>> undated; // point index, time of day
    auto takeDate = [&](int64_t dateTime) {
        lastDateTime = dateTime;
        haveDate = true;
        for (auto it = undated.rbegin(); it != undated.rend(); ++it) {
            dateTime = MomentBefore(dateTime, it->second);
            segment->m_points.GetAt(it->first)->m_time = dateTime;
        }
        undated.clear();
    };
    // A damaged sentence costs only itself: reading goes on at the next one.
    for (;;) {
        if (!port.ReadSentence()) {
            if (port.AtEnd())
                break;
            continue;
        }
        if (!port.ParseSentence()) {
            int64_t zda = 0;
            if (ParseNmeaZda(port.GetSentence(), zda))
                takeDate(zda);
            continue;
        }
        const NmeaValues& v = port.GetValues();
        int64_t time = kNoTime;
        if (v.m_hasDateTime) {
            time = v.m_dateTime;
            takeDate(time);
        } else if (haveDate && v.m_hasTimeOfDay) {
            time = MomentAfter(lastDateTime, v.m_timeOfDay);
            lastDateTime = time; // carries the date on over midnight
        }
        if (!v.m_hasLat || !v.m_hasLon)
            continue;
        SmartArray<Waypoint>& points = segment->m_points;
        if (points.GetCount() == 0 || !v.m_hasTimeOfDay || !haveKey || v.m_timeOfDay != lastKey) {
            auto point = std::make_unique<Waypoint>();
            point->m_lat = v.m_lat;
            point->m_lon = v.m_lon;
            point->m_time = time;
            if (v.m_hasAltitude)
                point->m_ele = v.m_altitude;
            if (!haveDate && v.m_hasTimeOfDay)
                undated.emplace_back(points.GetCount(), v.m_timeOfDay);
            points.Add(std::move(point));
            haveKey = v.m_hasTimeOfDay;
            lastKey = v.m_timeOfDay;
        } else {
            // A second sentence of the same second: an RMC after its GGA brings the date.
            Waypoint& point = *points.GetAt(points.GetCount() - 1);
            if (v.m_hasDateTime)
                point.m_time = time;
            if (v.m_hasAltitude)
                point.m_ele = v.m_altitude;
        }
    }
    if (segment->m_points.GetCount() == 0)
        return true;
    auto track = std::make_unique<Track>();
    std::tm tm{};
    if (port.GetLogDate(tm))
        track->m_name = StrFormat(L"LOG%02i%02i%02i", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday);
    else
        track->m_name = L"NMEA_LOG";
    track->m_segments.Add(std::move(segment));
    project.m_tracks.Add(std::move(track));
    return true;
}

bool FilterNmea::WritePoint(const Waypoint& point, std::string& out)
{
    char buffer[256];
    const int64_t* time = point.HasTime() ? &point.m_time : nullptr;
    const size_t n = WriteRmc(buffer, sizeof buffer, &point.m_lat, &point.m_lon, time, nullptr, nullptr);
    if (n == 0)
        return Fail(kFilterWriteError);
    out.append(buffer, n);
    return true;
}

bool FilterNmea::Export(const std::wstring& path, const ProjectData& project)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    std::string text;
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            const SmartArray<Waypoint>& points = track.m_segments.GetAt(s)->m_points;
            for (unsigned i = 0; i < points.GetCount(); ++i) {
                if (!WritePoint(*points.GetAt(i), text))
                    return false;
            }
        }
    }
    const int error = formats::detail::WriteExportFile(path, text);
    return error == kFilterOk || Fail(error);
}

std::wstring FilterNmea::GetFileTypes() const
{
    return L"NMEA log(*.log)|*.log|";
}

bool FilterNmea::Probe(const std::wstring& path)
{
    NmeaPort port;
    if (path.empty() || !port.OpenFile(NativePath(path).string()))
        return false;
    while (port.ReadSentence()) {
        if (port.ParseSentence())
            return true;
    }
    return false;
}

std::unique_ptr<Filter> FilterNmea::Clone() const
{
    return std::make_unique<FilterNmea>(GetDeviceTraits());
}
