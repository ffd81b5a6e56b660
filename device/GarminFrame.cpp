/*
 * Turns packets into the bytes sent on the serial link and reads such bytes back into packets.
 * BuildGarminFrame doubles every DLE in the size, data and checksum, and GarminFrameReader::Feed
 * drops the repeats while it steps through the fields. The checksum is carried as a byte that
 * brings the sum of id, size, data and itself to 0 modulo 256. A damaged frame leaves the reader
 * in its error state until Reset, while a finished one is cleared by the next byte.
 */
#include "device/GarminFrame.h"

namespace {

void AppendStuffed(std::string& frame, uint8_t byte)
{
    frame.push_back(static_cast<char>(byte));
    if (byte == kGarminDle)
        frame.push_back(static_cast<char>(byte));
}

} // namespace

std::string BuildGarminFrame(const GarminPacket& packet)
{
    if (packet.GetId() < 0 || packet.GetId() > 0xFF || packet.GetSize() > 0xFF)
        return {};
    std::string frame;
    frame.reserve(kGarminMaxFrame);
    frame.push_back(static_cast<char>(kGarminDle));
    frame.push_back(static_cast<char>(packet.GetId()));
    AppendStuffed(frame, static_cast<uint8_t>(packet.GetSize()));
    for (char c : packet.GetData())
        AppendStuffed(frame, static_cast<uint8_t>(c));
    AppendStuffed(frame, packet.GetChecksum());
    frame.push_back(static_cast<char>(kGarminDle));
    frame.push_back(static_cast<char>(kGarminEtx));
    return frame;
}

// The data is the acknowledged id and a zero byte. An ACK of packet 10 goes out as 10 06 02 0A 00
// EE 10 03 in hex: 6 + 2 + 10 = 0x12, and 0x100 - 0x12 = 0xEE.
std::string BuildGarminAck(int id, int ackId)
{
    const char data[2] = {static_cast<char>(id), 0};
    return BuildGarminFrame(GarminPacket(ackId, std::string_view(data, 2)));
}

GarminFrameReader::Step GarminFrameReader::Fail()
{
    // Error is sticky, so Feed comes back here for each later byte and m_bytes goes on growing
    // past kGarminMaxFrame.
    m_state = State::Error;
    return m_bytes > kGarminMaxFrame ? Step::Failed : Step::Error;
}

GarminFrameReader::Step GarminFrameReader::Feed(uint8_t byte)
{
    if (m_state == State::Done)
        Reset(); // the next frame
    ++m_bytes;
    if (m_state == State::Error)
        return Fail();
    // Checked before the switch because m_state has already moved on: a checksum equal to DLE sets
    // EndDle, and its repeat must not pass for the closing DLE. Repeats stay out of m_sum and
    // m_count.
    if (m_stuffed) {
        m_stuffed = false;
        if (byte != kGarminDle)
            return Fail();
        return Step::More; // the repeat of a DLE already taken
    }
    switch (m_state) {
    case State::Start:
        if (byte != kGarminDle)
            return Fail();
        m_state = State::Id;
        return Step::More;
    case State::Id:
        if (byte == kGarminDle)
            return Fail();
        m_id = byte;
        m_sum = byte;
        m_state = State::Size;
        return Step::More;
    case State::Size:
        m_count = byte;
        m_sum += byte;
        m_stuffed = byte == kGarminDle;
        m_state = State::Data;
        return Step::More;
    case State::Data:
        m_sum += byte;
        m_stuffed = byte == kGarminDle;
        // Once m_count has run down to 0, the byte is the checksum, already added to m_sum.
        if (m_count > 0) {
            m_data.push_back(static_cast<char>(byte));
            --m_count;
            return Step::More;
        }
        if ((m_sum & 0xFF) != 0) // the checksum byte makes the sum 0
            return Fail();
        m_state = State::EndDle;
        return Step::More;
    case State::EndDle:
        if (byte != kGarminDle)
            return Fail();
        m_state = State::EndEtx;
        return Step::More;
    case State::EndEtx:
        if (byte != kGarminEtx)
            return Fail();
        m_packet.Set(m_id, m_data);
        m_state = State::Done;
        return Step::Done;
    case State::Error:
    case State::Done:
        break;
    }
    return Fail();
}
