// The transfers of waypoints, routes and tracks (A100, A200/A201, A300/A301/A302).
#include <memory>
#include <string>
#include <vector>

#include "device/GarminDevice.h"
#include "model/binary/ByteCursor.h"
#include "model/items/GarminColorTable.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Waypoint.h"
#include "model/items/Wpts.h"

namespace {

std::string U16Data(unsigned value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The callback's answer; no callback goes on.
bool GoOn(IGarminDevice::ProgressCallback callback, unsigned done, unsigned total, void* data)
{
    return !callback || callback(done, total, data);
}

std::wstring RouteNumberText(int number)
{
    return std::to_wstring(number);
}

} // namespace

int GarminDevice::WaypointCommand() const
{
    return m_protocols.Has(10)   ? kCmdTransferWaypointsA010
           : m_protocols.Has(11) ? kCmdTransferWaypointsA011
                                 : 0;
}

int GarminDevice::RouteCommand() const
{
    return m_protocols.Has(10) ? kCmdTransferRoutesA010 : m_protocols.Has(11) ? kCmdTransferRoutesA011 : 0;
}

int GarminDevice::RouteProtocol() const
{
    return m_protocols.Has(200) ? 200 : m_protocols.Has(201) ? 201 : 0;
}

int GarminDevice::TrackProtocol() const
{
    return m_protocols.Has(300) ? 300 : m_protocols.Has(301) ? 301 : m_protocols.Has(302) ? 302 : 0;
}

bool GarminDevice::SendCommand(int command)
{
    GarminPacket packet;
    return MakeCommandPacket(packet, command) && SendPacket(packet);
}

bool GarminDevice::SendRecords(unsigned count)
{
    // Told a wrapped count, the device would take the rest as garbage.
    if (count > kMaxRecords || RecordsPid() == 0)
        return false;
    return SendPacket(GarminPacket(RecordsPid(), U16Data(count)));
}

bool GarminDevice::ReceiveRecords(unsigned& count)
{
    GarminPacket packet;
    if (!ReceivePacket(packet) || packet.GetId() != RecordsPid())
        return false;
    uint16_t value = 0;
    if (!model::binary::ByteCursor(packet.Bytes(), packet.GetSize()).U16(0, value))
        return false;
    count = value;
    return true;
}

int GarminDevice::ReceiveXferCmplt()
{
    GarminPacket packet;
    return ReceivePacket(packet) && packet.GetId() == XferCmpltPid() ? kDone : kFailed;
}

int GarminDevice::SendXferCmplt(int command)
{
    return SendPacket(GarminPacket(XferCmpltPid(), U16Data(static_cast<unsigned>(command)))) ? kDone
                                                                                             : kFailed;
}

int GarminDevice::RouteNumber(unsigned index, std::wstring_view name)
{
    unsigned number = index & 0xFF;
    for (wchar_t c : name) {
        const auto code = static_cast<uint32_t>(c);
        if (code > 0xFFFF) { // two UTF-16 code units
            const uint32_t v = code - 0x10000;
            number ^= (0xD800 + (v >> 10)) & 0xFF;
            number ^= (0xDC00 + (v & 0x3FF)) & 0xFF;
        } else {
            number ^= code & 0xFF;
        }
    }
    return static_cast<int>(number);
}

// --- downloads ---------------------------------------------------------------------------

int GarminDevice::DownloadWaypoints(Wpts& points, ProgressCallback callback, void* data)
{
    if (!IsOpen())
        return kFailed;
    const int command = WaypointCommand();
    if (command == 0 || !m_protocols.Has(100))
        return kNotSupported;
    const int type = m_protocols.GetDataType(100, 0);
    unsigned count = 0;
    if (!SendCommand(command) || !ReceiveRecords(count))
        return kFailed;
    std::vector<std::unique_ptr<Waypoint>> received;
    for (unsigned i = 0; i < count; ++i) {
        GarminPacket packet;
        if (!ReceivePacket(packet))
            return kFailed;
        if (packet.GetId() != WptPid())
            return kFailed; // nothing is added
        if (!GoOn(callback, i + 1, count, data))
            return kCancelled;
        auto point = std::make_unique<Waypoint>();
        if (DecodeWaypoint(packet, type, *point))
            received.push_back(std::move(point));
    }
    for (auto& point : received)
        points.m_points.Add(std::move(point));
    return ReceiveXferCmplt();
}

int GarminDevice::DownloadRoutes(SmartArray<Route>& routes, ProgressCallback callback, void* data)
{
    if (!IsOpen())
        return kFailed;
    const int command = RouteCommand();
    const int protocol = RouteProtocol();
    if (command == 0 || protocol == 0)
        return kNotSupported;
    const int headerType = m_protocols.GetDataType(protocol, 0);
    const int pointType = m_protocols.GetDataType(protocol, 1);
    const int linkType = protocol == 201 ? m_protocols.GetDataType(protocol, 2) : -1;
    unsigned count = 0;
    if (!SendCommand(command) || !ReceiveRecords(count))
        return kFailed;
    Route* current = nullptr;
    for (unsigned i = 0; i < count; ++i) {
        GarminPacket packet;
        if (!ReceivePacket(packet))
            return kFailed;
        if (!GoOn(callback, i + 1, count, data))
            return kCancelled;
        const int id = packet.GetId();
        if (id == RteHdrPid()) {
            GarminRouteHeader header;
            if (!DecodeRouteHeader(packet, headerType, header))
                return kFailed;
            current = routes.Add(std::make_unique<Route>());
            current->m_name = headerType == 202 || (headerType == 201 && !header.text.empty())
                                  ? header.text
                                  : RouteNumberText(header.number);
        } else if (id == RteWptPid()) {
            // A point before any header starts a route without a name.
            if (!current)
                current = routes.Add(std::make_unique<Route>());
            auto point = std::make_unique<Waypoint>();
            if (DecodeWaypoint(packet, pointType, *point))
                current->m_points.Add(std::move(point));
        } else if (id != kRteLinkPid || linkType != 210) {
            return kFailed;
        }
    }
    return ReceiveXferCmplt();
}

int GarminDevice::DownloadTracks(SmartArray<Track>& tracks, ProgressCallback callback, void* data)
{
    if (!IsOpen())
        return kFailed;
    const int protocol = TrackProtocol();
    if (!m_protocols.Has(10) || protocol == 0)
        return kNotSupported;
    const bool headers = protocol != 300;
    const int headerType = headers ? m_protocols.GetDataType(protocol, 0) : -1;
    const int pointType = m_protocols.GetDataType(protocol, headers ? 1 : 0);
    unsigned count = 0;
    if (!SendCommand(kCmdTransferTracks) || !ReceiveRecords(count))
        return kFailed;
    Track* track = nullptr;
    TrkSeg* segment = nullptr;
    for (unsigned i = 0; i < count; ++i) {
        GarminPacket packet;
        if (!ReceivePacket(packet))
            return kFailed;
        if (!GoOn(callback, i + 1, count, data))
            return kCancelled;
        if (packet.GetId() == kTrkHdrPid) {
            GarminTrackHeader header;
            if ((headerType != 310 && headerType != 311 && headerType != 312) ||
                !DecodeTrackHeader(packet, headerType, header))
                return kFailed;
            track = tracks.Add(std::make_unique<Track>());
            segment = nullptr;
            if (headerType != 311) {
                track->m_name = header.name;
                track->m_color = GarminColorTable::Get(GarminColorTable::IndexOfCode(header.colorCode)).color;
            }
        } else if (packet.GetId() == kTrkDataPid) {
            GarminTrackPoint point;
            if (!DecodeTrackPoint(packet, pointType, point))
                return kFailed;
            if (!track) {
                track = tracks.Add(std::make_unique<Track>());
                segment = nullptr;
            }
            if (!segment || point.newSegment)
                segment = track->m_segments.Add(std::make_unique<TrkSeg>());
            auto w = std::make_unique<Waypoint>();
            w->m_lat = point.lat;
            w->m_lon = point.lon;
            w->m_time = point.time;
            w->m_ele = point.ele;
            segment->m_points.Add(std::move(w));
        } else {
            return kFailed;
        }
    }
    return ReceiveXferCmplt();
}

// --- uploads -------------------------------------------------------------------------------

int GarminDevice::UploadWaypoints(const Wpts& points, ProgressCallback callback, void* data)
{
    if (!IsOpen())
        return kFailed;
    const int command = WaypointCommand();
    if (command == 0 || !m_protocols.Has(100))
        return kNotSupported;
    const int type = m_protocols.GetDataType(100, 0);
    const unsigned count = points.m_points.GetCount();
    if (!SendRecords(count))
        return kFailed;
    for (unsigned i = 0; i < count; ++i) {
        if (!GoOn(callback, i + 1, count, data)) {
            AbortTransfer();
            return kCancelled;
        }
        GarminPacket packet;
        if (!EncodeWaypoint(packet, WptPid(), type, *points.m_points.GetAt(i)) || !SendPacket(packet))
            return kFailed;
    }
    return SendXferCmplt(command);
}

int GarminDevice::UploadRoutes(const SmartArray<Route>& routes, ProgressCallback callback, void* data)
{
    if (!IsOpen())
        return kFailed;
    const int command = RouteCommand();
    const int protocol = RouteProtocol();
    if (command == 0 || protocol == 0)
        return kNotSupported;
    const int headerType = m_protocols.GetDataType(protocol, 0);
    const int pointType = m_protocols.GetDataType(protocol, 1);
    const bool links = protocol == 201;
    uint64_t total = 0;
    for (unsigned r = 0; r < routes.GetCount(); ++r) {
        const uint64_t n = routes.GetAt(r)->m_points.GetCount();
        total += links ? (n == 0 ? 1 : 2 * n) : 1 + n;
    }
    if (total > kMaxRecords || !SendRecords(static_cast<unsigned>(total)))
        return kFailed;
    unsigned sent = 0;
    for (unsigned r = 0; r < routes.GetCount(); ++r) {
        const Route& route = *routes.GetAt(r);
        GarminPacket packet;
        const GarminRouteHeader header{RouteNumber(r, route.m_name), route.m_name};
        if (!EncodeRouteHeader(packet, RteHdrPid(), headerType, header) || !SendPacket(packet))
            return kFailed;
        ++sent;
        for (unsigned i = 0; i < route.m_points.GetCount(); ++i) {
            if (links && i > 0) {
                EncodeRouteLink(packet);
                if (!SendPacket(packet))
                    return kFailed;
                ++sent;
            }
            if (!EncodeWaypoint(packet, RteWptPid(), pointType, *route.m_points.GetAt(i)) ||
                !SendPacket(packet))
                return kFailed;
            ++sent;
            if (!GoOn(callback, sent, static_cast<unsigned>(total), data)) {
                AbortTransfer();
                return kCancelled;
            }
        }
    }
    return SendXferCmplt(command);
}

int GarminDevice::UploadTracks(const SmartArray<Track>& tracks, ProgressCallback callback, void* data)
{
    if (!IsOpen())
        return kFailed;
    const int protocol = TrackProtocol();
    if (protocol == 0)
        return kNotSupported;
    const bool headers = protocol != 300;
    const int headerType = headers ? m_protocols.GetDataType(protocol, 0) : -1;
    const int pointType = m_protocols.GetDataType(protocol, headers ? 1 : 0);
    uint64_t total = 0;
    for (unsigned t = 0; t < tracks.GetCount(); ++t)
        total += tracks.GetAt(t)->CountPoints() + (headers ? 1 : 0);
    if (total > kMaxRecords || !SendRecords(static_cast<unsigned>(total)))
        return kFailed;
    unsigned sent = 0;
    for (unsigned t = 0; t < tracks.GetCount(); ++t) {
        const Track& track = *tracks.GetAt(t);
        if (headers) {
            GarminTrackHeader header;
            header.display = track.m_visible;
            header.colorCode = GarminColorTable::Get(GarminColorTable::IndexOfColor(track.m_color)).code;
            header.name = track.m_name;
            header.index = static_cast<int>(t);
            GarminPacket packet;
            if (!EncodeTrackHeader(packet, headerType, header) || !SendPacket(packet))
                return kFailed;
            ++sent;
        }
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            const TrkSeg& segment = *track.m_segments.GetAt(s);
            for (unsigned i = 0; i < segment.m_points.GetCount(); ++i) {
                const Waypoint& w = *segment.m_points.GetAt(i);
                GarminTrackPoint point;
                point.lat = w.m_lat;
                point.lon = w.m_lon;
                point.time = 0; // tracks go out without times
                point.ele = w.m_ele;
                point.newSegment = i == 0;
                GarminPacket packet;
                if (!EncodeTrackPoint(packet, pointType, point) || !SendPacket(packet))
                    return kFailed;
                ++sent;
                if (!GoOn(callback, sent, static_cast<unsigned>(total), data)) {
                    AbortTransfer();
                    return kCancelled;
                }
            }
        }
    }
    return SendXferCmplt(kCmdTransferTracks);
}
