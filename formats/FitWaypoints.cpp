#include "formats/FitWaypoints.h"

#include <cmath>

#include "formats/FitTexts.h"
#include "formats/FitValues.h"
#include "formats/fit/Mesg.h"
#include "formats/fit/Profile.h"
#include "model/text/Format.h"

bool FitPosition(const fit::Mesg& mesg, uint8_t latField, uint8_t lonField, double& lat, double& lon)
{
    const fit::Field* latitude = mesg.GetField(latField);
    const fit::Field* longitude = mesg.GetField(lonField);
    if (!latitude || !longitude || !latitude->IsValueValid() || !longitude->IsValueValid())
        return false;
    const double readLat = SemicirclesToDegrees(latitude->GetSINT32Value());
    if (std::fabs(readLat) > 90)
        return false;
    lat = readLat;
    lon = SemicirclesToDegrees(longitude->GetSINT32Value());
    return true;
}

int64_t FitTimeOf(const fit::Mesg& mesg, uint8_t field)
{
    const fit::Field* time = mesg.GetField(field);
    return time && time->IsValueValid() ? FromFitTime(time->GetUINT32Value()) : kNoTime;
}

double FitRecordElevation(const fit::Mesg& record)
{
    for (uint8_t num : {fit::RecordField::kAltitude, fit::RecordField::kEnhancedAltitude}) {
        const fit::Field* altitude = record.GetField(num);
        if (altitude && altitude->IsValueValid())
            return altitude->GetFLOAT64Value();
    }
    return kNoValue;
}

std::unique_ptr<Waypoint> FitLapWaypoint(const fit::Mesg& lap, long number, const std::wstring& prefix)
{
    double lat = 0, lon = 0;
    if (!FitPosition(lap, fit::LapField::kEndPositionLat, fit::LapField::kEndPositionLong, lat, lon))
        return nullptr;
    auto waypoint = std::make_unique<Waypoint>();
    waypoint->m_name = StrFormat(L"Lap %03li", number);
    waypoint->m_comment = prefix + FitLapText(lap);
    waypoint->m_lat = lat;
    waypoint->m_lon = lon;
    waypoint->m_time = FitTimeOf(lap, fit::kTimestampField);
    return waypoint;
}

std::unique_ptr<Waypoint> FitCoursePointWaypoint(const fit::Mesg& coursePoint, const std::wstring& courseName)
{
    using namespace fit::CoursePointField;
    double lat = 0, lon = 0;
    if (!FitPosition(coursePoint, kPositionLat, kPositionLong, lat, lon))
        return nullptr;
    auto waypoint = std::make_unique<Waypoint>();
    if (const fit::Field* name = coursePoint.GetField(kName))
        waypoint->m_name = name->GetSTRINGValue();
    waypoint->m_comment = courseName + FitCoursePointText(coursePoint);
    waypoint->m_lat = lat;
    waypoint->m_lon = lon;
    waypoint->m_time = FitTimeOf(coursePoint, kTimestamp);
    return waypoint;
}
