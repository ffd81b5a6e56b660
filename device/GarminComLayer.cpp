#include "device/GarminComLayer.h"

#include <chrono>

#include "device/GarminFrame.h"

namespace {

constexpr unsigned kAckRetryDelayMs = 1000;

} // namespace

bool GarminComLayer::Open(unsigned number)
{
    Close();
    return m_port.Open(number, 9600, kReadTimeoutMs, kWriteTimeoutMs);
}

bool GarminComLayer::WriteFrame(const std::string& frame)
{
    if (frame.empty())
        return false;
    m_port.Purge();
    return m_port.Write(frame.data(), frame.size());
}

bool GarminComLayer::ReceiveFrame(GarminPacket& packet)
{
    GarminFrameReader reader;
    for (;;) {
        char byte;
        if (m_port.Read(&byte, 1) != 1)
            return false; // silent for the time-out, cancelled or closed
        switch (reader.Feed(static_cast<uint8_t>(byte))) {
        case GarminFrameReader::Step::More:
        case GarminFrameReader::Step::Error: // read on until the line is silent
            break;
        case GarminFrameReader::Step::Done:
            packet = reader.GetPacket();
            return true;
        case GarminFrameReader::Step::Failed:
            return false;
        }
    }
}

bool GarminComLayer::WaitForAck(int id)
{
    // A device may still send packets of its own that crossed ours (positions streamed
    // before it heard a stop) or late answers to a closed conversation: they are not this
    // answer and are passed over for up to one time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTimeoutMs);
    const auto answers = [id](const GarminPacket& frame) {
        return frame.GetSize() >= 1 && frame.Bytes()[0] == static_cast<uint8_t>(id);
    };
    GarminPacket frame;
    while (ReceiveFrame(frame)) {
        if (frame.GetId() == kGarminAckId && frame.GetSize() == 2 && answers(frame))
            return true;
        if ((frame.GetId() == kGarminNakId && answers(frame)) || std::chrono::steady_clock::now() > deadline)
            return false;
    }
    return false;
}

bool GarminComLayer::Send(const GarminPacket& packet)
{
    if (!IsOpen() || !WriteFrame(BuildGarminFrame(packet)))
        return false;
    if (WaitForAck(packet.GetId()))
        return true;
    // A slow device answers late: its ACK is still taken, once.
    return m_port.Sleep(kAckRetryDelayMs) && WaitForAck(packet.GetId());
}

bool GarminComLayer::Post(const GarminPacket& packet)
{
    m_port.ResetCancel();
    return IsOpen() && WriteFrame(BuildGarminFrame(packet));
}

bool GarminComLayer::Receive(GarminPacket& packet)
{
    if (!IsOpen() || !ReceiveFrame(packet))
        return false;
    WriteFrame(BuildGarminAck(packet.GetId()));
    return true;
}
