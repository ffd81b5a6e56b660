// What the RMC and GGA sentences of NMEA 0183 tell, and their parser.
#pragma once

#include <cstdint>
#include <string_view>

// Each value with its flag. Positions in degrees (south and west negative), times in
// seconds UTC.
struct NmeaValues {
    double m_timeOfDay = 0; // since midnight
    bool m_hasTimeOfDay = false;
    double m_lat = 0;
    bool m_hasLat = false;
    double m_lon = 0;
    bool m_hasLon = false;
    double m_course = 0; // degrees
    bool m_hasCourse = false;
    double m_speed = 0; // km/h
    bool m_hasSpeed = false;
    unsigned m_satellites = 0;
    bool m_hasSatellites = false;
    double m_altitude = 0; // metres
    bool m_hasAltitude = false;
    int64_t m_dateTime = 0; // seconds since 1970
    bool m_hasDateTime = false;
};

// Parses the body of a checked sentence (between '$' and '*') into `values`. True only for
// RMC (12 fields or more) and GGA (15 or more) of any talker. Each clears the flags of the
// values it can carry and sets those it has, so that the values of an RMC and a GGA
// combine; values without a usable field, or a position outside ±90°/±180°, stay unset.
bool ParseNmeaSentence(std::string_view body, NmeaValues& values);

// A ZDA sentence of any talker ("hhmmss.ss,dd,mm,yyyy,..."): its UTC date and time in
// seconds since 1970, to the whole second. False for anything else, or without a usable
// time and date.
bool ParseNmeaZda(std::string_view body, int64_t& dateTime);
