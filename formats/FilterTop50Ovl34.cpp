#include "formats/FilterTop50Ovl34.h"

#include <cstdint>
#include <vector>

#include "formats/detail/CMemMapFile.h"
#include "formats/detail/OvlBytes.h"
#include "formats/detail/OvlFile.h"
#include "formats/detail/OvlItems.h"
#include "model/ProjectData.h"

using formats::detail::OvlBlock;
using formats::detail::OvlPoint;
using formats::detail::OvlReader;
using formats::detail::PutU16;
using formats::detail::PutU32;

namespace {

constexpr char kMagic3[] = "DOMGVCRD Ovlfile V3.0:";
constexpr char kMagic4[] = "DOMGVCRD Ovlfile V4.0:";
constexpr char kMapName[] = "Lomvarendo Generic Map";
constexpr size_t kFixedHeaderSize = 68;
constexpr size_t kTailSize = 64;
constexpr uint32_t kHeaderSize3 = 351;
constexpr uint32_t kHeaderSize4 = 575;
constexpr size_t kGroupBlockSize = 28;
constexpr size_t kCommonBlockSize = 22;
constexpr size_t kLineBlockSize = 20;
constexpr size_t kPolygonBlockSize = 22;
constexpr size_t kShapeBlockSize = 54;
constexpr size_t kTextBlockSize = 48;
constexpr size_t kBitmapBlockSize = 52;
constexpr size_t kPointSize = 24;
constexpr size_t kMaxLinePoints = 0xFFFF;   // the count is 16 bits wide
constexpr size_t kColorOffset = 10;         // in line, shape and text blocks
constexpr uint32_t kWrittenColorBit = 0x80000000;
constexpr uint16_t kClosedStyle = 0x1000;
constexpr uint16_t kNoSecondText = 1;
constexpr uint16_t kSecondText = 7;

enum RecordType : int {
    kGroup = 0,
    kText = 2,
    kBorder = 3,
    kPolygon = 4,
    kRectangle = 5,
    kCircle = 6,
    kTriangle = 7,
    kBitmap = 9,
    kLine = 23,
};

} // namespace

// The fixed block (magic, record counts, header length H), the map name block of H - 68
// bytes and the tail block. Only the counts and H are used on reading.
class FilterTop50Ovl34::Header {
public:
    void Init(int version)
    {
        const uint32_t size = version == 3 ? kHeaderSize3 : kHeaderSize4;
        m_fixed.Clear();
        m_fixed.SetBytes(0, version == 3 ? kMagic3 : kMagic4);
        m_fixed.SetU16(23, 23);
        m_fixed.SetU32(25, 8);
        m_fixed.SetU16(29, 30);
        m_fixed.SetU16(39, 11);
        m_fixed.SetBytes(41, "Arbeitslage");
        m_fixed.SetU16(52, 1);
        m_fixed.SetU16(54, 1);
        m_fixed.SetU32(58, size);
        m_fixed.SetU16(62, 30);
        m_fixed.SetU16(64, 3);
        m_fixed.SetU16(66, 2);
        if (m_name.empty())
            m_name = kMapName;
        m_tail.Clear();
        m_tail.SetU32(4, 100);
        m_tail.SetU32(8, 100);
        m_tail.SetU32(44, 255);
        m_tail.SetU16(48, 50);
        m_tail.SetU16(50, 3);
        m_tail.SetU16(54, 5);
        m_tail.SetU16(60, 480);
        m_tail.SetU16(62, 640);
    }
    bool Read(OvlReader& in)
    {
        if (!in.Block(m_fixed) || GetSize() < kFixedHeaderSize || !in.Bytes(GetSize() - kFixedHeaderSize, m_name))
            return false;
        m_name.resize(m_name.find('\0') == std::string::npos ? m_name.size() : m_name.find('\0'));
        return in.Block(m_tail);
    }
    void Write(std::string& out) const
    {
        out += m_fixed.Bytes();
        std::string name = m_name;
        name.resize(GetSize() - kFixedHeaderSize, '\0');
        out += name;
        out += m_tail.Bytes();
    }

    uint32_t GetGroupCount() const { return m_fixed.U32(31); }
    uint32_t GetObjectCount() const { return m_fixed.U32(35); }
    void SetCounts(uint32_t groups, uint32_t objects)
    {
        m_fixed.SetU32(31, groups);
        m_fixed.SetU32(35, objects);
    }

private:
    size_t GetSize() const { return m_fixed.U32(58); }

    OvlBlock m_fixed{kFixedHeaderSize};
    std::string m_name;
    OvlBlock m_tail{kTailSize};
};

class FilterTop50Ovl34::Object {
public:
    virtual ~Object() = default;
    // The values of a record made for an export.
    virtual void SetDefaults() = 0;
    // Everything after the type code.
    virtual bool Read(OvlReader& in) = 0;
    // The type code and everything after it.
    virtual void Write(std::string& out) const = 0;
    virtual int GetType() const = 0;
};

// A block, a counted name and a value. The type code it was read with is written back.
class FilterTop50Ovl34::Group : public Object {
public:
    explicit Group(uint16_t type = kGroup) : m_type(type) {}
    void SetDefaults() override
    {
        m_block.Clear();
        m_name.clear();
        m_value = 0;
    }
    bool Read(OvlReader& in) override
    {
        return in.Block(m_block) && in.Bytes(m_block.U16(26), m_name) && in.U32(m_value);
    }
    void Write(std::string& out) const override
    {
        PutU16(out, m_type);
        out += m_block.Bytes();
        out += m_name;
        PutU32(out, m_value);
    }
    int GetType() const override { return kGroup; }

private:
    uint16_t m_type;
    OvlBlock m_block{kGroupBlockSize};
    std::string m_name;
    uint32_t m_value = 0;
};

// The part every drawing record starts with: a block with the style word and the name's
// length, the name, a flag and, unless the flag is 1, a counted second text. Names and
// texts are kept as bytes; nothing here interprets them.
class FilterTop50Ovl34::GraphicObject : public Object {
public:
    void SetBaseDefaults()
    {
        m_common.Clear();
        m_common.SetU16(0, 1);
        m_common.SetU16(16, 2);
        m_name.clear();
        m_secondText.clear();
    }
    bool ReadBase(OvlReader& in)
    {
        uint16_t flag = 0;
        if (!in.Block(m_common) || !in.Bytes(m_common.U16(20), m_name) || !in.U16(flag))
            return false;
        m_secondText.clear();
        uint32_t length = 0;
        return flag == kNoSecondText || (in.U32(length) && in.Bytes(length, m_secondText));
    }
    void WriteBase(std::string& out) const
    {
        PutU16(out, static_cast<uint16_t>(GetType()));
        OvlBlock common = m_common;
        common.SetU16(20, static_cast<uint16_t>(m_name.size()));
        out += common.Bytes();
        out += m_name;
        if (m_secondText.empty()) {
            PutU16(out, kNoSecondText);
        } else {
            PutU16(out, kSecondText);
            PutU32(out, static_cast<uint32_t>(m_secondText.size()));
            out += m_secondText;
        }
    }
    uint16_t GetStyle() const { return m_common.U16(16); }

private:
    OvlBlock m_common{kCommonBlockSize};
    std::string m_name;
    std::string m_secondText;
};

namespace {

// A block of its own (the colour at offset 10, the point count at offset 18) and the
// points: lines and borders, and polygons, whose block is two bytes longer.
template <int Type, size_t BlockSize>
class PointRecord : public FilterTop50Ovl34::GraphicObject {
public:
    void SetDefaults() override
    {
        SetBaseDefaults();
        m_block.Clear();
        m_block.SetU16(0, 1);
        m_block.SetU16(2, 1);
        m_block.SetU32(4, 58);
        m_block.SetU16(8, 30);
        m_block.SetU32(kColorOffset, kWrittenColorBit);
        m_block.SetU16(14, 104);
        m_block.SetU16(16, 1);
        m_points.clear();
    }
    bool Read(OvlReader& in) override
    {
        return ReadBase(in) && in.Block(m_block) && in.Points(m_block.U16(18), kPointSize, m_points);
    }
    void Write(std::string& out) const override
    {
        WriteBase(out);
        OvlBlock block = m_block;
        block.SetU16(18, static_cast<uint16_t>(m_points.size()));
        out += block.Bytes();
        formats::detail::PutPoints(out, m_points, kPointSize);
    }
    int GetType() const override { return Type; }

    uint32_t GetColor() const { return m_block.U32(kColorOffset); }
    void SetColor(uint32_t color) { m_block.SetU32(kColorOffset, color); }
    const std::vector<OvlPoint>& GetPoints() const { return m_points; }
    void SetPoints(std::vector<OvlPoint> points) { m_points = std::move(points); }

private:
    OvlBlock m_block{BlockSize};
    std::vector<OvlPoint> m_points;
};

// A block and as many bytes of data after it as a length field of the block says.
template <int Type, size_t BlockSize, size_t LengthOffset, bool LongLength>
class DataRecord : public FilterTop50Ovl34::GraphicObject {
public:
    void SetDefaults() override
    {
        SetBaseDefaults();
        m_block.Clear();
        m_data.clear();
    }
    bool Read(OvlReader& in) override
    {
        if (!ReadBase(in) || !in.Block(m_block))
            return false;
        const size_t length = LongLength ? m_block.U32(LengthOffset) : m_block.U16(LengthOffset);
        return in.Bytes(length, m_data);
    }
    void Write(std::string& out) const override
    {
        WriteBase(out);
        out += m_block.Bytes();
        out += m_data;
    }
    int GetType() const override { return Type; }

private:
    OvlBlock m_block{BlockSize};
    std::string m_data;
};

} // namespace

class FilterTop50Ovl34::Line : public PointRecord<kLine, kLineBlockSize> {};
class FilterTop50Ovl34::Border : public PointRecord<kBorder, kLineBlockSize> {};
class FilterTop50Ovl34::Polygon : public PointRecord<kPolygon, kPolygonBlockSize> {};
class FilterTop50Ovl34::Text : public DataRecord<kText, kTextBlockSize, 46, false> {};
class FilterTop50Ovl34::Bitmap : public DataRecord<kBitmap, kBitmapBlockSize, 46, true> {};

// A shape block holding one position and its colour.
class FilterTop50Ovl34::Rectangle : public GraphicObject {
public:
    void SetDefaults() override
    {
        SetBaseDefaults();
        m_block.Clear();
        m_block.SetU16(0, 1);
        m_block.SetU16(2, 27280);
        m_block.SetU32(4, 44);
        m_block.SetU16(8, 30);
        m_block.SetU32(kColorOffset, kWrittenColorBit);
        m_block.SetU32(14, 10);
        m_block.SetU32(18, 10);
        m_block.SetU32(22, 1);
        m_block.SetU16(26, 104);
        m_block.SetU16(28, 1);
    }
    bool Read(OvlReader& in) override
    {
        return ReadBase(in) && in.Block(m_block) &&
               formats::detail::IsValidPosition(GetLongitude(), GetLatitude());
    }
    void Write(std::string& out) const override
    {
        WriteBase(out);
        out += m_block.Bytes();
    }
    int GetType() const override { return kRectangle; }

    double GetLongitude() const { return m_block.F64(30); }
    double GetLatitude() const { return m_block.F64(38); }
    void SetPosition(double lon, double lat)
    {
        m_block.SetF64(30, lon);
        m_block.SetF64(38, lat);
    }
    OvlBlock& GetBlock() { return m_block; }

private:
    OvlBlock m_block{kShapeBlockSize};
};

class FilterTop50Ovl34::Circle : public Rectangle {
public:
    int GetType() const override { return kCircle; }
};

class FilterTop50Ovl34::Triangle : public Rectangle {
public:
    int GetType() const override { return kTriangle; }
};

namespace {

std::unique_ptr<FilterTop50Ovl34::Object> CreateObject(int type)
{
    switch (type) {
    case kText: return std::make_unique<FilterTop50Ovl34::Text>();
    case kBorder: return std::make_unique<FilterTop50Ovl34::Border>();
    case kPolygon: return std::make_unique<FilterTop50Ovl34::Polygon>();
    case kRectangle: return std::make_unique<FilterTop50Ovl34::Rectangle>();
    case kCircle: return std::make_unique<FilterTop50Ovl34::Circle>();
    case kTriangle: return std::make_unique<FilterTop50Ovl34::Triangle>();
    case kBitmap: return std::make_unique<FilterTop50Ovl34::Bitmap>();
    case kLine: return std::make_unique<FilterTop50Ovl34::Line>();
    default: return nullptr;
    }
}

// The points of a line record as a track segment; a polygon flagged as closed gets its
// first point again at its end.
template <class Record>
void AddTrack(formats::detail::OvlItems& items, const Record& record, bool polygon)
{
    TrkSeg& segment = items.AddTrack(record.GetColor() & 0xFFFFFF);
    const std::vector<OvlPoint>& points = record.GetPoints();
    for (const OvlPoint& p : points)
        segment.m_points.Add(formats::detail::NewOvlPoint(p.lon, p.lat));
    if (polygon && (record.GetStyle() & kClosedStyle) && points.size() > 2)
        segment.m_points.Add(formats::detail::NewOvlPoint(points.front().lon, points.front().lat));
}

} // namespace

FilterTop50Ovl34::FilterTop50Ovl34(const DeviceTraits* traits, int version)
    : Filter(traits), m_version(version == 3 ? 3 : 4)
{
}

bool FilterTop50Ovl34::Import(const std::wstring& path, ProjectData& project)
{
    if (const int error = formats::detail::BeginOvlImport(path, project))
        return Fail(error);
    formats::detail::CMemMapFile file;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!formats::detail::ReadOvlFile(path, file, begin, end))
        return Fail(kFilterOpenError);
    return ImportBytes(begin, end, project);
}

bool FilterTop50Ovl34::ImportBytes(const char* begin, const char* end, ProjectData& project)
{
    ObjectList objects;
    if (!ReadObjects(begin, end, objects))
        return Fail(kFilterParseError);
    ObjectsToProject(objects, project);
    return true;
}

bool FilterTop50Ovl34::ReadObjects(const char* begin, const char* end, ObjectList& objects)
{
    OvlReader in(begin, end);
    Header header;
    if (!header.Read(in))
        return false;
    // Each record takes at least its type code, so counts beyond what the file holds end
    // at its end. Whatever follows the counted records is not read.
    const uint64_t groups = header.GetGroupCount();
    const uint64_t total = groups + header.GetObjectCount();
    for (uint64_t i = 0; i < total; ++i) {
        uint16_t type = 0;
        if (!in.U16(type))
            return false;
        std::unique_ptr<Object> object = i < groups ? std::make_unique<Group>(type) : CreateObject(type);
        if (!object || !object->Read(in))
            return false;
        objects.push_back(std::move(object));
    }
    return true;
}

void FilterTop50Ovl34::ObjectsToProject(const ObjectList& objects, ProjectData& project) const
{
    formats::detail::OvlItems items(project, *GetDeviceTraits());
    for (const auto& object : objects) {
        switch (object->GetType()) {
        case kLine: AddTrack(items, static_cast<const Line&>(*object), false); break;
        case kBorder: AddTrack(items, static_cast<const Border&>(*object), false); break;
        case kPolygon: AddTrack(items, static_cast<const Polygon&>(*object), true); break;
        case kRectangle:
        case kCircle:
        case kTriangle: {
            const auto& shape = static_cast<const Rectangle&>(*object);
            items.AddWaypoint(shape.GetLongitude(), shape.GetLatitude());
            break;
        }
        default:
            break;   // groups, texts and bitmaps
        }
    }
    items.MoveTo(project);
}

void FilterTop50Ovl34::ProjectToObjects(const ProjectData& project, ObjectList& objects)
{
    const SmartArray<Waypoint>& waypoints = project.m_waypoints.m_points;
    for (unsigned i = 0; i < waypoints.GetCount(); ++i) {
        const Waypoint& p = *waypoints.GetAt(i);
        auto circle = std::make_unique<Circle>();
        circle->SetDefaults();
        circle->SetPosition(p.m_lon, p.m_lat);
        circle->GetBlock().SetU32(kColorOffset, kWrittenColorBit | 0x0000FF);   // red
        circle->GetBlock().SetU16(28, 2);
        objects.push_back(std::move(circle));
    }
    auto addLines = [&objects](std::vector<std::vector<OvlPoint>> lines, uint32_t color) {
        for (auto& points : lines) {
            auto line = std::make_unique<Line>();
            line->SetDefaults();
            line->SetPoints(std::move(points));
            line->SetColor((color & 0xFFFFFF) | kWrittenColorBit);
            objects.push_back(std::move(line));
        }
    };
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route& route = *project.m_routes.GetAt(r);
        addLines(formats::detail::OvlLines(route, kMaxLinePoints), route.m_color);
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        addLines(formats::detail::OvlLines(track, kMaxLinePoints), track.m_color);
    }
}

std::string FilterTop50Ovl34::ExportBytes(const ProjectData& project) const
{
    ObjectList objects;
    ProjectToObjects(project, objects);
    Header header;
    header.Init(m_version);
    // Groups first; an export makes none.
    uint32_t groups = 0;
    for (const auto& object : objects)
        groups += object->GetType() == kGroup;
    header.SetCounts(groups, static_cast<uint32_t>(objects.size()) - groups);
    std::string out;
    header.Write(out);
    for (const auto& object : objects)
        object->Write(out);
    return out;
}

bool FilterTop50Ovl34::Export(const std::wstring& path, const ProjectData& project)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    const int error = formats::detail::WriteOvlFile(path, ExportBytes(project));
    return error == kFilterOk || Fail(error);
}

std::wstring FilterTop50Ovl34::GetFileTypes() const
{
    return m_version == 3 ? L"Top50 binary 3.0(*.ovl)|*.ovl|" : L"Top50 binary 4.0(*.ovl)|*.ovl|";
}

bool FilterTop50Ovl34::Probe(const std::wstring& path)
{
    return formats::detail::StartsWithOvlMagic(path, m_version == 3 ? kMagic3 : kMagic4);
}

std::unique_ptr<Filter> FilterTop50Ovl34::Clone() const
{
    return std::make_unique<FilterTop50Ovl34>(GetDeviceTraits(), m_version);
}
