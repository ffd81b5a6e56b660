/*
 * Builds waypoints from lap and course point messages, with small readers for position, time and
 * elevation that turn invalid fields into a plain "none". Both builders read the position first
 * and give up without one, then fill in name, comment and time from the texts of FitTexts.
 */
#include "formats/FitWaypoints.h"

#include <cmath>

#include "formats/FitTexts.h"
#include "formats/FitValues.h"
#include "formats/fit/MesgFields.h"
#include "formats/fit/Profile.h"
#include "formats/fit/RecordFields.h"
#include "model/text/Format.h"

bool FitPosition(const fit::FieldValue& latitude, const fit::FieldValue& longitude, double& lat, double& lon)
{
    if (!latitude.IsValid() || !longitude.IsValid())
        return false;
    const double readLat = SemicirclesToDegrees(latitude.Sint32());
    // Signed 32-bit semicircles span 180 degrees either way, so a latitude can be out of range but
    // a longitude cannot: 2^30 is 90 degrees and passes, 3 * 2^29 is 135 and fails. The outputs
    // are written only after this test, so a failure leaves the caller's values alone.
    if (std::fabs(readLat) > 90)
        return false;
    lat = readLat;
    lon = SemicirclesToDegrees(longitude.Sint32());
    return true;
}

bool FitPosition(const fit::MesgFields& mesg, uint8_t latField, uint8_t lonField, double& lat, double& lon)
{
    return FitPosition(mesg.Get(latField), mesg.Get(lonField), lat, lon);
}

int64_t FitTimeOf(const fit::FieldValue& time)
{
    // Without the test, the invalid value 0xFFFFFFFF would become a date in 2126.
    return time.IsValid() ? FromFitTime(time.Uint32()) : kNoTime;
}

int64_t FitTimeOf(const fit::MesgFields& mesg, uint8_t field)
{
    return FitTimeOf(mesg.Get(field));
}

double FitRecordElevation(const fit::RecordFields& record)
{
    for (const fit::FieldValue* altitude : {&record.altitude, &record.enhancedAltitude}) {
        if (altitude->IsValid())
            return altitude->Float64();
    }
    return kNoValue;
}

std::wstring FitLapName(long number)
{
    // Pads to three digits but never cuts: 7 gives "Lap 007", 1234 gives "Lap 1234".
    return StrFormat(L"Lap %03li", number);
}

std::unique_ptr<Waypoint> FitLapWaypoint(const fit::MesgFields& lap, long number, const std::wstring& prefix)
{
    double lat = 0, lon = 0;
    if (!FitPosition(lap, fit::LapField::kEndPositionLat, fit::LapField::kEndPositionLong, lat, lon))
        return nullptr;
    auto waypoint = std::make_unique<Waypoint>();
    waypoint->SetName(FitLapName(number));
    // Nothing is put between the two parts, so the prefix must bring its own separator if it needs
    // one.
    waypoint->SetComment(prefix + FitLapText(lap));
    waypoint->m_lat = lat;
    waypoint->m_lon = lon;
    waypoint->m_time = FitTimeOf(lap, fit::kTimestampField);
    return waypoint;
}

std::unique_ptr<Waypoint> FitCoursePointWaypoint(const fit::MesgFields& coursePoint,
                                                 const std::wstring& courseName)
{
    using namespace fit::CoursePointField;
    double lat = 0, lon = 0;
    if (!FitPosition(coursePoint, kPositionLat, kPositionLong, lat, lon))
        return nullptr;
    auto waypoint = std::make_unique<Waypoint>();
    // Without a name field the waypoint keeps the name it was constructed with.
    if (coursePoint.Has(kName))
        waypoint->SetName(coursePoint.GetSTRINGValue(kName));
    waypoint->SetComment(courseName + FitCoursePointText(coursePoint));
    waypoint->m_lat = lat;
    waypoint->m_lon = lon;
    // The course point's own timestamp field, not the common one used for laps; FitSystemTime
    // lists it separately for that reason.
    waypoint->m_time = FitTimeOf(coursePoint, kTimestamp);
    return waypoint;
}
