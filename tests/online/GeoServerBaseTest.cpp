#include "online/GeoServerBase.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "online/LoopbackServerTestUtil.h"
#include "support/TestSupport.h"

namespace onlinetest {
namespace {

using Clock = std::chrono::steady_clock;

class Client : public GeoServerBase {
public:
    std::wstring GetDisplayName() const override { return L"test client"; }
};

struct Outcome {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    long ms = 0;
};

Outcome Fetch(Client& client, const std::string& url, std::size_t limit = HttpReply::kTextLimit)
{
    Outcome outcome;
    HttpReply reply(limit);
    CurlHandle handle(curl_easy_init());
    const auto start = Clock::now();
    outcome.code = client.SetupRequest(handle.get(), url, client.GetTimeout(), reply);
    if (outcome.code == CURLE_OK)
        outcome.code = client.Perform(handle.get());
    outcome.ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
    outcome.body = reply.GetBytes();
    return outcome;
}

// A port of 127.0.0.1 that nothing listens on.
int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Arrival times on the server lag the client's start by the connection set-up, which
// varies between requests, by more on a busy machine.
constexpr long kJitterMs = 20;

TEST(GeoServerBaseTest, FaultsEndAsTheirCodesSay)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    struct Row {
        std::string path;
        int timeout;
        CURLcode code;
        std::string body;
        long minMs, maxMs;
    } rows[] = {
        {"/say/hello", 60, CURLE_OK, "hello", 0, 5000},
        // Bytes pass as received, whatever the code page would make of them.
        {"/say/%E4%00%F6", 60, CURLE_OK, std::string("\xE4\0\xF6", 3), 0, 5000},
        // An error status delivers no body.
        {"/status/500", 60, CURLE_HTTP_RETURNED_ERROR, "", 0, 5000},
        {"/status/429", 60, CURLE_HTTP_RETURNED_ERROR, "", 0, 5000},
        {"/redirect/1", 60, CURLE_OK, "arrived", 0, 5000},
        {"/redirect/5", 60, CURLE_OK, "arrived", 0, 5000},
        {"/redirect/6", 60, CURLE_TOO_MANY_REDIRECTS, "", 0, 5000},
        {"/loop", 60, CURLE_TOO_MANY_REDIRECTS, "", 0, 5000},
        {"/to-file", 60, CURLE_UNSUPPORTED_PROTOCOL, "", 0, 5000},
        {"/sleep/3", 1, CURLE_OPERATION_TIMEDOUT, "", 900, 1800},
        // Longer than the limit, announced or not.
        {"/chunked/5242880", 60, CURLE_WRITE_ERROR, "", 0, 5000},
        {"/announce/5242880", 60, CURLE_FILESIZE_EXCEEDED, "", 0, 5000},
        {"/garbage", 60, CURLE_UNSUPPORTED_PROTOCOL, "", 0, 5000}, // no HTTP/0.9
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        Client client;
        client.SetTimeout(row.timeout);
        const Outcome outcome = Fetch(client, server.Url(row.path));
        EXPECT_EQ(outcome.code, row.code);
        if (row.code != CURLE_OK)
            EXPECT_LE(outcome.body.size(), HttpReply::kTextLimit);
        else
            EXPECT_EQ(outcome.body, row.body);
        EXPECT_GE(outcome.ms, row.minMs);
        EXPECT_LE(outcome.ms, row.maxMs);
    }
    Client client;
    const Outcome refused = Fetch(client, "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    EXPECT_EQ(refused.code, CURLE_COULDNT_CONNECT);
    // The one 429 above was asked once: its client does not retry.
    int asked = 0;
    for (const LoggedRequest& request : server.Requests())
        asked += request.target == "/status/429";
    EXPECT_EQ(asked, 1);
}

TEST(GeoServerBaseTest, ClientLimitHoldsForLargerReplies)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    Client client;
    EXPECT_EQ(Fetch(client, server.Url("/chunked/5242880"), 6u << 20).body.size(), 5242880u);
    EXPECT_EQ(Fetch(client, server.Url("/chunked/100000"), 99999).code, CURLE_WRITE_ERROR);
}

TEST(GeoServerBaseTest, StallEndsRequestWithoutTimeout)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    Client client;
    client.SetTimeout(0);
    client.SetStallSeconds(1);
    const Outcome outcome = Fetch(client, server.Url("/stall"));
    EXPECT_EQ(outcome.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_LT(outcome.ms, 4000);
}

TEST(GeoServerBaseTest, CancelHookEndsRequestLikeTimeout)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    Client client;
    client.SetTimeout(0);
    Clock::time_point cancelAt;
    client.SetCancelHook([&] { return Clock::now() >= cancelAt; });
    const Clock::time_point start = Clock::now();
    cancelAt = start + std::chrono::milliseconds(300);
    const Outcome outcome = Fetch(client, server.Url("/sleep/3"));
    // Counted from when the moment was set: Fetch's own clock starts after the first
    // handle has readied libcurl, which can take a while on a busy machine.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_EQ(outcome.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_GE(elapsed, 300);
    EXPECT_LE(outcome.ms, 300 + 150);
}

TEST(GeoServerBaseTest, BackOffOn429RaisesIntervalForLaterRequests)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    Client client;
    client.SetRetryOn429(true);
    // The server's first answer takes longer than the others; not one of those timed.
    EXPECT_EQ(Fetch(client, server.Url("/say/warm")).body, "warm");
    EXPECT_EQ(Fetch(client, server.Url("/sequence/a/429,429,200")).body, "ok");
    EXPECT_EQ(client.GetMinInterval(), 200u);
    EXPECT_EQ(Fetch(client, server.Url("/say/next")).body, "next");

    const std::vector<LoggedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    // Measured from the first retried request: the server may log a request late under
    // load, which shortens the gap after it but never the sum up to a later one.
    EXPECT_GE(requests[2].ms - requests[1].ms, 100 - kJitterMs);
    EXPECT_GE(requests[3].ms - requests[1].ms, 100 + 200 - kJitterMs);
    EXPECT_GE(requests[4].ms - requests[1].ms, 100 + 200 + 200 - kJitterMs);
    EXPECT_LT(requests[4].ms - requests[1].ms, 2000);
}

TEST(GeoServerBaseTest, BackOffStopsAtItsLastStep)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    Client client;
    client.SetRetryOn429(true);
    client.SetMinInterval(1400);
    const Outcome outcome = Fetch(client, server.Url("/status/429"));
    EXPECT_EQ(outcome.code, CURLE_HTTP_RETURNED_ERROR);
    EXPECT_EQ(outcome.status, 429);
    // One repeat at 1500 ms, then no more.
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(client.GetMinInterval(), 1500u);
}

TEST(GeoServerBaseTest, ProxyGetsCredentialsAndEnvironmentProxyStaysOut)
{
    LoopbackServer proxy;
    LoopbackServer target;
    ASSERT_TRUE(proxy.IsRunning() && target.IsRunning());
    const std::wstring proxyHost = L"127.0.0.1:" + std::to_wstring(proxy.Port());
    struct Row {
        const wchar_t* user;
        const wchar_t* password;
        std::string auth;
    } rows[] = {
        {L"user", L"", "Basic dXNlcjo="},               // "user:"
        {L"user", L"s3cret", "Basic dXNlcjpzM2NyZXQ="}, // "user:s3cret"
        {nullptr, L"s3cret", "-"},
    };
    for (const Row& row : rows) {
        Client client;
        client.SetProxy(proxyHost.c_str(), row.user, row.password);
        EXPECT_EQ(Fetch(client, "http://example.invalid/through").body, "proxied");
        EXPECT_EQ(proxy.Requests().back().target, "http://example.invalid/through");
        EXPECT_EQ(proxy.Requests().back().proxyAuth, row.auth);
    }
    // Without a proxy host, none from the environment either.
    lvtest::ScopedEnv httpProxy("http_proxy", proxy.Url().c_str());
    Client direct;
    direct.SetProxy(nullptr, L"user", L"s3cret");
    EXPECT_EQ(Fetch(direct, target.Url("/say/direct")).body, "direct");
    EXPECT_EQ(proxy.Requests().size(), 3u);
}

TEST(GeoServerBaseTest, HttpsTrustsOnlyTheGivenCertificate)
{
    LV_REQUIRE_TOOL("openssl");
    lvtest::TempDir dir;
    std::string cert, key;
    ASSERT_TRUE(MakeLoopbackCertificate(dir.Path(), cert, key));
    LoopbackServer server(cert, key);
    ASSERT_TRUE(server.IsRunning());

    Client trusting;
    trusting.SetCaFile(cert);
    EXPECT_EQ(Fetch(trusting, server.Url("/say/secure")).body, "secure");
    Client plain;
    EXPECT_EQ(Fetch(plain, server.Url("/say/secure")).code, CURLE_PEER_FAILED_VERIFICATION);
}

TEST(GeoServerBaseTest, ClientKeepsItsConnectionAlive)
{
    LV_REQUIRE_TOOL("openssl");
    lvtest::TempDir dir;
    std::string cert, key;
    ASSERT_TRUE(MakeLoopbackCertificate(dir.Path(), cert, key));
    LoopbackServer server(cert, key);
    ASSERT_TRUE(server.IsRunning());
    Client client;
    client.SetCaFile(cert);
    HttpReply reply;
    // The handle is reset between requests: the CA file and the cancel hook still hold.
    for (const char* word : {"one", "two", "three"}) {
        ASSERT_TRUE(client.Get(server.Url("/say/") + word, reply)) << word;
        EXPECT_EQ(reply.GetBytes(), word);
    }
    EXPECT_EQ(client.GetConnectCount(), 1);
    EXPECT_FALSE(client.Get(server.Url("/status/404"), reply));
    ASSERT_TRUE(client.Get(server.Url("/say/after"), reply));
    EXPECT_EQ(reply.GetBytes(), "after");
    client.SetCancelHook([] { return true; });
    EXPECT_FALSE(client.Get(server.Url("/sleep/1"), reply));
    // Another certificate is no reason to reuse a connection verified under the first.
    Client other;
    other.SetCaFile(cert);
    ASSERT_TRUE(other.Get(server.Url("/say/x"), reply));
    other.SetCaFile((dir / "none.pem").string());
    EXPECT_FALSE(other.Get(server.Url("/say/x"), reply));
}

TEST(GeoServerBaseTest, SetTimeoutSwapsAndZeroMeansNone)
{
    Client client;
    EXPECT_EQ(client.SetTimeout(0), GeoServerBase::kDefaultTimeoutSecs);
    EXPECT_EQ(client.SetTimeout(5), 0);
    // A request prepared with time-out 0 sets none: the sleep outlasts a second.
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    client.SetTimeout(0);
    EXPECT_EQ(Fetch(client, server.Url("/sleep/1.2")).body, "late");
}

} // namespace
} // namespace onlinetest
