// The Top50 map server from the command line: top50-server runs a script of verbs against
// it, top50-sheets prints the outlines of a folder's maps and top50-csv their text rows.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "GuiApp.h"
#include "Lvtool.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/Gdi.h"
#include "platform/qt/BitmapDC.h"
#include "raster/top50/MapExplorerList.h"
#include "raster/top50/Top50MapExplorerCsvRow.h"
#include "raster/top50/Top50MapServer.h"
#include "raster/top50/Top50MapSheetline.h"

namespace {

// Used for int, double and unsigned values. The whole text must be the number, so "5px" fails,
// while "-5" is fine for an int. Numbers out of range fail as well.
template <class T> bool Parse(const std::string& text, T& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Nine significant digits, enough to compare runs without showing the last bits of rounding:
// 12.3456789012 prints as 12.3456789.
std::string Number(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

// Escapes tabs and line breaks in names and paths, so they cannot split a row or add columns.
std::string Text(const std::wstring& text)
{
    std::string out;
    lvtool::AppendEscaped(out, WideToUtf8(text));
    return out;
}

// Prints the row that follows each verb that was run. ok is that verb's own result, and the other
// columns are read from the server afresh, so they show what the verb left behind.
void PrintState(Top50MapServer& server, bool ok)
{
    std::wstring name;
    const bool map = server.GetName(name);
    // Start at 0, which is what the row shows if GetCenter does not set them.
    double lon = 0, lat = 0;
    server.GetCenter(&lon, &lat);
    // The temporary strings behind the c_str calls live until printf returns, so their pointers
    // are valid for the whole call.
    std::printf("state\t%d\t%s\t%d\t%s\t%s\t%s\t%s\t%s\n", ok ? 1 : 0, map ? Text(name).c_str() : "-",
                server.GetScale(), Number(server.GetZoom()).c_str(), Number(lon).c_str(), Number(lat).c_str(),
                Number(server.GetCenterPixelX()).c_str(), Number(server.GetCenterPixelY()).c_str());
}

bool SavePng(const CBitmapDC& dc, const std::string& path)
{
    // Writes next to the target and renames only after a complete save, so a failed save leaves a
    // file already at path as it was. The temporary file is removed on either failure.
    const std::string temporary = path + ".tmp";
    if (!dc.GetImage()->save(QString::fromStdString(temporary), "PNG") ||
        std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

const char kServerUsage[] =
    "top50-server FOLDER SCRIPT|-\n"
    "  loads the folder's maps (cache of 360 tiles) and runs one verb a line: size W H, center LON LAT,\n"
    "  move LON LAT, scroll DX DY, zoom Z, scale S Z, rect L T R B, next up|down, autoswitch 0|1, grid 0|1,\n"
    "  blacklist ID,... (hexadecimal identities), remove PATH, select PATH, state, setstate LAT LON ZOOM\n"
    "  SCALE EXTRA, pixel X Y, refresh, draw OUT.png|- (on one bitmap kept from draw to draw, filled white\n"
    "  first); after each 'state OK NAME SCALE ZOOM LON LAT PIXELX PIXELY' (degrees, map pixels);\n"
    "  state also prints 'viewstate LAT LON ZOOM SCALE EXTRA', pixel 'pixel X Y INDEX BGR' ('-' where it\n"
    "  fails), next 'next SCALE', draw 'draw RESULT'";

// Reads the script line by line, splits each line into words and tries the verbs in turn. The
// server and the bitmap live across lines, so each verb acts on the state left by those before it.
int Server(const lvtool::Args& args)
{
    if (args.size() != 2)
        return lvtool::Usage(kServerUsage);
    std::ifstream file;
    if (args[1] != "-") {
        file.open(args[1]);
        if (!file)
            return lvtool::Fail("cannot read " + args[1]);
    }
    // With "-" the file object stays unopened and standard input is read instead. The file is
    // declared outside the if so that it outlives this reference.
    std::istream& in = args[1] == "-" ? std::cin : file;
    // Declared before the server and the bitmap, so it is destroyed after both.
    lvtool::GuiApp app;
    Top50MapServer server;
    server.SetMessage(L"no maps found\nplease verify settings", nullptr, 0x808080);
    const int loaded = server.LoadFolder(lvtool::PathArg(args[0]), 360);
    std::printf("loaded\t%d\n", loaded);
    std::unique_ptr<CBitmapDC> dc;
    std::string line;
    // The number also counts blank and comment lines, because continue still runs the increment;
    // errors therefore name the line as an editor shows it.
    for (int number = 1; std::getline(in, line); ++number) {
        // Everything from a # on is a comment. Without one, find returns npos and substr keeps the
        // whole line.
        std::istringstream fields(line.substr(0, line.find('#')));
        std::vector<std::string> f;
        for (std::string word; fields >> word;)
            f.push_back(word);
        if (f.empty())
            continue;
        const std::string& verb = f[0];
        // Counts the words after the verb. A wrong count or a number that does not parse fails the
        // condition and ends in the last else, so "zoom abc" is reported like an unknown verb.
        const auto need = [&](std::size_t n) { return f.size() == n + 1; };
        double a = 0, b = 0, c = 0, d = 0;
        int i1 = 0, i2 = 0;
        // ok is the verb's result and goes into the state row; known tells whether the line could
        // be run at all, and only that stops the script.
        bool ok = false, known = true;
        if (verb == "size" && need(2) && Parse(f[1], i1) && Parse(f[2], i2)) {
            const CRect rect(0, 0, i1, i2);
            server.SetClientRect(&rect);
            // Drops the bitmap of the old size, so the next draw creates one that fits the new
            // client area.
            dc.reset();
            ok = true;
        } else if (verb == "center" && need(2) && Parse(f[1], a) && Parse(f[2], b)) {
            ok = server.SetCenter(a, b);
        } else if (verb == "move" && need(2) && Parse(f[1], a) && Parse(f[2], b)) {
            ok = server.MoveTo(a, b);
        } else if (verb == "scroll" && need(2) && Parse(f[1], i1) && Parse(f[2], i2)) {
            ok = server.ScrollBy(i1, i2);
        } else if (verb == "zoom" && need(1) && Parse(f[1], a)) {
            ok = server.SetZoom(a);
        } else if (verb == "scale" && need(2) && Parse(f[1], i1) && Parse(f[2], a)) {
            ok = server.SetScale(i1, a);
        } else if (verb == "rect" && need(4) && Parse(f[1], a) && Parse(f[2], b) && Parse(f[3], c) &&
                   Parse(f[4], d)) {
            // The corners are read as doubles and cut towards zero, so 10.9 becomes 10 and -10.9
            // becomes -10.
            const CRect rect(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c),
                             static_cast<int>(d));
            ok = server.ZoomToRect(&rect);
        } else if (verb == "next" && need(1) && (f[1] == "up" || f[1] == "down")) {
            int scale = 0;
            // NextScale only finds the neighbouring scale; SetScale then switches to it at zoom 1.
            // The state row reports the switch if a scale was found, and otherwise the failed
            // search.
            ok = server.NextScale(server.GetScale(), f[1] == "up", &scale);
            if (ok) {
                std::printf("next\t%d\n", scale);
                ok = server.SetScale(scale, 1.0);
            }
        } else if ((verb == "autoswitch" || verb == "grid") && need(1) && (f[1] == "0" || f[1] == "1")) {
            if (verb == "grid")
                server.SetTileGrid(f[1] == "1");
            else
                server.SetAutoSwitch(f[1] == "1");
            ok = true;
        } else if (verb == "blacklist" && f.size() <= 2) {
            std::set<std::uint32_t> ids;
            std::istringstream list(f.size() == 2 ? f[1] : "");
            // Stays true only while every identity parses. One bad entry leaves the server's
            // current list untouched, and the verb without a list sets an empty one.
            ok = true;
            for (std::string id; std::getline(list, id, ',');) {
                std::uint32_t value = 0;
                // Base 16 without a prefix: "1A" is 26, while "0x1A" stops at the x and is
                // refused. A repeated identity is kept once in the set.
                const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value, 16);
                ok = ok && ec == std::errc() && end == id.data() + id.size();
                ids.insert(value);
            }
            if (ok)
                server.SetBlackList(ids);
        } else if (verb == "remove" && need(1)) {
            ok = server.RemoveMapByPath(lvtool::PathArg(f[1]));
        } else if (verb == "select" && need(1)) {
            ok = server.SelectMapByPath(lvtool::PathArg(f[1]));
        } else if (verb == "state" && need(0)) {
            MapViewState state;
            ok = server.GetViewState(state);
            std::printf("viewstate\t%s\t%s\t%s\t%d\t%08X\n", Number(state.m_lat).c_str(),
                        Number(state.m_lon).c_str(), Number(state.m_zoom).c_str(), state.m_scale,
                        static_cast<unsigned>(state.m_extra));
        } else if (verb == "setstate" && need(5) && Parse(f[1], a) && Parse(f[2], b) && Parse(f[3], c) &&
                   Parse(f[4], i1)) {
            std::uint32_t extra = 0;
            Parse(f[5], extra);
            MapViewState state;
            state.m_lat = a;
            state.m_lon = b;
            state.m_zoom = c;
            state.m_scale = i1;
            state.m_extra = static_cast<std::int32_t>(extra);
            ok = server.SetViewState(state);
        } else if (verb == "pixel" && need(2) && Parse(f[1], i1) && Parse(f[2], i2) && i1 >= 0 && i2 >= 0) {
            // Negative positions are turned away by the condition, since the casts to unsigned
            // below would make them huge.
            std::uint8_t index = 0;
            std::uint32_t colour = 0;
            const bool hasIndex =
                server.GetPixelIndex(static_cast<unsigned>(i1), static_cast<unsigned>(i2), &index);
            ok = server.GetPixelColor(static_cast<unsigned>(i1), static_cast<unsigned>(i2), &colour);
            // Index and colour are looked up separately and each gets its own dash. The state row
            // follows the colour alone.
            std::printf("pixel\t%d\t%d\t%s\t%s\n", i1, i2, hasIndex ? std::to_string(index).c_str() : "-",
                        ok ? std::to_string(colour).c_str() : "-");
        } else if (verb == "refresh" && need(0)) {
            server.Refresh();
            ok = true;
        } else if (verb == "draw" && need(1)) {
            const CRect* client = server.GetClientRect();
            // Created at the first draw after a size verb, from the client area in force then, and
            // reused by later draws.
            if (!dc)
                dc = std::make_unique<CBitmapDC>(client->Width(), client->Height(), nullptr,
                                                 RGB(255, 255, 255));
            if (!dc->IsValid())
                return lvtool::Fail("line " + std::to_string(number) + ": set a size first");
            // A reused bitmap still holds the last picture, so it is cleared before each draw.
            dc->FillSolidRect(*client, RGB(255, 255, 255));
            ok = server.Draw(dc.get(), nullptr);
            std::printf("draw\t%d\n", ok ? 1 : 0);
            // With "-" the drawing is done but not written. A failed write ends the script before
            // the state row, although the draw row is already out.
            if (f[1] != "-" && !SavePng(*dc, f[1]))
                return lvtool::Fail("cannot write " + f[1]);
        } else {
            known = false;
        }
        if (!known)
            return lvtool::Fail("line " + std::to_string(number) + ": not a verb: " + line);
        PrintState(server, ok);
    }
    // A verb that failed does not change the exit code; it shows only as 0 in its state row.
    return 0;
}

const char kSheetsUsage[] =
    "top50-sheets FOLDER\n"
    "  per map 'sheet NAME PATH POINTS', its outline 'corner I PIXELX PIXELY LAT LON' and 'extent XKM YKM'\n"
    "  (the explorer's ground widths)";

int Sheets(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage(kSheetsUsage);
    Top50MapServer server;
    server.LoadFolder(lvtool::PathArg(args[0]), 16);
    // The list holds plain pointers and the server is declared before it, so the server is still
    // there for as long as they are used.
    std::list<Top50Map*> maps;
    server.GetMaps(&maps);
    for (const Top50Map* map : maps) {
        const Top50MapSheetline sheet(*map);
        std::printf("sheet\t%s\t%s\t%d\n", Text(sheet.GetName()).c_str(), Text(map->Path()).c_str(),
                    sheet.GetPointCount());
        for (int i = 0; i < sheet.GetPointCount(); ++i) {
            const auto& p = sheet.GetOutlinePoint(static_cast<unsigned>(i));
            // Nine decimals of a degree are about a tenth of a millimetre on the ground. Latitude
            // is printed before longitude, the reverse of the state row.
            std::printf("corner\t%d\t%s\t%s\t%.9f\t%.9f\n", i, Number(p.pixelX).c_str(),
                        Number(p.pixelY).c_str(), p.lat, p.lon);
        }
        const MapExplorerRow row = MapExplorerRow::Make(*map);
        std::printf("extent\t%.6f\t%.6f\n", row.widthKm, row.heightKm);
    }
    return 0;
}

const char kCsvUsage[] =
    "top50-csv FOLDER [SEP] [--header]\n"
    "  the explorer's text rows of the folder's maps; SEP may hold \\t \\r \\n (default ;)";

int Csv(const lvtool::Args& args)
{
    if (args.empty() || args.size() > 3)
        return lvtool::Usage(kCsvUsage);
    std::wstring separator = L";";
    bool header = false;
    // The separator and --header may come in either order. Any other argument is taken as the
    // separator, and a second one replaces the first.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--header") {
            header = true;
            continue;
        }
        separator.clear();
        const std::string& s = args[i];
        for (std::size_t k = 0; k < s.size(); ++k) {
            // Looks one character ahead, so a backslash at the end or before another letter is
            // kept as it stands. The two characters "\t" become one tab.
            if (s[k] == '\\' && k + 1 < s.size() && (s[k + 1] == 't' || s[k + 1] == 'r' || s[k + 1] == 'n')) {
                separator += s[k + 1] == 't' ? L'\t' : s[k + 1] == 'r' ? L'\r' : L'\n';
                ++k;
            } else {
                // The step through unsigned char stops a byte from 0x80 up from being
                // sign-extended into a wrong wide character.
                separator += static_cast<wchar_t>(static_cast<unsigned char>(s[k]));
            }
        }
    }
    Top50MapServer server;
    server.LoadFolder(lvtool::PathArg(args[0]), 16);
    std::list<Top50Map*> maps;
    server.GetMaps(&maps);
    std::wstring text;
    // The call without a map comes first, so the header row stands above the rows of the maps.
    if (header)
        Top50MapExplorerCsvRow(text, separator, nullptr);
    for (const Top50Map* map : maps)
        Top50MapExplorerCsvRow(text, separator, map);
    // fputs adds no line break of its own, so the output is exactly the text built above, in
    // UTF-8.
    std::fputs(WideToUtf8(text).c_str(), stdout);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("top50-server", kServerUsage, Server);
LV_TOOL_COMMAND("top50-sheets", kSheetsUsage, Sheets);
LV_TOOL_COMMAND("top50-csv", kCsvUsage, Csv);
