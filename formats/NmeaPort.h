// NMEA 0183 sentences: a reader over the byte source of a serial port or a log file that
// checks each sentence's checksum and parses RMC and GGA into a record of values, and the
// writers of those two sentences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "formats/NmeaSentenceReader.h"
#include "formats/NmeaValues.h"
#include "platform/FileByteSource.h"
#include "platform/SerialByteSource.h"

class NmeaPort {
public:
    NmeaPort();
    ~NmeaPort();
    NmeaPort(const NmeaPort&) = delete;
    NmeaPort& operator=(const NmeaPort&) = delete;

    // Opens COM port `port` as SerialByteSource::Open does. Every sentence read is
    // appended to `rawCopyPath` when it is not empty. False when the port cannot be opened
    // or set up.
    bool Open(unsigned port, unsigned baud, unsigned timeoutMs, const std::string& rawCopyPath = {});
    // Reads a log file instead of a port; anything but a regular file is refused.
    bool OpenFile(const std::filesystem::path& path);
    // Closes whatever is open and forgets the sentence and the values.
    void Close();
    bool IsOpen() const { return m_port.IsOpen() || m_file.IsOpen(); }

    // Reads the next sentence (see NmeaSentenceReader). False at the end of the source (or
    // a port's time-out) and for a damaged sentence; AtEnd tells the two apart, and the
    // read after a damaged one goes on where the damage was found. With `text` the
    // sentence comes back as "$body*hh\r\n".
    bool ReadSentence(std::string* text = nullptr);
    // Whether the last ReadSentence failed because the source had nothing more.
    bool AtEnd() const { return m_reader.AtEnd(); }
    // Parses the sentence just read (see ParseNmeaSentence). Reading a file, every
    // sentence starts from cleared values; on a port, RMC and GGA values combine.
    bool ParseSentence();
    const NmeaValues& GetValues() const { return m_values; }
    // The body of the last sentence read (between '$' and '*'); empty after a failed read.
    const std::string& GetSentence() const { return m_reader.GetSentence(); }

    // The last-write time of the open log file as a UTC date; false when no file is open.
    bool GetLogDate(std::tm& date) const;

private:
    SerialByteSource m_port;
    FileByteSource m_file;
    struct CloseFile {
        void operator()(std::FILE* file) const;
    };
    std::unique_ptr<std::FILE, CloseFile> m_rawCopy;
    bool m_portMode = false;
    NmeaSentenceReader m_reader;
    NmeaValues m_values;
};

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
