/*
 * Offers a fixed list of latitude and longitude pattern pairs by index, and separately the help
 * text on such patterns from the text resources. Callers can walk the list from 0 up to GetCount()
 * - 1.
 */
#include "model/text/LatLonFormatSet.h"

#include <iterator>
#include <string_view>

#include "model/text/TextEncoding.h"
#include "resources/TextResources.h"

namespace {

struct Preset {
    const wchar_t* description;
    const wchar_t* lat;
    const wchar_t* lon;
};

// A row's position is the index GetFormat takes, so inserting or reordering rows changes what an
// existing index selects. Row 0 has empty patterns because the user supplies them. Zero-padded
// longitudes are one place wider than latitudes, as degrees run to 180 rather than 90: "%03D"
// against "%02D".
constexpr Preset kPresets[] = {
    {L"user defined format", L"", L""},
    {L"decimal degrees", L"%.8c", L"%.8c"},
    {L"decimal degrees with permanent hemisphere sign", L"%+.8c", L"%+.8c"},
    {L"decimal degrees with hemisphere character", L"%011.8d %H", L"%012.8d %H"},
    {L"degrees and minutes", L"%C %07.4m", L"%C %07.4m"},
    {L"degrees and minutes with permanent hemisphere sign", L"%+03C %07.4m", L"%+04C %07.4m"},
    {L"degrees and minutes with hemisphere character", L"%02D %07.4m %H", L"%03D %07.4m %H"},
    {L"degrees, minutes and seconds", L"%02C %02M %05.2s", L"%03C %02M %05.2s"},
    {L"degrees, minutes and decimal seconds with permanent hemisphere sign", L"%+03C %02M %05.2s",
     L"%+04C %02M %05.2s"},
    {L"degrees, minutes and decimal seconds with hemisphere character", L"%02D %02M %05.2s %H",
     L"%03D %02M %05.2s %H"},
    {L"degrees, minutes and integer seconds with hemisphere character", L"%02D %02M %02S %H",
     L"%03D %02M %02S %H"},
    {L"degrees and minutes with hemisphere character and unit", L"%02D\u00B0 %07.4m' %H",
     L"%03D\u00B0 %07.4m' %H"},
    {L"degrees, minutes and seconds with hemisphere character and unit", L"%02D\u00B0 %02M' %02S\" %H",
     L"%03D\u00B0 %02M' %02S\" %H"},
    {L"World Geographic Reference System (GEOREF)", L"%G", L"%Z"},
    {L"Universal Transverse Mercator (UTM)", L"%U", L"%Z"},
};

} // namespace

int LatLonFormatSet::GetCount()
{
    return static_cast<int>(std::size(kPresets));
}

LatLonFormat LatLonFormatSet::GetFormat(int index)
{
    // An index outside the table, negative ones included, gives a value-initialised format instead
    // of an error.
    if (index < 0 || index >= GetCount())
        return {};
    const Preset& p = kPresets[index];
    return {p.description, p.lat, p.lon};
}

std::wstring LoadLatLonFormatHelpText()
{
    // FindTextResource fills this view with narrow text, which is widened before it is returned; a
    // resource that is not found gives an empty string.
    std::string_view text;
    if (!FindTextResource(kLatLonFormatHelpText, text))
        return {};
    return AnsiToWideString(text);
}
