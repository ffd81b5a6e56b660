// The record shapes the binary overlay versions share, each over the version's own common
// part (`Base`, which provides SetBaseDefaults, ReadBase and WriteBase): a block holding a
// position, a block with points after it, and a block with counted data after it. The
// concrete records add their defaults and their type code.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "formats/detail/OvlBytes.h"

namespace formats::detail {

// The interface of every record: everything after the type code is read, the type code
// and everything after it written.
class OvlObject {
public:
    virtual ~OvlObject() = default;
    // The values of a record made for an export.
    virtual void SetDefaults() = 0;
    virtual bool Read(OvlReader& in) = 0;
    virtual void Write(std::string& out) const = 0;
    virtual int GetType() const = 0;
};

// Rectangles, circles and triangles: one block with the longitude at `LonOffset` and the
// latitude after it.
template <class Base, size_t BlockSize, size_t LonOffset> class OvlShapeRecord : public Base {
public:
    bool Read(OvlReader& in) override
    {
        return this->ReadBase(in) && in.Block(m_block) && IsValidPosition(GetLongitude(), GetLatitude());
    }
    void Write(std::string& out) const override
    {
        this->WriteBase(out);
        out += m_block.Bytes();
    }

    double GetLongitude() const { return m_block.F64(LonOffset); }
    double GetLatitude() const { return m_block.F64(LonOffset + 8); }
    void SetPosition(double lon, double lat)
    {
        m_block.SetF64(LonOffset, lon);
        m_block.SetF64(LonOffset + 8, lat);
    }
    OvlBlock& GetBlock() { return m_block; }
    const OvlBlock& GetBlock() const { return m_block; }

private:
    OvlBlock m_block{BlockSize};
};

// Lines, borders and polygons: a block with the 16-bit point count at `CountOffset`, then
// the points. The count written is the size of the point list.
template <class Base, size_t BlockSize, size_t CountOffset, size_t PointSize>
class OvlPointRecord : public Base {
public:
    bool Read(OvlReader& in) override
    {
        return this->ReadBase(in) && in.Block(m_block) &&
               in.Points(m_block.U16(CountOffset), PointSize, m_points);
    }
    void Write(std::string& out) const override
    {
        this->WriteBase(out);
        OvlBlock block = m_block;
        block.SetU16(CountOffset, static_cast<uint16_t>(m_points.size()));
        out += block.Bytes();
        PutPoints(out, m_points, PointSize);
    }

    const std::vector<OvlPoint>& GetPoints() const { return m_points; }
    void SetPoints(std::vector<OvlPoint> points) { m_points = std::move(points); }
    OvlBlock& GetBlock() { return m_block; }
    const OvlBlock& GetBlock() const { return m_block; }

private:
    OvlBlock m_block{BlockSize};
    std::vector<OvlPoint> m_points;
};

// Texts and bitmaps: a block, then as many bytes as its length field at `LengthOffset`
// (`LengthWidth` bytes wide) says. Read past on import and never made by an export.
template <class Base, size_t BlockSize, size_t LengthOffset, size_t LengthWidth>
class OvlDataRecord : public Base {
public:
    void SetDefaults() override
    {
        this->SetBaseDefaults();
        m_block.Clear();
        m_data.clear();
    }
    bool Read(OvlReader& in) override
    {
        if (!this->ReadBase(in) || !in.Block(m_block))
            return false;
        const size_t length = LengthWidth == 4 ? m_block.U32(LengthOffset) : m_block.U16(LengthOffset);
        return in.Bytes(length, m_data);
    }
    void Write(std::string& out) const override
    {
        this->WriteBase(out);
        out += m_block.Bytes();
        out += m_data;
    }

private:
    OvlBlock m_block{BlockSize};
    std::string m_data;
};

// A record with the bytes of `Base` and a type code of its own.
template <class Base, int Type> class OvlRetyped : public Base {
public:
    int GetType() const override { return Type; }
};

// The record object of a type code of the version `Format`, whose nested record classes
// must be complete where this is used; null for a code the version does not know.
template <class Format> std::unique_ptr<typename Format::Object> CreateOvlObject(int type)
{
    switch (type) {
    case 2:
        return std::make_unique<typename Format::Text>();
    case 3:
        return std::make_unique<typename Format::Border>();
    case 4:
        return std::make_unique<typename Format::Polygon>();
    case 5:
        return std::make_unique<typename Format::Rectangle>();
    case 6:
        return std::make_unique<typename Format::Circle>();
    case 7:
        return std::make_unique<typename Format::Triangle>();
    case 9:
        return std::make_unique<typename Format::Bitmap>();
    case 23:
        return std::make_unique<typename Format::Line>();
    default:
        return nullptr;
    }
}

} // namespace formats::detail
