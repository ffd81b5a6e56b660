// The world map server from the shell: world-conv (conversions both ways), world-render
// (the map as the map view draws it, to PNG) and scalebar (the scale bar's measure).
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include <QImage>

#include "GuiApp.h"
#include "ItemFile.h"
#include "Lvtool.h"
#include "mapview/servers/ProjMapServer.h"
#include "mapview/view/MemoryDC.h"
#include "mapview/view/SimpleScaleBar.h"
#include "model/items/TrackOutline.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/qt/BitmapDC.h"
#include "resources/BinaryMaps.h"

namespace {

// The projection comes first here and is required; the other two commands take it after the view
// and may leave it out.
const char kConvUsage[] =
    "world-conv DEF LONMIN LONMAX LATMIN LATMAX W H LON LAT SCALE ZOOM   (reads 'lon lat' lines; prints "
    "GeoToClient's x y and the lon lat of ClientToGeo of that point, 9 decimals, '-' for a failure; the "
    "view is W x H pixels centred on LON LAT at 1:SCALE times ZOOM)";
const char kRenderUsage[] =
    "world-render W H LON LAT SCALE ZOOM OUT.png [DEF LONMIN LONMAX LATMIN LATMAX] [--fit]   (the world "
    "outlines as the map view adds them, the graticule and the scale bar; --fit fits the view to what "
    "is drawn first)";
const char kScaleBarUsage[] =
    "scalebar W H LON LAT SCALE ZOOM [DEF LONMIN LONMAX LATMIN LATMAX] [--imperial]   (prints the "
    "measured distance in m, the label and the bar's length in pixels)";

// The projection arguments DEF LONMIN LONMAX LATMIN LATMAX from `first`.
bool ApplyProjection(ProjMapServer& server, const lvtool::Args& args, size_t first, std::string& error)
{
    // The caller has already checked that five arguments lie from `first`. The definition is the
    // first of them, so the four limits start one further on.
    double window[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!lvtool::ParseNumber(args[first + 1 + i], window[i])) {
            error = "not a number: " + args[first + 1 + i];
            return false;
        }
    }
    const std::wstring definition = Utf8ToWide(args[first]);
    if (!server.SetProjection(definition.c_str(), window[0], window[1], window[2], window[3])) {
        error = "projection or window refused: " + args[first];
        return false;
    }
    return true;
}

// The view arguments W H LON LAT SCALE ZOOM from `first`.
bool ApplyView(ProjMapServer& server, const lvtool::Args& args, size_t first, std::string& error)
{
    double v[6];
    for (size_t i = 0; i < 6; ++i) {
        if (!lvtool::ParseNumber(args[first + i], v[i])) {
            error = "not a number: " + args[first + i];
            return false;
        }
    }
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    // The range is tested before the casts because converting a double that does not fit an int is
    // undefined; 800.5 passes the range but differs from int(800.5), 800, and is refused.
    if (!(v[0] >= 1 && v[0] <= 20000 && v[1] >= 1 && v[1] <= 20000) || v[0] != int(v[0]) ||
        v[1] != int(v[1])) {
        error = "the view must be 1 to 20000 whole pixels each way";
        return false;
    }
    if (!(v[4] >= 1 && v[4] <= std::numeric_limits<int>::max()) || v[4] != int(v[4])) {
        error = "the scale must be a whole denominator";
        return false;
    }
    // `v` keeps the order of the command line, so the size is v[0] and v[1], the centre v[2] and
    // v[3], the scale v[4] and the zoom v[5].
    const CRect client(0, 0, int(v[0]), int(v[1]));
    server.SetClientRect(&client);
    if (!server.SetScale(int(v[4]), v[5])) {
        error = "scale or zoom refused";
        return false;
    }
    if (!server.SetCenter(v[2], v[3])) {
        error = "the centre cannot be shown";
        return false;
    }
    return true;
}

std::string Number(double value)
{
    return StrFormatA("%.9f", value);
}

// Takes exactly 11 arguments: five for the projection, then six for the view from index 5. Results
// are gathered in `out` and printed only after the last line, so a malformed line ends the command
// without partial results.
int Conv(const lvtool::Args& args)
{
    if (args.size() != 11)
        return lvtool::Usage(kConvUsage);
    ProjMapServer server;
    std::string error;
    if (!ApplyProjection(server, args, 0, error) || !ApplyView(server, args, 5, error))
        return lvtool::Fail(error);
    std::string line, out;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        std::istringstream fields(line);
        std::string a, b, rest;
        if (!(fields >> a))
            continue;
        double lon = 0, lat = 0;
        // The read into `rest` must fail, which is how a third field on the line is refused.
        if (!(fields >> b) || (fields >> rest) || !lvtool::ParseNumber(a, lon) ||
            !lvtool::ParseNumber(b, lat))
            return lvtool::Fail("line " + std::to_string(number) + ": expected 'lon lat'");
        double x = 0, y = 0, lon2 = 0, lat2 = 0;
        // A point that cannot be converted still gets its row of four dashes, so output rows match
        // the non-blank input lines one to one.
        if (!server.GeoToClient(lon, lat, &x, &y, 0)) {
            out += "-\t-\t-\t-\n";
            continue;
        }
        out += Number(x) + "\t" + Number(y) + "\t";
        // The way back starts from the unrounded x and y, not from the printed decimals. If only
        // this step fails, x and y stay in the row and two dashes follow.
        out +=
            server.ClientToGeo(x, y, &lon2, &lat2, 0) ? Number(lon2) + "\t" + Number(lat2) + "\n" : "-\t-\n";
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

// The route map view's outlines: the coastlines at every scale, the borders up to 20 km a
// pixel, both grey.
void AddWorldOutlines(ProjMapServer& server)
{
    // All three colour bytes are equal, so the byte order of COLORREF does not matter here.
    constexpr COLORREF kGrey = 0xBFBFBF;
    auto coast = std::make_unique<TrackOutline>();
    // A map that does not load is left out without an error, and the other one is still tried.
    if (LoadBinaryMap(kWorldCoastlines, *coast))
        server.AddOutline(std::move(coast), 0, std::numeric_limits<double>::max(), kGrey);
    auto borders = std::make_unique<TrackOutline>();
    if (LoadBinaryMap(kWorldBorders, *borders))
        server.AddOutline(std::move(borders), 0, 20000.0, kGrey);
}

// The view arguments from 0, then `fixed` more, then optionally the five projection
// arguments and a trailing flag. False with `error` empty for a wrong count.
bool SetUpServer(ProjMapServer& server, const lvtool::Args& args, size_t fixed, const char* flag,
                 bool& flagged, std::string& error)
{
    // For world-render `fixed` is 1, the output path, so the projection starts at index 7. With 13
    // arguments ending in --fit, `count` is 6, drops to 5 for the flag, and the projection is read
    // from 7 to 11.
    const size_t first = 6 + fixed;
    if (args.size() < first)
        return false;
    size_t count = args.size() - first;
    // Only the last argument can be the flag, and only beyond the fixed ones: with exactly seven
    // arguments, an output file called "--fit" is still taken as the path.
    flagged = count > 0 && args.back() == flag;
    if (flagged)
        --count;
    if (count != 0 && count != 5)
        return false;
    // The projection is set before the view. From here on a failure carries a text in `error`,
    // which is how the callers tell it from a wrong count and choose between the message and the
    // usage.
    return (count == 0 || ApplyProjection(server, args, first, error)) && ApplyView(server, args, 0, error);
}

int Render(const lvtool::Args& args)
{
    ProjMapServer server;
    bool fit = false;
    std::string error;
    if (!SetUpServer(server, args, 1, "--fit", fit, error))
        return error.empty() ? lvtool::Usage(kRenderUsage) : lvtool::Fail(error);
    // The outlines have to be in the server before FitToOutlines, which takes the view from them.
    AddWorldOutlines(server);
    if (fit && !server.FitToOutlines())
        return lvtool::Fail("nothing drawn to fit the view to");

    // Created once the arguments and the fit have passed, and declared before the bitmap so that
    // it outlives it.
    lvtool::GuiApp app;
    const CRect& client = *server.GetClientRect();
    CBitmapDC dc(client.Width(), client.Height(), nullptr, RGB(255, 255, 255));
    if (!dc.IsValid())
        return lvtool::Fail("cannot make a bitmap of that size");
    dc.SetBkColor(RGB(255, 255, 255));
    bool scaleBar = false;
    {
        // The block ends the buffer's life before the bitmap's image is read for saving. The scale
        // bar is drawn after the map and so lies on top of it.
        CMemoryDC buffer(&dc);
        server.Draw(&buffer, nullptr);
        CSimpleScaleBar bar;
        scaleBar = bar.Draw(&buffer, &server);
    }
    const std::string& path = args[6];
    // The picture is written beside its target and then renamed, so a failed save does not leave a
    // half-written file under the requested name. The format is given outright because the ".tmp"
    // suffix does not tell it.
    const std::string temporary = path + ".tmp";
    if (!dc.GetImage()->save(QString::fromStdString(temporary), "PNG") ||
        std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return lvtool::Fail("cannot write " + path);
    }
    // Read back from the server because --fit may have changed the centre, scale and zoom given on
    // the command line.
    MapViewState state;
    server.GetViewState(state);
    std::printf("%s\t%s\t%d\t%s\t%s\n", Number(state.m_lon).c_str(), Number(state.m_lat).c_str(),
                state.m_scale, Number(state.m_zoom).c_str(), scaleBar ? "scale bar" : "no scale bar");
    return 0;
}

// Measures without drawing, so it needs neither the GUI application nor a bitmap. No fixed
// arguments follow the view, so an optional projection starts at index 6.
int ScaleBar(const lvtool::Args& args)
{
    ProjMapServer server;
    bool imperial = false;
    std::string error;
    if (!SetUpServer(server, args, 0, "--imperial", imperial, error))
        return error.empty() ? lvtool::Usage(kScaleBarUsage) : lvtool::Fail(error);
    CSimpleScaleBar bar;
    bar.SetUnitSystem(imperial ? 1 : 0);
    CSimpleScaleBar::Measure measure;
    if (!bar.MeasureView(server, measure))
        return lvtool::Fail("no scale at this view");
    std::printf("%s\t%s\t%d\n", StrFormatA("%.3f", measure.metres).c_str(), WideToUtf8(measure.label).c_str(),
                measure.length);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("world-conv", kConvUsage, Conv);
LV_TOOL_COMMAND("world-render", kRenderUsage, Render);
LV_TOOL_COMMAND("scalebar", kScaleBarUsage, ScaleBar);
