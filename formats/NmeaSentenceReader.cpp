/*
 * Cuts a byte stream into NMEA sentences with a state machine and checks each against its XOR
 * checksum. ReadSentence refills m_buffer from the source and hands Feed one byte at a time until
 * a step is Sentence or Damaged. State, body and unread bytes are members, so the next call goes
 * on where the last one stopped. A body grows in m_body and reaches m_sentence only once its line
 * end has arrived.
 */
#include "formats/NmeaSentenceReader.h"

#include <algorithm>

#include "model/text/Format.h"
#include "platform/ByteSource.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

NmeaSentenceReader::Step NmeaSentenceReader::Feed(char c)
{
    switch (m_state) {
    case State::Noise:
        // Each way into Noise zeroes m_skipped, so the count covers one run: bytes 1 to 511 give
        // More, the 512th finds 511 counted and gives Damaged.
        if (c == '$') {
            m_state = State::Body;
            m_body.clear();
        } else if (m_skipped++ >= kMaxSentence) {
            m_skipped = 0;
            return Step::Damaged;
        }
        return Step::More;
    case State::Body:
        if (c == '*') {
            m_state = State::FirstDigit;
        } else if (c == '$') {
            m_body.clear();
        } else if (c == '\r' || c == '\n' || m_body.size() >= kMaxSentence) {
            return Restart(c);
        } else {
            m_body += c;
        }
        return Step::More;
    case State::FirstDigit:
    case State::SecondDigit: {
        const int digit = HexDigit(c);
        if (digit < 0)
            return Restart(c);
        if (m_state == State::FirstDigit) {
            m_received = digit;
            m_state = State::SecondDigit;
            return Step::More;
        }
        m_state = State::LineEnd;
        // For "*4F" m_received is 4 and digit is 15, so 4 * 16 + 15 = 79 is compared. After a
        // mismatch the digit is not fed again, and the line end that follows counts as noise.
        if (m_received * 16 + digit == NmeaChecksum(m_body))
            return Step::More;
        m_state = State::Noise;
        m_skipped = 0;
        return Step::Damaged;
    }
    case State::LineEnd:
        // CR LF as the standard has it, or LF alone as logs written on Linux have it.
        if (c == '\r') {
            m_state = State::LineFeed;
            return Step::More;
        }
        [[fallthrough]];
    case State::LineFeed:
        if (c != '\n')
            return Restart(c);
        // The swap leaves the previous sentence in m_body, which the next '$' clears.
        m_sentence.swap(m_body);
        m_state = State::Noise;
        m_skipped = 0;
        return Step::Sentence;
    }
    return Step::More;
}

// The byte that ended a sentence early is the first one after it: a '$' starts the next.
NmeaSentenceReader::Step NmeaSentenceReader::Restart(char c)
{
    m_state = State::Noise;
    m_skipped = 0;
    Feed(c); // a single byte of noise completes nothing
    return Step::Damaged;
}

bool NmeaSentenceReader::ReadSentence(IByteSource& source)
{
    m_atEnd = false;
    m_sentence.clear();
    for (;;) {
        if (m_bufferPos == m_bufferEnd) {
            m_bufferPos = 0;
            m_bufferEnd = std::min(source.Read(m_buffer, sizeof m_buffer), sizeof m_buffer);
            if (m_bufferEnd == 0) {
                m_atEnd = true;
                m_state = State::Noise;
                m_skipped = 0;
                return false;
            }
        }
        switch (Feed(m_buffer[m_bufferPos++])) {
        case Step::More:
            break;
        case Step::Sentence:
            return true;
        // m_atEnd stays false here, which tells damage from the end of the source; another call
        // may follow.
        case Step::Damaged:
            return false;
        }
    }
}

void NmeaSentenceReader::Reset()
{
    m_state = State::Noise;
    m_skipped = 0;
    m_body.clear();
    m_sentence.clear();
    m_atEnd = false;
    m_bufferPos = m_bufferEnd = 0;
}

uint8_t NmeaChecksum(std::string_view body)
{
    uint8_t sum = 0;
    for (char c : body)
        sum ^= static_cast<uint8_t>(c);
    return sum;
}

std::string NmeaSentenceText(std::string_view body)
{
    std::string text;
    // Six more characters: '$', '*', two digits, CR and LF.
    text.reserve(body.size() + 6);
    text += '$';
    text += body;
    text += StrFormatA("*%02x\r\n", NmeaChecksum(body));
    return text;
}
