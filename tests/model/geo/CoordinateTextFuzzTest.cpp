// Replays coordinate texts and mutations of them through the position reader, the
// coordinate formatter (the same texts as formats) and the transliteration, under the
// sanitizers of the test build. CoordinateTextFuzzOne has the shape of a libFuzzer entry
// point, so it can be handed to one as it stands.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/geo/FormatLatLon.h"
#include "model/geo/ParsedLatLon.h"
#include "model/text/TextEncoding.h"
#include "model/text/TransliterateToAscii.h"
#include "support/FuzzReplay.h"

namespace {

// 0 when every invariant holds, 1 otherwise.
int CoordinateTextFuzzOne(const uint8_t* data, size_t size)
{
    std::wstring text = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    ParsedLatLon parsed;
    if (parsed.Parse(text)) {
        if (!(parsed.m_lat >= -90 && parsed.m_lat <= 90 && parsed.m_lon >= -180 && parsed.m_lon <= 180))
            return 1;
        if (parsed.m_latFormat.empty() || parsed.m_lonFormat.empty())
            return 1;
        // What the reader recognised writes a text of the same notation, which reads again
        // (a UTM northing beyond a pole reads as a position the UTM area does not hold).
        std::wstring again =
            FormatLatLon(parsed.m_lat, parsed.m_lon, false, parsed.m_latFormat, parsed.m_lonFormat);
        ParsedLatLon reread;
        if (again != L"---" && !reread.Parse(again))
            return 1;
    } else if (parsed.m_lat != 0 || parsed.m_lon != 0 || !parsed.m_latFormat.empty() ||
               !parsed.m_lonFormat.empty()) {
        return 1;
    }
    // The same text as a user's format: width and precision are capped, so the output stays
    // within a bound of the format's length.
    std::wstring formatted = FormatLatLon(-33.9, 151.2, true, text, text);
    if (formatted.size() > 2 * (text.size() + 8) * 70 + 2)
        return 1;
    std::wstring ascii;
    TransliterateToAscii(ascii, text, true);
    for (wchar_t c : ascii) {
        if (static_cast<uint32_t>(c) > 0x7F || (c >= L'A' && c <= L'Z'))
            return 1;
    }
    return 0;
}

const char* const kSeeds[] = {
    "52.5, 13.4",
    "52,5;13,4",
    "N 52 30.000 E 13 24.000",
    "52\u00B0 07' 24\" N, 013\u00B0 24' 00\" E",
    "S 52\u00B007'30.5'' W 13\u00B024'15\u2033",
    "-00 30.0000, -013 24.0000",
    "NKPH24003000",
    "MKML5028256652X",
    "32U 391391E 5817855N",
    "32U N5500000 E500000",
    "%+03C %07.4m",
    "%H%D %m %G %U %Z %% %5.2f %*D %-64.20p",
    "Stra\u00DFe \u4E00\u4E01 \u00C6r\u00F8",
};

// Signs, separators, hemisphere and zone letters, format flags and long digit runs
// inserted; a few characters removed; bytes changed, into invalid UTF-8 too.
lvtest::FuzzMutations CoordinateMutations()
{
    lvtest::FuzzMutations how;
    how.kinds = {lvtest::FuzzChange::Erase, lvtest::FuzzChange::InsertToken, lvtest::FuzzChange::RandomByte};
    how.maxSteps = 4;
    how.maxErase = 3;
    how.tokens = {"%", "+", "-", ",", ";", ".",           "'", "\"", "\u00B0", "\u2032", "N",     "E",   "S",
                  "W", "U", "X", "0", "9", "99999999999", " ", "\t", "\u4E00", "%0*C",   "%.99d", "\xff"};
    return how;
}

} // namespace

TEST(CoordinateTextFuzz, SeedsAndMutations)
{
    lvtest::FuzzOptions options;
    options.randomSeed = 8;
    options.mutantsPerSeed = 400;
    options.mutations = CoordinateMutations();
    ASSERT_TRUE(lvtest::FuzzReplay(std::vector<std::string>(std::begin(kSeeds), std::end(kSeeds)),
                                   CoordinateTextFuzzOne, options));
}
