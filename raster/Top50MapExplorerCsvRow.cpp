/*
 * Writes one line of a map listing, either the column titles or the header data of one map. Each
 * cell goes through a small helper that appends the value and a separator; numbers are formatted
 * in printf style, and coded values become names where one is known. The order of the calls is the
 * order of the columns, so the title table and the calls must be changed together.
 */
#include "raster/Top50MapExplorerCsvRow.h"

#include <cstdarg>
#include <cstdio>

#include "model/text/TextEncoding.h"
#include "raster/Top50Map.h"

namespace {

constexpr const wchar_t* kColumns[] = {
    L"name",   L"path",   L"content", L"78_0",     L"78_1",     L"78_2",    L"datum",   L"projection",
    L"prjref", L"georef", L"scale",   L"px/mm",    L"coding",   L"x-tiles", L"y-tiles", L"x-pix",
    L"y-pix",  L"bits",   L"colors",  L"DHM x[m]", L"DHM y[m]", L"endian",  L"refpts",  L"refpt[0]",
};
static_assert(sizeof kColumns / sizeof kColumns[0] == 24);

// Numbers as C's printf writes them: these rows are read by other programs.
std::wstring Format(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would need, not what it stored. A huge double
    // printed with %lf can need over 300 characters; the minimum then limits the view to the 255
    // that are in the buffer.
    if (n < 0)
        return {};
    return AnsiToWideString(
        std::string_view(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1)));
}

// A value without a name is shown as a signed number: 5 gives "UNKNOWN(5)" and 0xFFFFFFFF gives
// "UNKNOWN(-1)".
std::wstring Named(std::uint32_t value, std::initializer_list<std::pair<std::uint32_t, const wchar_t*>> names)
{
    for (const auto& [v, name] : names) {
        if (v == value)
            return name;
    }
    return Format("UNKNOWN(%i)", static_cast<int>(value));
}

} // namespace

// Appends to the text without clearing it, so a caller can build a whole table by passing null
// once for the titles and then each map. The result is true on every path.
bool Top50MapExplorerCsvRow(std::wstring& text, const std::wstring& separator, const Top50Map* map)
{
    const auto field = [&](const std::wstring& value) {
        text += value;
        text += separator;
    };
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
    // Datum and projection appear twice: here as raw numbers around the 78_1 word, then as names,
    // so an unusual code can still be read exactly.
    field(Format("%i", static_cast<int>(h.datum)));
    field(Format("%i", static_cast<int>(h.word78_1)));
    field(Format("%i", static_cast<int>(h.projection)));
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
    // The projection's parameters share one cell, joined by commas whatever the separator is.
    // Kinds without parameters here still write an empty cell, or all later columns would shift
    // left.
    switch (h.projection) {
    case Top50Header::CYL_UTM:
    case Top50Header::CYL_GK:
    case Top50Header::CYL_BMN:
    case Top50Header::WEBMERCATOR_LVPRIV:
        field(Format("x:%.3lf,y:%.3lf,%i", h.metresPerPixelRight, h.metresPerPixelUp,
                     static_cast<int>(h.meridian)));
        break;
    case Top50Header::CON_LAMBERT:
        field(Format("lat1:%lf,lat2:%lf,lon0:%lf", h.lat1, h.lat2, h.lon0));
        break;
    default:
        field(L"");
        break;
    }
    field(Format("%i", static_cast<int>(h.georef)));
    field(Format("%i", static_cast<int>(h.scale)));
    field(Format("%.3lf", h.pxPerMm));
    field(Named(h.compression, {{Top50Header::LZW2, L"LZW2"}, {Top50Header::LZW3, L"LZW3"}}));
    field(Format("%i", static_cast<int>(h.tilesX)));
    field(Format("%i", static_cast<int>(h.tilesY)));
    // The x-pix and y-pix columns give the size of one tile, not of the whole map.
    field(Format("%i", static_cast<int>(h.tileWidth)));
    field(Format("%i", static_cast<int>(h.tileHeight)));
    field(Format("%i", static_cast<int>(h.bitsPerPixel)));
    field(Format("%i", static_cast<int>(h.colours)));
    field(Format("%i", static_cast<int>(h.dhmX)));
    field(Format("%i", static_cast<int>(h.dhmY)));
    field(h.bigEndian ? L"BIG" : L"LITTLE");
    // Keeps the loop inside the array even if the header claims more points: a count of 40 is
    // shown and read as 32.
    const std::uint32_t count = std::min<std::uint32_t>(h.refPointCount, Top50Header::kMaxRefPoints);
    field(Format("%02i", static_cast<int>(count)));
    for (std::uint32_t i = 0; i < count; ++i) {
        const Top50RefPoint& p = h.refPoints[i];
        const std::wstring type =
            Named(static_cast<std::uint32_t>(p.type), {{Top50RefPoint::UTM_RH, L"UTM_RH"},
                                                       {Top50RefPoint::LATLON, L"LATLON"},
                                                       {Top50RefPoint::GK_EN, L"GK_EN"},
                                                       {Top50RefPoint::BMN_EN, L"BMN_EN"}});
        // Each point is a cell of its own, so a row grows with its points. A point at pixel 7, 120
        // with datum 2 reads "xy(0007,0120) DAT(2) LATLON(47.500000,11.250000)".
        text += Format("xy(%04i,%04i) DAT(%i) ", p.pixelX, p.pixelY, p.datum) + type +
                Format("(%lf,%lf)", p.first, p.second) + separator;
    }
    // With no points, this separator closes an empty refpt[0] cell, so the row has the same 24
    // cells as the titles.
    text += separator;
    text += L"\n";
    return true;
}
