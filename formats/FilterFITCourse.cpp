#include "formats/FilterFITCourse.h"

#include <cmath>
#include <ctime>
#include <sstream>

#include "formats/FitValues.h"
#include "formats/detail/ExportFile.h"
#include "formats/fit/Encode.h"
#include "formats/fit/Mesg.h"
#include "model/geo/GarminUnits.h"
#include "model/geo/GeoLine.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"
#include "model/series/PointSeries.h"

namespace {

// Profile values: file types, manufacturers, products, events.
constexpr int kFileCourse = 6;
constexpr int kManufacturerGarmin = 1;
constexpr int kProductTrainingCenter = 20119;
constexpr int kSportGeneric = 0;
constexpr int kCapabilitiesProcessedValid = 3;
constexpr int kEventTimer = 0;
constexpr int kEventTypeStart = 0;
constexpr int kEventTypeStopAll = 4;

// Field numbers.
constexpr uint8_t kTimestamp = 253;
constexpr uint8_t kFileIdType = 0, kFileIdManufacturer = 1, kFileIdProduct = 2, kFileIdTimeCreated = 4;
constexpr uint8_t kCourseSport = 4, kCourseName = 5, kCourseCapabilities = 6;
constexpr uint8_t kLapTimerTime = 8, kLapDistance = 9, kLapAvgSpeed = 13, kLapAscent = 21, kLapDescent = 22;
constexpr uint8_t kEventEvent = 0, kEventType = 1;
constexpr uint8_t kRecordLat = 0, kRecordLon = 1, kRecordAltitude = 2, kRecordDistance = 5;

// One local number per message kind, so that the records' layout is defined once however
// the lap and events between them look.
enum LocalNum : uint8_t { kLocalFileId, kLocalCourse, kLocalLap, kLocalEvent, kLocalRecord };

// The profile stores these as scaled integers; the values pass through single precision
// on their way, as course files of other writers show.
double Single(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

// ⌊metres + 0.5⌋ within uint16 (0xFFFF is the invalid value).
int64_t RoundedMetres(double metres)
{
    const double rounded = std::floor(std::fabs(metres) + 0.5);
    return rounded >= 65534.0 ? 65534 : static_cast<int64_t>(rounded);
}

fit::Mesg Message(uint16_t num, LocalNum local)
{
    fit::Mesg mesg(num);
    mesg.SetLocalNum(local);
    return mesg;
}

// A time field of the message, left out for no time and for a time FIT cannot hold (a
// GPX of 1901 times, as some exporters write for "none", would otherwise wrap to 2038).
void SetTime(fit::Mesg& mesg, uint8_t field, int64_t time)
{
    if (time == kNoTime)
        return;
    if (const auto fitTime = ToFitTime(time))
        mesg.SetFieldRawValue(field, *fitTime);
}

bool WriteEvent(fit::Encode& encode, int type, int64_t time)
{
    fit::Mesg event = Message(fit::MesgNum::kEvent, kLocalEvent);
    SetTime(event, kTimestamp, time);
    event.SetFieldRawValue(kEventEvent, kEventTimer);
    event.SetFieldRawValue(kEventType, type);
    return encode.Write(event);
}

} // namespace

FilterFITCourse::FilterFITCourse(const DeviceTraits* traits) : Filter(traits) {}

std::wstring FilterFITCourse::GetFileTypes() const
{
    return L"Flexible and Interoperable Data Transfer(*.fit)|*.fit|";
}

std::unique_ptr<Filter> FilterFITCourse::Clone() const
{
    return std::make_unique<FilterFITCourse>(*this);
}

bool FilterFITCourse::Export(const std::wstring& path, const ProjectData& project)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    std::string bytes;
    if (!Write(project, static_cast<int64_t>(std::time(nullptr)), bytes))
        return Fail(kFilterWriteError);
    const int error = formats::detail::WriteExportFile(path, bytes);
    return error == kFilterOk || Fail(error);
}

bool FilterFITCourse::Write(const ProjectData& project, int64_t now, std::string& out)
{
    // Room for the whole file up front: about 24 bytes a record, so a long track is not
    // copied again each time the stream's buffer grows.
    size_t points = 0;
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r)
        points += project.m_routes.GetAt(r)->m_points.GetCount();
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t)
        for (unsigned s = 0; s < project.m_tracks.GetAt(t)->m_segments.GetCount(); ++s)
            points += project.m_tracks.GetAt(t)->m_segments.GetAt(s)->m_points.GetCount();
    std::string buffer;
    buffer.reserve(points * 24 + 4096);
    std::ostringstream stream(std::move(buffer));
    fit::Encode encode;
    encode.Open(stream);
    fit::Mesg fileId = Message(fit::MesgNum::kFileId, kLocalFileId);
    fileId.SetFieldRawValue(kFileIdType, kFileCourse);
    fileId.SetFieldRawValue(kFileIdManufacturer, kManufacturerGarmin);
    fileId.SetFieldRawValue(kFileIdProduct, kProductTrainingCenter);
    SetTime(fileId, kFileIdTimeCreated, now);
    const bool written = encode.Write(fileId) && WriteItems(encode, project);
    if (!encode.Close() || !written)
        return false;
    out = std::move(stream).str();
    return true;
}

bool FilterFITCourse::WriteItems(fit::Encode& encode, const ProjectData& project)
{
    // The series reads the points only; MetaItem names objects through plain pointers.
    ProjectData& items = const_cast<ProjectData&>(project);
    for (unsigned r = 0; r < items.m_routes.GetCount(); ++r) {
        MetaItem item;
        item.SetRoute(items.m_routes.GetAt(r));
        if (!WriteCourse(encode, item))
            return false;
    }
    for (unsigned t = 0; t < items.m_tracks.GetCount(); ++t) {
        MetaItem item;
        item.SetTrack(items.m_tracks.GetAt(t));
        if (!WriteCourse(encode, item))
            return false;
    }
    return true;
}

bool FilterFITCourse::WriteCourse(fit::Encode& encode, const MetaItem& item)
{
    PointSeries series;
    const unsigned count = series.Build(item, kGeoVincenty, true, 5.0, 0.0);
    if (count == 0)
        return true;
    series.ComputeChannels({PointSeries::kDistance, PointSeries::kAscent, PointSeries::kElevation});

    fit::Mesg course = Message(fit::MesgNum::kCourse, kLocalCourse);
    std::wstring name;
    if (item.GetName(name) && !name.empty())
        course.SetFieldSTRINGValue(kCourseName, name);
    course.SetFieldRawValue(kCourseSport, kSportGeneric);
    course.SetFieldRawValue(kCourseCapabilities, kCapabilitiesProcessedValid);
    if (!encode.Write(course))
        return false;

    int64_t first = kNoTime, last = kNoTime;
    for (unsigned i = 0; i < count; ++i) {
        const int64_t time = series.GetRecord(i).m_point->m_time;
        if (time == kNoTime)
            continue;
        if (first == kNoTime)
            first = time;
        last = time;
    }

    const double distance = series.GetValue(count - 1, PointSeries::kDistance);
    fit::Mesg lap = Message(fit::MesgNum::kLap, kLocalLap);
    if (first != kNoTime) {
        const double seconds = static_cast<double>(last - first);
        lap.SetFieldValue(kLapTimerTime, Single(seconds));
        // Equal first and last times give no speed: a course of one instant has none.
        if (seconds > 0)
            lap.SetFieldValue(kLapAvgSpeed, Single(distance / seconds));
    }
    lap.SetFieldValue(kLapDistance, Single(distance));
    const double ascent = series.GetValue(count - 1, PointSeries::kAscent);
    if (HasValue(ascent))
        lap.SetFieldRawValue(kLapAscent, RoundedMetres(ascent));
    // The series counts descent as 0 or below; the lap holds its size.
    const double descent = series.GetValue(count - 1, PointSeries::kDescent);
    if (HasValue(descent))
        lap.SetFieldRawValue(kLapDescent, RoundedMetres(descent));
    if (!encode.Write(lap) || !WriteEvent(encode, kEventTypeStart, first))
        return false;

    fit::Mesg record = Message(fit::MesgNum::kRecord, kLocalRecord);
    for (unsigned i = 0; i < count; ++i) {
        const Waypoint& point = *series.GetRecord(i).m_point;
        record.Clear(fit::MesgNum::kRecord);
        record.SetLocalNum(kLocalRecord);
        SetTime(record, kTimestamp, point.m_time);
        record.SetFieldRawValue(kRecordLat, DegreesToSemicircles(point.m_lat));
        record.SetFieldRawValue(kRecordLon, DegreesToSemicircles(point.m_lon));
        const double elevation = series.GetValue(i, PointSeries::kElevation);
        if (HasValue(elevation))
            record.SetFieldValue(kRecordAltitude, Single(elevation));
        record.SetFieldValue(kRecordDistance, Single(series.GetValue(i, PointSeries::kDistance)));
        if (!encode.Write(record))
            return false;
    }
    return WriteEvent(encode, kEventTypeStopAll, last);
}
