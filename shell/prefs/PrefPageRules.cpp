/*
 * Converts between what preference fields hold and what the settings store: indices, flag words,
 * positions and filter texts. The functions share no changing state and can be called in any
 * order. Bad input is met in two ways: indices, scales and tile counts fall back to a valid value,
 * while texts that do not parse return false and leave the reaction to the page.
 */
#include "shell/prefs/PrefPageRules.h"

#include "garmin/img/GarminBoxExpression.h"
#include "garmin/img/GarminMapPathList.h"
#include "garmin/img/GarminTypFilter.h"
#include "model/geo/FormatLatLon.h"
#include "model/geo/ParsedLatLon.h"
#include "model/settings/Settings.h"
#include "model/settings/ShortcutTable.h"
#include "shell/prefs/PrefDataExchange.h"

namespace shell {

namespace {

constexpr int kFontScales[] = {100, 125, 150, 175, 200};

// Quotes the text from where the parser stopped: "ab,?" with stop 3 ends in ">>>?". The end test
// also keeps substr within range.
std::wstring SyntaxMessage(const wchar_t* what, std::wstring_view text, size_t stop)
{
    std::wstring message = L"Syntax error in ";
    message += what;
    message += L" string:\n>>>";
    if (stop >= text.size())
        message += L"unexpected end";
    else
        message += text.substr(stop);
    return message;
}

} // namespace

int ClampPrefPage(int page)
{
    return page >= 0 && page < kPrefPageCount ? page : 0;
}

std::wstring HomePositionText(const Settings& settings)
{
    const double lat = settings.m_HomeLat;
    const double lon = settings.m_HomeLon;
    // Negated as a whole so that a NaN, which fails every comparison, also gives an empty text.
    if (!(lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180))
        return std::wstring();
    return FormatLatLon(lat, lon, false, settings.m_UnitsLatFormat, settings.m_UnitsLonFormat);
}

bool ParseHomePosition(std::wstring_view text, double& lat, double& lon)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring_view::npos) {
        lat = kNoHome;
        lon = kNoHome;
        return true;
    }
    ParsedLatLon parsed;
    // On failure lat and lon keep their old values.
    if (!parsed.Parse(text))
        return false;
    lat = parsed.m_lat;
    lon = parsed.m_lon;
    return true;
}

int SnapFlags(bool home, bool waypoints, bool reticle, bool bookmarks)
{
    // The value 8 is skipped: home and bookmarks together give 1 + 16 = 17.
    return (home ? 1 : 0) | (waypoints ? 2 : 0) | (reticle ? 4 : 0) | (bookmarks ? 16 : 0);
}

int TileCount(int value)
{
    return value < 1 ? 1 : value;
}

bool ReadMargin(std::wstring_view text, int& value)
{
    if (text.find_first_not_of(L" \t") == std::wstring_view::npos) {
        value = 0;
        return true;
    }
    std::wstring message;
    // The message is dropped; the caller learns only that the field failed.
    return ExchangeInt(text, value, message);
}

int FontScaleOfIndex(int index)
{
    return index >= 0 && index < 5 ? kFontScales[index] : 100;
}

int FontScaleIndex(int scale)
{
    for (int i = 0; i < 5; ++i)
        if (kFontScales[i] == scale)
            return i;
    // A scale outside the list, such as 130, gives index 0, which FontScaleOfIndex turns into 100.
    return 0;
}

int GarminLabelFlags(bool points, bool polygons, bool polylines, bool typTips)
{
    return (points ? 1 : 0) | (polygons ? 2 : 0) | (polylines ? 4 : 0) | (typTips ? 8 : 0);
}

bool CheckGarminTexts(std::wstring_view mapFile, std::wstring_view typFilter, std::wstring_view tileFilter,
                      int& field, std::wstring& message)
{
    size_t stop = 0;
    GarminMapPathList paths;
    if (!paths.Parse(mapFile, &stop)) {
        field = 0;
        message = SyntaxMessage(L"map file", mapFile, stop);
        return false;
    }
    GarminTypFilter typ(0xFFFF);
    // Reset so that a position from the previous text cannot end up in this message.
    stop = 0;
    if (!typ.Parse(typFilter, &stop)) {
        field = 1;
        message = SyntaxMessage(L"typ filter", typFilter, stop);
        return false;
    }
    GarminBoxExpression tiles;
    stop = 0;
    if (!tiles.Parse(tileFilter, &stop)) {
        field = 2;
        message = SyntaxMessage(L"tile filter", tileFilter, stop);
        return false;
    }
    return true;
}

int MouseKeyWord(uint16_t key, uint8_t flags)
{
    // Key 0x41 with flags 2 gives 0x20041; MouseKeyText splits it again and ignores bits 24 and
    // up.
    return static_cast<int>((static_cast<unsigned>(flags) << 16) | key);
}

std::wstring MouseKeyText(int word)
{
    const unsigned bits = static_cast<unsigned>(word);
    std::wstring text;
    ShortcutTable::GetKeyText(static_cast<uint16_t>(bits & 0xFFFF), static_cast<uint8_t>(bits >> 16), text);
    return text;
}

} // namespace shell
