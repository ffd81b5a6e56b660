// garmin-sim: a Garmin receiver for tests, on the device side of a pseudo-terminal or
// written out as a script for the USB fake. It answers the product request with the
// capabilities given by --caps, sends the waypoints, routes and tracks of a GPX file in
// the data types those name, streams D800 positions along the tracks, and logs every
// packet it receives, decoded, one tab-separated line each.
//
// As a receiver does, it streams positions until it is told to stop them (or to abort),
// answering product requests in between; a position the host does not acknowledge is
// not sent again, and a request of the host ends the wait for that acknowledgement.
// Only a host silent for three positions ends the stream.
//
//   garmin-sim --tty PATH [--gpx FILE] [--log FILE] [--caps "P0 L1 A10 A100 D108 ..."]
//              [--product ID] [--description TEXT] [faults]
//   garmin-sim --usb-script OUT [--caps ...] [--product ID] [--description TEXT]
//
// Faults: --drop-ack (never acknowledge), --late-ack MS, --bad-checksum (every frame sent
// is damaged), --short (records and positions one byte short), --lie-count (Records one
// above what follows), --stall-after N (half of frame N + 1, then silence), --pace
// (1.04 ms a byte, as 9600 baud).
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GarminTool.h"
#include "ItemFile.h"
#include "device/FakeUsbTransport.h"
#include "device/GarminDevice.h"
#include "device/GarminFrame.h"
#include "device/GarminProtocolTable.h"
#include "model/binary/Endian.h"
#include "model/geo/GarminUnits.h"
#include "model/items/GarminColorTable.h"
#include "model/items/GarminSymbolTable.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string tty, usbScript, gpx, log;
    std::string caps = "P0 L1 A10 A100 D108 A201 D202 D108 D210 A301 D310 D301 A800 D800";
    int product = 311;
    std::string description = "Lomvarendo Sim Software Version 3.00";
    bool dropAck = false, badChecksum = false, shortRecords = false, lieCount = false, pace = false;
    int lateAckMs = 0;
    // Negative turns the stall off; 0 already cuts the very first frame in half.
    long stallAfter = -1;
};

// Packet ids that depend on the link protocol. Setup fills them once from the capabilities;
// comparing with literals instead would confuse the protocols, since 35 is a waypoint under one
// and a record count under the other.
struct LinkIds {
    int command, xferCmplt, records, rteHdr, rteWpt, wpt;
};

// Two bytes, lowest first, whatever the byte order of the machine: 300 becomes 2C 01.
std::string U16(unsigned v)
{
    std::string s;
    model::binary::AppendLe(s, v, 2);
    return s;
}

// Single-threaded receiver. Setup must succeed before Run or WriteUsbScript, since it fills the
// capability bytes, the link ids and the project the replies are built from. Run then reads a
// packet, acknowledges it and hands it to Handle, which answers through Send; packets that arrive
// while Send waits go through m_pending back to NextPacket.
class Simulator {
public:
    // Keeps a reference, so the options must outlive the simulator.
    explicit Simulator(const Options& options) : m_options(options) {}

    // Turns the capability words into protocol array bytes, then loads the GPX file and opens the
    // log. False with `error` set at the first thing that fails.
    bool Setup(std::string& error)
    {
        std::istringstream words(m_options.caps);
        std::string word;
        while (words >> word) {
            const char tag = word[0];
            int number = 0;
            if (word.size() < 2 || std::sscanf(word.c_str() + 1, "%d", &number) != 1)
                return lvtool::Failed(error, "bad capability " + word);
            // Three bytes a word, the letter and then the number: "A10" becomes 'A' 0A 00. The
            // order of the words is kept, because data types belong to the protocol named before
            // them.
            m_caps.push_back(tag);
            m_caps += U16(static_cast<unsigned>(number));
        }
        // Parsed from the same bytes ProtocolArray sends, so the simulator and the host work from
        // one list of capabilities.
        m_table.Parse(GarminPacket(GarminDevice::kProtocolArrayPid, m_caps));
        // Anything but link protocol 2, a list without an L entry included, takes the second set.
        m_ids = m_table.GetLinkProtocol() == 2 ? LinkIds{11, 12, 35, 37, 39, 43}
                                               : LinkIds{10, 12, 27, 29, 30, 35};
        if (!m_options.gpx.empty() && !lvtool::ReadItemFile(m_options.gpx, m_project, error))
            return false;
        if (!m_options.log.empty()) {
            // Mode "w" empties the log of an earlier run.
            m_log = std::fopen(m_options.log.c_str(), "w");
            if (!m_log)
                return lvtool::Failed(error, "cannot write " + m_options.log);
        }
        return true;
    }

    GarminPacket ProductData() const
    {
        std::string data = U16(static_cast<unsigned>(m_options.product)) + U16(300) + m_options.description;
        // The description ends in a zero byte, which the host needs to find its end.
        data.push_back('\0');
        return GarminPacket(GarminDevice::kProductDataPid, data);
    }
    GarminPacket ProtocolArray() const { return GarminPacket(GarminDevice::kProtocolArrayPid, m_caps); }

    // Writes only the session start and the replies to a product request; the items of a GPX file
    // play no part here.
    int WriteUsbScript() const
    {
        std::ofstream out(m_options.usbScript);
        out << "# garmin-sim: session start and product request\n"
            << "int pkt 0 6 00000000\n"
            << "int pkt 0 2\n"
            << "bulk pkt 20 255 " << lvtool::HexBytes(ProductData().GetData()) << "\n"
            << "bulk pkt 20 253 " << lvtool::HexBytes(ProtocolArray().GetData()) << "\n"
            << "bulk\n";
        return out ? 0 : 1;
    }

    // Returns only when the terminal cannot be opened. After that it serves until the process is
    // ended from outside.
    int Run()
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of this
        // process.
        m_fd = ::open(m_options.tty.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0) {
            std::perror(m_options.tty.c_str());
            return 1;
        }
        termios tio{};
        // Raw mode, because frames are binary: otherwise the terminal layer could echo bytes,
        // change line ends or take some values as control characters.
        if (::tcgetattr(m_fd, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::cfsetspeed(&tio, B9600);
            ::tcsetattr(m_fd, TCSANOW, &tio);
        }
        for (;;) {
            GarminPacket packet;
            // False here means only a second without a packet, so the loop waits again.
            if (NextPacket(packet, 1000))
                Handle(packet);
        }
    }

private:
    // --- frames ---------------------------------------------------------------------

    void WriteBytes(const std::string& bytes)
    {
        // Once stalled, nothing more reaches the line, acknowledgements included.
        if (m_stalled)
            return;
        if (!m_options.pace) {
            (void)!::write(m_fd, bytes.data(), bytes.size());
            return;
        }
        for (char c : bytes) {
            (void)!::write(m_fd, &c, 1);
            // Ten bits a byte with the start and stop bits, at 9600 bits a second.
            std::this_thread::sleep_for(std::chrono::microseconds(1040));
        }
    }

    void WriteFrame(std::string frame)
    {
        // With N = 3 the counter reads 0, 1 and 2 for three whole frames; at 3 the fourth is cut.
        // Acknowledgements pass through here too and count as frames.
        if (m_options.stallAfter >= 0 && m_framesSent >= m_options.stallAfter) {
            WriteBytes(frame.substr(0, frame.size() / 2));
            m_stalled = true;
            Log("stalled");
            return;
        }
        ++m_framesSent;
        WriteBytes(frame);
    }

    // One frame from the host; false after `timeoutMs` of silence.
    bool ReadFrame(GarminPacket& packet, int timeoutMs)
    {
        // A new reader for each call, so a frame broken off by silence leaves nothing behind for
        // the next one.
        GarminFrameReader reader;
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            // The timeout covers the gap before each byte, not the whole frame, so a slow but
            // steady host does not run into it.
            if (::poll(&p, 1, timeoutMs) <= 0)
                return false;
            char byte;
            if (::read(m_fd, &byte, 1) != 1) {
                // poll reports a closed line at once, so without this pause the caller's loop
                // would spin.
                std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the host side closed
                return false;
            }
            switch (reader.Feed(static_cast<uint8_t>(byte))) {
            case GarminFrameReader::Step::Done:
                packet = reader.GetPacket();
                return true;
            case GarminFrameReader::Step::Failed:
                reader.Reset();
                break;
            case GarminFrameReader::Step::Error:
                // Reading goes on with a shorter timeout, so the rest of the damaged frame is
                // swallowed and the call then returns false. No NAK is sent.
                timeoutMs = 200; // drop the damage once the line is quiet
                break;
            case GarminFrameReader::Step::More:
                break;
            }
        }
    }

    void Acknowledge(const GarminPacket& packet)
    {
        // While stalled there is no point in sleeping for --late-ack either, as nothing would be
        // written.
        if (m_options.dropAck || m_stalled)
            return;
        if (m_options.lateAckMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.lateAckMs));
        WriteFrame(BuildGarminAck(packet.GetId()));
    }

    // The next data packet from the host, acknowledged; ACKs and NAKs are noted.
    bool NextPacket(GarminPacket& packet, int timeoutMs)
    {
        // Send acknowledged these when they came in, so they are handed out in order of arrival
        // without a second ACK.
        if (!m_pending.empty()) {
            packet = m_pending.front();
            m_pending.pop_front();
            return true;
        }
        while (ReadFrame(packet, timeoutMs)) {
            // No Send is waiting at this point, so a late ACK or NAK has nothing to settle.
            // Acknowledging it would be an answer to an answer.
            if (packet.GetId() == kGarminAckId || packet.GetId() == kGarminNakId)
                continue;
            // A stalled device still drains the line but neither answers nor passes the packet on.
            if (m_stalled)
                continue;
            Acknowledge(packet);
            return true;
        }
        return false;
    }

    // Sends a packet and waits for its ACK; packets that come meanwhile wait their turn,
    // and with `yield` end the wait.
    bool Send(const GarminPacket& packet, bool yield = false)
    {
        std::string frame = BuildGarminFrame(packet);
        // A frame ends in checksum, DLE, ETX, so the third byte from the end belongs to the
        // checksum. Flipping its lowest bit leaves the data as it was but makes the sum wrong.
        if (m_options.badChecksum)
            frame[frame.size() - 3] = static_cast<char>(frame[frame.size() - 3] ^ 0x01);
        WriteFrame(frame);
        // No ACK can be expected for half a frame; returning at once lets the transfer end without
        // the three second wait.
        if (m_stalled)
            return false;
        // The deadline bounds the wait as a whole, so a host that keeps sending other packets
        // cannot hold it open forever. It is checked between frames, and a read begun just before
        // it may still run longer.
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        GarminPacket reply;
        while (Clock::now() < deadline && ReadFrame(reply, 3000)) {
            // An ACK carries the id of the packet it answers. One for another id, such as a late
            // one, is passed over and the wait goes on.
            if (reply.GetId() == kGarminAckId && reply.GetSize() >= 1 &&
                reply.Bytes()[0] == static_cast<uint8_t>(packet.GetId()))
                return true;
            // A NAK meets neither test: the frame is not sent again, and the wait runs on until an
            // ACK or the deadline.
            if (reply.GetId() != kGarminAckId && reply.GetId() != kGarminNakId) {
                // Acknowledged right away so that the host is not held up, then queued, because
                // handling it here would start a new transfer inside the running one.
                Acknowledge(reply);
                m_pending.push_back(reply);
                if (yield)
                    return false;
            }
        }
        return false;
    }

    // --- the log ----------------------------------------------------------------------

    void Log(const std::string& line)
    {
        if (m_log) {
            std::fprintf(m_log, "%s\n", line.c_str());
            // Flushed line by line: Run does not return, so the process is normally killed, and
            // buffered lines would be lost.
            std::fflush(m_log);
        }
    }

    // Tabs and newlines become spaces, as they would split a log line or shift its columns. Going
    // byte by byte is fine in UTF-8, where every byte of a longer character is above 127.
    static std::string Text(const std::wstring& text)
    {
        std::string out;
        for (char c : WideToUtf8(text))
            out += c == '\t' || c == '\n' ? ' ' : c;
        return out;
    }

    // Seven decimals of a degree of latitude are about a centimetre, so rounding in the log hides
    // no real shift.
    static std::string Number(double v)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.7f", v);
        return buffer;
    }

    // Columns are kind, name, latitude, longitude, elevation, symbol number and comment. A missing
    // elevation leaves its column empty rather than dropping it, so the later ones keep their
    // places.
    std::string WaypointLine(const char* kind, const Waypoint& w) const
    {
        std::string line = std::string(kind) + "\t" + Text(w.Name()) + "\t" + Number(w.m_lat) + "\t" +
                           Number(w.m_lon) + "\t" + (w.HasElevation() ? Number(w.m_ele) : "") + "\t" +
                           std::to_string(m_symbols.GetSymbolNumber(w.Symbol())) + "\t" + Text(w.Comment());
        return line;
    }

    // Decodes with the data types of the capabilities given, as the host should have encoded. A
    // waypoint or track point that does not decode is logged as bad_record with its bytes in hex,
    // and an id without a branch as a plain packet.
    void LogReceived(const GarminPacket& packet)
    {
        const int id = packet.GetId();
        const ByteView data(packet);
        if (id == m_ids.wpt || id == m_ids.rteWpt) {
            const int type = id == m_ids.wpt ? m_table.GetDataType(100, 0) : RouteType(1);
            Waypoint w;
            Log(GarminDevice::DecodeWaypoint(packet, type, w)
                    ? WaypointLine(id == m_ids.wpt ? "wpt" : "rte_wpt", w)
                    : "bad_record\t" + lvtool::HexBytes(packet.GetData()));
        } else if (id == m_ids.records) {
            Log("records\t" + std::to_string(data.U16(0)));
        } else if (id == m_ids.xferCmplt) {
            Log("xfer_cmplt\t" + std::to_string(data.U16(0)));
        } else if (id == m_ids.rteHdr) {
            GarminRouteHeader header;
            GarminDevice::DecodeRouteHeader(packet, RouteType(0), header);
            Log("rte_hdr\t" + std::to_string(header.number) + "\t" + Text(header.text));
        } else if (id == GarminDevice::kRteLinkPid) {
            Log("rte_link");
        } else if (id == GarminDevice::kTrkHdrPid) {
            GarminTrackHeader header;
            GarminDevice::DecodeTrackHeader(packet, m_table.GetDataType(TrackProtocol(), 0), header);
            Log("trk_hdr\t" + Text(header.name) + "\t" + std::to_string(header.colorCode));
        } else if (id == GarminDevice::kTrkDataPid) {
            GarminTrackPoint point;
            // Protocol 300 has no track header, so its point type comes first in the list; in the
            // others the header type takes index 0 and the point type index 1.
            const int type = m_table.GetDataType(TrackProtocol(), TrackProtocol() == 300 ? 0 : 1);
            if (GarminDevice::DecodeTrackPoint(packet, type, point))
                Log("trk\t" + Number(point.lat) + "\t" + Number(point.lon) + "\t" +
                    std::to_string(point.time) + "\t" + (HasValue(point.ele) ? Number(point.ele) : "") +
                    "\t" + (point.newSegment ? "1" : "0"));
            else
                Log("bad_record\t" + lvtool::HexBytes(packet.GetData()));
        } else if (id == m_ids.command) {
            Log("command\t" + std::to_string(data.U16(0)));
        } else {
            Log("packet\t" + std::to_string(id) + "\t" + lvtool::HexBytes(packet.GetData()));
        }
    }

    // Reads numbers from a packet without running past its end: a field that does not fit reads as
    // 0. It holds only a reference, so the packet must outlive it.
    struct ByteView {
        explicit ByteView(const GarminPacket& p) : packet(p) {}
        unsigned U16(size_t offset) const
        {
            return packet.GetSize() >= offset + 2 ? model::binary::LoadU16Le(packet.Bytes() + offset) : 0;
        }
        const GarminPacket& packet;
    };

    // Index 0 is the header type and 1 the waypoint type. The default capabilities "A201 D202 D108
    // D210" give 202 and 108.
    int RouteType(int index) const { return m_table.GetDataType(m_table.Has(200) ? 200 : 201, index); }
    // The first of 300 and 301 that the capabilities name, and 302 when they name neither.
    int TrackProtocol() const { return m_table.Has(300) ? 300 : m_table.Has(301) ? 301 : 302; }

    // --- what the host asks for -----------------------------------------------------

    void Handle(const GarminPacket& packet)
    {
        LogReceived(packet);
        if (packet.GetId() == GarminDevice::kProductRqstPid) {
            // The product data goes first and the protocol array follows, the order in which hosts
            // expect them.
            Send(ProductData());
            Send(ProtocolArray());
            return;
        }
        if (packet.GetId() != m_ids.command)
            return;
        const unsigned command = ByteView(packet).U16(0);
        // The capability A10 selects one set of command numbers, its absence the other: waypoints
        // are 7 or 21 and routes 4 or 8, while tracks are 6 in both.
        const bool a010 = m_table.Has(10);
        if (command == (a010 ? 7u : 21u))
            SendWaypoints(command);
        else if (command == (a010 ? 4u : 8u))
            SendRoutes(command);
        else if (command == 6)
            SendTracks();
        else if (command == GarminDevice::kCmdStartPvtData && m_table.Has(800))
            StreamPvt();
    }

    // Cuts the last data byte before the frame is built, so size and checksum still agree. The
    // frame arrives intact and only the decoding of the record can notice.
    GarminPacket Shortened(GarminPacket packet) const
    {
        if (m_options.shortRecords && packet.GetSize() > 0)
            packet.Set(packet.GetId(), std::string_view(packet.GetData()).substr(0, packet.GetSize() - 1));
        return packet;
    }

    // With --lie-count five records are announced as six, while the transfer still closes after
    // the fifth.
    bool SendRecords(unsigned count)
    {
        return Send(GarminPacket(m_ids.records, U16(count + (m_options.lieCount ? 1 : 0))));
    }

    // A waypoint record; the variable types get all six texts, as devices send them.
    bool SendWaypoint(int pid, int type, const Waypoint& w)
    {
        GarminPacket packet;
        // A waypoint that cannot be encoded ends the transfer just as a missing ACK does.
        if (!GarminDevice::EncodeWaypoint(packet, pid, type, w, 255))
            return false;
        // Four zero bytes are four empty texts. The size limit is that of the one-byte length: a
        // record of 251 bytes grows to 255, one of 252 is left as it is.
        if (type >= 108 && type <= 110 && packet.GetSize() + 4 <= 255)
            packet.Set(pid, packet.GetData() + std::string(4, '\0'));
        return Send(Shortened(packet));
    }

    // Announces the count, sends each waypoint and closes with the command it answers. The first
    // packet without an ACK abandons the transfer, with no closing packet. An empty project gives
    // a count of 0 and the close.
    void SendWaypoints(unsigned command)
    {
        const int type = m_table.GetDataType(100, 0);
        const Wpts& points = m_project.m_waypoints;
        if (!SendRecords(points.m_points.GetCount()))
            return;
        for (unsigned i = 0; i < points.m_points.GetCount(); ++i)
            if (!SendWaypoint(m_ids.wpt, type, *points.m_points.GetAt(i)))
                return;
        Send(GarminPacket(m_ids.xferCmplt, U16(command)));
    }

    void SendRoutes(unsigned command)
    {
        // Only protocol 201 puts link packets between route points, and 200 wins if both are
        // named, as it does in RouteType.
        const bool links = !m_table.Has(200) && m_table.Has(201);
        const int headerType = RouteType(0), pointType = RouteType(1);
        unsigned total = 0;
        for (unsigned r = 0; r < m_project.m_routes.GetCount(); ++r) {
            const unsigned n = m_project.m_routes.GetAt(r)->m_points.GetCount();
            // A route of three points with links counts 1 header + 3 points + 2 links = 6. An
            // empty route counts 1; without the test for n > 0 the unsigned n - 1 would wrap
            // around.
            total += 1 + n + (links && n > 0 ? n - 1 : 0);
        }
        if (!SendRecords(total))
            return;
        for (unsigned r = 0; r < m_project.m_routes.GetCount(); ++r) {
            const Route& route = *m_project.m_routes.GetAt(r);
            GarminPacket header;
            // Routes are numbered from 1 in file order.
            GarminDevice::EncodeRouteHeader(header, m_ids.rteHdr, headerType,
                                            GarminRouteHeader{static_cast<int>(r + 1), route.m_name});
            if (!Send(header))
                return;
            for (unsigned i = 0; i < route.m_points.GetCount(); ++i) {
                // A link joins two points, so it goes before each point but the first, which
                // matches the n - 1 counted above.
                if (links && i > 0) {
                    GarminPacket link;
                    GarminDevice::EncodeRouteLink(link);
                    if (!Send(link))
                        return;
                }
                if (!SendWaypoint(m_ids.rteWpt, pointType, *route.m_points.GetAt(i)))
                    return;
            }
        }
        Send(GarminPacket(m_ids.xferCmplt, U16(command)));
    }

    void SendTracks()
    {
        const int protocol = TrackProtocol();
        const bool headers = protocol != 300;
        const int headerType = m_table.GetDataType(protocol, 0);
        const int pointType = m_table.GetDataType(protocol, headers ? 1 : 0);
        unsigned total = 0;
        // CountPoints must agree with the number of points TrackPoints yields below, or the
        // announced count is wrong even without --lie-count.
        for (unsigned t = 0; t < m_project.m_tracks.GetCount(); ++t)
            total += m_project.m_tracks.GetAt(t)->CountPoints() + (headers ? 1 : 0);
        if (!SendRecords(total))
            return;
        for (unsigned t = 0; t < m_project.m_tracks.GetCount(); ++t) {
            const Track& track = *m_project.m_tracks.GetAt(t);
            // Without headers the tracks follow each other directly, and only the points' own
            // newSegment flag can tell them apart.
            if (headers) {
                GarminTrackHeader header;
                header.name = track.m_name;
                header.colorCode = GarminColorTable::Get(GarminColorTable::IndexOfColor(track.m_color)).code;
                GarminPacket packet;
                GarminDevice::EncodeTrackHeader(packet, headerType, header);
                if (!Send(packet))
                    return;
            }
            for (const GarminTrackPoint& point : lvtool::TrackPoints(track)) {
                GarminPacket packet;
                GarminDevice::EncodeTrackPoint(packet, pointType, point);
                if (!Send(Shortened(packet)))
                    return;
            }
        }
        // The number is fixed, since Handle calls this for command 6 alone.
        Send(GarminPacket(m_ids.xferCmplt, U16(6)));
    }

    // --- the position stream ----------------------------------------------------------

    static GarminPacket Pvt(const Waypoint& w, const Waypoint* next)
    {
        constexpr int kLeapSeconds = 18;
        std::string d(64, '\0');
        auto* p = d.data();
        // Stores a value as a four-byte float by its bit pattern. Many offsets are not aligned, so
        // the fields are written through the byte helpers rather than through a struct.
        const auto f32 = [&](size_t at, double v) {
            model::binary::StoreLe(p + at, std::bit_cast<uint32_t>(static_cast<float>(v)), 4);
        };
        const double ele = w.HasElevation() ? w.m_ele : 0;
        f32(0, ele); // above the ellipsoid; the ellipsoid lies at mean sea level here
        f32(4, 3.5); // position errors
        f32(8, 2.5);
        f32(12, 2.0);
        model::binary::StoreLe(p + 16, 3, 2); // 3D fix
        // A point without a time gets a fixed one, not the clock, so that runs repeat exactly.
        const int64_t seconds = (w.HasTime() ? w.m_time : 1714557600) - kGarminEpoch;
        // Whole days up to the start of the week. For 800000 seconds: day 9, 9 % 7 = 2, so 7 days;
        // the time of week is 800000 - 604800 + 18 = 195218. The 18 is there because GPS time runs
        // ahead of UTC by the leap seconds.
        const int64_t weekDays = seconds / 86400 - (seconds / 86400) % 7; // the epoch is a Sunday
        model::binary::StoreF64Le(p + 18, static_cast<double>(seconds - weekDays * 86400 + kLeapSeconds));
        // Positions in this record are in radians, unlike the degrees of the model.
        model::binary::StoreF64Le(p + 26, w.m_lat * M_PI / 180);
        model::binary::StoreF64Le(p + 34, w.m_lon * M_PI / 180);
        double east = 0, north = 0;
        if (next && next->HasTime() && w.HasTime() && next->m_time > w.m_time) {
            const double dt = static_cast<double>(next->m_time - w.m_time);
            // About 111195 metres make a degree: 0.001 degrees north in 10 seconds is 11.1 m/s. A
            // degree of longitude shrinks with the cosine of the latitude, to half at 60 degrees.
            north = (next->m_lat - w.m_lat) * 111195.0 / dt;
            east = (next->m_lon - w.m_lon) * 111195.0 * std::cos(w.m_lat * M_PI / 180) / dt;
        }
        f32(42, east);
        f32(46, north);
        f32(50, 0);
        // The height of the ellipsoid above mean sea level; 0 lets the altitude at offset 0 stand
        // for the elevation as it is.
        f32(54, 0);
        model::binary::StoreLe(p + 58, kLeapSeconds, 2);
        model::binary::StoreLe(p + 60, static_cast<uint64_t>(weekDays), 4);
        return GarminPacket(GarminDevice::kPvtDataPid, d);
    }

    // Twelve fixed entries of seven bytes, 84 in all. For i = 3 the values are 4, 3300, 25, 90 and
    // 1; the last is 1 for the first eight entries and 0 for the other four.
    static GarminPacket Satellites()
    {
        std::string d;
        for (int i = 0; i < 12; ++i) {
            d.push_back(static_cast<char>(i + 1)); // id
            model::binary::AppendLe(d, 3000 + 100 * i, 2);
            d.push_back(static_cast<char>(10 + 5 * i));
            model::binary::AppendLe(d, static_cast<unsigned>(30 * i), 2);
            d.push_back(i < 8 ? 1 : 0);
        }
        return GarminPacket(GarminDevice::kSatelliteDataPid, d);
    }

    void StreamPvt()
    {
        // Points of all tracks and segments in one row. The pointers stay valid because the
        // project does not change after Setup.
        std::vector<const Waypoint*> points;
        for (unsigned t = 0; t < m_project.m_tracks.GetCount(); ++t)
            for (unsigned s = 0; s < m_project.m_tracks.GetAt(t)->m_segments.GetCount(); ++s) {
                const TrkSeg& segment = *m_project.m_tracks.GetAt(t)->m_segments.GetAt(s);
                for (unsigned i = 0; i < segment.m_points.GetCount(); ++i)
                    points.push_back(segment.m_points.GetAt(i));
            }
        // Besides having nothing to send, an empty list would make the modulo below divide by
        // zero.
        if (points.empty())
            return;
        int unanswered = 0;
        // Starts over after the last point, so a short track can feed a stream of any length.
        // Three positions in a row without an ACK end it.
        for (size_t i = 0; unanswered < 3; i = (i + 1) % points.size()) {
            // The last point has no successor, so it reports no speed although the stream then
            // jumps back to the first.
            const Waypoint* next = i + 1 < points.size() ? points[i + 1] : nullptr;
            // A request that ends the wait counts as a miss too, until an acknowledged position or
            // a product request sets the count back to 0.
            unanswered = Send(Shortened(Pvt(*points[i], next)), true) ? 0 : unanswered + 1;
            // Satellites follow every fifth point of the list, so a list of fewer than five never
            // sends them. Their ACK does not affect the count.
            if (i % 5 == 4)
                Send(Satellites(), true);
            // Between positions the host may speak: a stop or an abort ends the stream, a
            // product request is answered.
            GarminPacket packet;
            // Takes the queued packets first, then listens until the line has been quiet for 100
            // ms. This wait also paces the stream, to at most about ten positions a second.
            while (NextPacket(packet, 100)) {
                LogReceived(packet);
                // Other packets get a value no 16-bit command can have, so they cannot pass for a
                // stop.
                const unsigned command = packet.GetId() == m_ids.command ? ByteView(packet).U16(0) : ~0u;
                if (command == GarminDevice::kCmdAbortTransfer || command == GarminDevice::kCmdStopPvtData)
                    return;
                // Answered here because Handle is not reached while the stream runs; other
                // commands are only logged.
                if (packet.GetId() == GarminDevice::kProductRqstPid) {
                    Send(ProductData());
                    Send(ProtocolArray());
                    unanswered = 0;
                }
            }
        }
    }

    const Options& m_options;
    std::string m_caps;
    GarminProtocolTable m_table;
    LinkIds m_ids{};
    ProjectData m_project;
    GarminSymbolTable m_symbols;
    std::FILE* m_log = nullptr;
    int m_fd = -1;
    // Whole frames written, acknowledgements included; --stall-after is measured against it.
    long m_framesSent = 0;
    // Never cleared: a stalled device stays silent until the process ends.
    bool m_stalled = false;
    // Packets received and acknowledged while Send waited for its own ACK, oldest first.
    std::deque<GarminPacket> m_pending;
};

int Usage()
{
    std::fprintf(stderr,
                 "usage: garmin-sim --tty PATH | --usb-script OUT [--gpx FILE] [--log FILE] [--caps CAPS] "
                 "[--product ID] [--description TEXT] [--drop-ack] [--late-ack MS] [--bad-checksum] "
                 "[--short] [--lie-count] [--stall-after N] [--pace]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value matches no branch below and so ends in the usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--tty" && hasValue)
            options.tty = argv[++i];
        else if (arg == "--usb-script" && hasValue)
            options.usbScript = argv[++i];
        else if (arg == "--gpx" && hasValue)
            options.gpx = argv[++i];
        else if (arg == "--log" && hasValue)
            options.log = argv[++i];
        else if (arg == "--caps" && hasValue)
            options.caps = argv[++i];
        else if (arg == "--product" && hasValue)
            options.product = std::atoi(argv[++i]);
        else if (arg == "--description" && hasValue)
            options.description = argv[++i];
        else if (arg == "--late-ack" && hasValue)
            options.lateAckMs = std::atoi(argv[++i]);
        else if (arg == "--stall-after" && hasValue)
            options.stallAfter = std::atol(argv[++i]);
        else if (arg == "--drop-ack")
            options.dropAck = true;
        else if (arg == "--bad-checksum")
            options.badChecksum = true;
        else if (arg == "--short")
            options.shortRecords = true;
        else if (arg == "--lie-count")
            options.lieCount = true;
        else if (arg == "--pace")
            options.pace = true;
        else
            return Usage();
    }
    // Equal when both are given or both are missing; exactly one of the two modes must be chosen.
    if (options.tty.empty() == options.usbScript.empty())
        return Usage();
    Simulator sim(options);
    std::string error;
    if (!sim.Setup(error)) {
        std::fprintf(stderr, "garmin-sim: %s\n", error.c_str());
        return 1;
    }
    return options.usbScript.empty() ? sim.Run() : sim.WriteUsbScript();
}
