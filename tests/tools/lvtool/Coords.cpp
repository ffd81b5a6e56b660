// Coordinate texts, datum shifts and transliteration: translit, coord-format, coord-parse,
// utm, molodensky.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ItemFile.h"
#include "Lvtool.h"
#include "model/geo/EllipsoidTable.h"
#include "model/text/Format.h"
#include "model/geo/FormatLatLon.h"
#include "model/geo/GeoLine.h"
#include "model/text/LatLonFormatSet.h"
#include "model/geo/Molodensky.h"
#include "model/geo/ParsedLatLon.h"
#include "model/text/TextEncoding.h"
#include "model/text/TransliterateToAscii.h"
#include "model/geo/Utm.h"

namespace {

// Each usage text is used twice, by its command when the arguments do not fit and by the
// registration at the end of the file.
const char kTranslitUsage[] = "translit [--lower] TEXT   (prints TEXT in ASCII)";
const char kFormatUsage[] = "coord-format [--swap] FORMAT LAT LON | coord-format [--swap] FORMAT -   "
                            "(FORMAT: a preset number 0..14, or "
                            "one format for both coordinates, or LATFORMAT and LONFORMAT joined by a tab; "
                            "with '-' one 'LAT LON' a line "
                            "from standard input)";
const char kParseUsage[] =
    "coord-parse TEXT | coord-parse -   (prints lat, lon, latitude format, longitude format; "
    "with '-' one text a line from standard input, 'error' for a text that does not read)";
const char kUtmUsage[] =
    "utm LAT LON | utm -   (prints zone, band letter, easting and northing in m on WGS84, or "
    "'---' outside the UTM area; with '-' one 'LAT LON' a line from standard input)";
const char kMolodenskyUsage[] = "molodensky [--inverse] FROM TO LON LAT H | molodensky [--inverse] FROM TO - "
                                "  (FROM, TO: an ellipsoid of the "
                                "datum table, optionally followed by ':DX,DY,DZ', its translation to WGS84 "
                                "in m; prints lon, lat in degrees "
                                "and h in m; with '-' one 'LON LAT H' a line from standard input)";

// Writes the bytes as they are. Converted text may hold a '%', which printf would take for a
// conversion if the line were passed as its format.
void Print(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// Runs `each` on every line of standard input split into words, or once on `words`.
template <class Each> int ForEachInput(const lvtool::Args& words, Each each)
{
    // Only a lone '-' means standard input. `each` returns false to stop: the remaining lines are
    // then not read and the command ends with 1.
    if (words.size() != 1 || words[0] != "-")
        return each(words) ? 0 : 1;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::vector<std::string> lineWords{std::istream_iterator<std::string>(fields), {}};
        // Blank lines are passed over, so they have no counterpart in the output.
        if (!lineWords.empty() && !each(lineWords))
            return 1;
    }
    return 0;
}

// The number of words must match exactly; both missing and extra words are refused. On failure
// some of `values` may already be written, so callers must not use them.
bool ParseNumbers(const std::vector<std::string>& words, double* values, size_t count)
{
    if (words.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (!lvtool::ParseNumber(words[i], values[i]))
            return false;
    }
    return true;
}

int Translit(const lvtool::Args& args)
{
    bool lower = !args.empty() && args[0] == "--lower";
    // With '--lower' exactly one more word is needed, and without it the text is the only word. A
    // text of several words therefore has to be quoted.
    if (args.size() != (lower ? 2u : 1u))
        return lvtool::Usage(kTranslitUsage);
    std::wstring out;
    TransliterateToAscii(out, Utf8ToWide(args.back()), lower);
    Print(WideToUtf8(out) + "\n");
    return 0;
}

// Works out one format for each coordinate, then prints every position with the pair. The format
// is chosen once, so all lines from standard input share it.
int CoordFormat(const lvtool::Args& args)
{
    bool swap = !args.empty() && args[0] == "--swap";
    lvtool::Args rest(args.begin() + (swap ? 1 : 0), args.end());
    if (rest.size() != 2 && rest.size() != 3)
        return lvtool::Usage(kFormatUsage);
    std::wstring latFormat = Utf8ToWide(rest[0]), lonFormat = latFormat;
    double preset;
    // Only a whole number inside the table is a preset. '2.5' or '-1' fails one of these tests and
    // is taken as a format text instead, so a number out of range gives no message here.
    if (lvtool::ParseNumber(rest[0], preset) && preset >= 0 && preset < LatLonFormatSet::GetCount() &&
        preset == std::floor(preset)) {
        LatLonFormat format = LatLonFormatSet::GetFormat(static_cast<int>(preset));
        latFormat = format.m_latFormat;
        lonFormat = format.m_lonFormat;
    } else if (size_t tab = latFormat.find(L'\t'); tab != std::wstring::npos) {
        // The longitude part must be copied out before the resize, which drops everything from the
        // tab on.
        lonFormat = latFormat.substr(tab + 1);
        latFormat.resize(tab);
    }
    return ForEachInput(lvtool::Args(rest.begin() + 1, rest.end()),
                        [&](const std::vector<std::string>& words) {
                            double v[2];
                            // The comma prints the usage and then yields false, so ForEachInput
                            // stops and returns 1. The same form is used in the other commands
                            // built on it.
                            if (!ParseNumbers(words, v, 2))
                                return lvtool::Usage(kFormatUsage), false;
                            Print(WideToUtf8(FormatLatLon(v[0], v[1], swap, latFormat, lonFormat)) + "\n");
                            return true;
                        });
}

// Reads standard input itself instead of using ForEachInput, which would split a position such as
// one with blanks between its parts into words and stop at the first bad line. Here each input
// line gives exactly one output line, 'error' included, so the two can be compared line by line.
int CoordParse(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage(kParseUsage);
    auto parseOne = [](const std::string& text) {
        ParsedLatLon parsed;
        if (!parsed.Parse(Utf8ToWide(text)))
            return false;
        // Ten decimals of a degree are about a hundredth of a millimetre on the ground. The
        // formats found in the text come after the coordinates, separated by tabs.
        Print(StrFormatA("%.10f\t%.10f\t", parsed.m_lat, parsed.m_lon) + WideToUtf8(parsed.m_latFormat) +
              "\t" + WideToUtf8(parsed.m_lonFormat) + "\n");
        return true;
    };
    if (args[0] != "-")
        return parseOne(args[0]) ? 0 : lvtool::Fail("not a position: " + args[0]);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!parseOne(line))
            Print("error\n");
    }
    return 0;
}

// A position outside the UTM area is an answer, not a failure: it prints '---' and the following
// lines are still read. Only words that are not two numbers end the command.
int Utm(const lvtool::Args& args)
{
    if (args.empty())
        return lvtool::Usage(kUtmUsage);
    return ForEachInput(args, [](const std::vector<std::string>& words) {
        double v[2];
        if (!ParseNumbers(words, v, 2))
            return lvtool::Usage(kUtmUsage), false;
        double easting, northing;
        int band, zone;
        // `band` is an index into kBandLetters, not a letter, and is used only when the conversion
        // succeeded.
        if (!LatLonToUtm(v[0], v[1], utm::kWgs84A, utm::kWgs84InvF, easting, northing, band, zone))
            Print("---\n");
        else
            Print(StrFormatA("%d\t%c\t%.4f\t%.4f\n", zone, static_cast<char>(utm::kBandLetters[band]),
                             easting, northing));
        return true;
    });
}

// "Bessel 1841:606,23,413": the ellipsoid and the datum's translation to WGS84.
bool ParseDatum(const std::string& text, DatumParameters& datum)
{
    size_t colon = text.find(':');
    // Without a colon substr runs to the end, so the whole text is the ellipsoid's name. 'Bessel
    // 1841:606,23,413' looks up 'Bessel 1841' and leaves '606,23,413' for the shift.
    const EllipsoidRow* row = FindEllipsoid(Utf8ToWide(text.substr(0, colon)));
    if (!row)
        return false;
    // A datum given by its ellipsoid alone keeps a translation of zero.
    double shift[3] = {0, 0, 0};
    if (colon != std::string::npos) {
        std::vector<std::string> parts;
        std::istringstream fields(text.substr(colon + 1));
        for (std::string part; std::getline(fields, part, ',');)
            parts.push_back(part);
        // Needs all three parts, so '606,23' is refused. `datum` is written only after this, which
        // leaves it untouched on failure.
        if (!ParseNumbers(parts, shift, 3))
            return false;
    }
    datum = MakeDatum(*row, shift[0], shift[1], shift[2]);
    return true;
}

// Builds one transformation from the two datums and applies it to every position. '--inverse' does
// not swap FROM and TO; it calls Inverse on the same transformation.
int MolodenskyCommand(const lvtool::Args& args)
{
    bool inverse = !args.empty() && args[0] == "--inverse";
    lvtool::Args rest(args.begin() + (inverse ? 1 : 0), args.end());
    DatumParameters from, to;
    if (rest.size() < 3)
        return lvtool::Usage(kMolodenskyUsage);
    // The list of names is put together by a lambda called on the spot, so the table is walked
    // only when a datum was not understood. A wrong shift behind a known ellipsoid leads to the
    // same message.
    if (!ParseDatum(rest[0], from) || !ParseDatum(rest[1], to))
        return lvtool::Fail("unknown datum; ellipsoids: " + [] {
            std::string names;
            for (const EllipsoidRow& row : EllipsoidTable())
                names += (names.empty() ? "" : ", ") + WideToUtf8(row.m_name);
            return names;
        }());
    // As the datum page builds it: both datums' translations to WGS84, source minus target.
    const Molodensky shift(from.GetA(), from.GetF(), to.GetA(), to.GetF(), from.m_dx - to.m_dx,
                           from.m_dy - to.m_dy, from.m_dz - to.m_dz);
    return ForEachInput(
        lvtool::Args(rest.begin() + 2, rest.end()), [&](const std::vector<std::string>& words) {
            double v[3];
            if (!ParseNumbers(words, v, 3))
                return lvtool::Usage(kMolodenskyUsage), false;
            // The input order is longitude first, unlike the other commands here. The
            // transformation works in radians and changes the three variables in place; the height
            // stays in metres throughout, so only the angles are converted back.
            double lon = v[0] * geo::kDegToRad, lat = v[1] * geo::kDegToRad, h = v[2];
            if (inverse)
                shift.Inverse(lon, lat, h);
            else
                shift.Forward(lon, lat, h);
            Print(StrFormatA("%.10f\t%.10f\t%.4f\n", lon * geo::kRadToDeg, lat * geo::kRadToDeg, h));
            return true;
        });
}

} // namespace

LV_TOOL_COMMAND("translit", kTranslitUsage, Translit);
LV_TOOL_COMMAND("coord-format", kFormatUsage, CoordFormat);
LV_TOOL_COMMAND("coord-parse", kParseUsage, CoordParse);
LV_TOOL_COMMAND("utm", kUtmUsage, Utm);
LV_TOOL_COMMAND("molodensky", kMolodenskyUsage, MolodenskyCommand);
