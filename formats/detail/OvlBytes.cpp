#include "formats/detail/OvlBytes.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace formats::detail {

namespace {

void PutLe(std::string& out, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

uint64_t LoadLe(const char* p, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return value;
}

} // namespace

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
    if (offset > m_bytes.size() || width > m_bytes.size() - offset)
        return 0;
    return LoadLe(m_bytes.data() + offset, width);
}

void OvlBlock::Set(size_t offset, uint64_t value, size_t width)
{
    if (offset > m_bytes.size() || width > m_bytes.size() - offset)
        return;
    for (size_t i = 0; i < width; ++i)
        m_bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

template <class T> bool OvlReader::Read(size_t width, T& value)
{
    if (Remaining() < width)
        return false;
    value = static_cast<T>(LoadLe(m_pos, width));
    m_pos += width;
    return true;
}

template bool OvlReader::Read(size_t, uint16_t&);
template bool OvlReader::Read(size_t, uint32_t&);

bool OvlReader::Skip(size_t count)
{
    if (Remaining() < count)
        return false;
    m_pos += count;
    return true;
}

bool OvlReader::Bytes(size_t count, std::string& out)
{
    if (Remaining() < count)
        return false;
    out.assign(m_pos, count);
    m_pos += count;
    return true;
}

bool OvlReader::Points(size_t count, size_t stride, std::vector<OvlPoint>& out)
{
    // Checked before anything is allocated: the count comes from the file.
    if (stride < 16 || count > Remaining() / stride)
        return false;
    std::vector<OvlPoint> points(count);
    for (size_t i = 0; i < count; ++i) {
        const char* p = m_pos + i * stride;
        OvlPoint& point = points[i];
        point.lon = std::bit_cast<double>(LoadLe(p, 8));
        point.lat = std::bit_cast<double>(LoadLe(p + 8, 8));
        if (stride >= 24)
            point.z = std::bit_cast<double>(LoadLe(p + 16, 8));
        if (!IsValidPosition(point.lon, point.lat))
            return false;
    }
    m_pos += count * stride;
    out = std::move(points);
    return true;
}

void PutU16(std::string& out, uint16_t value)
{
    PutLe(out, value, 2);
}

void PutU32(std::string& out, uint32_t value)
{
    PutLe(out, value, 4);
}

void PutPoints(std::string& out, const std::vector<OvlPoint>& points, size_t stride)
{
    for (const OvlPoint& point : points) {
        PutLe(out, std::bit_cast<uint64_t>(point.lon), 8);
        PutLe(out, std::bit_cast<uint64_t>(point.lat), 8);
        if (stride >= 24)
            PutLe(out, std::bit_cast<uint64_t>(point.z), 8);
    }
}

bool IsValidPosition(double lon, double lat)
{
    return std::isfinite(lon) && std::isfinite(lat) && std::fabs(lon) <= 180 && std::fabs(lat) <= 90;
}

} // namespace formats::detail
