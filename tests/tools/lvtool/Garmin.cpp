// Garmin devices: garmin-info, garmin-pvt, garmin-encode, garmin-decode.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>

#include "GarminTool.h"
#include "ItemFile.h"
#include "Lvtool.h"
#include "device/GarminDevice.h"
#include "model/binary/Endian.h"
#include "model/geo/GarminUnits.h"
#include "model/items/GarminSymbolTable.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

// Talks to a Garmin device or works on its records without one. Two commands open a device, one to
// list its product data and protocols and one to collect live positions through a callback. The
// other two turn project items into hexadecimal records and such records back into tab-separated
// text, choosing the GarminDevice coder by the number of the D-type. The commands build their
// output in a string and print it near the end, so an early failure prints no partial result.
const char kInfoUsage[] =
    "garmin-info --tty PATH | --usb-fake SCRIPT   (product\\tID\\tVERSION\\tTEXTS joined by "
    "'|', link\\tLnnn, then one line per A-protocol with its D-types)";
const char kPvtUsage[] = "garmin-pvt --tty PATH --count K   (one line per D800 position: time, latitude, "
                         "longitude, altitude, fix; then the number of satellite records)";
const char kEncodeUsage[] =
    "garmin-encode DTYPE IN.gpx   (the records of DTYPE in hexadecimal, one a line: "
    "waypoints for D1xx, route headers of the routes for D2xx, track headers and points "
    "for D3xx)";
const char kDecodeUsage[] =
    "garmin-decode DTYPE   (hexadecimal records on standard input, one a line; TSV out: "
    "waypoints name, comment, lat, lon, ele, symbol number, display; track points lat, "
    "lon, time, ele, new segment; headers their fields; \"bad\" for a record that does not "
    "decode)";

// Fixed notation, by default with 7 decimals, which for degrees is about a centimetre on the
// ground. Text beyond 47 characters is cut by the buffer.
std::string Number(double v, int decimals = 7)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

std::string Text(const std::wstring& text)
{
    std::string out;
    AppendEscaped(out, WideToUtf8(text));
    return out;
}

// Time 0 stands for "no time" and gives an empty column. Other values are seconds since 1970,
// written in UTC.
std::string IsoTime(int64_t time)
{
    if (time == 0)
        return "";
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

// Takes the first two arguments as the kind of connection and its path, and passes them to the
// function of the same name declared outside this unnamed namespace.
bool OpenDevice(const Args& args, GarminDevice& device, std::string& error)
{
    return args.size() >= 2 ? lvtool::OpenDevice(args[0], args[1], device, error)
                            : Failed(error, "give --tty PATH or --usb-fake SCRIPT");
}

int GarminInfo(const Args& args)
{
    if (args.size() != 2)
        return Usage(kInfoUsage);
    GarminDevice device;
    std::string error;
    if (!OpenDevice(args, device, error))
        return Fail(error);
    // The product texts are separated by zero bytes. Those at the end go first, so that "A\0B\0\0"
    // becomes "A|B" without trailing bars.
    std::string texts = device.GetProductDescription();
    while (!texts.empty() && texts.back() == '\0')
        texts.pop_back();
    for (char& c : texts)
        if (c == '\0')
            c = '|';
    std::string out = "product\t" + std::to_string(device.GetProductId()) + "\t" +
                      std::to_string(device.GetSoftwareVersion()) + "\t";
    AppendEscaped(out, WideToUtf8(AnsiToWideString(texts)));
    char link[16];
    // Protocol numbers are padded to three digits: 1 prints as L001.
    std::snprintf(link, sizeof link, "L%03d", device.GetProtocolTable().GetLinkProtocol());
    out += std::string("\nlink\t") + link + "\n";
    for (const auto& [number, entry] : device.GetProtocolTable().GetEntries()) {
        char name[16];
        std::snprintf(name, sizeof name, "A%03d", number);
        out += name;
        for (int i = 0; i < entry.count; ++i) {
            std::snprintf(name, sizeof name, "\tD%03d", entry.dataTypes[i]);
            out += name;
        }
        out += '\n';
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

// Carries the wanted number of positions into the callback, and the counts and the finished lines
// out of it.
struct PvtState {
    long wanted = 0, pvts = 0, satellites = 0;
    std::string out;
};

// Called by ReadPvt through a plain function pointer, so its state arrives as a void pointer.
// Returning true asks for more data. A call without a position only counts its satellite record
// and goes on.
bool PrintPvt(const uint8_t* pvt, const uint8_t* satellites, void* context)
{
    auto& state = *static_cast<PvtState*>(context);
    state.satellites += satellites != nullptr;
    if (!pvt)
        return true;
    // The fields are read at fixed byte offsets, not through a struct, because the doubles at 18,
    // 26 and 34 are not aligned. The record must hold at least 64 bytes.
    const auto f32 = [&](size_t at) { return std::bit_cast<float>(model::binary::LoadU32Le(pvt + at)); };
    const double tow = model::binary::LoadF64Le(pvt + 18);
    const int leap = static_cast<int16_t>(model::binary::LoadU16Le(pvt + 58));
    const uint32_t days = model::binary::LoadU32Le(pvt + 60);
    // Day count and seconds of the week are added to the Garmin epoch, and the leap seconds are
    // taken off to get UTC. With 2 days, 10.6 seconds and 18 leap seconds this is 172800 + 11 - 18
    // = 172793 seconds after the epoch. The days are widened to 64 bits before the multiplication,
    // which would otherwise overflow.
    const int64_t time = kGarminEpoch + int64_t{days} * 86400 + std::llround(tow) - leap;
    // Latitude and longitude arrive in radians. The altitude is the height above the ellipsoid
    // plus the ellipsoid's height above mean sea level: 150 and -47.5 print as 102.50.
    state.out += IsoTime(time) + "\t" + Number(model::binary::LoadF64Le(pvt + 26) * 180 / M_PI) + "\t" +
                 Number(model::binary::LoadF64Le(pvt + 34) * 180 / M_PI) + "\t" +
                 Number(f32(0) + f32(54), 2) + "\t" + std::to_string(model::binary::LoadU16Le(pvt + 16)) +
                 "\n";
    // Counts first and compares afterwards: with 3 wanted, the third position is still added and
    // then stops the stream.
    return ++state.pvts < state.wanted;
}

int GarminPvt(const Args& args)
{
    if (args.size() != 4 || args[2] != "--count")
        return Usage(kPvtUsage);
    GarminDevice device;
    std::string error;
    if (!OpenDevice(args, device, error))
        return Fail(error);
    PvtState state;
    // Text that is not a number gives 0 and so ends in the usage message. The device is already
    // open by then, so a connection error is reported before a bad count.
    state.wanted = std::atol(args[3].c_str());
    if (state.wanted <= 0)
        return Usage(kPvtUsage);
    const int result = device.ReadPvt(PrintPvt, &state);
    device.AbortTransfer();
    std::fputs(state.out.c_str(), stdout);
    std::printf("satellites\t%ld\n", state.satellites);
    // Being cancelled is the normal end here, since the callback stops the stream once it has
    // enough. With any other code the command fails, though the positions received so far have
    // been printed.
    return result == GarminDevice::kCancelled
               ? 0
               : Fail("the position stream ended with code " + std::to_string(result));
}

int GarminEncode(const Args& args)
{
    if (args.size() != 2)
        return Usage(kEncodeUsage);
    const int type = std::atoi(args[0].c_str());
    ProjectData project;
    std::string error;
    if (!ReadItemFile(args[1], project, error))
        return Fail(error);
    std::string out;
    GarminPacket packet;
    // Adds the packet just encoded as one line. The single packet is reused for every record, so
    // its bytes must be taken before the next encoding. The callers stop at the first false, and
    // nothing has been printed at that point.
    const auto emit = [&](bool ok) {
        if (!ok)
            return false;
        out += HexBytes(packet.GetData()) + "\n";
        return true;
    };
    if (type >= 100 && type < 200) {
        for (unsigned i = 0; i < project.m_waypoints.m_points.GetCount(); ++i)
            if (!emit(GarminDevice::EncodeWaypoint(packet, 35, type, *project.m_waypoints.m_points.GetAt(i),
                                                   255)))
                return Fail("D" + args[0] + " cannot be written");
    } else if (type >= 200 && type < 300) {
        for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
            const Route& route = *project.m_routes.GetAt(r);
            // The route's number in the header is its position in the project, counted from 0.
            if (!emit(GarminDevice::EncodeRouteHeader(packet, 29, type,
                                                      GarminRouteHeader{static_cast<int>(r), route.m_name})))
                return Fail("D" + args[0] + " cannot be written");
        }
    } else {
        for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
            const Track& track = *project.m_tracks.GetAt(t);
            // From D310 on the type is a track header, one a track; below that each point of the
            // track gives a record. Types outside 100 to 299 all come to this branch, including
            // the 0 that atoi makes of a text without a number.
            if (type >= 310) {
                GarminTrackHeader header;
                header.name = track.m_name;
                header.index = static_cast<int>(t);
                if (!emit(GarminDevice::EncodeTrackHeader(packet, type, header)))
                    return Fail("D" + args[0] + " cannot be written");
                continue;
            }
            for (const GarminTrackPoint& point : TrackPoints(track))
                if (!emit(GarminDevice::EncodeTrackPoint(packet, type, point)))
                    return Fail("D" + args[0] + " cannot be written");
        }
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

// Two digits of either case make a byte: "0aFF" gives 10 and 255. An odd length or a foreign
// character is refused, and `out` may then hold the bytes before it. An empty text succeeds with
// no bytes.
bool FromHex(const std::string& text, std::string& out)
{
    out.clear();
    if (text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const auto digit = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

int GarminDecode(const Args& args)
{
    if (args.size() != 1)
        return Usage(kDecodeUsage);
    const int type = std::atoi(args[0].c_str());
    const GarminSymbolTable symbols;
    std::string line, bytes, out;
    while (std::getline(std::cin, line)) {
        // Input with Windows line ends is accepted: the carriage return would otherwise count as a
        // wrong digit.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (!FromHex(line, bytes))
            return Fail("not hexadecimal: " + line);
        const GarminPacket packet(35, bytes);
        // Created anew for each line, so that no field of an earlier record shows up in a later
        // one.
        Waypoint w;
        GarminTrackPoint point;
        GarminTrackHeader header;
        GarminRouteHeader route;
        // The number ranges do not overlap, so when the decoder for a type refuses a record no
        // other one is tried and the line becomes "bad". The loop then goes on, which keeps one
        // output line for each record; only text that is not hexadecimal ends the command. A
        // missing elevation leaves its column empty, so the later columns keep their places.
        if (type >= 100 && type < 200 && GarminDevice::DecodeWaypoint(packet, type, w))
            out += Text(w.Name()) + "\t" + Text(w.Comment()) + "\t" + Number(w.m_lat) + "\t" +
                   Number(w.m_lon) + "\t" + (w.HasElevation() ? Number(w.m_ele, 2) : "") + "\t" +
                   std::to_string(symbols.GetSymbolNumber(w.Symbol())) + "\t" +
                   std::to_string(w.DisplayMode()) + "\n";
        else if (type >= 300 && type < 310 && GarminDevice::DecodeTrackPoint(packet, type, point))
            out += Number(point.lat) + "\t" + Number(point.lon) + "\t" + IsoTime(point.time) + "\t" +
                   (HasValue(point.ele) ? Number(point.ele, 2) : "") + "\t" + (point.newSegment ? "1" : "0") +
                   "\n";
        else if (type >= 310 && GarminDevice::DecodeTrackHeader(packet, type, header))
            out += std::to_string(header.display) + "\t" + std::to_string(header.colorCode) + "\t" +
                   Text(header.name) + "\t" + std::to_string(header.index) + "\n";
        else if (type >= 200 && type < 300 && GarminDevice::DecodeRouteHeader(packet, type, route))
            out += std::to_string(route.number) + "\t" + Text(route.text) + "\n";
        else
            out += "bad\n";
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("garmin-info", kInfoUsage, GarminInfo);
LV_TOOL_COMMAND("garmin-pvt", kPvtUsage, GarminPvt);
LV_TOOL_COMMAND("garmin-encode", kEncodeUsage, GarminEncode);
LV_TOOL_COMMAND("garmin-decode", kDecodeUsage, GarminDecode);

} // namespace lvtool
