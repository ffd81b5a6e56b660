// The transfers of waypoints, routes and tracks (A100, A200/A201, A300/A301/A302).
#include <functional>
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

// Low byte first: 300 (0x012C) becomes 2C 01. Higher bits are dropped, so a count must be checked
// before it comes here.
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

// Picks the command and data type for waypoints from what the device listed. A closed link is
// reported as a failure before any lack of support, and callers must check the code before they
// use the other fields.
GarminDevice::TransferTypes GarminDevice::WaypointTypes() const
{
    TransferTypes t;
    // The A010 command set wins when the device lists both.
    t.command = m_protocols.Has(10)   ? kCmdTransferWaypointsA010
                : m_protocols.Has(11) ? kCmdTransferWaypointsA011
                                      : 0;
    t.code = !IsOpen() ? kFailed : t.command == 0 || !m_protocols.Has(100) ? kNotSupported : kDone;
    t.protocol = 100;
    t.pointType = m_protocols.GetDataType(100, 0);
    return t;
}

// The data types are taken by their position after the protocol. A device that lists A201 with
// D202, D108 and D210 gets header type 202, point type 108 and link type 210. A200 has no link
// type, which stays -1.
GarminDevice::TransferTypes GarminDevice::RouteTypes() const
{
    TransferTypes t;
    t.command = m_protocols.Has(10)   ? kCmdTransferRoutesA010
                : m_protocols.Has(11) ? kCmdTransferRoutesA011
                                      : 0;
    t.protocol = m_protocols.Has(200) ? 200 : m_protocols.Has(201) ? 201 : 0;
    t.code = !IsOpen() ? kFailed : t.command == 0 || t.protocol == 0 ? kNotSupported : kDone;
    t.headerType = m_protocols.GetDataType(t.protocol, 0);
    t.pointType = m_protocols.GetDataType(t.protocol, 1);
    t.linkType = t.protocol == 201 ? m_protocols.GetDataType(t.protocol, 2) : -1;
    return t;
}

GarminDevice::TransferTypes GarminDevice::TrackTypes(bool download) const
{
    TransferTypes t;
    t.command = kCmdTransferTracks;
    // The lowest listed protocol wins, so a device with both A300 and A301 is served without track
    // headers.
    t.protocol = m_protocols.Has(300) ? 300 : m_protocols.Has(301) ? 301 : m_protocols.Has(302) ? 302 : 0;
    // Only a download asks with the A010 command.
    t.code = !IsOpen()                                               ? kFailed
             : t.protocol == 0 || (download && !m_protocols.Has(10)) ? kNotSupported
                                                                     : kDone;
    // A300 has no header record, so its first data type is that of the points. In the others the
    // header comes first and the points second: A301 with D310 and D301 gives header type 310 and
    // point type 301.
    const bool headers = t.protocol != 300;
    t.headerType = headers ? m_protocols.GetDataType(t.protocol, 0) : -1;
    t.pointType = m_protocols.GetDataType(t.protocol, headers ? 1 : 0);
    return t;
}

// Reports progress during an upload. When the callback refuses, the transfer is aborted before
// false comes back, so the caller only has to return kCancelled.
bool GarminDevice::UploadStep(unsigned sent, unsigned total, ProgressCallback callback, void* data)
{
    if (GoOn(callback, sent, total, data))
        return true;
    AbortTransfer();
    return false;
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

// Reads the record count that opens a download. Another packet id or fewer than two data bytes is
// a failure and leaves `count` as it was.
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
    // Only the packet id is checked, not the command number in its data.
    return ReceivePacket(packet) && packet.GetId() == XferCmpltPid() ? kDone : kFailed;
}

int GarminDevice::SendXferCmplt(int command)
{
    return SendPacket(GarminPacket(XferCmpltPid(), U16Data(static_cast<unsigned>(command)))) ? kDone
                                                                                             : kFailed;
}

// Makes a route number from 0 to 255 by XORing the low byte of the index with the low byte of each
// UTF-16 code unit of the name. Index 1 with the name "AB" gives 1 ^ 0x41 ^ 0x42 = 2. Routes of
// the same name get different numbers as long as the low bytes of their indexes differ.
int GarminDevice::RouteNumber(unsigned index, std::wstring_view name)
{
    unsigned number = index & 0xFF;
    for (wchar_t c : name) {
        const auto code = static_cast<uint32_t>(c);
        // Splitting into surrogates gives the same number whether wchar_t has 16 or 32 bits.
        // U+1F600 counts as D83D and DE00, so 0x3D and 0x00 are mixed in.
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

int GarminDevice::ReceiveEachRecord(int command, ProgressCallback callback, void* data,
                                    const std::function<bool(const GarminPacket&)>& take)
{
    // The course shared by the downloads: send the command, read the announced count, then pass
    // exactly that many packets to `take`. Progress is reported before a packet is taken, and
    // `take` returns false to fail the transfer. The closing packet is left for the caller to read
    // with ReceiveXferCmplt.
    unsigned count = 0;
    if (!SendCommand(command) || !ReceiveRecords(count))
        return kFailed;
    for (unsigned i = 0; i < count; ++i) {
        GarminPacket packet;
        if (!ReceivePacket(packet))
            return kFailed;
        if (!GoOn(callback, i + 1, count, data))
            return kCancelled;
        if (!take(packet))
            return kFailed;
    }
    return kDone;
}

int GarminDevice::DownloadWaypoints(Wpts& points, ProgressCallback callback, void* data)
{
    const TransferTypes t = WaypointTypes();
    if (t.code != kDone)
        return t.code;
    // Points are gathered here first, so that a failure or a cancel among the records leaves the
    // caller's list unchanged.
    std::vector<std::unique_ptr<Waypoint>> received;
    const int code = ReceiveEachRecord(t.command, callback, data, [&](const GarminPacket& packet) {
        if (packet.GetId() != WptPid())
            return false;
        auto point = std::make_unique<Waypoint>();
        // A waypoint that can't be decoded is skipped and the download goes on; only a packet with
        // another id fails it.
        if (DecodeWaypoint(packet, t.pointType, *point))
            received.push_back(std::move(point));
        return true;
    });
    if (code != kDone)
        return code; // nothing of an incomplete download is added
    for (auto& point : received)
        points.m_points.Add(std::move(point));
    // The points are already in the list by now, so a missing closing packet gives kFailed with
    // the points added.
    return ReceiveXferCmplt();
}

int GarminDevice::DownloadRoutes(SmartArray<Route>& routes, ProgressCallback callback, void* data)
{
    const TransferTypes t = RouteTypes();
    if (t.code != kDone)
        return t.code;
    // The route that point packets are added to; the array owns it. Routes enter the caller's
    // array as their headers arrive, so those received before a failure stay there.
    Route* current = nullptr;
    const int code = ReceiveEachRecord(t.command, callback, data, [&](const GarminPacket& packet) {
        const int id = packet.GetId();
        if (id == RteHdrPid()) {
            GarminRouteHeader header;
            if (!DecodeRouteHeader(packet, t.headerType, header))
                return false;
            current = routes.Add(std::make_unique<Route>());
            // A type 202 header gives its text even when empty, type 201 falls back to the number
            // when the text is empty, and other types use the number, so route 7 is named "7".
            current->m_name = t.headerType == 202 || (t.headerType == 201 && !header.text.empty())
                                  ? header.text
                                  : RouteNumberText(header.number);
        } else if (id == RteWptPid()) {
            // A point before any header starts a route without a name.
            if (!current)
                current = routes.Add(std::make_unique<Route>());
            auto point = std::make_unique<Waypoint>();
            if (DecodeWaypoint(packet, t.pointType, *point))
                current->m_points.Add(std::move(point));
        } else if (id != kRteLinkPid || t.linkType != 210) {
            // Link records of type 210 are passed over, since a route here keeps only its points.
            // A link of another type, like an unknown packet, fails the download.
            return false;
        }
        return true;
    });
    return code == kDone ? ReceiveXferCmplt() : code;
}

int GarminDevice::DownloadTracks(SmartArray<Track>& tracks, ProgressCallback callback, void* data)
{
    const TransferTypes t = TrackTypes(true);
    if (t.code != kDone)
        return t.code;
    // The track and segment being filled carry over from packet to packet. As with routes, tracks
    // go straight into the caller's array.
    Track* track = nullptr;
    TrkSeg* segment = nullptr;
    const int code = ReceiveEachRecord(t.command, callback, data, [&](const GarminPacket& packet) {
        if (packet.GetId() == kTrkHdrPid) {
            GarminTrackHeader header;
            // With A300 the header type is -1, so a header packet fails the download there.
            if ((t.headerType != 310 && t.headerType != 311 && t.headerType != 312) ||
                !DecodeTrackHeader(packet, t.headerType, header))
                return false;
            track = tracks.Add(std::make_unique<Track>());
            // Without this the first point after a header could be added to the previous track's
            // last segment.
            segment = nullptr;
            // For type 311 the name and colour are not taken, and the new track keeps its
            // defaults.
            if (t.headerType != 311) {
                track->m_name = header.name;
                track->m_color = GarminColorTable::Get(GarminColorTable::IndexOfCode(header.colorCode)).color;
            }
            return true;
        }
        GarminTrackPoint point;
        if (packet.GetId() != kTrkDataPid || !DecodeTrackPoint(packet, t.pointType, point))
            return false;
        // A300 sends points alone, so the first one has to create the track. All its points then
        // land in that single track, divided only into segments.
        if (!track) {
            track = tracks.Add(std::make_unique<Track>());
            segment = nullptr;
        }
        // The first point of a track opens a segment even when its flag is not set.
        if (!segment || point.newSegment)
            segment = track->m_segments.Add(std::make_unique<TrkSeg>());
        auto w = std::make_unique<Waypoint>();
        w->m_lat = point.lat;
        w->m_lon = point.lon;
        w->m_time = point.time;
        w->m_ele = point.ele;
        segment->m_points.Add(std::move(w));
        return true;
    });
    return code == kDone ? ReceiveXferCmplt() : code;
}

// --- uploads -------------------------------------------------------------------------------

int GarminDevice::UploadWaypoints(const Wpts& points, ProgressCallback callback, void* data)
{
    const TransferTypes t = WaypointTypes();
    if (t.code != kDone)
        return t.code;
    const unsigned count = points.m_points.GetCount();
    // The device is told the count first, and the loop must then send exactly that many records.
    if (!SendRecords(count))
        return kFailed;
    for (unsigned i = 0; i < count; ++i) {
        // Asked before the point is sent, so a refusal at the first call stops the upload with no
        // waypoint sent.
        if (!UploadStep(i + 1, count, callback, data))
            return kCancelled;
        GarminPacket packet;
        if (!EncodeWaypoint(packet, WptPid(), t.pointType, *points.m_points.GetAt(i)) || !SendPacket(packet))
            return kFailed;
    }
    return SendXferCmplt(t.command);
}

int GarminDevice::UploadRoutes(const SmartArray<Route>& routes, ProgressCallback callback, void* data)
{
    const TransferTypes t = RouteTypes();
    if (t.code != kDone)
        return t.code;
    const bool links = t.protocol == 201;
    // Summed in 64 bits so that the limit is tested on the true total, before the cast to
    // unsigned.
    uint64_t total = 0;
    for (unsigned r = 0; r < routes.GetCount(); ++r) {
        const uint64_t n = routes.GetAt(r)->m_points.GetCount();
        // With links, a route of n points takes one header, n points and n - 1 links, 2n in all;
        // an empty route is just its header. Three points make 6 records under A201 and 4 under
        // A200. The loop below must send the same number.
        total += links ? (n == 0 ? 1 : 2 * n) : 1 + n;
    }
    if (total > kMaxRecords || !SendRecords(static_cast<unsigned>(total)))
        return kFailed;
    unsigned sent = 0;
    for (unsigned r = 0; r < routes.GetCount(); ++r) {
        const Route& route = *routes.GetAt(r);
        GarminPacket packet;
        const GarminRouteHeader header{RouteNumber(r, route.m_name), route.m_name};
        if (!EncodeRouteHeader(packet, RteHdrPid(), t.headerType, header) || !SendPacket(packet))
            return kFailed;
        // Headers and links are counted without a callback of their own, so the progress jumps
        // over them but still reaches the total at the last point.
        ++sent;
        for (unsigned i = 0; i < route.m_points.GetCount(); ++i) {
            if (links && i > 0) {
                EncodeRouteLink(packet);
                if (!SendPacket(packet))
                    return kFailed;
                ++sent;
            }
            if (!EncodeWaypoint(packet, RteWptPid(), t.pointType, *route.m_points.GetAt(i)) ||
                !SendPacket(packet))
                return kFailed;
            if (!UploadStep(++sent, static_cast<unsigned>(total), callback, data))
                return kCancelled;
        }
    }
    return SendXferCmplt(t.command);
}

int GarminDevice::UploadTracks(const SmartArray<Track>& tracks, ProgressCallback callback, void* data)
{
    const TransferTypes types = TrackTypes(false);
    if (types.code != kDone)
        return types.code;
    // Must agree with the choice in TrackTypes, where A300 leaves the header type at -1.
    const bool headers = types.protocol != 300;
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
            // The colour goes out as the code of its table entry, the reverse of the lookup in
            // DownloadTracks.
            header.colorCode = GarminColorTable::Get(GarminColorTable::IndexOfColor(track.m_color)).code;
            header.name = track.m_name;
            header.index = static_cast<int>(t);
            GarminPacket packet;
            if (!EncodeTrackHeader(packet, types.headerType, header) || !SendPacket(packet))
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
                // Marks where each segment begins. Under A300 this flag is also the only sign of a
                // new track, so tracks sent that way and read back by DownloadTracks become
                // segments of one track.
                point.newSegment = i == 0;
                GarminPacket packet;
                if (!EncodeTrackPoint(packet, types.pointType, point) || !SendPacket(packet))
                    return kFailed;
                if (!UploadStep(++sent, static_cast<unsigned>(total), callback, data))
                    return kCancelled;
            }
        }
    }
    // The closing packet names the track command even though an upload never sent it as a request.
    return SendXferCmplt(types.command);
}
