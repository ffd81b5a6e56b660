// Helpers of the NMEA tests: sentences with their checksum, and a byte source that hands
// out its bytes in given pieces.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "formats/NmeaSentenceReader.h"
#include "platform/ByteSource.h"

namespace nmeatest {

// Bodies of a full RMC and a GGA of another talker, southern and western.
inline constexpr char kRmc[] = "GPRMC,123519.50,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";
inline constexpr char kGga[] = "GNGGA,123519,4807.038,S,01131.000,W,1,08,0.9,545.4,M,46.9,M,,";

// "$body*HH\r\n", the checksum in upper case as many receivers send it.
inline std::string Sentence(const std::string& body)
{
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", NmeaChecksum(body));
    return "$" + body + "*" + hex + "\r\n";
}

// The sentence with its checksum digits in lower case, as sentences are given back.
inline std::string Lower(std::string sentence)
{
    for (size_t i = sentence.size() - 4; i < sentence.size() - 2; ++i)
        sentence[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(sentence[i])));
    return sentence;
}

// Each read gives at most the rest of the current piece; an empty piece is a read of
// nothing, as a port gives after its time-out.
class PiecesSource : public IByteSource {
public:
    explicit PiecesSource(std::vector<std::string> pieces) : m_pieces(std::move(pieces)) {}
    size_t Read(char* buffer, size_t size) override
    {
        if (m_next == m_pieces.size())
            return 0;
        const std::string& piece = m_pieces[m_next];
        const size_t n = piece.copy(buffer, std::min(size, piece.size() - m_at), m_at);
        m_at += n;
        if (m_at == piece.size()) {
            ++m_next;
            m_at = 0;
        }
        return n;
    }

private:
    std::vector<std::string> m_pieces;
    size_t m_next = 0;
    size_t m_at = 0;
};

// Reads every sentence up to the end of the source; damaged ones as "!".
inline std::vector<std::string> ReadAll(IByteSource& source)
{
    NmeaSentenceReader reader;
    std::vector<std::string> out;
    for (int guard = 0; guard < 1000; ++guard) {
        if (reader.ReadSentence(source))
            out.push_back(NmeaSentenceText(reader.GetSentence()));
        else if (reader.AtEnd())
            break;
        else
            out.push_back("!");
    }
    return out;
}

inline std::vector<std::string> ReadAll(const std::string& bytes)
{
    PiecesSource source({bytes});
    return ReadAll(source);
}

} // namespace nmeatest
