// The serial link's frame around a packet: DLE, id, size, data, checksum, DLE, ETX, with
// every DLE among size, data and checksum sent twice. Both ends use these: the link and
// the device simulator of the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/GarminPacket.h"

inline constexpr uint8_t kGarminDle = 0x10;
inline constexpr uint8_t kGarminEtx = 0x03;
inline constexpr int kGarminAckId = 6;
inline constexpr int kGarminNakId = 21;
// The longest frame: DLE, id, a doubled size, 255 doubled data bytes, a doubled checksum,
// DLE, ETX.
inline constexpr size_t kGarminMaxFrame = 518;

// The frame of a packet; empty when the id is not one byte or the data is over 255 bytes.
std::string BuildGarminFrame(const GarminPacket& packet);
// The frame of an ACK (or NAK) for packet `id`.
std::string BuildGarminAck(int id, int ackId = kGarminAckId);

// Reads one frame a byte at a time.
class GarminFrameReader {
public:
    enum class Step {
        More,   // the frame goes on
        Done,   // a whole frame with a good checksum: GetPacket
        Error,  // damaged: the bytes after it are counted until the line is silent
        Failed, // more than a frame's worth of bytes arrived since the start
    };

    Step Feed(uint8_t byte);
    void Reset() { *this = GarminFrameReader(); }
    const GarminPacket& GetPacket() const { return m_packet; }

private:
    enum class State { Start, Id, Size, Data, EndDle, EndEtx, Error, Done };

    Step Fail();

    State m_state = State::Start;
    bool m_stuffed = false; // a DLE came in the size or data: the next byte must repeat it
    uint8_t m_id = 0;
    unsigned m_count = 0;
    unsigned m_sum = 0;
    size_t m_bytes = 0;
    std::string m_data;
    GarminPacket m_packet;
};
