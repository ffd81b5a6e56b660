// Garmin map tools: img-describe, img-analysis, img-search.
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ItemFile.h"
#include "Lvtool.h"
#include "core/commands/CmdSimplify.h"
#include "core/commands/ReducePointsCmd.h"
#include "garmin/img/GarminMap.h"
#include "garmin/render/GarminTypStyleSet.h"
#include "garmin/render/tools/GarminAnalysisReports.h"
#include "garmin/render/tools/GarminMapAnalysis.h"
#include "garmin/render/tools/GarminSearch.h"
#include "mapview/servers/ProjMapServer.h"
#include "model/items/MetaItem.h"
#include "model/items/MetaItemCopy.h"
#include "model/items/Waypoint.h"
#include "model/items/ProjectData.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

// The same text goes to Usage when arguments are wrong and to the command registration at the end,
// so both places show one wording.
const char kDescribeUsage[] =
    "img-describe MAPTEXT W H LON LAT SCALE X Y [--level L] [--tooltip] [--flags N]   (MAPTEXT: IMG files "
    "and "
    "folders separated by '|'; a W x H Mercator view centred on LON LAT at 1:SCALE; X Y the client pixel; "
    "--level the level (0), --flags the label bits (8 type ids in tooltips). Prints the item report, or "
    "with --tooltip the tooltip's HTML; 'none' when nothing is there. LON and LAT both '-': one view per "
    "line of standard input whose last two fields are LON LAT, each answer after '==== ' and the line.)";
const char kAnalysisUsage[] =
    "img-analysis CMD MAPTEXT [--typ F] [--mode M] [--box TEXT] [--out PATH]   (CMD a menu command: 33700 "
    "defined elements, 33701 undefined elements, 33702 tiles, 33707 box tiles (--box), 33706 subdivision "
    "bounds, 33703 extract the TYP file (--out FILE), 33704 the embedded TYP's images and 33705 the --typ "
    "file's images as BMP files (--out DIR); --mode 0 built-in styles, 1 the map's (default), 2 the --typ "
    "file. Prints the report.)";
const char kSearchUsage[] =
    "img-search MAPTEXT REF TEXT [--category N] [--sub CODE] [--corridor GPX METRES]   (REF 'lat,lon' in "
    "degrees; TEXT the find text; --category 0..30 (0), --sub a subcategory type code; --corridor the first "
    "route or track of the file. Prints one line per hit, tab-separated: hit NO NAME CLASS TYPE DISTANCE_M "
    "LAT LON, then status TEXT.)";

// Keeps a map together with the style set it draws on. The map is given a pointer to styles, so
// styles is declared first and destroyed last, and the destructor closes the map while both
// members still exist.
struct LocalMap {
    GarminTypStyleSet styles;
    GarminMap map;
    LocalMap() { map.SetStyleSet(&styles); }
    ~LocalMap() { map.Close(); }
};

std::string Utf8(const std::wstring& text)
{
    return WideToUtf8(text);
}

// Parses the view, loads the map once, then lets the answer lambda print one result per view.
// Without batch mode the lambda runs once for the given centre; with it, once per line of standard
// input.
int Describe(const Args& args)
{
    if (args.size() < 8)
        return Usage(kDescribeUsage);
    // lon and lat start at 0 because batch mode skips their parsing. The default flags of 15
    // include the bit worth 8, so type tips are on unless --flags turns them off, as --flags 7
    // does.
    double w, h, lon = 0, lat = 0, scale, x, y, level = 0, flags = 15;
    bool tooltip = false;
    // Both fields must be a dash. With a single dash this stays false and both fields go to
    // ParseNumber as ordinary numbers.
    const bool batch = args[3] == "-" && args[4] == "-";
    // The size checks come last, so w and h are compared only after both have been parsed.
    if (!ParseNumber(args[1], w) || !ParseNumber(args[2], h) ||
        (!batch && (!ParseNumber(args[3], lon) || !ParseNumber(args[4], lat))) ||
        !ParseNumber(args[5], scale) || !ParseNumber(args[6], x) || !ParseNumber(args[7], y) || w < 1 ||
        h < 1)
        return Usage(kDescribeUsage);
    // An option whose value is missing or not a number matches no branch and ends in the usage
    // text. The extra ++i steps over a value that has been used.
    for (size_t i = 8; i < args.size(); ++i) {
        if (args[i] == "--tooltip")
            tooltip = true;
        else if (args[i] == "--level" && i + 1 < args.size() && ParseNumber(args[i + 1], level))
            ++i;
        else if (args[i] == "--flags" && i + 1 < args.size() && ParseNumber(args[i + 1], flags))
            ++i;
        else
            return Usage(kDescribeUsage);
    }
    LocalMap local;
    if (!local.map.Open(Utf8ToWide(args[0]), L"", false))
        return Fail("no map loads from " + args[0]);
    // Only the bit worth 8 is taken from flags: 15 & 8 is 8 and switches the tips on, 7 & 8 is 0
    // and switches them off.
    local.map.SetLabelFlag(GarminMap::kTypeTips, (static_cast<int>(flags) & 8) != 0);
    ProjMapServer server;
    // The projection and the client rectangle are set once here and hold for all views; the lambda
    // below changes only centre and scale.
    if (!server.SetProjection(L"+proj=merc +ellps=WGS84 +over +lon_0=0", -180, 180, -90, 90))
        return Fail("the projection is refused");
    const CRect client(0, 0, static_cast<int>(w), static_cast<int>(h));
    server.SetClientRect(&client);
    GarminMapAnalysis analysis(local.map, local.styles.GetTyp());
    // Returns 0 for a view that was shown, even when nothing lies at the pixel, and the status of
    // Fail when centre or scale is refused. The other inputs are captured by reference, so parsed
    // options apply to every view alike.
    auto answer = [&](double centreLon, double centreLat) {
        if (!server.SetCenter(centreLon, centreLat) || !server.SetScale(static_cast<int>(scale), 1))
            return Fail("the view cannot be shown");
        std::wstring text;
        const CPoint p(static_cast<int>(x), static_cast<int>(y));
        // The tooltip switch picks the query. Both fill text and tell by their result whether
        // something was found; on false, text is ignored and 'none' is printed.
        const bool any = tooltip ? analysis.GetTooltipText(&server, static_cast<unsigned>(level), p, text)
                                 : analysis.DescribeItemsAt(&server, static_cast<unsigned>(level), p, text);
        std::cout << (any ? Utf8(text) : std::string("none")) << "\n";
        return 0;
    };
    if (!batch)
        return answer(lon, lat);
    // One map load for many views: the peer checks ask at every way of a town.
    for (std::string line; std::getline(std::cin, line);) {
        // Splits at white space and uses only the last two words, so anything may stand before
        // them: 'way 12 8.5 47.3' gives lon 8.5 and lat 47.3. A line with fewer than two words, a
        // blank one included, ends the run with an error.
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.size() < 2 || !ParseNumber(words[words.size() - 2], lon) || !ParseNumber(words.back(), lat))
            return Fail("not 'LON LAT' at the end of: " + line);
        std::cout << "==== " << line << "\n";
        // A refused view stops the batch with its status. Finding nothing returns 0, so the loop
        // goes on to the next line.
        if (const int status = answer(lon, lat))
            return status;
    }
    return 0;
}

// Takes the command and the map text as the first two arguments and the rest as option and value
// pairs, then hands the work to one report function and prints the text of its report. It opens no
// map itself.
int Analysis(const Args& args)
{
    if (args.size() < 2)
        return Usage(kAnalysisUsage);
    std::string typ, box, out;
    double mode = 1;
    // Steps by two because each option takes one value. A lone last word is not looked at here;
    // the parity check after the loop catches it. With five arguments the loop reads 2 and 3,
    // stops at 4, and 5 % 2 is 1, which gives the usage text.
    for (size_t i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == "--typ")
            typ = args[i + 1];
        else if (args[i] == "--box")
            box = args[i + 1];
        else if (args[i] == "--out")
            out = args[i + 1];
        else if (args[i] != "--mode" || !ParseNumber(args[i + 1], mode) || mode < 0 || mode > 2)
            return Usage(kAnalysisUsage);
    }
    if (args.size() % 2 != 0)
        return Usage(kAnalysisUsage);
    const std::wstring map = Utf8ToWide(args[1]);
    // The loop has already limited mode to 0 through 2. The cast to int drops a fraction, so 1.5
    // selects mode 1.
    const GarminTypMode typMode = static_cast<GarminTypMode>(static_cast<int>(mode));
    GarminReport report;
    const std::string& cmd = args[0];
    if (cmd == "33700" || cmd == "33701") {
        // One function serves both commands; the last argument is true for 33701, the undefined
        // elements.
        report = ListElements(map, Utf8ToWide(typ), typMode, cmd == "33701");
    } else if (cmd == "33702") {
        report = ListTiles(map);
    } else if (cmd == "33707") {
        // The box text is checked before any tile is listed. An empty warning means it is
        // accepted; otherwise the warning itself becomes the error message. Without --box the
        // check receives an empty text.
        const std::wstring warning = ValidateBoxInput(Utf8ToWide(box));
        if (!warning.empty())
            return Fail(Utf8(warning));
        report = ListBoxTiles(map, Utf8ToWide(box));
    } else if (cmd == "33706") {
        report = ListSubdivBoundaries(map);
    } else if (cmd == "33703") {
        report = ExtractTypFile(map, typMode, std::filesystem::path(out));
    } else if (cmd == "33704") {
        // The output folder is passed as a callable rather than a path. It refers to out, which
        // lives until this function returns.
        report = ExtractEmbeddedTypImages(map, [&out] { return std::filesystem::path(out); });
    } else if (cmd == "33705") {
        // Reads the --typ file and not the map text, although the argument count check still
        // requires a map text.
        report = ExtractTypFileImages(Utf8ToWide(typ), [&out] { return std::filesystem::path(out); });
    } else {
        return Usage(kAnalysisUsage);
    }
    std::cout << Utf8(report.text);
    return 0;
}

// Sets up the search in order: category, type code and text first, then the reference point, then
// the optional corridor, and only then Run. Hits and status are read after Run has succeeded.
int Search(const Args& args)
{
    if (args.size() < 3)
        return Usage(kSearchUsage);
    double lat, lon, category = 0, sub = 0, width = 0;
    // Splits at the first comma, latitude first, unlike img-describe, which takes the longitude
    // first. '47.5,8.25' gives lat 47.5 and lon 8.25.
    const size_t comma = args[1].find(',');
    if (comma == std::string::npos || !ParseNumber(args[1].substr(0, comma), lat) ||
        !ParseNumber(args[1].substr(comma + 1), lon))
        return Usage(kSearchUsage);
    std::string gpx;
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--category" && i + 1 < args.size() && ParseNumber(args[i + 1], category))
            ++i;
        else if (args[i] == "--sub" && i + 1 < args.size())
            sub = static_cast<double>(std::stoul(args[++i], nullptr, 0));
        else if (args[i] == "--corridor" && i + 2 < args.size() && ParseNumber(args[i + 2], width)) {
            // --corridor has two values, the file and the width, so the condition needs i + 2 to
            // be in range and i moves past both.
            gpx = args[i + 1];
            i += 2;
        } else {
            return Usage(kSearchUsage);
        }
    }
    LocalMap local;
    if (!local.map.Open(Utf8ToWide(args[0]), L"", false))
        return Fail("no map loads from " + args[0]);
    GarminSearch search;
    search.Setup(static_cast<size_t>(category), static_cast<uint32_t>(sub), Utf8ToWide(args[2]), false);
    search.SetReferencePoint(lat, lon);
    ProjectData project;
    if (!gpx.empty()) {
        std::string error;
        if (!ReadItemFile(gpx, project, error))
            return Fail(error);
        // The first route wins over the first track when the file has both. Further routes and
        // tracks are not used.
        MetaItem item;
        if (project.m_routes.GetCount() > 0)
            item.SetRoute(project.m_routes.GetAt(0));
        else if (project.m_tracks.GetCount() > 0)
            item.SetTrack(project.m_tracks.GetAt(0));
        else
            return Fail("no route or track in " + gpx);
        // Simplified as the search page does: a hundredth of the width, on a copy.
        MetaItemCopy copy(item);
        // The tolerance follows the corridor width: a width of 500 gives 5. The command works on
        // the copy's item, so the item read from the file keeps its points.
        CmdSimplify simplify(L"", nullptr, copy.GetItem(), width / 100);
        simplify.Do();
        std::vector<GarminLatLon> points;
        for (const Waypoint* w : ReducePointsCmd::SequenceOf(copy.GetItem()))
            points.push_back({w->m_lat, w->m_lon});
        // The corridor gets the full width, not the hundredth used for simplifying. The points are
        // moved in and must not be used afterwards.
        if (!search.SetCorridor(std::move(points), width))
            return Fail("the route or track has fewer than 2 points");
    }
    // Only a false result is an error. A search without hits still succeeds and prints just the
    // status line.
    if (!search.Run(local.map))
        return Fail("the map set cannot serve this search");
    const auto& hits = search.GetHits();
    // Hits are numbered from 1 in the order the search returns them.
    for (size_t i = 0; i < hits.size(); ++i)
        std::cout << "hit\t" << i + 1 << '\t' << Utf8(hits[i].label) << '\t' << Utf8(hits[i].className)
                  << '\t' << Utf8(hits[i].typeName) << '\t' << Utf8(StrFormat(L"%.4f", hits[i].distance))
                  << '\t' << Utf8(StrFormat(L"%.7f\t%.7f", hits[i].latitude, hits[i].longitude)) << "\n";
    std::wstring status = search.StatusText();
    // Line breaks become spaces so that the status stays on one output line, which lets a reader
    // of the output treat each line as one record.
    for (wchar_t& c : status)
        if (c == L'\n')
            c = L' ';
    std::cout << "status\t" << Utf8(status) << "\n";
    return 0;
}

} // namespace

LV_TOOL_COMMAND("img-describe", kDescribeUsage, Describe);
LV_TOOL_COMMAND("img-analysis", kAnalysisUsage, Analysis);
LV_TOOL_COMMAND("img-search", kSearchUsage, Search);

} // namespace lvtool
