// A pseudo-terminal standing for a serial port: while the object lives, COM port
// `number` names its slave side, and what the test writes to the master side arrives
// there. The object keeps a slave descriptor of its own open, as a device on a cable stays
// plugged in: without it, the master side reads a hang-up (EIO at once) whenever the
// program has the port closed, as between two opens, and a device played there fails.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/FileDescriptor.h"
#include "support/TestSupport.h"

namespace lvtest {

class PseudoTerminal {
public:
    explicit PseudoTerminal(unsigned number) : m_master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        if (!m_master.IsOpen() || ::grantpt(m_master.Get()) != 0 || ::unlockpt(m_master.Get()) != 0) {
            m_master.Reset();
            return;
        }
        const std::string slave = ::ptsname(m_master.Get());
        // Never read: what the master writes stays for the program's own descriptor.
        m_keeper.Reset(::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!m_keeper.IsOpen()) {
            m_master.Reset();
            return;
        }
        m_variable.Set((std::to_string(number) + "=" + slave).c_str());
    }

    bool IsOpen() const { return m_master.IsOpen(); }
    int Master() const { return m_master.Get(); }
    // All of `bytes` to the master side.
    bool Write(const std::string& bytes)
    {
        return ::write(m_master.Get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

private:
    FileDescriptor m_master;
    FileDescriptor m_keeper;
    ScopedEnv m_variable{"LOMVARENDO_COM_PORTS", nullptr};
};

// An NMEA receiver on a pseudo-terminal: RMC sentences every 100 ms.
class NmeaFeeder {
public:
    explicit NmeaFeeder(PseudoTerminal& pty) : m_pty(pty), m_thread([this] { Run(); }) {}
    ~NmeaFeeder()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void Run()
    {
        const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
        while (!m_stop) {
            m_pty.Write(rmc);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    PseudoTerminal& m_pty;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace lvtest
