/*
 * Runs the HTTP requests of the web clients with libcurl. SetupRequest fills a handle with the
 * common options, then the object's own, and Perform paces the request, hands it to PerformOnce
 * and repeats it when the service answers 429. The time of the last request, the current interval
 * and the multi handle belong to the object and carry over from one request to the next. Waiting
 * and transferring both check for cancellation at short intervals.
 */
#include "online/GeoServerBase.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "model/text/TextEncoding.h"

namespace {

// The user agent the services have always seen from this program.
const char kUserAgent[] =
    "Mozilla/5.0 (Windows; U; Windows NT 5.0; de; rv:1.8.1.11) Gecko/20071127 Firefox/2.0.0.11";
constexpr long kMaxRedirects = 5;
constexpr long kConnectTimeoutSecs = 30;

// Sets options in order and keeps the first failure.
class OptionSetter {
public:
    explicit OptionSetter(CURL* handle) : m_handle(handle) {}
    // curl_easy_setopt is variadic and converts nothing, so T must be the very type libcurl reads
    // for the option: long for plain numbers, hence the 1L and the casts at the callers.
    template <class T> OptionSetter& Set(CURLoption option, T value)
    {
        if (m_code == CURLE_OK)
            m_code = curl_easy_setopt(m_handle, option, value);
        return *this;
    }
    CURLcode Code() const { return m_code; }

private:
    CURL* m_handle;
    CURLcode m_code = CURLE_OK;
};

} // namespace

std::uint64_t GeoServerBase::TickMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set; only differences between ticks
    // mean anything.
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CURLcode SetCommonCurlOptions(CURL* handle)
{
    // The system's CA bundle is libcurl's default, so no option names it; verification
    // is on by default and set here anyway so that no later option can have turned it off.
    return OptionSetter(handle)
        .Set(CURLOPT_FAILONERROR, 1L)
        .Set(CURLOPT_FOLLOWLOCATION, 1L)
        .Set(CURLOPT_MAXREDIRS, kMaxRedirects)
        .Set(CURLOPT_PROTOCOLS_STR, "http,https")
        .Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")
        .Set(CURLOPT_USERAGENT, kUserAgent)
        .Set(CURLOPT_SSL_VERIFYPEER, 1L)
        .Set(CURLOPT_SSL_VERIFYHOST, 2L)
        .Set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSecs)
        .Set(CURLOPT_LOW_SPEED_LIMIT, 1L)
        .Set(CURLOPT_LOW_SPEED_TIME, GeoServerBase::kStallSecs)
        .Set(CURLOPT_NOSIGNAL, 1L)
        .Code();
}

// libcurl's write callback: returning less than the bytes offered makes libcurl abort the transfer
// with an error.
std::size_t HttpReply::Write(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* reply = static_cast<HttpReply*>(target);
    const std::size_t bytes = size * count;
    if (bytes == 0)
        return 0;
    // Subtracting from the limit cannot wrap, as adding to the size could; it relies on the stored
    // size never exceeding the limit. With 10 bytes of room, a chunk of 11 is refused whole.
    if (bytes > reply->m_limit - reply->m_bytes.size())
        return 0;
    reply->m_bytes.append(data, bytes);
    return bytes;
}

// Each call replaces the former proxy completely; a null host leaves none, and a null user leaves
// the proxy without credentials.
void GeoServerBase::SetProxy(const wchar_t* host, const wchar_t* user, const wchar_t* password)
{
    m_proxyHost.clear();
    m_proxyCredentials.clear();
    if (!host)
        return;
    m_proxyHost = WideToAnsiString(host);
    if (!user)
        return;
    m_proxyCredentials = WideToAnsiString(user);
    if (password && *password)
        m_proxyCredentials += ':' + WideToAnsiString(password);
}

// Hands back the former value so that a caller can restore it.
int GeoServerBase::SetTimeout(int seconds)
{
    const int previous = m_timeoutSecs;
    m_timeoutSecs = seconds;
    return previous;
}

CURLcode GeoServerBase::SetupRequest(CURL* handle, const std::string& url, int timeoutSecs,
                                     HttpReply& reply) const
{
    const CURLcode common = SetCommonCurlOptions(handle);
    if (common != CURLE_OK)
        return common;
    OptionSetter options(handle);
    if (!m_caFile.empty())
        options.Set(CURLOPT_CAINFO, m_caFile.c_str());
    // Overrides the stall time of the common options, so it has to come after them.
    options.Set(CURLOPT_LOW_SPEED_TIME, m_stallSecs);
    if (timeoutSecs != 0)
        options.Set(CURLOPT_TIMEOUT, static_cast<long>(timeoutSecs));
    options.Set(CURLOPT_URL, url.c_str());
    if (!m_proxyHost.empty()) {
        options.Set(CURLOPT_PROXY, m_proxyHost.c_str());
        if (!m_proxyCredentials.empty())
            options.Set(CURLOPT_PROXYUSERPWD, m_proxyCredentials.c_str());
    } else {
        // An empty proxy keeps http_proxy and its kin out of the request.
        options.Set(CURLOPT_PROXY, "");
    }
    // libcurl keeps only the pointer to `reply`, which must live until the transfer ends. The file
    // size option refuses a body whose announced length is too large; Write stops one that came
    // without a length.
    return options.Set(CURLOPT_WRITEFUNCTION, &HttpReply::Write)
        .Set(CURLOPT_WRITEDATA, static_cast<void*>(&reply))
        .Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(reply.GetLimit()))
        .Code();
}

CURLcode GeoServerBase::Perform(CURL* handle)
{
    for (;;) {
        const std::uint64_t now = TickMs();
        // The first request goes out at once. With an interval of 1000 ms and 300 ms gone since
        // the last start, the wait is 700 ms.
        if (m_requested && m_minIntervalMs != 0 && now - m_lastRequestMs < m_minIntervalMs) {
            if (!Wait(m_minIntervalMs - (now - m_lastRequestMs)))
                return CURLE_OPERATION_TIMEDOUT;
        }
        // The tick after the wait: the interval runs from one request's start to the next,
        // so a raised interval is kept in full however long the previous wait was.
        m_lastRequestMs = TickMs();
        m_requested = true;
        const CURLcode code = PerformOnce(handle);
        if (code == CURLE_OK || !m_retryOn429)
            return code;
        long status = 0;
        // CURLOPT_FAILONERROR turns a 429 into a plain failure code, so the status has to be read
        // from the handle to tell it from other errors.
        if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 429)
            return code;
        // Ends the retries; without it a service that keeps answering 429 would be asked forever.
        if (m_minIntervalMs >= kBackoffLastMs)
            return code;
        // The longer interval is not taken back here, so later requests of this object are spaced
        // by it as well.
        m_minIntervalMs += kBackoffStepMs;
    }
}

bool GeoServerBase::Get(const std::string& url, HttpReply& reply)
{
    reply.Clear();
    if (m_easy)
        curl_easy_reset(m_easy.get()); // options go, the connection and DNS caches stay
    else
        m_easy.reset(curl_easy_init());
    if (!m_easy)
        return false;
    // The reset above cleared all options, so they are set anew for every request.
    if (SetupRequest(m_easy.get(), url, m_timeoutSecs, reply) != CURLE_OK)
        return false;
    return Perform(m_easy.get()) == CURLE_OK;
}

// Uses the multi interface for a single transfer because curl_easy_perform would block until the
// end, with no turn for the cancel check.
CURLcode GeoServerBase::PerformOnce(CURL* handle)
{
    // Kept for later requests: the connection pool belongs to the multi handle, so even the fresh
    // easy handles of GeoNameWebServer::Fetch can reuse an open connection.
    if (!m_multi)
        m_multi.reset(curl_multi_init());
    CURLM* const multi = m_multi.get();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi, handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    // Stands when the transfer ends without a completion message for this handle.
    CURLcode result = CURLE_GOT_NOTHING;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            // No running transfer means finished, not successful; the outcome is in the message.
            // It is copied out here because a message does not survive the removal of its handle.
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
                    result = message->data.result;
            }
            break;
        }
        // A cancelled request looks like a time-out to the caller.
        if (Cancelled()) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // Returns early on network activity and otherwise after kPollMs, which bounds the time
        // until the next cancel check.
        if (curl_multi_poll(multi, nullptr, 0, static_cast<int>(kPollMs), nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    long connects = 0;
    if (curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK)
        m_connects += connects;
    // Every way out of the loop passes here: the handle must leave the multi handle before it is
    // used again or freed.
    curl_multi_remove_handle(multi, handle);
    return result;
}

bool GeoServerBase::Wait(std::uint64_t milliseconds) const
{
    const std::uint64_t end = TickMs() + milliseconds;
    for (std::uint64_t now = TickMs(); now < end; now = TickMs()) {
        if (Cancelled())
            return false;
        // The last slice is cut to the time left, so the wait does not overshoot by a whole poll
        // step.
        const std::uint64_t slice = std::min<std::uint64_t>(end - now, kPollMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
    // Catches a cancellation that came during the last slice.
    return !Cancelled();
}
