// geocalc: the pages of the geodetic calculations sheet without their window. Each prints
// the page's fields one a line, "NAME<TAB>TEXT", as the page would show them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Lvtool.h"
#include "model/geo/GeoDatumTable.h"
#include "model/text/TextEncoding.h"
#include "views/dialogs/GeoCalcPageModels.h"

namespace {

// Runs the format, distance, projection and datum pages from command-line arguments. GeoCalc picks
// a handler by the first argument and passes the whole list on, so a handler's own operands start
// at index 1. The handler copies the texts into a page model, calls Calculate and then prints the
// model's fields, inputs included, as they stand afterwards. Distance, Project and Datum turn a
// false Calculate into exit status 1, but only after printing the fields. ToInt, DatumArg and
// UserArg check operands before anything is calculated.
constexpr char kUsage[] =
    "geocalc format TEXT [PRESET...]                 presets 1..14 (default 2 5 8)\n"
    "       geocalc distance P1 P2 METHOD UNIT               METHOD 0 Vincenty, 1 great circle, 2 rhumb "
    "line;\n"
    "                                                        UNIT 0 ft, 1 m, 2 yd, 3 km, 4 mi, 5 nmi\n"
    "       geocalc project P1 BEARING DIST UNIT METHOD      BEARING degrees, DIST in UNIT\n"
    "       geocalc datum POS FROM TO [user1=dX,dY,dZ,a,B] [user2=...]\n"
    "                                                        FROM, TO: a datum name, its row number or "
    "User;\n"
    "                                                        B: semi-minor axis, or fINVF for 1/f (metres)\n"
    "  prints NAME<TAB>TEXT lines: the page's fields as it shows them";

void Print(const char* name, const std::wstring& text)
{
    std::string line = name;
    line += '\t';
    lvtool::AppendEscaped(line, WideToUtf8(text));
    std::printf("%s\n", line.c_str());
}

// Accepts a decimal number only if strtol consumes the whole text: "12" passes, "12x" and "" do
// not. The bounds of one million either way keep the cast from long to int lossless. On failure
// value is left as it was.
bool ToInt(const std::string& text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < -1000000 || v > 1000000)
        return false;
    value = static_cast<int>(v);
    return true;
}

int Format(const lvtool::Args& args)
{
    // The list holds the word "format", the text and at most three presets, so the index i - 2
    // below stays within 0..2. Presets left out keep the page's defaults: "format T 4" changes the
    // first one alone.
    if (args.size() < 2 || args.size() > 5)
        return lvtool::Usage(kUsage);
    geocalc::FormatPage page;
    page.m_input = Utf8ToWide(args[1]);
    for (size_t i = 2; i < args.size(); ++i) {
        int preset = 0;
        if (!ToInt(args[i], preset) || preset < 1 || preset > geocalc::FormatPage::PresetCount())
            return lvtool::Fail("preset out of 1.." + std::to_string(geocalc::FormatPage::PresetCount()));
        page.m_preset[i - 2] = preset;
    }
    page.Calculate();
    Print("input", page.m_input);
    for (int k = 0; k < geocalc::FormatPage::kResults; ++k) {
        Print("preset", std::to_wstring(page.m_preset[k]) + L" " +
                            geocalc::FormatPage::PresetDescription(page.m_preset[k]));
        Print("result", page.m_result[k]);
    }
    return 0;
}

int Distance(const lvtool::Args& args)
{
    geocalc::DistancePage page;
    // The size test comes first because the short circuit protects args[3] and args[4] from being
    // read in a list that is too short.
    if (args.size() != 5 || !ToInt(args[3], page.m_method) || !ToInt(args[4], page.m_unit))
        return lvtool::Usage(kUsage);
    // ToInt lets through numbers far outside the lists of methods and units, so both pass through
    // the page's own checks before Calculate uses them.
    page.m_method = geocalc::CheckedMethod(page.m_method);
    page.m_unit = geocalc::CheckedUnit(page.m_unit);
    page.m_point1 = Utf8ToWide(args[1]);
    page.m_point2 = Utf8ToWide(args[2]);
    const bool ok = page.Calculate();
    Print("point1", page.m_point1);
    Print("point2", page.m_point2);
    Print("distance", page.m_distance);
    Print("azimuth", page.m_azimuth);
    return ok ? 0 : 1;
}

int Project(const lvtool::Args& args)
{
    geocalc::ProjectionPage page;
    // UNIT comes before METHOD here, the reverse of the distance command. Bearing and distance
    // stay texts, because the page model takes them as typed.
    if (args.size() != 6 || !ToInt(args[4], page.m_unit) || !ToInt(args[5], page.m_method))
        return lvtool::Usage(kUsage);
    page.m_method = geocalc::CheckedMethod(page.m_method);
    page.m_unit = geocalc::CheckedUnit(page.m_unit);
    page.m_point1 = Utf8ToWide(args[1]);
    page.m_bearing = Utf8ToWide(args[2]);
    page.m_dist = Utf8ToWide(args[3]);
    const bool ok = page.Calculate();
    Print("point1", page.m_point1);
    Print("bearing", page.m_bearing);
    Print("distance", page.m_dist);
    Print("point2", page.m_point2);
    return ok ? 0 : 1;
}

// A text that reads as a number is taken as a row and never tried as a name. UserIndex itself is a
// valid row, so the upper bound is inclusive. For names, a negative result from Find means
// unknown. The index may have been overwritten even when the answer is false.
bool DatumArg(const std::string& text, int& index)
{
    if (ToInt(text, index))
        return index >= 0 && index <= geocalc::DatumPage::UserIndex();
    const std::wstring name = Utf8ToWide(text);
    if (name == GeoDatumTable::kUserName) {
        index = geocalc::DatumPage::UserIndex();
        return true;
    }
    index = GeoDatumTable::Find(name);
    return index >= 0;
}

// Splits "dX,dY,dZ,a,B" at the first four commas; the fifth field takes the rest of the text.
// Fewer than four commas fail before the side is touched.
bool UserArg(const std::string& text, geocalc::DatumPage::Side& side)
{
    std::wstring fields[5];
    size_t start = 0;
    for (int i = 0; i < 5; ++i) {
        const size_t comma = i < 4 ? text.find(',', start) : text.size();
        if (comma == std::string::npos)
            return false;
        fields[i] = Utf8ToWide(text.substr(start, comma - start));
        start = comma + 1;
    }
    // A leading f marks the last field as 1/f instead of the semi-minor axis:
    // "0,0,0,6378137,f298.257" sets the flag and stores "298.257" without the letter. Both flags
    // get the same value, so the side shows no difference between its current and its last mode.
    side.m_flattening = !fields[4].empty() && fields[4][0] == L'f';
    side.m_lastFlattening = side.m_flattening;
    side.m_dx = fields[0];
    side.m_dy = fields[1];
    side.m_dz = fields[2];
    side.m_a = fields[3];
    side.m_third = side.m_flattening ? fields[4].substr(1) : fields[4];
    return true;
}

int Datum(const lvtool::Args& args)
{
    if (args.size() < 4 || args.size() > 6)
        return lvtool::Usage(kUsage);
    geocalc::DatumPage page;
    page.m_position = Utf8ToWide(args[1]);
    if (!DatumArg(args[2], page.m_side[0].m_datum) || !DatumArg(args[3], page.m_side[1].m_datum))
        return lvtool::Fail("unknown datum");
    for (size_t i = 4; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // rfind with position 0 matches only at the start of the argument. Both prefixes are six
        // characters long, which is what substr(6) below strips. If a side is given twice, the
        // later one overwrites the earlier.
        const int side = arg.rfind("user1=", 0) == 0 ? 0 : arg.rfind("user2=", 0) == 0 ? 1 : -1;
        if (side < 0 || !UserArg(arg.substr(6), page.m_side[side]))
            return lvtool::Usage(kUsage);
    }
    // Both sides are refreshed after the datum rows and the user parameters are in place, and
    // before Calculate works with them.
    for (int s = 0; s < 2; ++s)
        page.Refresh(s);
    const bool ok = page.Calculate();
    Print("position", page.m_position);
    for (int s = 0; s < 2; ++s) {
        const geocalc::DatumPage::Side& side = page.m_side[s];
        Print(s == 0 ? "from" : "to", geocalc::DatumPage::DatumListText(side.m_datum));
        Print("dX", side.m_dx);
        Print("dY", side.m_dy);
        Print("dZ", side.m_dz);
        Print("a", side.m_a);
        Print(side.m_flattening ? "1/f" : "b", side.m_third);
    }
    Print("result", page.m_result);
    Print("distance", page.m_distance);
    return ok ? 0 : 1;
}

int GeoCalc(const lvtool::Args& args)
{
    if (args.empty())
        return lvtool::Usage(kUsage);
    if (args[0] == "format")
        return Format(args);
    if (args[0] == "distance")
        return Distance(args);
    if (args[0] == "project")
        return Project(args);
    if (args[0] == "datum")
        return Datum(args);
    return lvtool::Usage(kUsage);
}

} // namespace

LV_TOOL_COMMAND("geocalc", kUsage, GeoCalc);
