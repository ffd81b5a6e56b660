// The writers of the NMEA 0183 sentences RMC and GGA, as receivers send them.
#pragma once

#include <cstddef>
#include <cstdint>

// "$GPRMC,hhmmss,A,ddmm.mmmm,N,dddmm.mmmm,E,knots,course,ddmmyy,,*hh\r\n" into `buffer`
// (at most `size` bytes with the terminating zero); every value may be null (an empty
// field; "V" and empty position fields without a position). Speed in m/s. Minutes are
// rounded to four decimals, carrying into the degrees. Returns the length, 0 when the
// sentence does not fit.
size_t WriteRmc(char* buffer, size_t size, const double* lat, const double* lon, const int64_t* time,
                const double* course, const double* speed);
// "$GPGGA,hhmmss,ddmm.mmmm,N,dddmm.mmmm,E,1,ss,hdop,alt,M,geoid,M,,*hh\r\n": satellites
// limited to 12, the dilution given times 100.
size_t WriteGga(char* buffer, size_t size, const double* lat, const double* lon, const int64_t* time,
                const int* satellites, const int* dilution100, const double* altitude, const double* geoid);
