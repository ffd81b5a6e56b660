#include "formats/FilterTop50Ovl34.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

constexpr char kMagic3[] = "DOMGVCRD Ovlfile V3.0:";
constexpr char kMagic4[] = "DOMGVCRD Ovlfile V4.0:";
constexpr char kMapName[] = "Lomvarendo Generic Map";
constexpr size_t kFixedHeaderSize = 68;
constexpr size_t kTailSize = 64;
constexpr uint32_t kHeaderSize3 = 351;
constexpr uint32_t kHeaderSize4 = 575;
constexpr size_t kMaxLinePoints = 0xFFFF; // the count is 16 bits wide
constexpr size_t kColorOffset = 10;       // in line, shape and text blocks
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
        m_fixed.Clear();
        m_fixed.SetBytes(0, version == 3 ? kMagic3 : kMagic4);
        m_fixed.Set({U16At(23, 23), U32At(25, 8), U16At(29, 30), U16At(39, 11), U16At(52, 1), U16At(54, 1),
                     U32At(58, version == 3 ? kHeaderSize3 : kHeaderSize4), U16At(62, 30), U16At(64, 3),
                     U16At(66, 2)});
        m_fixed.SetBytes(41, "Arbeitslage");
        if (m_name.empty())
            m_name = kMapName;
        m_tail.Clear();
        m_tail.Set({U32At(4, 100), U32At(8, 100), U32At(44, 255), U16At(48, 50), U16At(50, 3), U16At(54, 5),
                    U16At(60, 480), U16At(62, 640)});
    }
    bool Read(OvlReader& in)
    {
        if (!in.Block(m_fixed) || GetSize() < kFixedHeaderSize ||
            !in.Bytes(GetSize() - kFixedHeaderSize, m_name))
            return false;
        m_name.resize(std::min(m_name.size(), m_name.find('\0')));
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
        m_fixed.Set({U32At(31, groups), U32At(35, objects)});
    }

private:
    size_t GetSize() const { return m_fixed.U32(58); }

    OvlBlock m_fixed{kFixedHeaderSize};
    std::string m_name;
    OvlBlock m_tail{kTailSize};
};

class FilterTop50Ovl34::Object : public formats::detail::OvlObject {};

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
        model::binary::AppendLe(out, m_type, 2);
        out += m_block.Bytes();
        out += m_name;
        model::binary::AppendLe(out, m_value, 4);
    }
    int GetType() const override { return kGroup; }

private:
    uint16_t m_type;
    OvlBlock m_block{28};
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
        m_common.Set({U16At(0, 1), U16At(16, 2)});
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
        model::binary::AppendLe(out, static_cast<uint16_t>(GetType()), 2);
        OvlBlock common = m_common;
        common.SetU16(20, static_cast<uint16_t>(m_name.size()));
        out += common.Bytes();
        out += m_name;
        model::binary::AppendLe(out, m_secondText.empty() ? kNoSecondText : kSecondText, 2);
        if (!m_secondText.empty()) {
            model::binary::AppendLe(out, static_cast<uint32_t>(m_secondText.size()), 4);
            out += m_secondText;
        }
    }
    uint16_t GetStyle() const { return m_common.U16(16); }

private:
    OvlBlock m_common{22};
    std::string m_name;
    std::string m_secondText;
};

// A line block (the colour at offset 10, the point count at 18) and points of longitude,
// latitude and a third value.
class FilterTop50Ovl34::Line : public OvlPointRecord<GraphicObject, 20, 18, 24> {
public:
    void SetDefaults() override
    {
        SetBaseDefaults();
        GetBlock().Clear();
        GetBlock().Set({U16At(0, 1), U16At(2, 1), U32At(4, 58), U16At(8, 30),
                        U32At(kColorOffset, kWrittenColorBit), U16At(14, 104), U16At(16, 1)});
        SetPoints({});
    }
    int GetType() const override { return kLine; }
};

class FilterTop50Ovl34::Border : public OvlRetyped<Line, kBorder> {};

// A line block two bytes longer; never written by an export.
class FilterTop50Ovl34::Polygon : public OvlPointRecord<GraphicObject, 22, 18, 24> {
public:
    void SetDefaults() override
    {
        SetBaseDefaults();
        GetBlock().Clear();
        SetPoints({});
    }
    int GetType() const override { return kPolygon; }
};

// A shape block with the colour at offset 10 and the position at 30.
class FilterTop50Ovl34::Rectangle : public OvlShapeRecord<GraphicObject, 54, 30> {
public:
    void SetDefaults() override
    {
        SetBaseDefaults();
        GetBlock().Clear();
        GetBlock().Set({U16At(0, 1), U16At(2, 27280), U32At(4, 44), U16At(8, 30),
                        U32At(kColorOffset, kWrittenColorBit), U32At(14, 10), U32At(18, 10), U32At(22, 1),
                        U16At(26, 104), U16At(28, 1)});
    }
    int GetType() const override { return kRectangle; }
};

class FilterTop50Ovl34::Circle : public OvlRetyped<Rectangle, kCircle> {};

class FilterTop50Ovl34::Triangle : public OvlRetyped<Rectangle, kTriangle> {};

// A block whose 16-bit length at offset 46 counts the text bytes after it.
class FilterTop50Ovl34::Text : public OvlRetyped<OvlDataRecord<GraphicObject, 48, 46, 2>, kText> {};

// A block whose 32-bit length at offset 46 counts the data bytes after it.
class FilterTop50Ovl34::Bitmap : public OvlRetyped<OvlDataRecord<GraphicObject, 52, 46, 4>, kBitmap> {};

namespace {

// The colour a track takes from a record: the colour value without the writer's bit.
template <class Record> uint32_t ColorOf(const Record& record)
{
    return record.GetBlock().U32(kColorOffset) & 0xFFFFFF;
}

} // namespace

FilterTop50Ovl34::FilterTop50Ovl34(const DeviceTraits* traits, int version)
    : Filter(traits), m_version(version == 3 ? 3 : 4)
{
}

bool FilterTop50Ovl34::Import(const std::wstring& path, ProjectData& project)
{
    const int error = formats::detail::ImportOvlFile(
        path, project, [&](const char* begin, const char* end) { return ImportBytes(begin, end, project); });
    return error == kFilterOk || Fail(error);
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
        std::unique_ptr<Object> object = i < groups
                                             ? std::make_unique<Group>(type)
                                             : formats::detail::CreateOvlObject<FilterTop50Ovl34>(type);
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
        case kLine:
        case kBorder: {
            const auto& line = static_cast<const Line&>(*object);
            items.AddTrack(ColorOf(line), line.GetPoints(), false);
            break;
        }
        case kPolygon: {
            const auto& polygon = static_cast<const Polygon&>(*object);
            items.AddTrack(ColorOf(polygon), polygon.GetPoints(), polygon.GetStyle() & kClosedStyle);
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
            break; // groups, texts and bitmaps
        }
    }
    items.MoveTo(project);
}

void FilterTop50Ovl34::ProjectToObjects(const ProjectData& project, ObjectList& objects)
{
    const SmartArray<Waypoint>& waypoints = project.m_waypoints.m_points;
    for (unsigned i = 0; i < waypoints.GetCount(); ++i) {
        auto circle = std::make_unique<Circle>();
        circle->SetDefaults();
        circle->GetBlock().Set({U32At(kColorOffset, kWrittenColorBit | 0x0000FF), U16At(28, 2)}); // red
        circle->SetPosition(waypoints.GetAt(i)->m_lon, waypoints.GetAt(i)->m_lat);
        objects.push_back(std::move(circle));
    }
    // The default colour becomes black.
    for (formats::detail::OvlLine& item : formats::detail::OvlProjectLines(project, kMaxLinePoints)) {
        auto line = std::make_unique<Line>();
        line->SetDefaults();
        line->GetBlock().SetU32(kColorOffset, (item.color & 0xFFFFFF) | kWrittenColorBit);
        line->SetPoints(std::move(item.points));
        objects.push_back(std::move(line));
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
    const int error = formats::detail::WriteExportFile(path, ExportBytes(project));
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
