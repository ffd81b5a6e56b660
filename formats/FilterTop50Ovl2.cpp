#include "formats/FilterTop50Ovl2.h"

#include <cstdint>
#include <vector>

#include "formats/OvlColors.h"
#include "formats/detail/ExportFile.h"
#include "formats/detail/OvlBytes.h"
#include "formats/detail/OvlFile.h"
#include "formats/detail/OvlItems.h"
#include "formats/detail/OvlRecords.h"
#include "model/binary/Endian.h"
#include "model/items/ProjectData.h"

using formats::detail::OvlBlock;
using formats::detail::OvlDataRecord;
using formats::detail::OvlPointRecord;
using formats::detail::OvlReader;
using formats::detail::OvlRetyped;
using formats::detail::OvlShapeRecord;
using formats::detail::U16At;
using formats::detail::U32At;

namespace {

constexpr char kMagic[] = "DOMGVCRD Ovlfile V2.0:";
constexpr size_t kMagicBlockSize = 25; // the magic, a zero byte, the information length
constexpr uint16_t kInfoSize = 96;
constexpr size_t kMaxLinePoints = 0xFFFF; // the count is 16 bits wide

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
        info.Set({U16At(0, 2), U16At(2, 5), U32At(36, 100), U32At(40, 100), U32At(76, 255), U16At(80, 50),
                  U16At(82, 3), U16At(92, 480), U16At(94, 640)});
        info.SetBytes(4, "Lomvarendo Generic Map");
        m_info = info.Bytes();
    }
    // The magic itself is not compared here: Probe does that.
    bool Read(OvlReader& in) { return in.Block(m_magic) && in.Bytes(m_magic.U16(23), m_info); }
    void Write(std::string& out) const { out += m_magic.Bytes() + m_info; }

private:
    OvlBlock m_magic{kMagicBlockSize};
    std::string m_info;
};

class FilterTop50Ovl2::Object : public formats::detail::OvlObject {};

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
        model::binary::AppendLe(out, static_cast<uint16_t>(GetType()), 2);
        model::binary::AppendLe(out, m_first, 2);
        model::binary::AppendLe(out, m_second, 2);
        model::binary::AppendLe(out, m_textFlag, 2);
        if (m_textFlag != 1) {
            model::binary::AppendLe(out, static_cast<uint32_t>(m_text.size()), 4);
            out += m_text;
        }
    }

private:
    uint16_t m_first = 1;
    uint16_t m_second = 1;
    uint16_t m_textFlag = 1;
    std::string m_text;
};

// A line block (colour number, two values, point count) and points of longitude and
// latitude.
class FilterTop50Ovl2::Line : public OvlPointRecord<GraphicObject, 8, 6, 16> {
public:
    void SetDefaults() override
    {
        SetBaseDefaults();
        GetBlock().Clear();
        GetBlock().Set({U16At(0, 5), U16At(2, 4), U16At(4, 1)});
        SetPoints({});
    }
    int GetType() const override { return kLine; }
    int GetColorNumber() const { return GetBlock().U16(0); }
    void SetColorNumber(int number) { GetBlock().SetU16(0, static_cast<uint16_t>(number)); }
};

class FilterTop50Ovl2::Border : public OvlRetyped<Line, kBorder> {};

// The same bytes as a line; an imported polygon is not closed.
class FilterTop50Ovl2::Polygon : public OvlRetyped<Line, kPolygon> {};

// A shape block: colour number, five values, longitude, latitude.
class FilterTop50Ovl2::Rectangle : public OvlShapeRecord<GraphicObject, 28, 12> {
public:
    void SetDefaults() override
    {
        SetBaseDefaults();
        GetBlock().Clear();
        GetBlock().Set({U16At(0, 5), U16At(2, 10), U16At(4, 10), U16At(6, 1), U16At(8, 4), U16At(10, 1)});
    }
    int GetType() const override { return kRectangle; }
};

class FilterTop50Ovl2::Circle : public OvlRetyped<Rectangle, kCircle> {};

class FilterTop50Ovl2::Triangle : public OvlRetyped<Rectangle, kTriangle> {};

// A block whose 16-bit length at offset 26 counts the text bytes after it.
class FilterTop50Ovl2::Text : public OvlRetyped<OvlDataRecord<GraphicObject, 28, 26, 2>, kText> {};

// A block whose 32-bit length at offset 24 counts the data bytes after it.
class FilterTop50Ovl2::Bitmap : public OvlRetyped<OvlDataRecord<GraphicObject, 28, 24, 4>, kBitmap> {};

FilterTop50Ovl2::FilterTop50Ovl2(const DeviceTraits* traits) : Filter(traits) {}

bool FilterTop50Ovl2::Import(const std::wstring& path, ProjectData& project)
{
    const int error = formats::detail::ImportOvlFile(
        path, project, [&](const char* begin, const char* end) { return ImportBytes(begin, end, project); });
    return error == kFilterOk || Fail(error);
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
        std::unique_ptr<Object> object =
            formats::detail::CreateOvlObject<FilterTop50Ovl2>(static_cast<int16_t>(type));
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
            items.AddTrack(OvlIndexToColor(line.GetColorNumber()), line.GetPoints(), false);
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
            break; // texts and bitmaps
        }
    }
    items.MoveTo(project);
}

void FilterTop50Ovl2::ProjectToObjects(const ProjectData& project, ObjectList& objects)
{
    const SmartArray<Waypoint>& waypoints = project.m_waypoints.m_points;
    for (unsigned i = 0; i < waypoints.GetCount(); ++i) {
        auto circle = std::make_unique<Circle>();
        circle->SetDefaults();
        circle->GetBlock().Set({U16At(0, 1), U16At(10, 2)}); // red
        circle->SetPosition(waypoints.GetAt(i)->m_lon, waypoints.GetAt(i)->m_lat);
        objects.push_back(std::move(circle));
    }
    // Without a colour of the table, routes are red and tracks blue.
    for (formats::detail::OvlLine& item : formats::detail::OvlProjectLines(project, kMaxLinePoints)) {
        auto line = std::make_unique<Line>();
        line->SetDefaults();
        line->SetColorNumber(OvlColorToIndex(item.color, item.route ? 1 : 3));
        line->SetPoints(std::move(item.points));
        objects.push_back(std::move(line));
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
    const int error = formats::detail::WriteExportFile(path, ExportBytes(project));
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
