// A byte source over an open descriptor; the file and the serial-port sources open it.
#pragma once

#include "platform/ByteSource.h"
#include "platform/FileDescriptor.h"

class DescriptorByteSource : public IByteSource {
public:
    void Close() { m_fd.Reset(); }
    bool IsOpen() const { return m_fd.IsOpen(); }

    // One read(2), repeated when a signal interrupts it.
    size_t Read(char* buffer, size_t size) override;

protected:
    FileDescriptor m_fd;
};
