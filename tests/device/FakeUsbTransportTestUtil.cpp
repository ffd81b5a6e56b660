/*
 * Turns a text script into the behaviour of a USB device. Load sorts the lines into two reply
 * queues, one for interrupt and one for bulk reads, and into settings for the packet size and for
 * failing opens and writes. IoControl and Read then draw from their queues through Take, and Write
 * records what it is given. These calls fail unless Open has succeeded and no cancel is pending.
 * Time-outs are ignored, so a silent device answers at once.
 */
#include "device/FakeUsbTransport.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "model/binary/Endian.h"

namespace {

// Collects digits in pairs and skips blanks even inside a pair, so "3 7" and "37" both give the
// byte 0x37. Empty text is valid and gives no bytes. On failure `out` may hold the bytes read so
// far.
bool ParseHex(std::string_view text, std::string& out)
{
    out.clear();
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return false;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    // A digit left without its partner makes the text invalid.
    return high < 0;
}

// Takes decimal, or hexadecimal after 0x: "0x1F" gives 31. The prefix is skipped by hand because
// from_chars does not accept it. A sign, an empty text or a bare "0x" fails.
bool ParseNumber(const std::string& text, unsigned long& value)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value, hex ? 16 : 10);
    // The whole text must be used up, so "64k" is refused instead of read as 64.
    return ec == std::errc() && end == text.data() + text.size() && begin != end;
}

} // namespace

namespace lvtest {

// Writes three little-endian fields of 4 bytes, the id cut to 16 bits. Type 0, id 5 and data "ab"
// give 00 00 00 00, 05 00 00 00, 02 00 00 00, then the two characters: 14 bytes.
std::string FakeUsbTransport::Packet(uint8_t type, int id, const std::string& data)
{
    std::string bytes;
    model::binary::AppendLe(bytes, type, 4);
    model::binary::AppendLe(bytes, static_cast<uint16_t>(id), 4);
    model::binary::AppendLe(bytes, data.size(), 4);
    return bytes + data;
}

// Adds to what is already queued and clears nothing. After a failure, the lines before the faulty
// one stay in effect.
bool FakeUsbTransport::Load(const std::string& script, std::string& error)
{
    std::istringstream lines(script);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string kind, first;
        // Blank and comment lines are skipped but still counted, so the number in an error matches
        // the script.
        if (!(words >> kind))
            continue;
        words >> first;
        std::string rest;
        std::getline(words, rest);
        const auto fail = [&](const char* what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (kind == "packetsize") {
            unsigned long size = 0;
            if (!ParseNumber(first, size) || size > UINT32_MAX)
                return fail("packetsize needs a number");
            m_packetSize = static_cast<uint32_t>(size);
        } else if (kind == "open") {
            m_openFails = first == "fail";
        } else if (kind == "write") {
            if (first != "error")
                return fail("write takes only \"error\"");
            // Counted apart from the reply queues: two such lines fail the next two writes,
            // wherever they stand among the replies.
            ++m_writeErrors;
        } else if (kind == "int" || kind == "bulk") {
            std::deque<Reply>& replies = kind == "int" ? m_interrupt : m_bulk;
            std::string bytes;
            if (first == "error") {
                // Queued like a reply, so the failure comes only after the replies listed before
                // it.
                replies.push_back({{}, true});
                continue;
            }
            if (first == "pkt") {
                std::istringstream fields(rest);
                std::string type, id, data;
                unsigned long t = 0, i = 0;
                fields >> type >> id;
                std::getline(fields, data);
                if (!ParseNumber(type, t) || t > 255 || !ParseNumber(id, i) || i > 0xFFFF ||
                    !ParseHex(data, bytes))
                    return fail("pkt needs TYPE ID [HEX]");
                bytes = Packet(static_cast<uint8_t>(t), static_cast<int>(i), bytes);
            } else if (!ParseHex(first + rest, bytes)) {
                return fail("not hexadecimal bytes");
            }
            replies.push_back({std::move(bytes), false});
        } else {
            return fail("unknown line");
        }
    }
    return true;
}

// Lifts an earlier cancel but leaves the queues alone, so a device opened again goes on where the
// script stopped.
bool FakeUsbTransport::Open()
{
    m_cancelled = false;
    m_open = !m_openFails;
    return m_open;
}

// Hands out the front reply, at most `size` bytes of it. A reply of 100 bytes read 64 at a time
// gives 64, then 36, and is then removed. Silence is a success with 0 bytes; only a scripted error
// returns false, and it is used up by that.
bool FakeUsbTransport::Take(std::deque<Reply>& replies, uint8_t* out, size_t size, size_t& done)
{
    done = 0;
    if (replies.empty())
        return true; // silent until the time-out
    Reply& reply = replies.front();
    if (reply.error) {
        replies.pop_front();
        return false;
    }
    done = std::min(size, reply.bytes.size());
    std::copy_n(reply.bytes.data(), done, out);
    if (done < reply.bytes.size() && done > 0)
        reply.bytes.erase(0, done);
    else
        replies.pop_front();
    return true;
}

bool FakeUsbTransport::IoControl(uint32_t code, uint8_t* out, size_t size, size_t& done, int)
{
    done = 0;
    if (!m_open || m_cancelled)
        return false;
    switch (code) {
    case kIoApiVersion:
    case kIoPacketSize:
        // Both answers are 4-byte numbers, so a smaller buffer is refused before anything is
        // written.
        if (size < 4)
            return false;
        model::binary::StoreLe(out, code == kIoPacketSize ? m_packetSize : 0x0101u, 4);
        done = 4;
        return true;
    case kIoInterruptIn:
        ++m_interruptReads;
        // Capped at the interrupt size even for a larger buffer, so a longer reply takes several
        // calls.
        return Take(m_interrupt, out, std::min(size, kInterruptSize), done);
    default:
        return false;
    }
}

bool FakeUsbTransport::Read(uint8_t* buffer, size_t size, size_t& done, int)
{
    done = 0;
    if (!m_open || m_cancelled)
        return false;
    // Counts silent and failing reads too, but not those refused above.
    ++m_bulkReads;
    return Take(m_bulk, buffer, size, done);
}

bool FakeUsbTransport::Write(const uint8_t* data, size_t size, int)
{
    if (!m_open || m_cancelled)
        return false;
    // Checked after the open and cancel tests, so a write refused there does not use up a scripted
    // error. A failed write is not recorded.
    if (m_writeErrors > 0) {
        --m_writeErrors;
        return false;
    }
    m_writes.emplace_back(reinterpret_cast<const char*>(data), size);
    return true;
}

} // namespace lvtest
