/*
 * Feeds one sentence reader from either a serial port or a log file and gathers the parsed values.
 * Both open calls close everything first, so at most one source is open and no values carry over.
 * ReadSentence leaves its sentence in the reader, where ParseSentence then picks it up, so they
 * are called in that order.
 */
#include "formats/NmeaPort.h"

#include "formats/IsoTime.h"

void NmeaPort::CloseFile::operator()(std::FILE* file) const
{
    std::fclose(file);
}

NmeaPort::NmeaPort() = default;

NmeaPort::~NmeaPort() = default;

bool NmeaPort::Open(unsigned port, unsigned baud, unsigned timeoutMs, const std::string& rawCopyPath)
{
    Close();
    if (!m_port.Open(port, baud, timeoutMs))
        return false;
    // If the copy file cannot be opened, m_rawCopy stays null and sentences are read without a
    // copy.
    if (!rawCopyPath.empty())
        m_rawCopy.reset(std::fopen(rawCopyPath.c_str(), "ab"));
    return true;
}

bool NmeaPort::OpenFile(const std::filesystem::path& path)
{
    Close();
    // Devices are read through Open.
    return m_file.Open(path);
}

void NmeaPort::Close()
{
    m_port.Close();
    m_file.Close();
    m_reader.Reset();
    m_values = NmeaValues();
    m_rawCopy.reset();
}

bool NmeaPort::ReadSentence(std::string* text)
{
    IByteSource& source = m_port.IsOpen() ? static_cast<IByteSource&>(m_port) : m_file;
    if (!m_reader.ReadSentence(source))
        return false;
    if (text || m_rawCopy) {
        const std::string line = NmeaSentenceText(m_reader.GetSentence());
        if (text)
            *text = line;
        if (m_rawCopy) {
            std::fwrite(line.data(), 1, line.size(), m_rawCopy.get());
            // Flushing after each sentence hands it to the system at once, not when the buffer
            // fills.
            std::fflush(m_rawCopy.get());
        }
    }
    return true;
}

bool NmeaPort::ParseSentence()
{
    if (!m_port.IsOpen())
        m_values = NmeaValues();
    return ParseNmeaSentence(m_reader.GetSentence(), m_values);
}

bool NmeaPort::GetLogDate(std::tm& date) const
{
    int64_t time = 0;
    return m_file.GetLastWriteTime(time) && TimeToUtcTm(time, date);
}
