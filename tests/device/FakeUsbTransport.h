// A Garmin USB device played from a script, for tests: each read takes the next reply of
// its pipe, each write is recorded. Nothing touches real hardware.
//
// Script lines ('#' starts a comment):
//   packetsize N          the bulk-out packet size the driver reports (default 64)
//   open fail             Open fails
//   int HEX | bulk HEX    the reply to the next interrupt or bulk read, in hexadecimal
//                         (blanks allowed); "bulk" alone is a read of 0 bytes
//   int pkt TYPE ID [HEX] | bulk pkt TYPE ID [HEX]
//                         the same, one USB packet: a header of TYPE, ID and the data's
//                         size, then the data
//   int error | bulk error | write error
//                         the next call of that kind fails
// A reply longer than the read asks for comes in pieces, one per read. A pipe whose
// replies are used up answers 0 bytes, as a device that says nothing until the time-out.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "device/GarminUsbTransport.h"

namespace lvtest {

class FakeUsbTransport : public GarminUsbTransport {
public:
    // False with the line's number and fault in `error` for a line it cannot read.
    bool Load(const std::string& script, std::string& error);

    void AddInterrupt(std::string bytes) { m_interrupt.push_back({std::move(bytes), false}); }
    void AddBulk(std::string bytes) { m_bulk.push_back({std::move(bytes), false}); }
    // A USB packet: the 12-byte header and the data.
    static std::string Packet(uint8_t type, int id, const std::string& data);
    void SetPacketSize(uint32_t size) { m_packetSize = size; }

    bool Open() override;
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    bool IoControl(uint32_t code, uint8_t* out, size_t size, size_t& done, int timeoutMs) override;
    bool Read(uint8_t* buffer, size_t size, size_t& done, int timeoutMs) override;
    bool Write(const uint8_t* data, size_t size, int timeoutMs) override;
    void Cancel() override { m_cancelled = true; }
    void ResetCancel() override { m_cancelled = false; }

    // Every write in order, zero-length ones as empty strings.
    const std::vector<std::string>& Writes() const { return m_writes; }
    size_t InterruptReads() const { return m_interruptReads; }
    size_t BulkReads() const { return m_bulkReads; }

private:
    struct Reply {
        std::string bytes;
        bool error;
    };
    static bool Take(std::deque<Reply>& replies, uint8_t* out, size_t size, size_t& done);

    std::deque<Reply> m_interrupt;
    std::deque<Reply> m_bulk;
    std::vector<std::string> m_writes;
    uint32_t m_packetSize = 64;
    bool m_openFails = false;
    int m_writeErrors = 0;
    bool m_open = false;
    std::atomic<bool> m_cancelled{false};
    size_t m_interruptReads = 0;
    size_t m_bulkReads = 0;
};

} // namespace lvtest
