// Reading a position typed or pasted as text, in whichever notation it was written:
// decimal degrees, degrees and minutes, or degrees, minutes and seconds (with signs or
// hemisphere letters, with or without unit marks, "." or "," as decimal separator), then
// GEOREF, then UTM.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One token of the degree reader.
struct CoordToken {
    enum Kind : int {
        kEnd = 0,
        kSign = 1,          // value +1 or -1
        kFloat = 2,         // a number with a decimal separator
        kInt = 3,           // a number without one
        kLatHemisphere = 4, // N n (+1), S s (-1)
        kLonHemisphere = 5, // E e O o (+1), W w (-1)
        kSeparator = 6,     // ',' or ';'
        kDegreeMark = 7,
        kMinuteMark = 8,
        kSecondMark = 9,
        kError = 10,
    };

    // "eot", "sign", "float", "int", "lat hemisphere", "lon hemisphere", "comma", "°", "'",
    // "\"" or "error".
    static const wchar_t* KindName(int kind);

    int m_kind = kEnd;
    std::wstring m_text;
    double m_value = 0;
    int m_position = 0; // index of the first character in the text
};

// The tokens of a text, ending with one kEnd token. Blanks and tabs separate tokens.
// Numbers are digits with at most one `decimalSeparator` ('.' or ','), of whose fraction 9
// digits count; when the separator is ',', only ';' separates coordinates.
std::vector<CoordToken> TokenizeCoordinates(std::wstring_view text, wchar_t decimalSeparator);

struct ParsedLatLon {
    // Reads the position and the notation it was written in: m_latFormat and m_lonFormat
    // are formats of FormatLatLon that write positions the same way ("%G" and "%Z" for
    // GEOREF, "%U" and "%Z" for UTM). False when no notation fits the whole text; the
    // record then holds 0, 0 and two empty formats.
    bool Parse(std::wstring_view text);

    double m_lat = 0; // degrees
    double m_lon = 0; // degrees
    std::wstring m_latFormat;
    std::wstring m_lonFormat;
};
