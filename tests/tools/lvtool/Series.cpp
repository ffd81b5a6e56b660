// Per-point series, unit texts and the cycling model: series, unit-text, power, speed.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "ItemFile.h"
#include "Lvtool.h"
#include "model/series/EquivalentFlatDistanceCycling.h"
#include "model/text/Format.h"
#include "model/series/PointSeries.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"
#include "model/text/UnitSystem.h"

namespace {

const char kSeriesUsage[] =
    "series [-m METHOD] [-j] [-t ASCENT_THRESHOLD] [-w SMOOTHING_WIDTH] FILE   (the first track of FILE, "
    "else "
    "its first route, else its waypoints; prints segment, point index and every channel per point, empty "
    "where there is no value; -j joins a track's segments)";
const char kUnitUsage[] = "unit-text metric|imperial METRES [DECIMALS]   (prints the distance text, the "
                          "elevation text, the scale-bar text and the scale-bar ratio)";
const char kPowerUsage[] =
    "power BIKE TYRE PROFILE SPEED [-g GRADIENT] [-w HEAD_WIND] [-a ALTITUDE] "
    "[-T CELSIUS]   (BIKE 0..14, TYRE 0..5 front and rear, PROFILE 0..5 gives the rider "
    "at SPEED's class; speeds in m/s; prints watts)";
const char kSpeedUsage[] = "speed BIKE TYRE PROFILE POWER [-v CLASS_SPEED] [-g GRADIENT] [-w HEAD_WIND] "
                           "[-a ALTITUDE] [-T CELSIUS]   (as power; the rider of PROFILE at the class of "
                           "CLASS_SPEED m/s, default 0; prints m/s)";

// The position in this list is the channel number that Series passes to ComputeChannel and
// GetValue, so the order must follow PointSeries. A name too few compiles and leaves a null
// pointer at the end, which Series would append to the header.
const char* const kChannelNames[PointSeries::kChannelCount] = {
    "step",
    "distance",
    "elapsed",
    "speed",
    "average_speed",
    "average_100m",
    "average_1km",
    "average_100yd",
    "average_mile",
    "split_100m",
    "split_1km",
    "split_100yd",
    "split_mile",
    "auto_split",
    "course",
    "ascent",
    "descent",
    "elevation",
    "reduced_elevation",
    "gradient",
    "heart_rate",
    "heart_rate_smoothed",
    "power",
    "power_smoothed",
    "cadence",
    "temperature",
};

// The item a series is made of: the first track, else the first route, else the waypoints.
MetaItem FirstItem(ProjectData& project)
{
    // A project without tracks and routes gives its waypoint list even when that is empty.
    MetaItem item;
    if (!project.m_tracks.IsEmpty())
        item.SetTrack(project.m_tracks.GetAt(0));
    else if (!project.m_routes.IsEmpty())
        item.SetRoute(project.m_routes.GetAt(0));
    else
        item.SetWaypointList(&project.m_waypoints);
    return item;
}

// Prints a header and then one row per record. Options and the file name may come in any order,
// and a second file name is an error.
int Series(const lvtool::Args& args)
{
    int method = kGeoVincenty;
    bool joined = false;
    double threshold = 5, width = 0;
    std::string path;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        // An option counts only together with a value that parses. Otherwise it falls through the
        // whole chain, fails the file-name test because of its dash, and ends in the usage text:
        // so does "-t abc".
        if (a == "-m" && hasValue && lvtool::ParseMethod(args[i + 1], method))
            ++i;
        else if (a == "-j")
            joined = true;
        else if (a == "-t" && hasValue && lvtool::ParseNumber(args[i + 1], threshold))
            ++i;
        else if (a == "-w" && hasValue && lvtool::ParseNumber(args[i + 1], width))
            ++i;
        else if (path.empty() && !a.empty() && a[0] != '-')
            path = a;
        else
            return lvtool::Usage(kSeriesUsage);
    }
    if (path.empty())
        return lvtool::Usage(kSeriesUsage);
    ProjectData project;
    std::string error;
    if (!lvtool::ReadItemFile(path, project, error))
        return lvtool::Fail(error);
    PointSeries series;
    const unsigned count = series.Build(FirstItem(project), method, joined, threshold, width);
    std::string line = "segment\tindex";
    // One pass computes each channel and writes its heading, so all channels are ready before the
    // first row is read.
    for (int c = 0; c < PointSeries::kChannelCount; ++c) {
        series.ComputeChannel(c);
        line += '\t';
        line += kChannelNames[c];
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
    // A million points make 26 million numbers: std::to_chars writes the same digits as
    // "%.6f" without a format string parsed per number.
    char number[400];
    // Integers are passed without a format, doubles with notation and precision. std::to_chars
    // writes no terminating zero, so the returned end pointer limits what is appended.
    auto append = [&](auto value, auto... format) {
        line.append(number, std::to_chars(number, number + sizeof number, value, format...).ptr);
    };
    for (unsigned i = 0; i < count; ++i) {
        const PointSeries::Record& record = series.GetRecord(i);
        line.clear();
        append(record.m_segment);
        line += '\t';
        append(record.m_index);
        for (int c = 0; c < PointSeries::kChannelCount; ++c) {
            double value = series.GetValue(i, c);
            line += '\t';
            // A channel without a value still gets its tab, which keeps the columns aligned.
            if (HasValue(value))
                append(value, std::chars_format::fixed, 6);
        }
        line += '\n';
        std::fputs(line.c_str(), stdout);
    }
    return 0;
}

int UnitText(const lvtool::Args& args)
{
    double metres = 0, decimals = 0;
    // The count is tested first, since the later conditions index args. Without the third argument
    // the distance is formatted with 0 decimals.
    if (args.size() < 2 || args.size() > 3 || (args[0] != "metric" && args[0] != "imperial") ||
        !lvtool::ParseNumber(args[1], metres) ||
        (args.size() == 3 && !lvtool::ParseNumber(args[2], decimals)))
        return lvtool::Usage(kUnitUsage);
    const UnitSystem units(args[0] == "imperial" ? UnitSystem::kImperial : UnitSystem::kMetric);
    std::wstring scaleText;
    // One call yields both the scale-bar text and the ratio printed in the last column.
    const double ratio = units.NiceScaleLength(metres, &scaleText);
    std::wstring line =
        StrFormat(L"%s\t%s\t%s\t%.9f\n", units.FormatDistance(metres, static_cast<int>(decimals)).c_str(),
                  units.FormatElevation(metres).c_str(), scaleText.c_str(), ratio);
    std::fputs(WideToUtf8(line).c_str(), stdout);
    return 0;
}

// BIKE TYRE PROFILE VALUE and the options of power and speed; `classSpeed` is where -v goes.
bool ParseCycleArgs(const lvtool::Args& args, bool withClass, CyclePower& model, double& value)
{
    // The model is set only when everything has parsed; on false it keeps its state, though value
    // may already have been written.
    if (args.size() < 4)
        return false;
    double bike = 0, tyre = 0, profile = 0, classSpeed = 0;
    if (!lvtool::ParseNumber(args[0], bike) || !lvtool::ParseNumber(args[1], tyre) ||
        !lvtool::ParseNumber(args[2], profile) || !lvtool::ParseNumber(args[3], value))
        return false;
    // The three choices arrive as doubles. Comparing with floor refuses 2.5, and the range tests
    // make sure the later casts to int give valid types.
    if (bike != std::floor(bike) || bike < 0 || bike >= CycleParameters::kBikeTypes ||
        tyre != std::floor(tyre) || tyre < 0 || tyre >= CycleParameters::kTyreTypes ||
        profile != std::floor(profile) || profile < 0 ||
        profile >= EquivalentFlatDistanceCycling::kProfileCount)
        return false;
    // Without options the ride is on the flat, without wind, at altitude 300 and 20 degrees
    // Celsius.
    double gradient = 0, wind = 0, altitude = 300, temperature = 20;
    // Options come strictly in pairs, so a trailing option without its value fails.
    for (size_t i = 4; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return false;
        const std::string& a = args[i];
        // Picks the variable the option writes to. An unknown option gives null, and so does -v
        // for power, where the speed argument itself sets the class.
        double* target = a == "-g"                ? &gradient
                         : a == "-w"              ? &wind
                         : a == "-a"              ? &altitude
                         : a == "-T"              ? &temperature
                         : a == "-v" && withClass ? &classSpeed
                                                  : nullptr;
        if (!target || !lvtool::ParseNumber(args[i + 1], *target))
            return false;
    }
    // The profile needs a speed class. For power the fourth argument is a speed and serves as the
    // class; for speed it is in watts, so the class comes from -v or stays 0.
    CycleParameters p = EquivalentFlatDistanceCycling::ProfileParameters(static_cast<int>(profile),
                                                                         withClass ? classSpeed : value);
    // The command line replaces the profile's bike and tyres, with one tyre type for both wheels.
    // What is not assigned here stays as the profile gave it.
    p.m_bikeType = static_cast<int>(bike);
    p.m_tyreA = p.m_tyreB = static_cast<int>(tyre);
    p.m_gradient = gradient;
    p.m_headWind = wind;
    p.m_altitude = altitude;
    p.m_temperature = temperature;
    model.SetParameters(p);
    return true;
}

// power and speed: the cycling model one way or the other.
int Cycle(const lvtool::Args& args, bool toSpeed)
{
    // toSpeed chooses the direction of the calculation and also whether -v is allowed. To turn the
    // result of power at 8 m/s back into a speed, pass -v 8; otherwise the rider is that of class
    // 0.
    CyclePower model;
    double value = 0;
    if (!ParseCycleArgs(args, toSpeed, model, value))
        return lvtool::Usage(toSpeed ? kSpeedUsage : kPowerUsage);
    const double result = toSpeed ? model.SpeedAtPower(value) : model.PowerAtSpeed(value);
    std::fputs(StrFormatA("%.9f\n", result).c_str(), stdout);
    return 0;
}

// The command table calls functions that take only the arguments, so this wrapper and the next fix
// the direction.
int Power(const lvtool::Args& args)
{
    return Cycle(args, false);
}

int Speed(const lvtool::Args& args)
{
    return Cycle(args, true);
}

} // namespace

LV_TOOL_COMMAND("series", kSeriesUsage, Series);
LV_TOOL_COMMAND("unit-text", kUnitUsage, UnitText);
LV_TOOL_COMMAND("power", kPowerUsage, Power);
LV_TOOL_COMMAND("speed", kSpeedUsage, Speed);
