/*
 * Recognises a latitude and longitude typed in one of many notations and keeps the values together
 * with the pair of format strings for that notation. Parse tokenizes the text twice, once for each
 * decimal separator, and tries the tokens against the pattern table from top to bottom; the first
 * row that matches with values in range wins. Only when no row fits does the raw text go to the
 * GEOREF and then the UTM reader.
 */
#include "model/geo/ParsedLatLon.h"

#include <iterator>

#include "model/geo/Georef.h"
#include "model/geo/Utm.h"

namespace {

constexpr wchar_t kDegree = L'\u00B0';
// Apostrophe, grave and acute accents, modifier prime, single quotation marks, prime and
// reversed prime.
constexpr std::wstring_view kMinuteMarks = L"'`\u00B4\u02B9\u2018\u2019\u2032\u2035";
// Double quote, modifier double prime, double quotation marks, double and reversed double
// prime.
constexpr std::wstring_view kSecondMarks = L"\"\u02BA\u201C\u201D\u2033\u2036";

// Tokens of one character, with their values.
struct SingleCharacter {
    wchar_t c;
    int kind;
    double value;
};

// For signs and hemisphere letters the value is the factor MatchPattern copies into the
// coordinate, so W before 13.4 gives -13.4. Both E and O count as east.
constexpr SingleCharacter kSingleCharacters[] = {
    {L'+', CoordToken::kSign, 1},           {L'-', CoordToken::kSign, -1},
    {L',', CoordToken::kSeparator, 0},      {L';', CoordToken::kSeparator, 0},
    {L'N', CoordToken::kLatHemisphere, 1},  {L'n', CoordToken::kLatHemisphere, 1},
    {L'S', CoordToken::kLatHemisphere, -1}, {L's', CoordToken::kLatHemisphere, -1},
    {L'E', CoordToken::kLonHemisphere, 1},  {L'e', CoordToken::kLonHemisphere, 1},
    {L'O', CoordToken::kLonHemisphere, 1},  {L'o', CoordToken::kLonHemisphere, 1},
    {L'W', CoordToken::kLonHemisphere, -1}, {L'w', CoordToken::kLonHemisphere, -1},
    {kDegree, CoordToken::kDegreeMark, 0},
};

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// The degree notations, tried in order. Pattern letters: '+' an optional sign, 'n' and
// 'e' an optional latitude or longitude hemisphere letter, 'i' an integer, 'f' any number,
// ',' the separator between the coordinates, and the degree, minute and second marks.
struct DegreePattern {
    std::wstring_view pattern;
    const wchar_t* latFormat;
    const wchar_t* lonFormat;
};

// Row order decides between readings. "52 30, 13 24" fails the rows with one number per
// coordinate, because 30 stands where the separator or the second coordinate's end is due, and
// then fits "+if,+if" as 52.5 and 13.4.
constexpr DegreePattern kDegreePatterns[] = {
    {L"+f,+f", L"%.8c", L"%.8c"},
    {L"nf,ef", L"%H %011.8d", L"%H %012.8d"},
    {L"fn,fe", L"%011.8d %H", L"%012.8d %H"},
    {L"+f\u00B0,+f\u00B0", L"%.8c\u00B0", L"%.8c\u00B0"},
    {L"nf\u00B0,ef\u00B0", L"%H %011.8d\u00B0", L"%H %012.8d\u00B0"},
    {L"f\u00B0n,f\u00B0e", L"%011.8d\u00B0 %H", L"%012.8d\u00B0 %H"},
    {L"+if,+if", L"%+03C %07.4m", L"%+04C %07.4m"},
    {L"nif,eif", L"%H %02D %07.4m", L"%H %03D %07.4m"},
    {L"ifn,ife", L"%02D %07.4m %H", L"%03D %07.4m %H"},
    {L"+i\u00B0f',+i\u00B0f'", L"%+03C\u00B0%07.4m'", L"%+04C\u00B0%07.4m'"},
    {L"ni\u00B0f',ei\u00B0f'", L"%H %02D\u00B0%07.4m'", L"%H %03D\u00B0%07.4m'"},
    {L"i\u00B0f'n,i\u00B0f'e", L"%02D\u00B0%07.4m' %H", L"%03D\u00B0%07.4m' %H"},
    {L"+iii,+iii", L"%+03C %02M %02S", L"%+04C %02M %02S"},
    {L"niii,eiii", L"%H %02D %02M %02S", L"%H %03D %02M %02S"},
    {L"iiin,iiie", L"%02D %02M %02S %H", L"%03D %02M %02S %H"},
    {L"+iif,+iif", L"%+03C %02M %05.2s", L"%+04C %02M %05.2s"},
    {L"niif,eiif", L"%H %02D %02M %05.2s", L"%H %03D %02M %05.2s"},
    {L"iifn,iife", L"%02D %02M %05.2s %H", L"%03D %02M %05.2s %H"},
    {L"+i\u00B0i'f\",+i\u00B0i'f\"", L"%+03C\u00B0%02M'%05.2s\"", L"%+04C\u00B0%02M'%05.2s\""},
    {L"ni\u00B0i'f\",ei\u00B0i'f\"", L"%H %02D\u00B0%02M'%05.2s\"", L"%H %03D\u00B0%02M'%05.2s\""},
    {L"i\u00B0i'f\"n,i\u00B0i'f\"e", L"%02D\u00B0%02M'%05.2s\" %H", L"%03D\u00B0%02M'%05.2s\" %H"},
    {L"+i\u00B0i'f,+i\u00B0i'f", L"%+03C\u00B0%02M'%05.2s", L"%+04C\u00B0%02M'%05.2s"},
    {L"ni\u00B0i'f,ei\u00B0i'f", L"%H %02D\u00B0%02M'%05.2s", L"%H %03D\u00B0%02M'%05.2s"},
    {L"i\u00B0i'fn,i\u00B0i'fe", L"%02D\u00B0%02M'%05.2s %H", L"%03D\u00B0%02M'%05.2s %H"},
};

// One coordinate as the pattern found it: sign (or hemisphere), then degrees, minutes and
// seconds in the order of the numbers.
struct Coordinate {
    double sign = 1;
    // Numbers a pattern does not have stay 0, so CoordinateValue can add all three. No pattern has
    // more than three numbers per coordinate, and a new row must keep to that, as MatchPattern
    // does not check the index.
    double parts[3] = {0, 0, 0};
    int count = 0;
};

// An integer fits both 'i' and 'f', a number with a decimal separator only 'f'. As 'f' stands last
// among a coordinate's numbers in the table, only the smallest unit can have a fraction.
bool KindFits(wchar_t letter, int kind)
{
    switch (letter) {
    case L'i':
        return kind == CoordToken::kInt;
    case L'f':
        return kind == CoordToken::kInt || kind == CoordToken::kFloat;
    case kDegree:
        return kind == CoordToken::kDegreeMark;
    case L'\'':
        return kind == CoordToken::kMinuteMark;
    case L'"':
        return kind == CoordToken::kSecondMark;
    default:
        return false;
    }
}

bool MatchPattern(const std::vector<CoordToken>& tokens, std::wstring_view pattern, bool withSeparator,
                  Coordinate (&coordinates)[2])
{
    // k is the next unread token. The list must close with kEnd: it fits no pattern letter, so k
    // cannot move past it.
    size_t k = 0;
    int half = 0;
    coordinates[0] = coordinates[1] = Coordinate();
    for (wchar_t letter : pattern) {
        const CoordToken& token = tokens[k];
        if (letter == L',') {
            half = 1;
            // Without a separator the pattern's comma uses up no token and only switches to the
            // second coordinate; "52.5 13.4" fits "+f,+f" this way.
            if (!withSeparator)
                continue;
            if (token.m_kind != CoordToken::kSeparator)
                return false;
            ++k;
            continue;
        }
        int optionalKind = letter == L'+'   ? CoordToken::kSign
                           : letter == L'n' ? CoordToken::kLatHemisphere
                           : letter == L'e' ? CoordToken::kLonHemisphere
                                            : -1;
        if (optionalKind >= 0) {
            // A missing sign or hemisphere letter counts as positive; the token is then
            // matched against the next letter.
            if (token.m_kind == optionalKind) {
                coordinates[half].sign = token.m_value;
                ++k;
            }
            continue;
        }
        if (!KindFits(letter, token.m_kind))
            return false;
        if (letter == L'i' || letter == L'f')
            coordinates[half].parts[coordinates[half].count++] = token.m_value;
        ++k;
    }
    // Tokens left over mean no match: "52.5, 13.4 7" is refused by "+f,+f".
    return tokens[k].m_kind == CoordToken::kEnd;
}

bool CoordinateValue(const Coordinate& c, double limit, double& value)
{
    double degrees = c.parts[0], minutes = c.parts[1], seconds = c.parts[2];
    // Seconds may be exactly 60, minutes may not. The ranges are written as negated conditions, so
    // NaN would be refused too.
    if ((c.sign != 1 && c.sign != -1) || !(degrees >= 0 && degrees <= 180) ||
        !(minutes >= 0 && minutes < 60) || !(seconds >= 0 && seconds <= 60))
        return false;
    // 52, 30 and 36 give 52 + 0.5 + 0.01 = 52.51. The limit is checked on the sum, so 90 degrees
    // 30 minutes fails as a latitude although each part is in range.
    value = c.sign * (degrees + minutes / 60 + seconds / 3600);
    return value >= -limit && value <= limit;
}

} // namespace

const wchar_t* CoordToken::KindName(int kind)
{
    static const wchar_t* const kNames[] = {
        L"eot",   L"sign",   L"float", L"int", L"lat hemisphere", L"lon hemisphere",
        L"comma", L"\u00B0", L"'",     L"\"",  L"error"};
    // Catches a kind added without a name; the order of the names must still follow the kinds by
    // hand.
    static_assert(std::size(kNames) == kError + 1);
    return kind >= 0 && kind <= kError ? kNames[kind] : L"error";
}

std::vector<CoordToken> TokenizeCoordinates(std::wstring_view text, wchar_t decimalSeparator)
{
    std::vector<CoordToken> tokens;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
            ++i;
        CoordToken token;
        token.m_position = static_cast<int>(i);
        // The closing token is added even for empty text, so the list is never empty.
        if (i == text.size()) {
            tokens.push_back(token);
            return tokens;
        }
        size_t start = i;
        wchar_t c = text[i];
        // With ',' as decimal separator a comma is taken here and never reaches the table: "52,5"
        // becomes one number, and a comma on its own an error token. A number may start with the
        // separator, so ".5" is 0.5.
        if (IsDigit(c) || c == decimalSeparator) {
            double whole = 0, fraction = 0, scale = 1;
            int digits = 0, separators = 0, fractionDigits = 0;
            // Takes in every separator it meets, so "1.2.3" becomes a single error token and not
            // two numbers.
            for (; i < text.size() && (IsDigit(text[i]) || text[i] == decimalSeparator); ++i) {
                if (text[i] == decimalSeparator) {
                    ++separators;
                    continue;
                }
                ++digits;
                int d = text[i] - L'0';
                // Decimals after the ninth are read but dropped, which keeps fraction and scale
                // exact whole numbers. 52.125 is collected as 52, 125 and 1000.
                if (!separators) {
                    whole = whole * 10 + d;
                } else if (fractionDigits < 9) {
                    ++fractionDigits;
                    fraction = fraction * 10 + d;
                    scale *= 10;
                }
            }
            if (separators > 1 || digits == 0) {
                token.m_kind = CoordToken::kError;
            } else {
                token.m_kind = separators ? CoordToken::kFloat : CoordToken::kInt;
                token.m_value = whole + fraction / scale;
            }
        } else {
            // Moves past the character first, so text[i] below is the one after it. A character
            // that is in neither the table nor the mark lists keeps the kind kError, which no
            // pattern accepts.
            ++i;
            token.m_kind = CoordToken::kError;
            for (const SingleCharacter& entry : kSingleCharacters) {
                if (entry.c == c) {
                    token.m_kind = entry.kind;
                    token.m_value = entry.value;
                }
            }
            if (kMinuteMarks.find(c) != std::wstring_view::npos) {
                // Two minute marks in a row are a second mark.
                bool twice = i < text.size() && kMinuteMarks.find(text[i]) != std::wstring_view::npos;
                token.m_kind = twice ? CoordToken::kSecondMark : CoordToken::kMinuteMark;
                i += twice ? 1 : 0;
            } else if (kSecondMarks.find(c) != std::wstring_view::npos) {
                token.m_kind = CoordToken::kSecondMark;
            }
        }
        token.m_text = std::wstring(text.substr(start, i - start));
        tokens.push_back(std::move(token));
    }
}

bool ParsedLatLon::Parse(std::wstring_view text)
{
    *this = ParsedLatLon();
    // The only place that stores a result; a text that fits nothing leaves the object in its
    // freshly reset state.
    auto accept = [this](double lat, double lon, const wchar_t* latFormat, const wchar_t* lonFormat) {
        m_lat = lat;
        m_lon = lon;
        m_latFormat = latFormat;
        m_lonFormat = lonFormat;
        return true;
    };
    // Tokenized once for each separator before the loops, since all rows reuse the same two lists.
    const std::vector<CoordToken> tokenized[2] = {TokenizeCoordinates(text, L'.'),
                                                  TokenizeCoordinates(text, L',')};
    for (const DegreePattern& row : kDegreePatterns) {
        // As written with '.' and with ',' as decimal separator, then without the separator
        // between the coordinates.
        for (int attempt = 0; attempt < 4; ++attempt) {
            // "52,5 13,4" matches "+f,+f" only on the last attempt, where commas are decimal and
            // the coordinates have no separator between them. A match with values out of range
            // does not end the search.
            Coordinate coordinates[2];
            double lat, lon;
            if (MatchPattern(tokenized[attempt % 2], row.pattern, attempt < 2, coordinates) &&
                CoordinateValue(coordinates[0], 90, lat) && CoordinateValue(coordinates[1], 180, lon))
                return accept(lat, lon, row.latFormat, row.lonFormat);
        }
    }
    double lat, lon;
    // These readers come last, so a text that fits a degree notation is never taken for a grid
    // reference.
    if (ParseGeoref(text, lat, lon))
        return accept(lat, lon, L"%G", L"%Z");
    if (ParseUtm(text, lat, lon))
        return accept(lat, lon, L"%U", L"%Z");
    return false;
}
