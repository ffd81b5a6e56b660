/*
 * Builds a sample project in memory, sends projects through FilterGPX in both directions and
 * prints them as plain text. In a round trip the sample is written, parsed into another project
 * and both are described, so that comparing two strings stands for comparing two projects. The Add
 * calls take ownership of each item and return a plain pointer, through which the item is filled
 * in afterwards.
 */
#include "formats/GpxTestUtil.h"

#include "formats/FilterGPX.h"
#include "model/text/Format.h"
#include "model/items/GarminSymbolTable.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlIndent.h"

namespace gpxtest {

ProjectData SampleProject()
{
    ProjectData project;
    // Holds the characters that XML has to escape, next to a letter outside ASCII.
    project.m_name = L"Tour <Süd> & \"Nord\"";
    project.m_description = L"Zwei\nZeilen\tmit Tab";
    project.m_waypoints.m_visible = false;

    // The euro sign takes three bytes in UTF-8 and the emoji four. The latitude has nine decimals,
    // as many as Describe prints.
    Waypoint* w = AddPoint(project.m_waypoints, 47.123456789, 8.5, L"Gipfel € 😀");
    w->m_ele = 2345.678;
    // A moment late on a leap day, which a wrong calendar conversion would move.
    w->m_time = 1583015400;
    w->SetComment(L"a<b>c");
    w->SetSymbol(GarminSymbolTable::kFlagIndex);
    w->SetDisplayMode(1);
    AddPoint(project.m_waypoints, -33.5, 151.25);
    // Eight decimals would turn this longitude into a negative zero; nine still show it.
    Waypoint* odd = AddPoint(project.m_waypoints, 0, -0.000000004, L"mode 5");
    odd->SetDisplayMode(5); // an empty Garmin extension
    odd->m_ele = -12.5;

    auto red = std::make_unique<Route>();
    red->m_name = L"Rot";
    red->m_comment = L"versteckt";
    red->m_color = 0x0000FF;
    red->m_visible = false;
    Waypoint* rp = AddPoint(*red, 47, 8, L"R1");
    rp->SetSymbol(GarminSymbolTable::kScenicAreaIndex);
    AddPoint(*red, 47.5, 8.5, L"R2")->m_time = 1;
    // The move empties the pointer, so everything on the route has to be set before it.
    project.m_routes.Add(std::move(red));
    auto plain = std::make_unique<Route>();
    // The two ends of the latitude and longitude ranges, on a route without name, comment or
    // colour of its own.
    AddPoint(*plain, -90, -180);
    AddPoint(*plain, 90, 180);
    project.m_routes.Add(std::move(plain));

    auto track = std::make_unique<Track>();
    track->m_name = L"Spur";
    track->m_comment = L"bunt";
    track->m_color = 0x123456;
    track->m_lineType = Track::kLineDotted;
    track->m_segments.Add(std::make_unique<TrkSeg>()); // empty: not written
    TrkSeg* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
    Waypoint* full = AddPoint(*segment, 46.1, 7.1, L"voll");
    full->m_ele = 500;
    full->m_time = 1583015401;
    // Zero cadence and power are set on purpose, as a test for nonzero would drop them. The values
    // 254 and 65534 further down lie one below the largest number of 8 and of 16 bits.
    full->m_heartRate = 255;
    full->m_cadence = 0;
    full->m_power = 0;
    full->m_temperature = -3.25;
    // From here on each point sets one reading alone, so a writer that ties one reading to another
    // would lose it.
    AddPoint(*segment, 46.2, 7.2)->m_heartRate = 1;
    AddPoint(*segment, 46.3, 7.3)->m_cadence = 254;
    AddPoint(*segment, 46.4, 7.4)->m_power = 65534;
    AddPoint(*segment, 46.5, 7.5)->m_temperature = 21.123456789;
    AddPoint(*segment, 46.6, 7.6); // nothing to extend
    project.m_tracks.Add(std::move(track));

    auto black = std::make_unique<Track>();
    // Black has the value zero, which a test for nonzero would take for no colour.
    black->m_color = 0x000000;
    black->m_lineType = Track::kLineSolid;
    AddPoint(*black->m_segments.Add(std::make_unique<TrkSeg>()), 1, 2);
    AddPoint(*black->m_segments.Add(std::make_unique<TrkSeg>()), 3, 4);
    project.m_tracks.Add(std::move(black));
    return project;
}

std::string WriteText(const ProjectData& project)
{
    std::string text;
    XmlIndent indent(0, 2);
    FilterGPX::Write(text, indent, project);
    return text;
}

bool ParseText(const std::string& text, ProjectData& project)
{
    // The end is given by pointer, so a null byte inside the text does not cut it short.
    return FilterGPX::Parse(project, text.data(), text.data() + text.size());
}

namespace {

// A missing elevation or temperature prints as a dash and so differs from a real zero.
void DescribePoint(std::string& out, const char* kind, const Waypoint& p)
{
    out += StrFormatA("%s\t%.9f\t%.9f\t", kind, p.m_lat, p.m_lon);
    out += p.HasElevation() ? StrFormatA("%.9f", p.m_ele) : "-";
    out += StrFormatA("\t%lld\t", static_cast<long long>(p.m_time));
    out += WideToUtf8(p.Name()) + "\t" + WideToUtf8(p.Comment());
    out += StrFormatA("\t%d\t%d\t%u\t%u\t%u\t", p.Symbol(), p.DisplayMode(), p.m_heartRate, p.m_cadence,
                      p.m_power);
    out += p.HasTemperature() ? StrFormatA("%.9f", p.m_temperature) : "-";
    out += '\n';
}

} // namespace

std::string Describe(const ProjectData& project)
{
    // Texts go in unescaped, so the sample's description, with its line feed and tab, runs over
    // two lines. The result suits comparison as a whole, not splitting into fields.
    std::string out = "project\t" + WideToUtf8(project.m_name) + "\t" + WideToUtf8(project.m_description) +
                      (project.m_waypoints.m_visible ? "\tvisible\n" : "\thidden\n");
    for (unsigned i = 0; i < project.m_waypoints.m_points.GetCount(); ++i)
        DescribePoint(out, "wpt", *project.m_waypoints.m_points.GetAt(i));
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route& route = *project.m_routes.GetAt(r);
        out += StrFormatA("rte\t%s\t%s\t%08x\t%d\n", WideToUtf8(route.m_name).c_str(),
                          WideToUtf8(route.m_comment).c_str(), route.m_color, route.m_visible);
        for (unsigned i = 0; i < route.m_points.GetCount(); ++i)
            DescribePoint(out, "rtept", *route.m_points.GetAt(i));
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        out +=
            StrFormatA("trk\t%s\t%s\t%08x\t%d\t%d\n", WideToUtf8(track.m_name).c_str(),
                       WideToUtf8(track.m_comment).c_str(), track.m_color, track.m_visible, track.m_lineType);
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            // Written ahead of the points, so an empty segment leaves a trace too.
            out += "trkseg\n";
            const TrkSeg& segment = *track.m_segments.GetAt(s);
            for (unsigned i = 0; i < segment.m_points.GetCount(); ++i)
                DescribePoint(out, "trkpt", *segment.m_points.GetAt(i));
        }
    }
    return out;
}

} // namespace gpxtest
