/*
 * Builds one text line from a map's header, or the line of column titles when no map is given.
 * Each value passes through a formatter for whole numbers, fixed-point numbers or named codes, and
 * a local helper appends it with its separator. The text is only ever appended to, so a caller can
 * collect several rows in one string. Position alone ties a value to its title: the fields must be
 * appended in the order of the column table.
 */
#include "raster/top50/Top50MapExplorerCsvRow.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "model/text/TextEncoding.h"
#include "raster/top50/Top50Map.h"

namespace {

// The titles stand in the order in which the map branch appends its values. A new column needs a
// value at the same place there; the assertion below counts the titles only and does not notice a
// missing value.
constexpr const wchar_t* kColumns[] = {
    L"name",   L"path",   L"content", L"78_0",     L"78_1",     L"78_2",    L"datum",   L"projection",
    L"prjref", L"georef", L"scale",   L"px/mm",    L"coding",   L"x-tiles", L"y-tiles", L"x-pix",
    L"y-pix",  L"bits",   L"colors",  L"DHM x[m]", L"DHM y[m]", L"endian",  L"refpts",  L"refpt[0]",
};
static_assert(sizeof kColumns / sizeof kColumns[0] == 24);

// The width counts digits and leaves out the sign, which is put in front after the padding: 7 at
// width 2 gives "07", -5 at width 4 gives "-0005", and 12345 at width 4 stays as it is.
std::wstring Int(std::int64_t value, int width = 0)
{
    std::wstring text = std::to_wstring(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), L'0');
    return value < 0 ? L"-" + text : text;
}

// Numbers in C's fixed notation whatever the locale: these rows are read by other programs.
std::wstring Fixed(double value, int precision = 6)
{
    // Large enough for any double: the largest has 309 digits before the point, so with a sign,
    // the point and six decimals it takes 317 characters.
    char buffer[512];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return r.ec == std::errc() ? std::wstring(buffer, r.ptr) : std::wstring();
}

// Looks a header code up in a short list of names. An unlisted code stays visible as a signed
// 32-bit number, so 0xFFFFFFFF is shown as UNKNOWN(-1) rather than dropped.
std::wstring Named(std::uint32_t value, std::initializer_list<std::pair<std::uint32_t, const wchar_t*>> names)
{
    for (const auto& [v, name] : names) {
        if (v == value)
            return name;
    }
    return L"UNKNOWN(" + Int(static_cast<std::int32_t>(value)) + L")";
}

} // namespace

bool Top50MapExplorerCsvRow(std::wstring& text, const std::wstring& separator, const Top50Map* map)
{
    const auto field = [&](const std::wstring& value) {
        text += value;
        text += separator;
    };
    // The title row takes the same path through the helper, so it also has a separator after its
    // last title.
    if (!map) {
        for (const wchar_t* column : kColumns)
            field(column);
        text += L"\n";
        return true;
    }
    const Top50Header& h = map->Header();
    field(AnsiToWideString(h.Title()));
    field(map->Path());
    field(Named(h.content, {{Top50Header::MAP, L"MAP"},
                            {Top50Header::DHM, L"DHM"},
                            {Top50Header::LEGEND, L"LEGEND"},
                            {Top50Header::OVERVIEW, L"OVERVIEW"}}));
    // These three columns give the plain numbers; datum and projection follow once more by name.
    field(Int(static_cast<std::int32_t>(h.datum)));
    field(Int(static_cast<std::int32_t>(h.word78_1)));
    field(Int(static_cast<std::int32_t>(h.projection)));
    field(Named(h.datum, {{Top50Header::WGS84, L"WGS84"},
                          {Top50Header::POTSDAM, L"POTSDAM"},
                          {Top50Header::MGI, L"MGI"},
                          {Top50Header::ETRS89, L"ETRS89"}}));
    field(Named(h.projection, {{Top50Header::NONE, L"NONE"},
                               {Top50Header::CYL_UTM, L"CYL_UTM"},
                               {Top50Header::CYL_GK, L"CYL_GK"},
                               {Top50Header::CON_LAMBERT, L"CON_LAMBERT"},
                               {Top50Header::POLYNOMIAL, L"POLYNOMIAL"},
                               {Top50Header::CYL_BMN, L"CYL_BMN"},
                               {Top50Header::WEBMERCATOR_LVPRIV, L"WEBMERCATOR(LVpriv)"}}));
    // What this column holds depends on the projection, but each branch must append exactly one
    // field, if need be an empty one, or all later values would move one column to the left. The
    // values contain commas and are not quoted, so the separator should be a different character.
    switch (h.projection) {
    case Top50Header::CYL_UTM:
    case Top50Header::CYL_GK:
    case Top50Header::CYL_BMN:
    case Top50Header::WEBMERCATOR_LVPRIV:
        field(L"x:" + Fixed(h.metresPerPixelRight, 3) + L",y:" + Fixed(h.metresPerPixelUp, 3) + L"," +
              Int(h.meridian));
        break;
    case Top50Header::CON_LAMBERT:
        field(L"lat1:" + Fixed(h.lat1) + L",lat2:" + Fixed(h.lat2) + L",lon0:" + Fixed(h.lon0));
        break;
    default:
        field(L"");
        break;
    }
    field(Int(static_cast<std::int32_t>(h.georef)));
    field(Int(static_cast<std::int32_t>(h.scale)));
    field(Fixed(h.pxPerMm, 3));
    field(Named(h.compression, {{Top50Header::LZW2, L"LZW2"}, {Top50Header::LZW3, L"LZW3"}}));
    field(Int(static_cast<std::int32_t>(h.tilesX)));
    field(Int(static_cast<std::int32_t>(h.tilesY)));
    field(Int(static_cast<std::int32_t>(h.tileWidth)));
    field(Int(static_cast<std::int32_t>(h.tileHeight)));
    field(Int(static_cast<std::int32_t>(h.bitsPerPixel)));
    field(Int(static_cast<std::int32_t>(h.colours)));
    field(Int(static_cast<std::int32_t>(h.dhmX)));
    field(Int(static_cast<std::int32_t>(h.dhmY)));
    field(h.bigEndian ? L"BIG" : L"LITTLE");
    // Bounds the count from the header by the size of the array before it is used as an index
    // limit.
    const std::uint32_t count = std::min<std::uint32_t>(h.refPointCount, Top50Header::kMaxRefPoints);
    field(Int(count, 2));
    for (std::uint32_t i = 0; i < count; ++i) {
        const Top50RefPoint& p = h.refPoints[i];
        const std::wstring type =
            Named(static_cast<std::uint32_t>(p.type), {{Top50RefPoint::UTM_RH, L"UTM_RH"},
                                                       {Top50RefPoint::LATLON, L"LATLON"},
                                                       {Top50RefPoint::GK_EN, L"GK_EN"},
                                                       {Top50RefPoint::BMN_EN, L"BMN_EN"}});
        // A point reads, for example, xy(0012,0340) DAT(1) LATLON(9.500000,48.250000). Each point
        // ends with its own separator, so the row grows with the number of points.
        text += L"xy(" + Int(p.pixelX, 4) + L"," + Int(p.pixelY, 4) + L") DAT(" + Int(p.datum) + L") " +
                type + L"(" + Fixed(p.first) + L"," + Fixed(p.second) + L")" + separator;
    }
    // Without any point this separator alone closes the last, empty column.
    text += separator;
    text += L"\n";
    return true;
}
