/*
 * Gives the header's version byte: 0x10 for V10, otherwise 0x20.
 */
#include "formats/fit/FitTypes.h"

namespace fit {

uint8_t ProtocolVersionByte(ProtocolVersion version)
{
    return version == ProtocolVersion::V10 ? 0x10 : 0x20;
}

} // namespace fit
