// NMEA 0183 sentence framing: bytes in, checked sentences out. A sentence is a '$', a body
// of at most 511 characters up to '*', two hexadecimal digits equal to the XOR of the
// body, and CR LF or LF alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class IByteSource;

class NmeaSentenceReader {
public:
    static constexpr size_t kMaxSentence = 511;

    // What a byte completed.
    enum class Step { More, Sentence, Damaged };

    // Takes the next byte. Noise before a '$' is skipped, but the 512th byte of it in a row
    // is damage. A '$' inside a body starts the body again: the sentence before was cut
    // off (a receiver log whose writer was interrupted mid-line shows this). Whatever ends
    // a sentence early (a line end or a 512th character in the body, a checksum digit that
    // is none, a wrong line end) is damage and is then looked at again as the first byte
    // after it, so a '$' there starts the next sentence.
    Step Feed(char c);

    // Feeds bytes from `source` until a sentence is complete (true) or damaged (false).
    // When the source has nothing more, a sentence in progress is dropped, AtEnd becomes
    // true and the answer is false.
    bool ReadSentence(IByteSource& source);
    // Whether the last ReadSentence ended because the source had nothing more.
    bool AtEnd() const { return m_atEnd; }

    // The body of the last complete sentence (between '$' and '*').
    const std::string& GetSentence() const { return m_sentence; }
    // Forgets the sentence, the bytes in progress and those buffered from a source.
    void Reset();

private:
    enum class State { Noise, Body, FirstDigit, SecondDigit, LineEnd, LineFeed };

    Step Restart(char c);

    State m_state = State::Noise;
    size_t m_skipped = 0;
    std::string m_body;
    int m_received = 0;
    std::string m_sentence;
    bool m_atEnd = false;
    char m_buffer[4096];
    size_t m_bufferPos = 0;
    size_t m_bufferEnd = 0;
};

// The XOR of the bytes of a body.
uint8_t NmeaChecksum(std::string_view body);
// "$body*hh\r\n" with the checksum in lower case.
std::string NmeaSentenceText(std::string_view body);
