// Points generated along a track: densify, milestones.
#include <cstdio>
#include <string>

#include "ItemFile.h"
#include "Lvtool.h"
#include "model/text/Format.h"
#include "model/geo/GeoLine.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"

namespace {

const char kDensifyUsage[] =
    "densify [-m METHOD] MAX_STEP FILE   (METHOD: vincenty (default), greatcircle or rhumb; FILE as for "
    "stats; prints the track's points with points added wherever a step, the gaps between segments "
    "included, is longer than MAX_STEP metres: lon, lat, ele and time, empty where there is none)";
const char kMilestonesUsage[] =
    "milestones [-m METHOD] INTERVAL FILE   (METHOD and FILE as for densify; prints the first point "
    "and a point every INTERVAL metres along the track, as densify does)";

// The arguments [-m METHOD] NUMBER FILE, and the file's track.
bool ParseArgs(const lvtool::Args& args, int& method, double& number, ProjectData& project, int& status)
{
    // Index of the number argument: 0, or 2 once -m and its value are passed.
    size_t i = 0;
    method = kGeoVincenty;
    if (args.size() == 4 && args[0] == "-m") {
        if (!lvtool::ParseMethod(args[1], method))
            return false;
        i = 2;
    }
    // A syntax error returns with `status` untouched, a file error with the 1 that Fail returned;
    // Run tells the two apart by this.
    if (args.size() != i + 2 || !lvtool::ParseNumber(args[i], number))
        return false;
    std::string error;
    if (!lvtool::ReadItemFile(args[i + 1], project, error)) {
        status = lvtool::Fail(error);
        return false;
    }
    return true;
}

// Empty values keep their tabs, so there are always four columns, in the order of the CSV input.
// Nine decimals of a degree are about 0.1 mm of latitude.
void PrintPoints(const SmartArray<Waypoint>& points)
{
    std::string out;
    for (unsigned i = 0; i < points.GetCount(); ++i) {
        const Waypoint* p = points.GetAt(i);
        out += StrFormatA("%.9f\t%.9f\t", p->m_lon, p->m_lat);
        if (p->HasElevation())
            out += StrFormatA("%.3f", p->m_ele);
        out += '\t';
        if (p->HasTime())
            out += StrFormatA("%I64d", static_cast<long long>(p->m_time));
        out += '\n';
    }
    std::fputs(out.c_str(), stdout);
}

// Parses the arguments, runs `generate` (track, number, method, output) and prints its points.
template <class Generate> int Run(const lvtool::Args& args, const char* usage, Generate generate)
{
    // `status` starts as 2, the code of a usage error, so a failed file read, whose message is
    // already out, does not print the usage text as well.
    int method = 0, status = 2;
    double number = 0;
    ProjectData project;
    if (!ParseArgs(args, method, number, project, status))
        return status == 2 ? lvtool::Usage(usage) : status;
    SmartArray<Waypoint> points;
    // Only the file's first track is used; other tracks and items are ignored.
    generate(*project.m_tracks.GetAt(0), number, method, points);
    PrintPoints(points);
    return 0;
}

int Densify(const lvtool::Args& args)
{
    // Densify is called on a MetaItem, so the track is put into a temporary one first; Milestones
    // below calls the track itself.
    return Run(args, kDensifyUsage, [](Track& track, double maxStep, int method, SmartArray<Waypoint>& out) {
        MetaItem item;
        item.SetTrack(&track);
        item.Densify(out, maxStep, method);
    });
}

int Milestones(const lvtool::Args& args)
{
    return Run(args, kMilestonesUsage,
               [](Track& track, double interval, int method, SmartArray<Waypoint>& out) {
                   track.Milestones(out, interval, method);
               });
}

} // namespace

// The verb is not among the arguments a handler gets: "densify 50 a.csv" arrives as two.
LV_TOOL_COMMAND("densify", kDensifyUsage, Densify);
LV_TOOL_COMMAND("milestones", kMilestonesUsage, Milestones);
