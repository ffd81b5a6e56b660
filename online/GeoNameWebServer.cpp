/*
 * Sends a single place-search request that may carry its own headers, user agent and time-out, and
 * tests a service by a real search. Fetch makes a fresh easy handle for each request but runs it
 * through the inherited Perform, so pacing and retries are shared with the object's other
 * requests.
 */
#include "online/GeoNameWebServer.h"

#include <memory>

namespace {

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

bool GeoNameServer::Test()
{
    const std::unique_ptr<SearchResult> result = Search(L"Berlin");
    return result && result->GetCount() > 0;
}

GeoNameWebServer::GeoNameWebServer(std::string baseUrl) : m_baseUrl(std::move(baseUrl))
{
    while (!m_baseUrl.empty() && m_baseUrl.back() == '/')
        m_baseUrl.pop_back();
}

bool GeoNameWebServer::Fetch(const Request& request, HttpReply& reply)
{
    reply.Clear();
    CurlHandle handle(curl_easy_init());
    if (!handle)
        return false;
    if (SetupRequest(handle.get(), m_baseUrl + request.pathAndQuery, request.timeoutSecs, reply) != CURLE_OK)
        return false;
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const std::string& header : request.headers) {
        // A failed append returns null and leaves the old list owned by `headers`. On success the
        // result takes over the old nodes, so they are released, not freed, before the reset.
        curl_slist* list = curl_slist_append(headers.get(), header.c_str());
        if (!list)
            return false;
        (void)headers.release();
        headers.reset(list);
    }
    if (headers && curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers.get()) != CURLE_OK)
        return false;
    // Has to follow SetupRequest, which sets the common agent.
    if (!request.userAgent.empty() &&
        curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, request.userAgent.c_str()) != CURLE_OK)
        return false;
    return Perform(handle.get()) == CURLE_OK;
}
