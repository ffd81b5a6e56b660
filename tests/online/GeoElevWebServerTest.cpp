/*
 * Tests the three web elevation services against a loopback server, covering both directions: how
 * each reply is read and which request is sent. The path in the base address tells the server what
 * to answer, such as a fixed text or a status, and its log shows what was asked. Across the
 * services a failed read returns false and leaves the caller's elevation alone. Positions off the
 * globe are refused before a request goes out.
 */
#include "online/GeoElevWebServer.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "online/GeoNamesOrgElev.h"
#include "online/LoopbackServerTestUtil.h"
#include "online/OpenElevationCom.h"
#include "online/UsgsGovElev.h"

namespace onlinetest {
namespace {

enum class Service { GeoNames, Usgs, OpenElevation };

// Builds a source whose service address is replaced by the given base, so requests go to the
// loopback server.
std::unique_ptr<GeoElevWebServer> Make(Service service, const std::string& base)
{
    switch (service) {
    case Service::GeoNames:
        return std::make_unique<GeoNamesOrgElev>(GeoNamesOrgElev::Variant::Srtm3, L"user", base);
    case Service::Usgs:
        return std::make_unique<UsgsGovElev>(base);
    case Service::OpenElevation:
        return std::make_unique<OpenElevationCom>(base);
    }
    // Each enumerator returns above; this serves a value outside the enumeration.
    return nullptr;
}

// An empty optional, since 0 is a valid elevation and could not stand for a missing answer.
const std::optional<double> kNone;

TEST(GeoElevWebServerTest, RepliesReadAsEachServiceWrites)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    const std::string usgs = "<?xml version=\"1.0\"?><result><x>1</x><y>2</y><value>%s</value></result>";
    auto usgsReply = [&](const std::string& value) {
        // Works on a copy, because replace changes the string and the template is used for several
        // rows.
        std::string text = usgs;
        return text.replace(text.find("%s"), 2, value);
    };
    const std::string open = "{\"results\":[{\"latitude\":47.5,\"longitude\":11.25,\"elevation\":%s}]}";
    auto openReply = [&](const std::string& value) {
        std::string text = open;
        return text.replace(text.find("%s"), 2, value);
    };
    // Each service has its own floor for missing data: GeoNames refuses -9999 but accepts -9998.5,
    // USGS refuses -1000000 but accepts -999999. Text, numbers too large for a double and replies
    // cut short are refused as well. For Open-Elevation the last of several results is taken, and
    // a member following the elevation makes the reply unreadable.
    struct Row {
        Service service;
        std::string body;
        std::optional<double> expected; // the elevation, or kNone
    } rows[] = {
        {Service::GeoNames, "-32768", kNone},
        {Service::GeoNames, "0", 0},
        {Service::GeoNames, "812.5", 812.5},
        {Service::GeoNames, "812.5\r\n", 812.5},
        {Service::GeoNames, "-9999", kNone},
        {Service::GeoNames, "-9998.5", -9998.5},
        {Service::GeoNames, "error", kNone},
        {Service::GeoNames, "1e999", kNone},
        {Service::GeoNames, "", kNone},
        {Service::Usgs, usgsReply("1234.25"), 1234.25},
        {Service::Usgs, usgsReply("-1000000"), kNone},
        {Service::Usgs, usgsReply("-999999"), -999999},
        {Service::Usgs, usgsReply("n/a"), kNone},
        {Service::Usgs, "<result><x>1</x></result>", kNone},
        {Service::Usgs, "<result><value>12", kNone},
        {Service::OpenElevation, openReply("305"), 305},
        {Service::OpenElevation, openReply("-12.5"), -12.5},
        {Service::OpenElevation,
         "{ \"results\" :\n [ {\"latitude\": 47.5,\r\n\t\"longitude\": 11.25, \"elevation\": 99 } ] }\n", 99},
        {Service::OpenElevation,
         "{\"results\":[{\"latitude\":1,\"longitude\":2,\"elevation\":3},"
         "{\"latitude\":4,\"longitude\":5,\"elevation\":6}]}",
         6},
        {Service::OpenElevation,
         "{\"results\":[{\"latitude\":1,\"longitude\":2,\"elevation\":3,\"source\":\"x\"}]}", kNone},
        {Service::OpenElevation, "{\"results\":[]}", kNone},
        {Service::OpenElevation, openReply("1.2.3"), kNone},
        {Service::OpenElevation, openReply("null"), kNone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        auto source = Make(row.service, server.Url(Say(row.body)));
        // A value that no reply contains, so any write to the variable on failure would be
        // noticed.
        double elevation = 4711;
        const bool answered = source->GetElevation(elevation, 47.5, 11.25);
        if (!row.expected) {
            EXPECT_FALSE(answered);
            EXPECT_EQ(elevation, 4711); // untouched
        } else {
            EXPECT_TRUE(answered);
            EXPECT_EQ(elevation, *row.expected);
        }
    }
}

TEST(GeoElevWebServerTest, RequestsArePrintedByteForByte)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    // The reply is always 1; this test is about the request alone.
    const std::string base = server.Url("/say/1/");
    // Coordinates have seven decimals, rounded: -33.12345678 becomes -33.1234568. The user name is
    // sent as UTF-8 with lower-case percent escapes, so a plus becomes %2b and a blank %20. USGS
    // takes x as longitude and y as latitude, so its order is the reverse of the other two.
    struct Row {
        std::unique_ptr<GeoElevWebServer> source;
        double latitude, longitude;
        std::string path;
    } rows[] = {
        {std::make_unique<GeoNamesOrgElev>(GeoNamesOrgElev::Variant::Srtm3, L"Jörg M+M", base), 47.5, 11.25,
         "/say/1/srtm3?lat=47.5000000&lng=11.2500000&username=J%c3%b6rg%20M%2bM"},
        {std::make_unique<GeoNamesOrgElev>(GeoNamesOrgElev::Variant::AsterGdem, L"u", base), -33.12345678,
         -70.5, "/say/1/astergdem?lat=-33.1234568&lng=-70.5000000&username=u"},
        {std::make_unique<GeoNamesOrgElev>(GeoNamesOrgElev::Variant::Gtopo30, L"", base), 0, 0,
         "/say/1/gtopo30?lat=0.0000000&lng=0.0000000&username="},
        {std::make_unique<UsgsGovElev>(base), 38.889248, -77.050636,
         "/say/1/v1/xml?x=-77.0506360&y=38.8892480&wkid=4326&units=Meters&includeDate=false"},
        {std::make_unique<OpenElevationCom>(base), 47.5, 11.25,
         "/say/1/api/v1/lookup?locations=47.5000000,11.2500000"},
    };
    for (const Row& row : rows) {
        double elevation = 0;
        // The return value does not matter here: the plain 1 is no valid reply for each service,
        // but the request is logged all the same.
        row.source->GetElevation(elevation, row.latitude, row.longitude);
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_EQ(server.Requests().back().target, row.path);
    }
}

TEST(GeoElevWebServerTest, NoRequestForPositionOffTheGlobe)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    auto source = Make(Service::GeoNames, server.Url("/say/100"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN needs rows of its own because comparisons with it are false, so a check for values below
    // or above the limits would let it through.
    const double positions[][2] = {{nan, 0}, {0, nan}, {90.5, 0}, {0, -180.5}, {INFINITY, 0}};
    for (const auto& position : positions) {
        double elevation = 0;
        EXPECT_FALSE(source->GetElevation(elevation, position[0], position[1]));
    }
    // Checked after the loop, so one request from any of the five positions fails the test.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(GeoElevWebServerTest, AvailableWhenTestPositionIsAboveZero)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    // Availability is found by asking for a fixed test position. An elevation of 10 proves the
    // service works, while 0 counts as no usable answer.
    EXPECT_TRUE(Make(Service::GeoNames, server.Url("/say/10"))->IsAvailable());
    EXPECT_FALSE(Make(Service::GeoNames, server.Url("/say/0"))->IsAvailable());
    EXPECT_FALSE(Make(Service::Usgs, server.Url("/status/503"))->IsAvailable());
    // Even with status 503 the request was made, and it shows the test position: latitude
    // 38.889248, longitude -77.050636.
    EXPECT_EQ(server.Requests().back().target,
              "/status/503/v1/xml?x=-77.0506360&y=38.8892480&wkid=4326&units=Meters&includeDate=false");
}

TEST(GeoElevWebServerTest, OpenElevationRetriesWhenBusy)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    // The sequence answers 429 once; the base address ends where the service's path begins.
    OpenElevationCom source(server.Url("/sequence/busy/429,200"));
    double elevation = 0;
    // "ok" is no JSON, but it arrives: the second request was made.
    EXPECT_FALSE(source.GetElevation(elevation, 1, 2));
    // One request got the 429 and one the 200, so a busy answer is retried and the retry stops
    // once a reply arrives.
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(source.GetMinInterval(), 100u);
}

} // namespace
} // namespace onlinetest
