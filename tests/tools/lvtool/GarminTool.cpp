/*
 * Turns a command-line choice into an open GarminDevice and prepares data for comparison or
 * upload. OpenDevice either maps a path to the tool's port number through the environment and
 * opens that COM port, or builds a fake USB transport from a script and hands ownership to the
 * device. Failures come back as false or null, with their text in the caller's error string. The
 * other helpers flatten a track into device points and write bytes as hexadecimal.
 */
#include "GarminTool.h"

#include <stdlib.h>

#include <utility>

#include "device/FakeUsbTransport.h"
#include "model/items/Track.h"
#include "platform/FileBytes.h"

namespace lvtool {

std::string HexBytes(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type keeps c >> 4 within 0 to 15; byte 0xa7 picks digits[10] and digits[7],
    // giving "a7".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool Failed(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

std::vector<GarminTrackPoint> TrackPoints(const Track& track)
{
    std::vector<GarminTrackPoint> points;
    for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
        const TrkSeg& segment = *track.m_segments.GetAt(s);
        for (unsigned i = 0; i < segment.m_points.GetCount(); ++i) {
            const Waypoint& w = *segment.m_points.GetAt(i);
            GarminTrackPoint& point = points.emplace_back();
            point.lat = w.m_lat;
            point.lon = w.m_lon;
            point.time = w.m_time;
            point.ele = w.m_ele;
            // Segments of 2 and 3 points give the flags 1 0 1 0 0; an empty segment leaves no
            // trace.
            point.newSegment = i == 0;
        }
    }
    return points;
}

bool MapToolPort(const std::string& path)
{
    return ::setenv("LOMVARENDO_COM_PORTS", (std::to_string(kToolPort) + "=" + path).c_str(), 1) == 0;
}

std::unique_ptr<GarminUsbTransport> LoadUsbFake(const std::string& path, std::string& error)
{
    FileBytes script;
    if (!script.Read(path)) {
        error = "cannot read " + path;
        return nullptr;
    }
    auto fake = std::make_unique<lvtest::FakeUsbTransport>();
    if (!fake->Load(std::string(script.GetBytes()), error))
        return nullptr;
    return fake;
}

bool OpenDevice(const std::string& how, const std::string& where, GarminDevice& device, std::string& error)
{
    if (how == "--tty") {
        // The mapping has to stand before the port is opened, and || skips the opening when it
        // fails.
        if (!MapToolPort(where) || !device.OpenCom(kToolPort))
            return Failed(error, "no Garmin device answered on " + where);
        return true;
    }
    if (how == "--usb-fake") {
        auto fake = LoadUsbFake(where, error);
        if (!fake)
            return false;
        if (!device.OpenUsb(false, std::move(fake)))
            return Failed(error, "no Garmin device answered on the USB fake");
        return true;
    }
    return Failed(error, "give --tty PATH or --usb-fake SCRIPT");
}

} // namespace lvtool
