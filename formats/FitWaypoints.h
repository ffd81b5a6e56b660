// Waypoints made of FIT messages, shared by the activity and course listeners.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/items/Waypoint.h"

namespace fit {
class MesgFields;
struct FieldValue;
struct RecordFields;
} // namespace fit

// The position of two semicircle fields in degrees, when both are valid and the latitude
// lies within the poles.
bool FitPosition(const fit::FieldValue& latitude, const fit::FieldValue& longitude, double& lat, double& lon);
bool FitPosition(const fit::MesgFields& mesg, uint8_t latField, uint8_t lonField, double& lat, double& lon);

// The time of a FIT time field, or no time when it is absent or invalid.
int64_t FitTimeOf(const fit::FieldValue& time);
int64_t FitTimeOf(const fit::MesgFields& mesg, uint8_t field);

// A record's altitude, else its enhanced altitude, else no value (kNoValue).
double FitRecordElevation(const fit::RecordFields& record);

// "Lap 001": the name of a lap waypoint by its number within its session.
std::wstring FitLapName(long number);

// A waypoint at the end of a lap: "Lap 001" (the number), the prefix and the lap summary
// as comment, the time of the lap's timestamp. Null when the lap has no end position.
std::unique_ptr<Waypoint> FitLapWaypoint(const fit::MesgFields& lap, long number, const std::wstring& prefix);

// A course point as a waypoint: its name, the course name and the point's description as
// comment. Null when it has no position.
std::unique_ptr<Waypoint> FitCoursePointWaypoint(const fit::MesgFields& coursePoint,
                                                 const std::wstring& courseName);
