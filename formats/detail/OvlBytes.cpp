/*
 * Carries numbers and point lists between memory and an overlay's little-endian bytes. The numeric
 * accessors of a block all end in Get and Set, which hold the bounds check, so a double travels as
 * its 64-bit pattern. Points and PutPoints are each other's inverse at strides of 16 and 24, for
 * positions IsValidPosition accepts.
 */
#include "formats/detail/OvlBytes.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"

namespace formats::detail {

using model::binary::AppendLe;
using model::binary::LoadF64Le;
using model::binary::LoadLe;

double OvlBlock::F64(size_t offset) const
{
    return std::bit_cast<double>(Get(offset, 8));
}

void OvlBlock::SetF64(size_t offset, double value)
{
    Set(offset, std::bit_cast<uint64_t>(value), 8);
}

void OvlBlock::SetBytes(size_t offset, const std::string& text)
{
    if (offset < m_bytes.size())
        m_bytes.replace(offset, std::min(text.size(), m_bytes.size() - offset), text, 0);
}

uint64_t OvlBlock::Get(size_t offset, size_t width) const
{
    if (!model::binary::FitsIn(offset, width, m_bytes.size()))
        return 0;
    return LoadLe(m_bytes.data() + offset, width);
}

void OvlBlock::Set(size_t offset, uint64_t value, size_t width)
{
    if (!model::binary::FitsIn(offset, width, m_bytes.size()))
        return;
    model::binary::StoreLe(m_bytes.data() + offset, value, width);
}

// Dividing Remaining() keeps a huge count from overflowing a product: with 40 bytes left and a
// stride of 24, 40 / 24 is 1, so a count of 2 fails. The cursor and `out` change only after the
// last position has passed.
bool OvlReader::Points(size_t count, size_t stride, std::vector<OvlPoint>& out)
{
    // Checked before anything is allocated: the count comes from the file.
    if (stride < 16 || count > Remaining() / stride)
        return false;
    std::vector<OvlPoint> points(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = Position() + i * stride;
        OvlPoint& point = points[i];
        point.lon = LoadF64Le(p);
        point.lat = LoadF64Le(p + 8);
        if (stride >= 24)
            point.z = LoadF64Le(p + 16);
        if (!IsValidPosition(point.lon, point.lat))
            return false;
    }
    Skip(count * stride);
    out = std::move(points);
    return true;
}

// Writes 24 bytes a point from a stride of 24 up, otherwise 16, and never pads.
void PutPoints(std::string& out, const std::vector<OvlPoint>& points, size_t stride)
{
    for (const OvlPoint& point : points) {
        AppendLe(out, std::bit_cast<uint64_t>(point.lon), 8);
        AppendLe(out, std::bit_cast<uint64_t>(point.lat), 8);
        if (stride >= 24)
            AppendLe(out, std::bit_cast<uint64_t>(point.z), 8);
    }
}

bool IsValidPosition(double lon, double lat)
{
    return std::isfinite(lon) && std::isfinite(lat) && std::fabs(lon) <= 180 && std::fabs(lat) <= 90;
}

} // namespace formats::detail
