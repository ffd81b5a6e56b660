#include "formats/FilterTop50OvlAscii.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "formats/OvlColors.h"
#include "formats/detail/ExportFile.h"
#include "formats/detail/OvlFile.h"
#include "formats/detail/OvlItems.h"
#include "formats/detail/OvlNearest.h"
#include "model/items/ProjectData.h"
#include "model/settings/IniFile.h"
#include "model/text/Format.h"
#include "model/text/NumberScan.h"
#include "model/text/TextEncoding.h"
#include "model/text/WideChars.h"
#include "platform/NativePath.h"

namespace {

constexpr size_t kMaxValue = 255;        // what the platform's string read returns at most
constexpr size_t kMapPositionRoom = 512; // characters of the kept section, terminators included

enum SymbolType : int { kText1 = 1, kText2 = 2, kPolyline = 3, kMarker = 6 };

struct TextSymbol {
    double lon;
    double lat;
    std::wstring text;
};

// Reading an overlay's ini file as the platform's private-profile reads see it.
class OverlayIni {
public:
    explicit OverlayIni(const std::filesystem::path& path) : m_ini(path) {}

    bool IsReadable() const
    {
        return m_ini.FoundEncoding() != IniFile::Encoding::Missing &&
               m_ini.FoundEncoding() != IniFile::Encoding::Unreadable;
    }
    int GetInt(const std::wstring& section, const wchar_t* key, int def) const
    {
        return m_ini.GetInt(section, key, def);
    }
    std::wstring GetString(const std::wstring& section, std::wstring_view key) const
    {
        std::wstring value = m_ini.GetString(section, key, L"");
        if (value.size() > kMaxValue)
            value.resize(kMaxValue);
        return value;
    }
    // A position from two keys: both present, both numbers ("%lf" reads the start of the
    // text), and on the earth.
    bool GetPosition(const std::wstring& section, const std::wstring& xKey, const std::wstring& yKey,
                     double& lon, double& lat) const
    {
        return GetNumber(section, xKey, lon) && GetNumber(section, yKey, lat) &&
               formats::detail::IsValidPosition(lon, lat);
    }
    // The numbers n from 1 to `count` of the sections "Symbol n" the file holds, ascending:
    // asking for every number up to the count would take for ever with a huge count.
    std::vector<int> GetSymbolNumbers(int count) const
    {
        std::vector<int> numbers;
        for (const std::wstring& name : m_ini.GetSectionNames()) {
            if (name.size() < 8 || name.size() > 17)
                continue;
            int64_t n = 0;
            size_t pos = 7;
            if (!ScanInteger(name, pos, 10, n) || n < 1 || n > count)
                continue;
            if (FoldCase(name) == FoldCase(SectionName(static_cast<int>(n))))
                numbers.push_back(static_cast<int>(n));
        }
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        return numbers;
    }
    // The section's lines as a buffer of `kMapPositionRoom` characters holds them, each
    // with its terminator and one more after the last; a line that does not fit is cut.
    std::vector<std::wstring> GetSection(const wchar_t* section) const
    {
        std::vector<std::wstring> lines = m_ini.GetSection(section);
        size_t room = kMapPositionRoom - 1;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (room < 2) {
                lines.resize(i);
                break;
            }
            if (lines[i].size() > room - 1)
                lines[i].resize(room - 1);
            room -= lines[i].size() + 1;
        }
        return lines;
    }

    static std::wstring SectionName(int number) { return StrFormat(L"Symbol %i", number); }

private:
    bool GetNumber(const std::wstring& section, const std::wstring& key, double& value) const
    {
        size_t pos = 0;
        return ScanDouble(GetString(section, key), pos, value);
    }

    IniFile m_ini;
};

// Each text that is not empty names the marker nearest to it; a later text may rename a
// marker an earlier one named.
void NameMarkers(const std::vector<TextSymbol>& texts, SmartArray<Waypoint>& markers)
{
    std::vector<double> lons, lats;
    for (unsigned i = 0; i < markers.GetCount(); ++i) {
        lons.push_back(markers.GetAt(i)->m_lon);
        lats.push_back(markers.GetAt(i)->m_lat);
    }
    const formats::detail::OvlNearest nearest(lons, lats);
    for (const TextSymbol& text : texts) {
        if (text.text.empty())
            continue;
        const size_t found = nearest.Find(text.lon, text.lat);
        if (found != formats::detail::OvlNearest::npos)
            markers.GetAt(found)->SetName(text.text);
    }
}

// A text as one value line: a line break would start a new line of the file, and the
// value ends at a zero character as the platform's text would.
std::string AnsiValue(const std::wstring& text)
{
    std::wstring value = text.substr(0, text.find(L'\0'));
    std::replace(value.begin(), value.end(), L'\r', L' ');
    std::replace(value.begin(), value.end(), L'\n', L' ');
    return WideToAnsiString(value);
}

void AddLine(std::string& out, const std::string& line)
{
    out += line;
    out += "\r\n";
}

void AddLines(std::string& out, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        AddLine(out, line);
}

void AddPolyline(std::string& out, size_t& symbol, const std::vector<formats::detail::OvlPoint>& points,
                 uint32_t color)
{
    AddLine(out, StrFormatA("[Symbol %Iu]", ++symbol));
    AddLines(out, {"Typ=3", "Group=1"});
    AddLine(out, StrFormatA("Col=%i", OvlColorToIndex(color, 1)));
    AddLines(out, {"Zoom=1", "Size=104", "Art=1"});
    AddLine(out, StrFormatA("Punkte=%Iu", points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        AddLine(out, StrFormatA("XKoord%Iu=%.8lf", i, points[i].lon));
        AddLine(out, StrFormatA("YKoord%Iu=%.8lf", i, points[i].lat));
    }
}

} // namespace

FilterTop50OvlAscii::FilterTop50OvlAscii(const DeviceTraits* traits) : Filter(traits) {}

void FilterTop50OvlAscii::Reset()
{
    m_mapPosition.clear();
}

bool FilterTop50OvlAscii::Import(const std::wstring& path, ProjectData& project)
{
    if (const int error = formats::detail::BeginOvlImport(path, project))
        return Fail(error);
    const std::filesystem::path native = NativePath(path);
    // Only a regular file: reading a pipe or a device might never end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(native, ec))
        return Fail(kFilterOpenError);
    const OverlayIni ini(native);
    if (!ini.IsReadable())
        return Fail(kFilterOpenError);
    const int count = ini.GetInt(L"Overlay", L"Symbols", -1);
    if (count < 0)
        return Fail(kFilterParseError);

    formats::detail::OvlItems items(project, *GetDeviceTraits());
    std::vector<TextSymbol> texts;
    for (int number : ini.GetSymbolNumbers(count)) {
        const std::wstring section = OverlayIni::SectionName(number);
        double lon = 0, lat = 0;
        switch (ini.GetInt(section, L"Typ", -1)) {
        case kText1:
        case kText2:
            if (!ini.GetPosition(section, L"XKoord", L"YKoord", lon, lat))
                return Fail(kFilterParseError);
            texts.push_back({lon, lat, ini.GetString(section, L"Text")});
            break;
        case kPolyline: {
            TrkSeg& segment = items.AddTrack(OvlIndexToColor(ini.GetInt(section, L"Col", 0)));
            const int points = ini.GetInt(section, L"Punkte", -1);
            if (points < 2)
                return Fail(kFilterParseError);
            // Ends at the first missing point, so a huge count ends with the file.
            for (int i = 0; i < points; ++i) {
                if (!ini.GetPosition(section, StrFormat(L"XKoord%i", i), StrFormat(L"YKoord%i", i), lon, lat))
                    return Fail(kFilterParseError);
                auto point = formats::detail::NewOvlPoint(lon, lat);
                point->SetName(items.NextWaypointName());
                segment.m_points.Add(std::move(point));
            }
            break;
        }
        case kMarker:
            if (!ini.GetPosition(section, L"XKoord", L"YKoord", lon, lat))
                return Fail(kFilterParseError);
            items.AddWaypoint(lon, lat);
            break;
        default:
            break; // other kinds of symbol are not read
        }
    }
    NameMarkers(texts, items.Waypoints());
    items.MoveTo(project);
    m_mapPosition = ini.GetSection(L"MapLage");
    return true;
}

std::string FilterTop50OvlAscii::ExportText(const ProjectData& project) const
{
    std::string out;
    size_t symbol = 0;
    const SmartArray<Waypoint>& waypoints = project.m_waypoints.m_points;
    for (unsigned i = 0; i < waypoints.GetCount(); ++i) {
        const Waypoint& p = *waypoints.GetAt(i);
        const std::string x = StrFormatA("XKoord=%.8lf", p.m_lon);
        const std::string y = StrFormatA("YKoord=%.8lf", p.m_lat);
        if (!p.Name().empty()) {
            AddLine(out, StrFormatA("[Symbol %Iu]", ++symbol));
            AddLines(out, {"Typ=2", "Group=1", "Col=1", "Area=2", "Zoom=1", "Size=130", "Font=1", "Dir=100"});
            AddLines(out, {x.c_str(), y.c_str()});
            AddLine(out, "Text=" + AnsiValue(p.Name()));
        }
        AddLine(out, StrFormatA("[Symbol %Iu]", ++symbol));
        AddLines(out, {"Typ=6", "Group=1", "Width=10", "Height=10", "Dir=100", "Col=1", "Zoom=1", "Size=103",
                       "Area=2"});
        AddLines(out, {x.c_str(), y.c_str()});
    }
    // No 16-bit count here: every item is one polyline. A line needs two points: the
    // reader refuses the whole file for a shorter one, so it is not written.
    for (const formats::detail::OvlLine& line : formats::detail::OvlProjectLines(project, SIZE_MAX)) {
        if (line.points.size() >= 2)
            AddPolyline(out, symbol, line.points, line.color);
    }
    AddLine(out, "[Overlay]");
    AddLine(out, StrFormatA("Symbols=%Iu", symbol));
    if (!m_mapPosition.empty()) {
        AddLine(out, "[MapLage]");
        for (const std::wstring& line : m_mapPosition)
            AddLine(out, AnsiValue(line));
    }
    return out;
}

bool FilterTop50OvlAscii::Export(const std::wstring& path, const ProjectData& project)
{
    const int error = formats::detail::WriteExportFile(path, ExportText(project));
    return error == kFilterOk || Fail(error);
}

std::wstring FilterTop50OvlAscii::GetFileTypes() const
{
    return L"Top50 ASCII(*.ovl)|*.ovl|";
}

bool FilterTop50OvlAscii::Probe(const std::wstring& path)
{
    if (path.empty())
        return false;
    const std::filesystem::path native = NativePath(path);
    // Most files offered are no overlays at all: a large log is not parsed whole to learn
    // that, nor is a file that merely mentions the word. The header test also turns away
    // anything that is not a regular file.
    return formats::detail::HasSectionHeader(native, "Overlay") &&
           OverlayIni(native).GetInt(L"Overlay", L"Symbols", -1) >= 0;
}

std::unique_ptr<Filter> FilterTop50OvlAscii::Clone() const
{
    return std::make_unique<FilterTop50OvlAscii>(GetDeviceTraits());
}
