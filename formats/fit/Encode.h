// Writing FIT files: messages are collected after a definition for each new layout, and
// closing writes the header with the data size, the data and the file CRC to the stream.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "formats/fit/FitTypes.h"
#include "formats/fit/Mesg.h"

namespace fit {

class Encode {
public:
    explicit Encode(ProtocolVersion version = ProtocolVersion::V10);

    // Starts a file for the stream; nothing reaches it before Close.
    void Open(std::ostream& stream);
    // Appends the message under its local number, after a definition message when its
    // layout (message number, fields, sizes, types) differs from the one last defined
    // for that number. False, with nothing written, when not open, or when a field does
    // not fit the protocol version (64-bit types in version 1.0) or a field definition
    // (more than 255 bytes).
    bool Write(const Mesg& mesg);
    // Writes the 14-byte header, the data and the CRC, and flushes. False when not open
    // or when the stream fails. The encoder can be opened again afterwards.
    bool Close();

    // The bytes a file of `data` would have: header, data and CRC.
    static std::string MakeFile(const std::string& data, ProtocolVersion version);

private:
    ProtocolVersion m_version;
    std::ostream* m_stream = nullptr;
    std::string m_data;
    std::array<std::string, 16> m_layouts; // the definition last written per local number
};

} // namespace fit
