// NMEA 0183 sentences from a serial port or a log file: the sentence reader over the byte
// source of either, the values of the sentences read, and a raw copy of them.
#pragma once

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
    // Ends the wait of a read on the port at once, from any thread; reads fail until the
    // port is opened again.
    void Cancel() { m_port.Cancel(); }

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
    struct CloseFile {
        void operator()(std::FILE* file) const;
    };

    SerialByteSource m_port;
    FileByteSource m_file;
    NmeaSentenceReader m_reader;
    NmeaValues m_values;
    std::unique_ptr<std::FILE, CloseFile> m_rawCopy;
};
