// Stand-ins for a Garmin device in tests: a link that plays packets from a list, and the
// far end of a pseudo-terminal that reads and writes serial frames.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/GarminFrame.h"
#include "device/GarminPhysicalLayer.h"

namespace lvtest {

// Receives the packets it was given, in order, then fails; a packet with id kPause fails
// one receive, as a device that says nothing until asked. Records what is sent.
class ScriptedLink : public GarminPhysicalLayer {
public:
    explicit ScriptedLink(std::deque<GarminPacket> replies, bool endless = false)
        : m_replies(std::move(replies)), m_endless(endless)
    {
    }

    bool IsOpen() const override { return m_open; }
    void Close() override { m_open = false; }
    bool Send(const GarminPacket& packet) override
    {
        m_sent->push_back(packet);
        return m_open;
    }
    static constexpr int kPause = -1;

    bool Receive(GarminPacket& packet) override
    {
        if (!m_open || m_replies.empty())
            return false;
        if (m_replies.front().GetId() == kPause) {
            m_replies.pop_front();
            return false;
        }
        packet = m_replies.front();
        if (!m_endless)
            m_replies.pop_front();
        ++*m_received;
        return true;
    }
    bool HasPending() override { return true; }
    size_t GetMaxDataSize() const override { return 255; }
    void Cancel() override {}
    bool Post(const GarminPacket& packet) override { return Send(packet); }

    // Shared with the test, which keeps them after the device deleted the link.
    std::shared_ptr<std::vector<GarminPacket>> m_sent = std::make_shared<std::vector<GarminPacket>>();
    std::shared_ptr<int> m_received = std::make_shared<int>(0);

private:
    std::deque<GarminPacket> m_replies;
    bool m_endless;
    bool m_open = true;
};

// Reads one frame from `fd` (the master side of a pseudo-terminal); false when none came
// within `timeoutMs`. `raw` gets the bytes as they came.
inline bool ReadFrame(int fd, GarminPacket& packet, int timeoutMs, std::string* raw = nullptr)
{
    GarminFrameReader reader;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char byte;
        if (::read(fd, &byte, 1) != 1)
            return false;
        if (raw)
            raw->push_back(byte);
        const GarminFrameReader::Step step = reader.Feed(static_cast<uint8_t>(byte));
        if (step == GarminFrameReader::Step::Done) {
            packet = reader.GetPacket();
            return true;
        }
        if (step == GarminFrameReader::Step::Failed)
            return false;
    }
}

// Whether anything arrives on `fd` within `ms`.
inline bool Silent(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 0;
}

// Plays a device's side of the open on `fd`: acknowledges the product request, then sends
// Product_Data ("S") and a Protocol_Array of `protocols`, each acknowledged in turn.
// False as soon as a step fails.
inline bool AnswerOpen(int fd, const std::string& protocols)
{
    GarminPacket packet;
    if (!ReadFrame(fd, packet, 5000))
        return false;
    const std::string ack = BuildGarminAck(packet.GetId());
    if (::write(fd, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size()))
        return false;
    for (const GarminPacket& reply :
         {GarminPacket(255, std::string("\x37\x01\x2C\x01S\0", 6)), GarminPacket(253, protocols)}) {
        const std::string frame = BuildGarminFrame(reply);
        if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()) ||
            !ReadFrame(fd, packet, 5000))
            return false;
    }
    return true;
}

// A device played on a thread of its own. The script returns "" when every step went
// through, else which step failed, and ends there; a gtest ASSERT in the thread would only
// leave the script, unseen by the test. The test's thread reads the outcome from Join. The
// destructor joins as well, so a test that leaves early on a failed ASSERT waits for the
// device, whose steps all have time-outs, instead of ending the binary.
class DeviceThread {
public:
    explicit DeviceThread(std::function<std::string()> script)
        : m_thread([this, script = std::move(script)] { m_failure = script(); })
    {
    }
    ~DeviceThread() { Join(); }
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    // Waits for the script to end; "" when it went through, else the step that failed.
    const std::string& Join()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_failure;
    }

private:
    std::string m_failure; // before the thread, which writes it
    std::thread m_thread;
};

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

} // namespace lvtest
