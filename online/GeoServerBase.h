// The common base of every web-service client: its proxy, time-out, politeness interval
// and back-off on HTTP status 429, one libcurl easy handle kept for the client's requests
// (reset and prepared with the same options each time, so that keep-alive reuses the
// connection), and the collector of the reply. A client is made, used for a few requests
// and deleted on one thread; it is never shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <curl/curl.h>

// The options every request of the program carries: fail on HTTP statuses of 400 and
// more, follow at most five redirects and only to http or https, verify the peer's
// certificate against the system's CA bundle, give up on a connection that is not made
// within 30 s or that moves under 1 byte/s for 30 s. The first non-zero libcurl code, else
// CURLE_OK.
CURLcode SetCommonCurlOptions(CURL* handle);

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using CurlMultiHandle = std::unique_ptr<CURLM, CurlMultiDeleter>;

// The body of a reply, kept as the bytes received, up to a limit: a longer reply (whether
// its length was announced or not) fails the request.
class HttpReply {
public:
    // Enough for any text a service answers.
    static constexpr std::size_t kTextLimit = std::size_t{4} << 20;

    explicit HttpReply(std::size_t limit = kTextLimit) : m_limit(limit) {}

    const std::string& GetBytes() const { return m_bytes; }
    std::size_t GetLimit() const { return m_limit; }
    void Clear() { m_bytes.clear(); }

    // libcurl's write callback; `target` is the HttpReply. Returns the bytes taken, 0 (which
    // ends the transfer with CURLE_WRITE_ERROR) when they would pass the limit.
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* target);

private:
    std::string m_bytes;
    std::size_t m_limit;
};

class GeoServerBase {
public:
    static constexpr int kDefaultTimeoutSecs = 60;
    // A transfer slower than 1 byte/s for this long has stalled.
    static constexpr long kStallSecs = 30;
    // The longest libcurl is left alone before the cancel hook is asked again.
    static constexpr long kPollMs = 100;
    // The 429 back-off raises the interval in these steps up to the last.
    static constexpr unsigned kBackoffStepMs = 100;
    static constexpr unsigned kBackoffLastMs = 1500;

    GeoServerBase() = default;
    virtual ~GeoServerBase() = default;
    GeoServerBase(const GeoServerBase&) = delete;
    GeoServerBase& operator=(const GeoServerBase&) = delete;

    virtual std::wstring GetDisplayName() const = 0;

    // The monotonic clock in milliseconds, for pacing and progress.
    static std::uint64_t TickMs();

    // Null or empty host: no proxy, and libcurl is told so, so that proxies named in the
    // environment stay out too. A null user: no credentials; otherwise the user, then ':'
    // and the password when it is not empty.
    void SetProxy(const wchar_t* host, const wchar_t* user, const wchar_t* password);
    // Seconds for a whole request, 0 for none; returns the previous value.
    int SetTimeout(int seconds);
    int GetTimeout() const { return m_timeoutSecs; }
    void SetRetryOn429(bool retry) { m_retryOn429 = retry; }
    void SetMinInterval(unsigned milliseconds) { m_minIntervalMs = milliseconds; }
    unsigned GetMinInterval() const { return m_minIntervalMs; }

    // Asked between polls of a running request and during the pacing wait; true ends the
    // request as a time-out does. The progress dialog's Cancel.
    void SetCancelHook(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // Test hooks: a CA bundle in place of the system's, and a shorter stall limit.
    void SetCaFile(std::string path) { m_caFile = std::move(path); }
    void SetStallSeconds(long seconds) { m_stallSecs = seconds; }

    // Applies the common options, the time-out (when not 0), the URL, the proxy and the
    // collector into `reply`; stops at and returns the first non-zero libcurl code.
    CURLcode SetupRequest(CURL* handle, const std::string& url, int timeoutSecs, HttpReply& reply) const;
    // Runs the request with pacing and, when on, the 429 back-off; the libcurl code of the
    // last attempt.
    CURLcode Perform(CURL* handle);
    // One GET of `url` with the client's own time-out into `reply`; true on success.
    bool Get(const std::string& url, HttpReply& reply);
    // Connections opened so far; a request over a kept-alive connection opens none.
    long GetConnectCount() const { return m_connects; }

private:
    CURLcode PerformOnce(CURL* handle);
    // Sleeps in slices, asking the cancel hook; false when cancelled.
    bool Wait(std::uint64_t milliseconds) const;
    bool Cancelled() const { return m_cancelled && m_cancelled(); }

    std::string m_proxyHost;
    std::string m_proxyCredentials;
    int m_timeoutSecs = kDefaultTimeoutSecs;
    bool m_retryOn429 = false;
    unsigned m_minIntervalMs = 0;
    bool m_requested = false;
    std::uint64_t m_lastRequestMs = 0;
    std::function<bool()> m_cancelled;
    std::string m_caFile;
    long m_stallSecs = kStallSecs;
    long m_connects = 0;
    // Kept from request to request: the multi handle holds the connection cache.
    CurlHandle m_easy;
    CurlMultiHandle m_multi;
};
