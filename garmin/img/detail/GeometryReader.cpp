#include "garmin/img/detail/GeometryReader.h"

#include <initializer_list>

namespace garmin::img::detail {
namespace {

uint32_t WidthOf(uint32_t nibble)
{
    return nibble <= 9 ? nibble + 2 : 2 * nibble - 7;
}

} // namespace

bool GeometryReader::Init(const uint8_t* stream, uint32_t length, bool extraBit, bool extended)
{
    if (!stream || length == 0)
        return false;
    m_extraBit = extraBit;
    m_bits.Init(stream + 1, length - 1);
    for (Axis* axis : {&m_lon, &m_lat}) {
        axis->sameSign = m_bits.ReadBit() != 0;
        axis->sign = 1;
        if (axis->sameSign && m_bits.ReadBit() != 0)
            axis->sign = -1;
    }
    m_lon.width = WidthOf(stream[0] & 0x0F) + (m_lon.sameSign ? 0 : 1);
    m_lat.width = WidthOf(stream[0] >> 4) + (m_lat.sameSign ? 0 : 1);
    if (extended)
        m_bits.ReadBit();
    if (extraBit)
        m_bits.ReadBit(); // the first point's, which nothing uses
    return true;
}

// Without a common sign a value is two's complement of `width` bits, except that the
// lowest negative value h escapes to the next value, adding h - 1 to the magnitude.
bool GeometryReader::ReadDelta(const Axis& axis, int64_t& delta)
{
    uint32_t v;
    if (!m_bits.ReadBits(v, axis.width))
        return false;
    if (axis.sameSign) {
        delta = static_cast<int64_t>(v) * axis.sign;
        return true;
    }
    const int64_t h = int64_t{1} << (axis.width - 1);
    int64_t excess = 0;
    while (v == h) {
        if (!m_bits.ReadBits(v, axis.width))
            return false;
        excess += h - 1;
    }
    delta = (v & h) ? static_cast<int64_t>(v) - 2 * h - excess : static_cast<int64_t>(v) + excess;
    return true;
}

bool GeometryReader::Next(int64_t& latitude, int64_t& longitude, bool& extra)
{
    if (m_bits.BitsLeft() < static_cast<uint64_t>(m_lon.width) + m_lat.width)
        return false;
    if (!ReadDelta(m_lon, longitude) || !ReadDelta(m_lat, latitude))
        return false;
    extra = m_extraBit && m_bits.ReadBit() != 0;
    return true;
}

} // namespace garmin::img::detail
