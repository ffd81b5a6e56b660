// Map calibration without its window: a script of reference point edits run through the
// import dialog's logic, and the tile view's composition of tiles into one image.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Lvtool.h"
#include "formats/FilterGPX.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"
#include "raster/calibration/CalibrationCanvas.h"
#include "raster/calibration/CalibrationSession.h"
#include "raster/ImageFileExport.h"
#include "raster/download/TileCanvas.h"

namespace {

// Serves both as the reply to a wrong argument count and as the registered help, so a verb added
// to the loop in Calibrate needs its words here as well.
const char kCalibrateUsage[] =
    "calibrate IMAGE SCRIPT|-   (script lines: 'point X Y LAT LON', 'blue X Y', 'move I X Y', 'remove I', "
    "'approx N' (0..2 polynomial degree N+1, 3 web mercator), 'refine GPX [LIMIT]', 'cleanup', 'rotate DEG', "
    "'scale', 'save OUT [--header-only] [--depth 4|8|24] [--apart]'; after each line 'Pts: RED(ALL)' and "
    "'guidance TEXT'; 'scale N', 'refine FOUND ADDED', 'saved PATH', 'reduced PATH' and 'error TEXT' as they "
    "come; pixels, degrees)";

// The output is one record a line, so line breaks become blanks: "Map creation failed.\n\n" plus
// an error text would otherwise spread over several lines. Working on bytes cannot damage a
// character, because in UTF-8 the byte of '\n' does not occur inside a longer sequence.
std::string Narrow(const std::wstring& text)
{
    std::string out = WideToUtf8(text);
    for (char& c : out)
        if (c == '\n')
            c = ' ';
    return out;
}

// Opens the image, then feeds the script line by line to the canvas and the session. A line that
// fails prints 'error' and the loop goes on with the next one, so the return value is 1 if at
// least one line failed and 0 if none did. Only a missing image or script ends the run early.
int Calibrate(const lvtool::Args& args)
{
    if (args.size() != 2)
        return lvtool::Usage(kCalibrateUsage);
    // Reused by OpenSource, Rotate and Save. The text is read only right after one of them has
    // failed, so what an earlier call left in it does not matter.
    std::wstring error;
    auto source = CalibrationSession::OpenSource(lvtool::PathArg(args[0]), error);
    if (!source)
        return lvtool::Fail(args[0] + ": " + Narrow(error));
    // Canvas and session work as a pair: the script's lines add, find and remove points on the
    // canvas, then tell the session what happened. The canvas is declared first and so outlives
    // the session built on it.
    CalibrationCanvas canvas;
    CalibrationSession session(canvas);
    session.SetFormats(L"%.6c", L"%.6c", false);
    session.SetSource(std::move(source));

    std::ifstream file;
    if (args[1] != "-") {
        file.open(std::filesystem::path(args[1]));
        if (!file)
            return lvtool::Fail("cannot read " + args[1]);
    }
    // With '-' the file stream stays unopened and the script comes from standard input.
    std::istream& in = args[1] == "-" ? std::cin : file;
    std::string line;
    int status = 0;
    // The status is only ever raised to 1 here and nothing sets it back, so a later good line does
    // not hide an earlier failure.
    auto fail = [&status](const std::wstring& text) {
        std::cout << "error " << Narrow(text) << '\n';
        status = 1;
    };
    while (std::getline(in, line)) {
        std::istringstream words(line);
        // A new stream takes the program's global locale. The classic one makes 52.5 read with a
        // decimal point whatever that locale is.
        words.imbue(std::locale::classic());
        std::string verb;
        // Blank and comment lines print nothing, not even the state that follows the other lines.
        if (!(words >> verb) || verb[0] == '#')
            continue;
        if (verb == "point" || verb == "blue") {
            // Both verbs add a point at X Y. 'blue' reads no LAT LON and leaves the point's
            // coordinates as the type initialises them.
            CalibrationPoint p;
            words >> p.x >> p.y;
            if (verb == "point")
                words >> p.latitude >> p.longitude;
            // Unreadable numbers and a place the canvas refuses both end as a negative index and
            // give the same message. For 'point 10 20' the latitude cannot be read, the stream
            // fails, and AddPoint is not called, so no half-filled point is left behind.
            const int index = words ? canvas.AddPoint(p) : -1;
            if (index < 0)
                fail(L"no point there");
            else if (verb == "point")
                session.ApplyPoint(index, p.x, p.y, p.latitude, p.longitude);
            else
                session.Changed();
        } else if (verb == "move") {
            int index = 0, x = 0, y = 0;
            words >> index >> x >> y;
            // An index that does not read becomes 0, which may well be a real point. That is why
            // the stream is tested below together with the pointer, before anything is written
            // through it.
            CalibrationPoint* p = canvas.GetPointPtr(index);
            if (!words || !p) {
                fail(L"no such point");
            } else {
                // The pointer leads straight into the canvas's own point, so the session learns of
                // the new place only through PointMoved.
                p->x = x;
                p->y = y;
                session.PointMoved(index);
            }
        } else if (verb == "remove") {
            int index = -1;
            words >> index;
            if (!canvas.RemovePoint(index))
                fail(L"no such point");
            else
                session.Changed();
        } else if (verb == "approx") {
            int n = -1;
            words >> n;
            session.SetApproximation(n);
        } else if (verb == "refine") {
            std::string gpx;
            int limit = 0;
            words >> gpx;
            // The limit is optional; without a readable number it is 0.
            if (!(words >> limit))
                limit = 0;
            ProjectData project;
            if (!FilterGPX().Import(lvtool::PathArg(gpx), project)) {
                fail(L"cannot import " + Utf8ToWide(gpx));
            } else {
                const auto points = CalibrationSession::CollectRefinePoints(project);
                // Being unable to refine is not an error. With 12 points found in a session that
                // cannot refine, the line reads 'refine 12 0'.
                const int added = session.CanRefine() ? session.AddRefinePoints(points, limit) : 0;
                std::cout << "refine " << points.size() << ' ' << added << '\n';
            }
        } else if (verb == "cleanup") {
            session.CleanUp();
        } else if (verb == "rotate") {
            // The angle is read as a word, not as a number, so that the session's own ParseAngle
            // decides what counts as an angle.
            std::string text;
            words >> text;
            double degrees = 0;
            if (!CalibrationSession::ParseAngle(Utf8ToWide(text), degrees))
                fail(L"Invalid angle value");
            else if (!session.Rotate(degrees, error))
                fail(error);
        } else if (verb == "scale") {
            unsigned scale = 0;
            // Calculating and setting are two steps: when the calculation fails, SetScale is not
            // reached and the session is not given a scale.
            if (!session.Calculate(scale)) {
                fail(L"Unable to calculate map scale");
            } else {
                session.SetScale(scale);
                std::cout << "scale " << scale << '\n';
            }
        } else if (verb == "save") {
            CalibrationSession::SaveOptions options;
            std::string out;
            words >> out;
            options.target = lvtool::PathArg(out);
            std::string flag;
            // Flags may come in any order after OUT, and '--depth' takes the word behind it as its
            // value: 'save OUT --depth 8 --apart' sets a depth of 8 and quantizationNoOverwrite.
            while (words >> flag) {
                if (flag == "--header-only")
                    options.headerOnly = true;
                else if (flag == "--apart")
                    options.quantizationNoOverwrite = true;
                else if (flag == "--depth")
                    words >> options.depth;
            }
            std::wstring reduced;
            if (!session.Save(options, nullptr, nullptr, nullptr, error, &reduced)) {
                fail(L"Map creation failed.\n\n" + error);
            } else {
                std::cout << "saved " << WideToUtf8(options.target) << '\n';
                if (!reduced.empty())
                    std::cout << "reduced " << WideToUtf8(reduced) << '\n';
            }
        } else {
            fail(L"unknown line " + Utf8ToWide(line));
            // Skips the state output below, unlike a known verb that fails, which still reports
            // the points and the guidance.
            continue;
        }
        std::cout << Narrow(session.PointsText()) << '\n'
                  << "guidance " << Narrow(session.GuidanceText()) << '\n';
    }
    return status;
}

const char kComposeUsage[] =
    "compose W H AREA TILE@X,Y... OUT.png   (AREA 'L,T,R,B' in picture pixels or '-' for "
    "the output's size W x H; prints 'composed CODE CALLS' (0 done, 3 no memory, 5 stopped); "
    "--stop-at N stops the composition after N callbacks)";

// Progress callback; `user` points to a pair of calls so far and limit. It returns false once the
// limit is reached: with a limit of 3, calls 1 and 2 return true and call 3 returns false. A limit
// of 0 or less does not stop the composition.
bool Counting(int, int, void* user)
{
    auto* state = static_cast<std::pair<int, int>*>(user);
    ++state->first;
    return state->second <= 0 || state->first < state->second;
}

int Compose(const lvtool::Args& all)
{
    lvtool::Args args;
    int stopAt = 0;
    // Takes '--stop-at N' out wherever it stands; the other words keep their order, so the
    // positions below hold.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == "--stop-at" && i + 1 < all.size())
            stopAt = std::atoi(all[++i].c_str());
        else
            args.push_back(all[i]);
    }
    // The last word is the output and tiles stand between AREA and it. With exactly four words the
    // tile loop does not run and the picture is composed without tiles.
    if (args.size() < 4)
        return lvtool::Usage(kComposeUsage);
    const int width = std::atoi(args[0].c_str()), height = std::atoi(args[1].c_str());
    TileCanvas canvas;
    if (!canvas.SetSize(width, height, 0.05, 20))
        return lvtool::Fail("the picture needs a size");
    ITiledImage::Area area;
    const bool hasArea = args[2] != "-";
    if (hasArea &&
        std::sscanf(args[2].c_str(), "%d,%d,%d,%d", &area.left, &area.top, &area.right, &area.bottom) != 4)
        return lvtool::Usage(kComposeUsage);
    for (std::size_t i = 3; i + 1 < args.size(); ++i) {
        const std::size_t at = args[i].rfind('@');
        int x = 0, y = 0;
        if (at == std::string::npos || std::sscanf(args[i].c_str() + at + 1, "%d,%d", &x, &y) != 2)
            return lvtool::Usage(kComposeUsage);
        TileBitmap tile;
        if (!LoadImageFile(lvtool::PathArg(args[i].substr(0, at)), tile))
            return lvtool::Fail("cannot read " + args[i].substr(0, at));
        canvas.AddTile(tile, x, y);
    }
    TileBitmap out;
    // Without an area the output bitmap carries the wanted size into ComposeImage; with one, the
    // area is passed and the bitmap keeps its initial size.
    if (!hasArea) {
        out.width = width;
        out.height = height;
    }
    std::pair<int, int> state{0, stopAt};
    const int code = canvas.ComposeImage(out, hasArea ? &area : nullptr, Counting, &state);
    std::cout << "composed " << code << ' ' << state.first << '\n';
    // A stopped composition is written too, so the part done until then can be looked at. Only a
    // lack of memory skips the file.
    if (code != ITiledImage::kNoMemory && !SaveImageFile(out, lvtool::PathArg(args.back())))
        return lvtool::Fail("cannot write " + args.back());
    // Stopping counts as success, since '--stop-at' asks for it; other codes give 1.
    return code == ITiledImage::kComposed || code == ITiledImage::kStopped ? 0 : 1;
}

} // namespace

LV_TOOL_COMMAND("calibrate", kCalibrateUsage, Calibrate);
LV_TOOL_COMMAND("compose", kComposeUsage, Compose);
