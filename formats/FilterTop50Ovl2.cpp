#include "formats/FilterTop50Ovl2.h"

#include <cstdint>
#include <vector>

#include "formats/OvlColors.h"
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

constexpr char kMagic[] = "DOMGVCRD Ovlfile V2.0:";
constexpr size_t kMagicBlockSize = 25;   // the magic, a zero byte, the information length
constexpr uint16_t kInfoSize = 96;
constexpr size_t kLineBlockSize = 8;
constexpr size_t kShapeBlockSize = 28;
constexpr size_t kDataBlockSize = 28;
constexpr size_t kPointSize = 16;
constexpr size_t kMaxLinePoints = 0xFFFF;   // the count is 16 bits wide

enum RecordType : int {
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

// The magic block and the information block. Nothing of the information is used; it is
// written with the values the map products expect.
class FilterTop50Ovl2::Header {
public:
    void Init()
    {
        m_magic.Clear();
        m_magic.SetBytes(0, kMagic);
        m_magic.SetU16(23, kInfoSize);
        OvlBlock info(kInfoSize);
        info.SetU16(0, 2);
        info.SetU16(2, 5);
        info.SetBytes(4, "Lomvarendo Generic Map");
        info.SetU32(36, 100);
        info.SetU32(40, 100);
        info.SetU32(76, 255);
        info.SetU16(80, 50);
        info.SetU16(82, 3);
        info.SetU16(92, 480);
        info.SetU16(94, 640);
        m_info = info.Bytes();
    }
    // The magic itself is not compared here: Probe does that.
    bool Read(OvlReader& in) { return in.Block(m_magic) && in.Bytes(m_magic.U16(23), m_info); }
    void Write(std::string& out) const { out += m_magic.Bytes() + m_info; }

private:
    OvlBlock m_magic{kMagicBlockSize};
    std::string m_info;
};

class FilterTop50Ovl2::Object {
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

// The part every drawing record starts with: two values, a text flag and, unless the flag
// is 1, a counted text that nothing here interprets.
class FilterTop50Ovl2::GraphicObject : public Object {
public:
    void SetBaseDefaults()
    {
        m_first = 1;
        m_second = 1;
        m_textFlag = 1;
        m_text.clear();
    }
    bool ReadBase(OvlReader& in)
    {
        if (!in.U16(m_first) || !in.U16(m_second) || !in.U16(m_textFlag))
            return false;
        m_text.clear();
        uint32_t length = 0;
        return m_textFlag == 1 || (in.U32(length) && in.Bytes(length, m_text));
    }
    void WriteBase(std::string& out) const
    {
        PutU16(out, static_cast<uint16_t>(GetType()));
        PutU16(out, m_first);
        PutU16(out, m_second);
        PutU16(out, m_textFlag);
        if (m_textFlag != 1) {
            PutU32(out, static_cast<uint32_t>(m_text.size()));
            out += m_text;
        }
    }

private:
    uint16_t m_first = 1;
    uint16_t m_second = 1;
    uint16_t m_textFlag = 1;
    std::string m_text;
};

// A line block (colour number, two values, point count) and the points.
class FilterTop50Ovl2::Line : public GraphicObject {
public:
    void SetDefaults() override
    {
        SetBaseDefaults();
        m_block.Clear();
        m_block.SetU16(0, 5);
        m_block.SetU16(2, 4);
        m_block.SetU16(4, 1);
        m_points.clear();
    }
    bool Read(OvlReader& in) override
    {
        return ReadBase(in) && in.Block(m_block) && in.Points(m_block.U16(6), kPointSize, m_points);
    }
    void Write(std::string& out) const override
    {
        WriteBase(out);
        OvlBlock block = m_block;
        block.SetU16(6, static_cast<uint16_t>(m_points.size()));
        out += block.Bytes();
        formats::detail::PutPoints(out, m_points, kPointSize);
    }
    int GetType() const override { return kLine; }

    int GetColorNumber() const { return m_block.U16(0); }
    void SetColorNumber(int number) { m_block.SetU16(0, static_cast<uint16_t>(number)); }
    const std::vector<OvlPoint>& GetPoints() const { return m_points; }
    void SetPoints(std::vector<OvlPoint> points) { m_points = std::move(points); }

private:
    OvlBlock m_block{kLineBlockSize};
    std::vector<OvlPoint> m_points;
};

class FilterTop50Ovl2::Border : public Line {
public:
    int GetType() const override { return kBorder; }
};

// The same bytes as a line; an imported polygon is not closed.
class FilterTop50Ovl2::Polygon : public Line {
public:
    int GetType() const override { return kPolygon; }
};

// A shape block holding one position: colour number, five values, longitude, latitude.
class FilterTop50Ovl2::Rectangle : public GraphicObject {
public:
    void SetDefaults() override
    {
        SetBaseDefaults();
        m_block.Clear();
        const uint16_t values[] = {5, 10, 10, 1, 4, 1};
        for (size_t i = 0; i < std::size(values); ++i)
            m_block.SetU16(2 * i, values[i]);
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

    double GetLongitude() const { return m_block.F64(12); }
    double GetLatitude() const { return m_block.F64(20); }
    void SetPosition(double lon, double lat)
    {
        m_block.SetF64(12, lon);
        m_block.SetF64(20, lat);
    }
    OvlBlock& GetBlock() { return m_block; }

private:
    OvlBlock m_block{kShapeBlockSize};
};

class FilterTop50Ovl2::Circle : public Rectangle {
public:
    int GetType() const override { return kCircle; }
};

class FilterTop50Ovl2::Triangle : public Rectangle {
public:
    int GetType() const override { return kTriangle; }
};

namespace {

// A block and as many bytes of data after it as a length field of the block says: texts
// and bitmaps, read past and dropped on import.
template <class Base, int Type, size_t LengthOffset, bool LongLength>
class DataRecord : public Base {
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
        const size_t length = LongLength ? m_block.U32(LengthOffset) : m_block.U16(LengthOffset);
        return in.Bytes(length, m_data);
    }
    void Write(std::string& out) const override
    {
        this->WriteBase(out);
        out += m_block.Bytes();
        out += m_data;
    }
    int GetType() const override { return Type; }

private:
    OvlBlock m_block{kDataBlockSize};
    std::string m_data;
};

} // namespace

class FilterTop50Ovl2::Text : public DataRecord<GraphicObject, kText, 26, false> {};
class FilterTop50Ovl2::Bitmap : public DataRecord<GraphicObject, kBitmap, 24, true> {};

namespace {

std::unique_ptr<FilterTop50Ovl2::Object> CreateObject(int type)
{
    switch (type) {
    case kText: return std::make_unique<FilterTop50Ovl2::Text>();
    case kBorder: return std::make_unique<FilterTop50Ovl2::Border>();
    case kPolygon: return std::make_unique<FilterTop50Ovl2::Polygon>();
    case kRectangle: return std::make_unique<FilterTop50Ovl2::Rectangle>();
    case kCircle: return std::make_unique<FilterTop50Ovl2::Circle>();
    case kTriangle: return std::make_unique<FilterTop50Ovl2::Triangle>();
    case kBitmap: return std::make_unique<FilterTop50Ovl2::Bitmap>();
    case kLine: return std::make_unique<FilterTop50Ovl2::Line>();
    default: return nullptr;
    }
}

} // namespace

FilterTop50Ovl2::FilterTop50Ovl2(const DeviceTraits* traits)
    : Filter(traits)
{
}

bool FilterTop50Ovl2::Import(const std::wstring& path, ProjectData& project)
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

bool FilterTop50Ovl2::ImportBytes(const char* begin, const char* end, ProjectData& project)
{
    ObjectList objects;
    if (!ReadObjects(begin, end, objects))
        return Fail(kFilterParseError);
    ObjectsToProject(objects, project);
    return true;
}

bool FilterTop50Ovl2::ReadObjects(const char* begin, const char* end, ObjectList& objects)
{
    OvlReader in(begin, end);
    Header header;
    if (!header.Read(in))
        return false;
    // Records up to the end of the file; a single byte after the last one is ignored.
    uint16_t type = 0;
    while (in.U16(type)) {
        std::unique_ptr<Object> object = CreateObject(static_cast<int16_t>(type));
        if (!object || !object->Read(in))
            return false;
        objects.push_back(std::move(object));
    }
    return true;
}

void FilterTop50Ovl2::ObjectsToProject(const ObjectList& objects, ProjectData& project) const
{
    formats::detail::OvlItems items(project, *GetDeviceTraits());
    for (const auto& object : objects) {
        switch (object->GetType()) {
        case kLine:
        case kBorder:
        case kPolygon: {
            const auto& line = static_cast<const Line&>(*object);
            TrkSeg& segment = items.AddTrack(OvlIndexToColor(line.GetColorNumber()));
            for (const OvlPoint& p : line.GetPoints())
                segment.m_points.Add(formats::detail::NewOvlPoint(p.lon, p.lat));
            break;
        }
        case kRectangle:
        case kCircle:
        case kTriangle: {
            const auto& shape = static_cast<const Rectangle&>(*object);
            items.AddWaypoint(shape.GetLongitude(), shape.GetLatitude());
            break;
        }
        default:
            break;   // texts and bitmaps
        }
    }
    items.MoveTo(project);
}

void FilterTop50Ovl2::ProjectToObjects(const ProjectData& project, ObjectList& objects)
{
    const SmartArray<Waypoint>& waypoints = project.m_waypoints.m_points;
    for (unsigned i = 0; i < waypoints.GetCount(); ++i) {
        const Waypoint& p = *waypoints.GetAt(i);
        auto circle = std::make_unique<Circle>();
        circle->SetDefaults();
        circle->GetBlock().SetU16(0, 1);   // red
        circle->GetBlock().SetU16(10, 2);
        circle->SetPosition(p.m_lon, p.m_lat);
        objects.push_back(std::move(circle));
    }
    auto addLines = [&objects](std::vector<std::vector<OvlPoint>> lines, int colorNumber) {
        for (auto& points : lines) {
            auto line = std::make_unique<Line>();
            line->SetDefaults();
            line->SetColorNumber(colorNumber);
            line->SetPoints(std::move(points));
            objects.push_back(std::move(line));
        }
    };
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route& route = *project.m_routes.GetAt(r);
        addLines(formats::detail::OvlLines(route, kMaxLinePoints), OvlColorToIndex(route.m_color, 1));
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        addLines(formats::detail::OvlLines(track, kMaxLinePoints), OvlColorToIndex(track.m_color, 3));
    }
}

std::string FilterTop50Ovl2::ExportBytes(const ProjectData& project)
{
    ObjectList objects;
    ProjectToObjects(project, objects);
    Header header;
    header.Init();
    std::string out;
    header.Write(out);
    for (const auto& object : objects)
        object->Write(out);
    return out;
}

bool FilterTop50Ovl2::Export(const std::wstring& path, const ProjectData& project)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    const int error = formats::detail::WriteOvlFile(path, ExportBytes(project));
    return error == kFilterOk || Fail(error);
}

std::wstring FilterTop50Ovl2::GetFileTypes() const
{
    return L"Top50 binary 2.0(*.ovl)|*.ovl|";
}

bool FilterTop50Ovl2::Probe(const std::wstring& path)
{
    return formats::detail::StartsWithOvlMagic(path, kMagic);
}

std::unique_ptr<Filter> FilterTop50Ovl2::Clone() const
{
    return std::make_unique<FilterTop50Ovl2>(GetDeviceTraits());
}
