/*
 * Carries framed packets over a serial port and pairs each one with an acknowledgement. Send
 * writes a frame and waits for the ACK that names the packet's id, Receive collects one frame byte
 * by byte and answers it, and Post writes without waiting. All of them share the one port, which
 * Open must have opened first.
 */
#include "device/GarminComLayer.h"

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
    // Whatever frame arrives here is used up: a data packet read in place of the ACK is dropped
    // and counts as no ACK.
    GarminPacket ack;
    return ReceiveFrame(ack) && ack.GetId() == kGarminAckId && ack.GetSize() == 2 &&
           ack.Bytes()[0] == static_cast<uint8_t>(id);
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
    // Lifts an earlier cancel so that this write can go out. A caller that wants the cancel to
    // stay in force sets it again, as GarminDevice::StopPvt does.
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
