/*
 * Builds a FIT file in memory and sends it to a stream in one go. Open binds the stream and
 * forgets earlier state, Write appends definitions and data messages to a shared buffer, and Close
 * wraps that buffer with header and checksums. Buffering is needed because the header, which comes
 * first, holds the data size and so can't be made until the last message is in.
 */
#include "formats/fit/Encode.h"

#include "formats/fit/Profile.h"
#include "formats/fit/detail/Crc.h"
#include "model/binary/Endian.h"

namespace fit {

Encode::Encode(ProtocolVersion version) : m_version(version) {}

void Encode::Open(std::ostream& stream)
{
    m_stream = &stream;
    m_data.clear();
    // A new file has no definitions yet, so each local number must be defined again before its
    // first data message.
    for (std::string& layout : m_layouts)
        layout.clear();
}

bool Encode::Write(const Mesg& mesg)
{
    if (!m_stream)
        return false;
    const uint8_t local = mesg.GetLocalNum();
    const int count = mesg.GetNumFields();
    // The layout is compared with the one last defined in place: most messages repeat it,
    // and a definition is made only when it changes.
    std::string& layout = m_layouts[local];
    // Three bytes per field follow a 6-byte head, so a layout with two fields takes 12 bytes. The
    // size test comes first and keeps the load at offset 3 off an empty layout.
    constexpr size_t kFieldsAt = 6;
    bool same = layout.size() == kFieldsAt + 3 * static_cast<size_t>(count) &&
                model::binary::LoadU16Le(layout.data() + 3) == mesg.GetNum();
    // Runs over all fields before anything is changed, so a refused message leaves both the buffer
    // and the remembered layout as they were.
    for (int i = 0; i < count; ++i) {
        const Field& field = *mesg.GetFieldByIndex(i);
        const size_t size = field.GetBytes().size();
        const int elementSize = BaseTypeSize(field.GetType());
        if (size == 0 || size > 255 || elementSize == 0)
            return false;
        if (m_version == ProtocolVersion::V10 && elementSize == 8)
            return false;
        if (same) {
            const char* at = layout.data() + kFieldsAt + 3 * static_cast<size_t>(i);
            same = static_cast<uint8_t>(at[0]) == field.GetNum() && static_cast<uint8_t>(at[1]) == size &&
                   static_cast<uint8_t>(at[2]) == field.GetType();
        }
    }
    if (!same) {
        layout.clear();
        layout += static_cast<char>(0x40 | local);
        layout += '\0'; // reserved
        layout += '\0'; // little-endian
        model::binary::AppendLe(layout, mesg.GetNum(), 2);
        layout += static_cast<char>(count);
        for (int i = 0; i < count; ++i) {
            const Field& field = *mesg.GetFieldByIndex(i);
            layout += static_cast<char>(field.GetNum());
            layout += static_cast<char>(field.GetBytes().size());
            layout += static_cast<char>(field.GetType());
        }
        m_data += layout;
    }
    m_data += static_cast<char>(local);
    // Values follow in definition order with no separators; a reader splits them by the defined
    // sizes.
    for (int i = 0; i < mesg.GetNumFields(); ++i)
        m_data += mesg.GetFieldByIndex(i)->GetBytes();
    return true;
}

bool Encode::Close()
{
    if (!m_stream)
        return false;
    const std::string file = MakeFile(m_data, m_version);
    m_stream->write(file.data(), static_cast<std::streamsize>(file.size()));
    m_stream->flush();
    const bool ok = m_stream->good();
    m_stream = nullptr;
    m_data.clear();
    return ok;
}

std::string Encode::MakeFile(const std::string& data, ProtocolVersion version)
{
    std::string file;
    file.reserve(data.size() + 16);
    file += static_cast<char>(14);
    file += static_cast<char>(ProtocolVersionByte(version));
    model::binary::AppendLe(file, Profile::kVersion, 2);
    model::binary::AppendLe(file, static_cast<uint32_t>(data.size()), 4);
    file += ".FIT";
    // Covers the 12 bytes so far; the file CRC below covers the whole 14-byte header and the data.
    model::binary::AppendLe(file, detail::Crc16(0, file), 2);
    file += data;
    model::binary::AppendLe(file, detail::Crc16(0, file), 2);
    return file;
}

} // namespace fit
