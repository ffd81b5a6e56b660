// A pseudo-terminal standing for a serial port: while the object lives, COM port
// `number` names its slave side, and what the test writes to the master side arrives
// there.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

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
        m_variable.Set((std::to_string(number) + "=" + ::ptsname(m_master.Get())).c_str());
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
    ScopedEnv m_variable{"LOMVARENDO_COM_PORTS", nullptr};
};

} // namespace lvtest
