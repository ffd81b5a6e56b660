/*
 * Runs three place search clients against a loopback server and checks both directions of each
 * exchange. Say(reply) yields a path that makes the server answer with that text, so every test
 * picks its own reply, builds a client on the resulting URL and calls Search. The places found are
 * flattened by Fields into strings for comparison, while the server's request log shows what was
 * sent and how often. That log keeps growing for the life of a server, so tests look at its last
 * entry or at the growth in its size.
 */
#include "online/GeoNameWebServer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "online/GeoNamesOrg.h"
#include "online/GoogleMapsGeocoding.h"
#include "online/LoopbackServerTestUtil.h"
#include "online/NominatimGeocoding.h"

namespace onlinetest {
namespace {

using Result = std::unique_ptr<GeoNameServer::SearchResult>;

// The texts of one place: name, latitude, longitude, details, class, country name and
// code, code; "-" where the accessor answers false.
std::vector<std::string> Fields(const GeoNameServer::Location& place)
{
    auto text = [](bool given, const std::wstring& value) {
        return given ? WideToUtf8(value) : std::string("-");
    };
    // Six fixed decimals turn coordinates into text that compares exactly: 47.76111 becomes
    // "47.761110".
    std::vector<std::string> fields = {WideToUtf8(place.GetName()), StrFormatA("%.6f", place.GetLatitude()),
                                       StrFormatA("%.6f", place.GetLongitude())};
    // The order of this list fixes the order of the last five strings in every expected vector.
    for (auto get : {&GeoNameServer::Location::GetDetails, &GeoNameServer::Location::GetClass,
                     &GeoNameServer::Location::GetCountryName, &GeoNameServer::Location::GetCountryCode,
                     &GeoNameServer::Location::GetCode}) {
        // The marker shows whether an accessor that answers false left its output alone; an empty
        // start value could not tell that from being cleared.
        std::wstring out = L"untouched";
        const bool given = (place.*get)(out);
        if (!given) {
            EXPECT_EQ(out, L"untouched");
        }
        fields.push_back(text(given, out));
    }
    return fields;
}

// Matches a whole header line, so a difference in case, spacing or value counts as missing.
bool HasHeader(const LoggedRequest& request, const std::string& header)
{
    return std::find(request.headers.begin(), request.headers.end(), header) != request.headers.end();
}

// A loopback server over TLS with its own certificate.
struct TlsServer {
    // Declared before the server and so destroyed after it: the directory holding the certificate
    // and key outlives their user.
    lvtest::TempDir dir;
    std::string cert, key;
    std::unique_ptr<LoopbackServer> server;

    TlsServer()
    {
        // Without a certificate the server pointer stays null. IsRunning then answers false, so a
        // test must assert it before it dereferences the server.
        if (MakeLoopbackCertificate(dir.Path(), cert, key))
            server = std::make_unique<LoopbackServer>(cert, key);
    }
    bool IsRunning() const { return server && server->IsRunning(); }
};

TEST(GeoNameWebServerTest, GeoNamesReadsPlacesAndSkipsUnreadableOnes)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    // Six places go in and two come out, the first and the last. The others have an empty name, no
    // name, a latitude that is no number, and a latitude of 95, beyond the 90 degree limit. The
    // last one also shows that blanks around a number are accepted and that the optional elements
    // may be absent.
    const std::string reply =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<geonames style=\"LONG\"><totalResultsCount>5"
        "</totalResultsCount>"
        "<geoname><toponymName>Bad T\xC3\xB6lz</toponymName><name>Bad T\xC3\xB6lz &amp; Umgebung</name>"
        "<lat>47.76111</lat><lng>11.5589</lng><countryCode>DE</countryCode>"
        "<countryName>Deutschland</countryName><fcl>P</fcl><fcode>PPLA3</fcode>"
        "<fcodeName>seat of a third-order administrative division</fcodeName></geoname>"
        "<geoname><name></name><lat>1</lat><lng>2</lng></geoname>"
        "<geoname><lat>1</lat><lng>2</lng></geoname>"
        "<geoname><name>Bad lat</name><lat>abc</lat><lng>2</lng></geoname>"
        "<geoname><name>Off the world</name><lat>95</lat><lng>2</lng></geoname>"
        "<geoname><name>Minimal</name><lat> -33.5 </lat><lng>-70.25</lng></geoname>"
        "</geonames>";
    GeoNamesOrg service(L"demo user", server.Url(Say(reply)));
    const Result result = service.Search(L"Bad Tölz", L"", L"DE", 10, 20);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->GetCount(), 2u);
    EXPECT_EQ(Fields(result->GetAt(0)),
              (std::vector<std::string>{"Bad T\xC3\xB6lz & Umgebung", "47.761110", "11.558900",
                                        "seat of a third-order administrative division", "P", "Deutschland",
                                        "DE", "PPLA3"}));
    EXPECT_EQ(Fields((*result)[1]),
              (std::vector<std::string>{"Minimal", "-33.500000", "-70.250000", "-", "-", "-", "-", "-"}));
    ASSERT_EQ(server.Requests().size(), 1u);
    // The blank in the user name becomes %20 and ö its two UTF-8 bytes, %c3%b6. The empty feature
    // code leaves out fcode altogether, while 10 and 20 arrive as maxRows and startRow.
    EXPECT_EQ(server.Requests()[0].target,
              Say(reply) + "/search?username=demo%20user&q=Bad%20T%c3%b6lz&country=DE&maxRows=10&startRow=20"
                           "&style=LONG");

    // A feature code travels; no rows window without one.
    service.Search(L"x", L"PPL", nullptr);
    EXPECT_EQ(server.Requests().back().target,
              Say(reply) + "/search?username=demo%20user&q=x&fcode=PPL&style=LONG");
}

TEST(GeoNameWebServerTest, TestNeedsOnePlace)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    // An empty list is a valid answer: a result with no places, not null. The client is a
    // temporary that is gone after this statement, so the result has to stand on its own.
    const Result empty = GeoNamesOrg(L"u", server.Url(Say("<geonames></geonames>"))).Search(L"x");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetCount(), 0u);
    EXPECT_FALSE(GeoNamesOrg(L"u", server.Url(Say("<geonames></geonames>"))).Test());
    EXPECT_TRUE(GeoNamesOrg(L"u", server.Url(Say(
                                      "<geonames><geoname><name>Berlin</name><lat>52.5</lat><lng>13.4</lng>"
                                      "</geoname></geonames>")))
                    .Test());
    // The logged target starts with the Say path that carries the reply, so the comparison begins
    // at "/search".
    EXPECT_EQ(server.Requests().back().target.substr(server.Requests().back().target.find("/search")),
              "/search?username=u&q=Berlin&style=LONG");
}

TEST(GeoNameWebServerTest, GoogleStatusDecidesAndOverLimitIsTriedThreeTimes)
{
    TlsServer tls;
    ASSERT_TRUE(tls.IsRunning());
    LoopbackServer& server = *tls.server;
    // Only the first result is kept, since the second has no position and the third an empty
    // address. Both Bayern and Deutschland carry the type country, but Bayern lists it second; the
    // country expected below is Deutschland.
    const std::string ok =
        "<GeocodeResponse><status>OK</status>"
        "<result><formatted_address>Marienplatz 1, 80331 M\xC3\xBCnchen, Deutschland</formatted_address>"
        "<address_component><long_name>M\xC3\xBCnchen</long_name><short_name>M</short_name>"
        "<type>locality</type><type>political</type></address_component>"
        "<address_component><long_name>Bayern</long_name><short_name>BY</short_name><type>political</type>"
        "<type>country</type></address_component>"
        "<address_component><long_name>Deutschland</long_name><short_name>DE</short_name><type>country</type>"
        "<type>political</type></address_component>"
        "<geometry><location><lat>48.1372</lat><lng>11.5755</lng></location></geometry></result>"
        "<result><formatted_address>No position</formatted_address></result>"
        "<result><formatted_address></formatted_address>"
        "<geometry><location><lat>1</lat><lng>2</lng></location></geometry></result>"
        "</GeocodeResponse>";
    auto status = [](const std::string& text) {
        return "<GeocodeResponse><status>" + text + "</status></GeocodeResponse>";
    };
    // The last column is the number of requests one Search may cause. Over the limit, a client
    // without a key asks three times and one with a key only once. An OK status under a foreign
    // root element does not count.
    struct Row {
        std::string reply;
        std::wstring key;
        bool found;
        size_t requests;
    } rows[] = {
        {ok, L"", true, 1},
        {status("ZERO_RESULTS"), L"", false, 1},
        {status("OVER_QUERY_LIMIT"), L"", false, 3},
        {status("OVER_QUERY_LIMIT"), L"k&y", false, 1},
        {status("REQUEST_DENIED"), L"k&y", false, 1},
        {status("INVALID_REQUEST"), L"", false, 1},
        {"<other><status>OK</status></other>", L"", false, 1},
    };
    // All rows share one server, so each row is charged only with the growth of the log: after the
    // first three rows this stands at 1 + 1 + 3 = 5.
    size_t before = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply);
        GoogleMapsGeocoding service(row.key, server.Url(Say(row.reply)));
        // The server's certificate is made for this test, so the client must be told to accept it
        // before it searches.
        service.SetCaFile(tls.cert);
        const Result result = service.Search(L"Marienplatz 1");
        ASSERT_EQ(result != nullptr, row.found);
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size() - before, row.requests);
        before = requests.size();
        const std::string query = "/maps/api/geocode/xml?address=Marienplatz%201&sensor=false";
        // The ampersand in the key "k&y" has to travel as %26, or it would start a new parameter.
        EXPECT_EQ(requests.back().target,
                  Say(row.reply) + query + (row.key.empty() ? "" : "&output=xml&key=k%26y"));
        if (!row.found)
            continue;
        ASSERT_EQ(result->GetCount(), 1u);
        EXPECT_EQ(Fields(result->GetAt(0)),
                  (std::vector<std::string>{"Marienplatz 1, 80331 M\xC3\xBCnchen, Deutschland", "48.137200",
                                            "11.575500", "-", "-", "Deutschland", "DE", "-"}));
        const LoggedRequest& request = requests.back();
        for (const char* header :
             {"User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.0; de; rv:1.8.1.11) Gecko/20071127 "
              "Firefox/2.0.0.11",
              "Accept: text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,"
              "image/png,*/*;q=0.5",
              "Accept-Language: de-de,de;q=0.8,en-us;q=0.5,en;q=0.3",
              "Accept-Charset: ISO-8859-1,utf-8;q=0.7,*;q=0.7"})
            EXPECT_TRUE(HasHeader(request, header)) << header;
    }
}

TEST(GeoNameWebServerTest, GoogleKeyNeverTravelsInClear)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    // This reply has no status and would give null anyway, so the empty log below is what proves
    // that the key was held back.
    EXPECT_FALSE(GoogleMapsGeocoding(L"secret", server.Url(Say("<GeocodeResponse/>"))).Search(L"x"));
    EXPECT_TRUE(server.Requests().empty());
}

TEST(GeoNameWebServerTest, NominatimNamesItselfOverTls)
{
    TlsServer tls;
    ASSERT_TRUE(tls.IsRunning());
    // Attributes come in single and in double quotes. The second place lacks a display name and
    // the third has an unreadable latitude, so both are dropped.
    const std::string reply =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<searchresults timestamp='Tue, 15 Dec 26' querystring='M\xC3\xBCnchen'>"
        "<place place_id='1' osm_type='relation' lat='48.1371079' lon='11.5753822' "
        "display_name='M\xC3\xBCnchen, Bayern, Deutschland' class='boundary' type='administrative' "
        "importance='0.8'/>"
        "<place place_id='2' lat='48.1' lon='11.5' class='place' type='city'/>"
        "<place place_id='3' lat='x' lon='11.5' display_name='Bad' class='place' type='city'/>"
        "<place place_id='4' lat=\"48.2\" lon=\"11.6\" display_name=\"Caf&#233; &quot;Gr&#xFC;n&quot;\"/>"
        "</searchresults>";
    NominatimGeocoding service(L"Lomvarendo/0.1.0", tls.server->Url(Say(reply)));
    service.SetCaFile(tls.cert);
    const Result result = service.Search(L"München");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->GetCount(), 2u);
    // The class attribute fills both details and class, and type fills the code. Rounding to six
    // decimals turns 48.1371079 into 48.137108.
    EXPECT_EQ(Fields(result->GetAt(0)),
              (std::vector<std::string>{"M\xC3\xBCnchen, Bayern, Deutschland", "48.137108", "11.575382",
                                        "boundary", "boundary", "-", "-", "administrative"}));
    // Decimal and hexadecimal character references both decode: &#233; gives é and &#xFC; gives ü.
    EXPECT_EQ(Fields(result->GetAt(1)), (std::vector<std::string>{"Caf\xC3\xA9 \"Gr\xC3\xBCn\"", "48.200000",
                                                                  "11.600000", "-", "-", "-", "-", "-"}));
    const auto requests = tls.server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, Say(reply) + "/search?q=M%c3%bcnchen&format=xml");
    EXPECT_TRUE(HasHeader(requests[0], "User-Agent: Lomvarendo/0.1.0"));
}

TEST(GeoNameWebServerTest, FaultsGiveNull)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    // The last two paths deliver their text intact, but one is an unclosed element and the other
    // no XML at all.
    const char* paths[] = {
        "/status/500",         "/stall",           "/garbage", "/chunked/5000000", "/announce/5000000",
        "/say/%3Cgeonames%3E", "/say/plain%20text"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        std::vector<std::unique_ptr<GeoNameWebServer>> services;
        services.push_back(std::make_unique<GeoNamesOrg>(L"u", server.Url(path)));
        services.push_back(std::make_unique<GoogleMapsGeocoding>(L"", server.Url(path)));
        services.push_back(std::make_unique<NominatimGeocoding>(L"ua", server.Url(path)));
        for (auto& service : services) {
            // Bounds the wait on "/stall", which each of the three clients has to sit out.
            service->SetStallSeconds(1);
            EXPECT_FALSE(service->Search(L"Berlin"));
        }
    }
    // No request for no query.
    const size_t before = server.Requests().size();
    // An empty list would give a non-null result, as TestNeedsOnePlace shows, so null here comes
    // from the empty query.
    EXPECT_FALSE(GeoNamesOrg(L"u", server.Url(Say("<geonames/>"))).Search(L""));
    EXPECT_FALSE(NominatimGeocoding(L"ua", server.Url(Say("<searchresults/>"))).Search(nullptr));
    EXPECT_EQ(server.Requests().size(), before);
}

// The client has no key because, over plain HTTP, a key would keep it from sending even the first
// request.
TEST(GeoNameWebServerTest, GoogleAttemptsStayWithinTheTimeout)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    // Each answer comes after a second; a time-out of 1 s leaves no time for a second try.
    GoogleMapsGeocoding service(L"", server.Url("/sleep/1.2"));
    service.SetTimeout(1);
    EXPECT_FALSE(service.Search(L"x"));
    EXPECT_EQ(server.Requests().size(), 1u);
}

} // namespace
} // namespace onlinetest
