// The transfers over scripted links: what goes out in which order, what comes in, and how
// cancels, lies and counts beyond the u16 end them; Cancel over a pseudo-terminal.
#include <chrono>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "device/DeviceTestUtil.h"
#include "device/GarminDevice.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"
#include "support/PseudoTerminal.h"

namespace {

using lvtest::ScriptedLink;

// L001 ids.
constexpr int kCommand = 10, kXferCmplt = 12, kRecords = 27, kRteHdr = 29, kRteWpt = 30, kWpt = 35;

// Two bytes, low byte first, the order of the protocol's integers: 300 gives 2C 01. Bits above the
// sixteenth are lost in the cast, so callers pass at most 65535.
std::string U16(unsigned v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// "L1 A10 A100 D108 …" as a Protocol_Array.
GarminPacket Caps(const std::string& caps)
{
    // Each word turns into three bytes, its letter and its decimal number as U16: A100 gives 41 64
    // 00. The order of the words is kept, and it matters, as the data types belong to the A
    // protocol before them.
    std::istringstream words(caps);
    std::string word, data;
    while (words >> word) {
        data.push_back(word[0]);
        data += U16(static_cast<unsigned>(std::stoi(word.substr(1))));
    }
    return GarminPacket(253, data);
}

// An opened device together with a view of its outgoing packets. The link itself belongs to the
// device; the shared vector is how a test still sees what the link records.
struct Device {
    GarminDevice device;
    std::shared_ptr<std::vector<GarminPacket>> sent;
    size_t opened = 0; // packets the open sent
};

// A device with those capabilities that then answers with `replies`.
std::unique_ptr<Device> Open(const std::string& caps, std::deque<GarminPacket> replies = {})
{
    // Pushed to the front in reverse, so the link plays packet 255, the capabilities, the pause
    // and then the test's own replies.
    replies.push_front(GarminPacket(ScriptedLink::kPause));
    replies.push_front(Caps(caps));
    replies.push_front(GarminPacket(255, U16(311) + U16(300) + std::string("Sim\0", 4)));
    auto link = std::make_unique<ScriptedLink>(std::move(replies));
    auto d = std::make_unique<Device>();
    d->sent = link->m_sent;
    EXPECT_TRUE(d->device.OpenLink(std::move(link)));
    d->opened = d->sent->size();
    return d;
}

// The ids sent after the open.
std::vector<int> SentIds(const Device& d)
{
    std::vector<int> ids;
    for (size_t i = d.opened; i < d.sent->size(); ++i)
        ids.push_back((*d.sent)[i].GetId());
    return ids;
}

const GarminPacket& Sent(const Device& d, size_t i)
{
    return (*d.sent)[d.opened + i];
}

Waypoint Point(double lat, double lon, const wchar_t* name = L"")
{
    Waypoint w;
    w.m_lat = lat;
    w.m_lon = lon;
    w.SetName(name);
    return w;
}

// Built with the device's own encoder, so the download tests feed what an upload would send. The
// pid alone decides whether it is a route point (30) or a waypoint (35).
GarminPacket WptPacket(int pid, int type, const Waypoint& w)
{
    GarminPacket packet;
    EXPECT_TRUE(GarminDevice::EncodeWaypoint(packet, pid, type, w, 255));
    return packet;
}

GarminPacket TrkPoint(int type, double lat, bool newSegment)
{
    GarminPacket packet;
    GarminTrackPoint point;
    point.lat = lat;
    point.lon = 8;
    point.newSegment = newSegment;
    EXPECT_TRUE(GarminDevice::EncodeTrackPoint(packet, type, point));
    return packet;
}

Route& AddRoute(SmartArray<Route>& routes, const wchar_t* name, int points)
{
    Route& route = *routes.Add(std::make_unique<Route>());
    route.m_name = name;
    for (int i = 0; i < points; ++i)
        route.m_points.Add(std::make_unique<Waypoint>(Point(47 + i * 0.1, 8)));
    return route;
}

// One segment per number: {2, 1} gives a segment of two points and one of a single point, {} a
// track without segments.
Track& AddTrack(SmartArray<Track>& tracks, const wchar_t* name, std::initializer_list<int> segments)
{
    Track& track = *tracks.Add(std::make_unique<Track>());
    track.m_name = name;
    for (int n : segments) {
        TrkSeg& segment = *track.m_segments.Add(std::make_unique<TrkSeg>());
        for (int i = 0; i < n; ++i)
            segment.m_points.Add(std::make_unique<Waypoint>(Point(47, 8 + i * 0.01)));
    }
    return track;
}

// A progress callback whose false asks the transfer to stop: it lets 0 and 1 pass and refuses from
// 2 on.
bool StopAt2(unsigned done, unsigned, void*)
{
    return done < 2;
}

} // namespace

TEST(GarminTransfers, RouteNumbersXorTheIndexWithTheNameUnits)
{
    // 0x41 ^ 0x42 = 0x03 for the two letters, with index 0 adding nothing.
    EXPECT_EQ(GarminDevice::RouteNumber(0, L"AB"), 0x03);
    EXPECT_EQ(GarminDevice::RouteNumber(0x105, L""), 0x05);
    // U+1F600 goes as D83D DE00.
    EXPECT_EQ(GarminDevice::RouteNumber(0, L"\U0001F600"), 0x3D ^ 0x00);
    auto d = Open("L1 A10 A100 D108 A200 D200 D108");
    SmartArray<Route> routes;
    AddRoute(routes, L"AB", 1);
    ASSERT_EQ(d->device.UploadRoutes(routes), GarminDevice::kDone);
    EXPECT_EQ(SentIds(*d), (std::vector<int>{kRecords, kRteHdr, kRteWpt, kXferCmplt}));
    EXPECT_EQ(Sent(*d, 1).GetData(), std::string(1, '\x03'));
    // The closing packet names the command it ends: 4 for routes, as 7 for waypoints and 6 for
    // tracks elsewhere in these tests.
    EXPECT_EQ(Sent(*d, 3).GetData(), U16(4));
}

TEST(GarminTransfers, A201RoutesLinkTheirPointsAndCountEveryPacket)
{
    auto d = Open("L1 A10 A100 D108 A201 D202 D108 D210");
    SmartArray<Route> routes;
    AddRoute(routes, L"Three", 3);
    AddRoute(routes, L"Empty", 0);
    std::vector<std::pair<unsigned, unsigned>> progress;
    const auto record = [](unsigned done, unsigned total, void* data) {
        static_cast<std::vector<std::pair<unsigned, unsigned>>*>(data)->emplace_back(done, total);
        return true;
    };
    ASSERT_EQ(d->device.UploadRoutes(routes, record, &progress), GarminDevice::kDone);
    // Packet 98 is the link and stands only between two points, so the first route takes 1 + 3 + 2
    // = 6 packets and the route without points is a lone header.
    EXPECT_EQ(SentIds(*d),
              (std::vector<int>{kRecords, kRteHdr, kRteWpt, 98, kRteWpt, 98, kRteWpt, kRteHdr, kXferCmplt}));
    EXPECT_EQ(Sent(*d, 0).GetData(), U16(7)); // 2n for three points, 1 for none
    // After every point, with the packets sent so far.
    EXPECT_EQ(progress, (std::vector<std::pair<unsigned, unsigned>>{{2, 7}, {4, 7}, {6, 7}}));
}

// The record count goes out before the first point is encoded, so a type the encoder refuses is
// noticed only then. The upload stops there, with neither an end packet nor an abort behind the
// count.
TEST(GarminTransfers, WaypointTypeItCannotWriteFailsAfterRecords)
{
    auto d = Open("L1 A10 A100 D153");
    Wpts points;
    points.m_points.Add(std::make_unique<Waypoint>(Point(47, 8, L"A")));
    EXPECT_EQ(d->device.UploadWaypoints(points), GarminDevice::kFailed);
    EXPECT_EQ(SentIds(*d), std::vector<int>{kRecords});
}

TEST(GarminTransfers, CountsBeyondTheU16FailBeforeAnythingIsSent)
{
    auto d = Open("L1 A10 A100 D108 A200 D200 D108 A301 D310 D301");
    Wpts points;
    for (unsigned i = 0; i < 65536; ++i)
        points.m_points.Add(std::make_unique<Waypoint>(Point(47, 8)));
    EXPECT_EQ(d->device.UploadWaypoints(points), GarminDevice::kFailed);
    SmartArray<Route> routes;
    AddRoute(routes, L"long", 65535); // a header more than the u16 holds
    EXPECT_EQ(d->device.UploadRoutes(routes), GarminDevice::kFailed);
    SmartArray<Track> tracks;
    // 40000 + 25535 points and one header come to 65536, one too many.
    AddTrack(tracks, L"long", {40000, 25535});
    EXPECT_EQ(d->device.UploadTracks(tracks), GarminDevice::kFailed);
    // The totals are checked ahead of the first packet, so the device never sees a count cut to 16
    // bits; 65536 would read as 0.
    EXPECT_TRUE(SentIds(*d).empty());
    // 65,535 records still go.
    tracks.GetAt(0)->m_segments.GetAt(1)->m_points.DeleteAll();
    // The emptied segment leaves 40000 points and a header; this track adds 25533 and a header,
    // which makes exactly 65535.
    AddTrack(tracks, L"rest", {25533});
    EXPECT_EQ(d->device.UploadTracks(tracks), GarminDevice::kDone);
    EXPECT_EQ(Sent(*d, 0).GetData(), U16(65535));
}

TEST(GarminTransfers, TrackHeadersCarryFlagColourNameOrIndex)
{
    // The lengths are given because the headers contain nulls: a flag, a colour byte, four letters
    // and the final null make 7.
    struct Case {
        const char* caps;
        std::string header;
    } cases[] = {
        {"L1 A10 A301 D310 D301", std::string("\0\xFFWalk\0", 7)},
        {"L1 A10 A302 D312 D302", std::string("\0\x10Walk\0", 7)}, // 255 goes as 16
        {"L1 A10 A301 D311 D301", U16(1)},                         // the track's index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caps);
        auto d = Open(c.caps);
        SmartArray<Track> tracks;
        // A track without points still gets its header, which puts Walk at index 1 and its header
        // right behind the first one.
        AddTrack(tracks, L"first", {});
        Track& walk = AddTrack(tracks, L"Walk", {2, 1});
        walk.m_visible = false;
        ASSERT_EQ(d->device.UploadTracks(tracks), GarminDevice::kDone);
        EXPECT_EQ(SentIds(*d), (std::vector<int>{kRecords, 99, 99, 34, 34, 34, kXferCmplt}));
        EXPECT_EQ(Sent(*d, 0).GetData(), U16(5));
        EXPECT_EQ(Sent(*d, 2).GetData(), c.header);
        GarminTrackPoint point;
        const int type = std::string(c.caps).back() == '2' ? 302 : 301;
        for (int i : {3, 4, 5}) {
            ASSERT_TRUE(GarminDevice::DecodeTrackPoint(Sent(*d, static_cast<size_t>(i)), type, point));
            // Packet 3 opens the segment of two, 4 continues it and 5 opens the next.
            EXPECT_EQ(point.newSegment, i != 4);
            EXPECT_EQ(point.time, 0);
        }
        EXPECT_EQ(Sent(*d, 6).GetData(), U16(6));
    }
}

TEST(GarminTransfers, D300PointsFlaggedOnlyFirstGiveOneSegment)
{
    auto d = Open("L1 A10 A300 D300",
                  {GarminPacket(kRecords, U16(3)), TrkPoint(300, 47, true), TrkPoint(300, 47.1, false),
                   TrkPoint(300, 47.2, false), GarminPacket(kXferCmplt, U16(6))});
    SmartArray<Track> tracks;
    ASSERT_EQ(d->device.DownloadTracks(tracks), GarminDevice::kDone);
    // A300 has no track headers, so the points share one track. The flag on the first point has
    // nothing to split off and must not leave an empty segment in front.
    ASSERT_EQ(tracks.GetCount(), 1u);
    ASSERT_EQ(tracks.GetAt(0)->m_segments.GetCount(), 1u);
    EXPECT_EQ(tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetCount(), 3u);
    EXPECT_EQ(SentIds(*d), std::vector<int>{kCommand});
}

TEST(GarminTransfers, DownloadsNameRoutesAndTracksByTheirHeaders)
{
    GarminPacket header201, trackHeader;
    GarminDevice::EncodeRouteHeader(header201, kRteHdr, 201, GarminRouteHeader{7, L""});
    GarminTrackHeader th;
    th.name = L"Red";
    th.colorCode = 1;
    GarminDevice::EncodeTrackHeader(trackHeader, 310, th);
    // The script holds two whole transfers back to back; each download has to stop at its own end
    // packet for the next to begin at its Records.
    auto d = Open("L1 A10 A100 D108 A201 D201 D108 D210 A301 D310 D301",
                  {GarminPacket(kRecords, U16(4)), WptPacket(kRteWpt, 108, Point(1, 2, L"loose")), header201,
                   WptPacket(kRteWpt, 108, Point(3, 4)), GarminPacket(98, std::string(21, '\0')),
                   GarminPacket(kXferCmplt, U16(4)), GarminPacket(kRecords, U16(3)), TrkPoint(301, 10, false),
                   trackHeader, TrkPoint(301, 11, false), GarminPacket(kXferCmplt, U16(6))});
    SmartArray<Route> routes;
    ASSERT_EQ(d->device.DownloadRoutes(routes), GarminDevice::kDone);
    ASSERT_EQ(routes.GetCount(), 2u);
    EXPECT_EQ(routes.GetAt(0)->m_name, L""); // a point before any header
    EXPECT_EQ(routes.GetAt(0)->m_points.GetAt(0)->Name(), L"loose");
    EXPECT_EQ(routes.GetAt(1)->m_name, L"7"); // D201 without a comment: the number
    EXPECT_EQ(routes.GetAt(1)->m_points.GetCount(), 1u);
    SmartArray<Track> tracks;
    ASSERT_EQ(d->device.DownloadTracks(tracks), GarminDevice::kDone);
    ASSERT_EQ(tracks.GetCount(), 2u);
    EXPECT_EQ(tracks.GetAt(1)->m_name, L"Red");
    EXPECT_NE(tracks.GetAt(1)->m_color, tracks.GetAt(0)->m_color);
    // Coordinates travel as 32-bit fractions of the circle, 180 / 2^31 or about 8.4e-8 degree a
    // step, so 1e-7 allows for the rounding and little more.
    EXPECT_NEAR(tracks.GetAt(1)->m_segments.GetAt(0)->m_points.GetAt(0)->m_lat, 11, 1e-7);
}

TEST(GarminTransfers, CancelledDownloadSendsNoAbortCancelledUploadDoes)
{
    auto d = Open("L1 A10 A100 D108", {GarminPacket(kRecords, U16(3)), WptPacket(kWpt, 108, Point(1, 1)),
                                       WptPacket(kWpt, 108, Point(2, 2)), WptPacket(kWpt, 108, Point(3, 3))});
    Wpts points;
    EXPECT_EQ(d->device.DownloadWaypoints(points, StopAt2), GarminDevice::kCancelled);
    // What was already received is thrown away, so the array is empty for the upload below.
    EXPECT_EQ(points.m_points.GetCount(), 0u);
    EXPECT_EQ(SentIds(*d), std::vector<int>{kCommand});

    points.m_points.Add(std::make_unique<Waypoint>(Point(1, 1, L"A")));
    points.m_points.Add(std::make_unique<Waypoint>(Point(2, 2, L"B")));
    points.m_points.Add(std::make_unique<Waypoint>(Point(3, 3, L"C")));
    d->opened = d->sent->size();
    EXPECT_EQ(d->device.UploadWaypoints(points, StopAt2), GarminDevice::kCancelled);
    // The refusal takes effect after one waypoint. No end packet follows, but command 0, the
    // abort.
    EXPECT_EQ(SentIds(*d), (std::vector<int>{kRecords, kWpt, kCommand}));
    EXPECT_EQ(Sent(*d, 2).GetData(), U16(0));
}

TEST(GarminTransfers, ALyingCountOrAStrangePacketFails)
{
    // Records says three; the second packet is already the end.
    auto d = Open("L1 A10 A100 D108 A200 D200 D108",
                  {GarminPacket(kRecords, U16(3)), WptPacket(kWpt, 108, Point(1, 1)),
                   GarminPacket(kXferCmplt, U16(7)), GarminPacket(kRecords, U16(2)),
                   GarminPacket(kRteHdr, "\x01"), GarminPacket(98, std::string(21, '\0'))});
    Wpts points;
    EXPECT_EQ(d->device.DownloadWaypoints(points), GarminDevice::kFailed);
    EXPECT_EQ(points.m_points.GetCount(), 0u) << "nothing of an incomplete download";
    // A link packet to an A200 device; the route received so far stays.
    SmartArray<Route> routes;
    // The failed download has read up to its end packet, so this one begins with the count of 2.
    // Packet 98 belongs to A201 and has no place in A200 routes.
    EXPECT_EQ(d->device.DownloadRoutes(routes), GarminDevice::kFailed);
    // Unlike waypoints, routes are filled in as they arrive, so a caller can find partial data
    // after kFailed.
    EXPECT_EQ(routes.GetCount(), 1u);
}

TEST(GarminTransfers, UnsupportedProtocolsAnswer2WithoutSending)
{
    auto d = Open("L1 A10 A100 D108");
    SmartArray<Route> routes;
    SmartArray<Track> tracks;
    EXPECT_EQ(d->device.DownloadRoutes(routes), GarminDevice::kNotSupported);
    EXPECT_EQ(d->device.UploadTracks(tracks), GarminDevice::kNotSupported);
    EXPECT_TRUE(SentIds(*d).empty());
    GarminDevice closed;
    Wpts points;
    // Without a link there are no capabilities to judge by, so the answer is failed and not
    // unsupported.
    EXPECT_EQ(closed.DownloadWaypoints(points), GarminDevice::kFailed);
}

// A receiver on a pseudo-terminal that answers the open, starts the waypoints, then stalls.
TEST(GarminTransfers, CancelEndsAStalledDownloadAtOnce)
{
    using Clock = std::chrono::steady_clock;
    constexpr unsigned kPort = 91;
    lvtest::PseudoTerminal pty(kPort);
    ASSERT_TRUE(pty.IsOpen());
    // The receiver's side, run in its own thread because OpenCom and DownloadWaypoints block. It
    // returns an empty string or what went wrong, which Join hands back to the test.
    lvtest::DeviceThread device([&]() -> std::string {
        GarminPacket packet, ack;
        if (!lvtest::AnswerOpen(pty.Master(), Caps("L1 A10 A100 D108").GetData()))
            return "the open was not answered";
        if (!lvtest::ReadFrame(pty.Master(), packet, 5000))
            return "no command";
        if (!pty.Write(BuildGarminAck(packet.GetId())) ||
            !pty.Write(BuildGarminFrame(GarminPacket(kRecords, U16(2)))))
            return "the command was not answered";
        if (!lvtest::ReadFrame(pty.Master(), ack, 5000))
            return "the record count was not acknowledged";
        // Half a frame leaves the download in the middle of a packet, waiting for bytes that never
        // come.
        const std::string frame = BuildGarminFrame(WptPacket(kWpt, 108, Point(1, 1)));
        return pty.Write(frame.substr(0, frame.size() / 2)) ? "" : "half a waypoint did not go out";
    });
    GarminDevice garmin;
    ASSERT_TRUE(garmin.OpenCom(kPort)) << device.Join();
    // Written by the canceller and read only after its join, so they need no lock.
    Clock::time_point cancelled, returned;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancelled = Clock::now();
        garmin.Cancel();
        returned = Clock::now();
    });
    Wpts points;
    const auto start = Clock::now();
    // kCancelled is the answer to a progress callback; Cancel breaks the link instead, and the
    // read in progress simply fails.
    EXPECT_EQ(garmin.DownloadWaypoints(points), GarminDevice::kFailed);
    const auto ended = Clock::now();
    canceller.join();
    EXPECT_EQ(device.Join(), "");
    EXPECT_LT(returned - cancelled, std::chrono::milliseconds(100));
    EXPECT_LT(ended - cancelled, std::chrono::milliseconds(100));
    EXPECT_LT(ended - start, std::chrono::milliseconds(900))
        << "the read's second of silence was not waited out";
    // The device stays cancelled, even for another open.
    EXPECT_FALSE(garmin.OpenCom(kPort));
}
