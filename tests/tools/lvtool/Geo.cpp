// Geodesy and statistics: geo-inverse, geo-direct, stats.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ItemFile.h"
#include "Lvtool.h"
#include "model/items/AscentAccumulator.h"
#include "model/text/Format.h"
#include "model/geo/GeoLine.h"
#include "model/items/ProjectData.h"
#include "model/series/StatisticsOptions.h"

namespace {

const char kInverseUsage[] =
    "geo-inverse METHOD LON1 LAT1 LON2 LAT2 | geo-inverse METHOD -   (METHOD: vincenty, "
    "greatcircle or rhumb; prints distance in m and initial azimuth in degrees; with '-' "
    "one 'LON1 LAT1 LON2 LAT2' a line from standard input)";
const char kDirectUsage[] = "geo-direct METHOD LON LAT DIST AZ | geo-direct METHOD -   (METHOD: vincenty, "
                            "greatcircle or rhumb; prints the destination's lon and lat in degrees; with '-' "
                            "one 'LON LAT DIST AZ' a line from standard input)";
const char kStatsUsage[] =
    "stats [-m METHOD] [-s MIN_MOVING_SPEED] [-t ASCENT_THRESHOLD] FILE   (FILE: any project "
    "file the program opens, or CSV lines lon,lat,ele,time[,hr,cad,power] with an empty line "
    "between segments; prints each track's figures, empty where there is no value)";

// `values` must have room for four numbers. On false some of them may already be overwritten, so
// callers use them after true alone.
bool ParseNumbers(const std::vector<std::string>& words, double* values)
{
    if (words.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        if (!lvtool::ParseNumber(words[i], values[i]))
            return false;
    }
    return true;
}

// Runs `solve` on the four numbers of the arguments, or of each line of standard input
// when the only argument after METHOD is "-".
template <class Solve> int RunSolver(const lvtool::Args& args, const char* usage, Solve solve)
{
    int method = 0;
    if (args.empty() || !lvtool::ParseMethod(args[0], method))
        return lvtool::Usage(usage);
    double v[4];
    // Just "METHOD -" selects standard input; other argument lists have to hold four numbers after
    // METHOD. The method is parsed once and serves all lines.
    if (args.size() != 2 || args[1] != "-") {
        if (!ParseNumbers(std::vector<std::string>(args.begin() + 1, args.end()), v))
            return lvtool::Usage(usage);
        std::fputs(solve(method, v).c_str(), stdout);
        return 0;
    }
    std::string line;
    // `number` counts blank lines as well, so an error names the line as an editor would show it.
    for (int number = 1; std::getline(std::cin, line); ++number) {
        std::istringstream fields(line);
        // Splitting on white space accepts tabs and repeated blanks between the numbers.
        std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
        if (words.empty())
            continue;
        // Stops at the first bad line; the results of the lines before it have already been
        // written.
        if (!ParseNumbers(words, v))
            return lvtool::Fail("line " + std::to_string(number) + ": expected four numbers");
        std::fputs(solve(method, v).c_str(), stdout);
    }
    return 0;
}

int Inverse(const lvtool::Args& args)
{
    // The four values arrive in the order of the usage text, longitude before latitude for both
    // points.
    return RunSolver(args, kInverseUsage, [](int method, const double* v) {
        GeoLine line;
        line.SolveInverse(v[0], v[1], v[2], v[3], method);
        return StrFormatA("%.9f\t%.9f\n", line.m_distance, line.m_azimuthDeg);
    });
}

int Direct(const lvtool::Args& args)
{
    return RunSolver(args, kDirectUsage, [](int method, const double* v) {
        double lon = 0, lat = 0;
        GeoDestination(v[0], v[1], v[2], v[3], lon, lat, method);
        return StrFormatA("%.9f\t%.9f\n", lon, lat);
    });
}

std::string Figure(double value)
{
    // A missing value gives an empty string, and the caller still writes its tab, so the later
    // columns keep their places.
    return HasValue(value) ? StrFormatA("%.3f", value) : std::string();
}

int Stats(const lvtool::Args& args)
{
    StatisticsOptions options;
    std::string path;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        // An option counts only if its value parses, and the value is then skipped by ++i.
        // Otherwise the argument falls through the chain: "-s abc" starts with '-', can't be the
        // file, and ends in the usage message. A second file name ends there too, because `path`
        // is already set.
        if (a == "-m" && hasValue && lvtool::ParseMethod(args[i + 1], options.m_method))
            ++i;
        else if (a == "-s" && hasValue && lvtool::ParseNumber(args[i + 1], options.m_minMovingSpeed))
            ++i;
        else if (a == "-t" && hasValue && lvtool::ParseNumber(args[i + 1], options.m_ascentThreshold))
            ++i;
        else if (path.empty() && !a.empty() && a[0] != '-')
            path = a;
        else
            return lvtool::Usage(kStatsUsage);
    }
    if (path.empty())
        return lvtool::Usage(kStatsUsage);
    ProjectData project;
    std::string error;
    if (!lvtool::ReadItemFile(path, project, error))
        return lvtool::Fail(error);
    // These sixteen names and the sixteen entries of `figures` below are matched by position
    // alone, so a change to one list needs the same change in the other.
    std::string out = "distance\tduration\tspeed_distance\tspeed_time\tmoving_distance\tmoving_time\t"
                      "heartbeats\theart_rate_time\trevolutions\tcadence_time\tenergy\tpower_time\t"
                      "ascent\tdescent\tmin_ele\tmax_ele\n";
    for (unsigned i = 0; i < project.m_tracks.GetCount(); ++i) {
        const Track* track = project.m_tracks.GetAt(i);
        TrackStatistics s;
        track->ComputeStatistics(s, options.m_minMovingSpeed, GeoDistanceFunction(options.m_method));
        // A new accumulator for each track keeps ascent, descent and the extreme elevations of one
        // track out of the next. It is separate from TrackStatistics, so the -t threshold affects
        // the last four columns and -s and -m the ones before.
        AscentAccumulator ascent(options.m_ascentThreshold);
        track->FeedElevationsByParts(ascent);
        const double figures[] = {
            s.m_distance,       s.m_duration,        s.m_speedDistance,   s.m_speedTime,
            s.m_movingDistance, s.m_movingTime,      s.m_heartbeats,      s.m_heartRateTime,
            s.m_revolutions,    s.m_cadenceTime,     s.m_energy,          s.m_powerTime,
            ascent.GetAscent(), ascent.GetDescent(), ascent.GetMinimum(), ascent.GetMaximum()};
        bool first = true;
        for (double figure : figures) {
            out += first ? "" : "\t";
            out += Figure(figure);
            first = false;
        }
        out += '\n';
    }
    // The table is written in one go after the last track; a project without tracks prints just
    // the header.
    std::fputs(out.c_str(), stdout);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("geo-inverse", kInverseUsage, Inverse);
LV_TOOL_COMMAND("geo-direct", kDirectUsage, Direct);
LV_TOOL_COMMAND("stats", kStatsUsage, Stats);
