/*
 * Looks up places by sending a geocoding request and reading the XML answer into a list of places.
 * Search builds the request once, then hands the bytes of each attempt to ParseReply, whose status
 * output decides whether another attempt is worthwhile. ParseReply is static and uses no client
 * state, so it can be run on stored bytes.
 */
#include "online/GoogleMapsGeocoding.h"

#include <chrono>

#include "model/text/TextEncoding.h"
#include "model/text/XmlElement.h"
#include "online/detail/PlaceXml.h"

using online::detail::ChildText;
using online::detail::TextCoding;

namespace {

// The headers the service has always seen from this program.
const char* const kHeaders[] = {
    "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.0; de; rv:1.8.1.11) Gecko/20071127 Firefox/2.0.0.11",
    "Accept: "
    "text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,image/png,*/*;q=0.5",
    "Accept-Language: de-de,de;q=0.8,en-us;q=0.5,en;q=0.3",
    "Accept-Charset: ISO-8859-1,utf-8;q=0.7,*;q=0.7",
};

// Taken from the steady clock, so that setting the system time during a search neither stretches
// nor shortens its time-out.
long long NowSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

GoogleMapsGeocoding::GoogleMapsGeocoding(std::wstring key, std::string baseUrl)
    : GeoNameWebServer(std::move(baseUrl)), m_key(std::move(key))
{
}

// The query alone shapes the request; the other four arguments are ignored. Null means failure,
// while a result without places means that an "OK" answer held no usable entry.
std::unique_ptr<GeoNameServer::SearchResult> GoogleMapsGeocoding::Search(const wchar_t* query, const wchar_t*,
                                                                         const wchar_t*, int, int)
{
    if (!query || !*query)
        return nullptr;
    const bool hasKey = !m_key.empty();
    if (hasKey && GetBaseUrl().rfind("https://", 0) != 0)
        return nullptr;
    Request request;
    request.pathAndQuery = "/maps/api/geocode/xml?address=" + UrlEncode(query) + "&sensor=false";
    if (hasKey)
        request.pathAndQuery += "&output=xml&key=" + UrlEncode(m_key);
    request.headers.assign(std::begin(kHeaders), std::end(kHeaders));

    const int timeout = GetTimeout();
    const long long start = NowSeconds();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        request.timeoutSecs = 0;
        if (timeout > 0) {
            // All attempts share one time budget: with 60 s set and 20 s gone, the next gets 40 s.
            // The check below must come first, because a remainder of 0 would mean no time-out at
            // all.
            const long long elapsed = NowSeconds() - start;
            if (elapsed >= timeout)
                return nullptr;
            request.timeoutSecs = static_cast<int>(timeout - elapsed);
        }
        HttpReply reply;
        if (!Fetch(request, reply))
            return nullptr;
        Status status = Status::Failed;
        std::unique_ptr<SearchResult> result = ParseReply(reply.GetBytes(), status);
        // Only an over-the-limit answer to a search without a key goes round again.
        if (result || status != Status::OverQueryLimit || hasKey)
            return result;
    }
    return nullptr;
}

std::unique_ptr<GeoNameServer::SearchResult> GoogleMapsGeocoding::ParseReply(const std::string& bytes,
                                                                             Status& status)
{
    // Set before anything can return, so that every early exit but the over-the-limit one reports
    // Failed.
    status = Status::Failed;
    XmlDocument document;
    XmlElement root;
    const XmlElement* top = online::detail::ParseDocumentElement(bytes, document, root, "GeocodeResponse");
    if (!top)
        return nullptr;
    const std::string_view state = top->GetChildText("status");
    if (state != "OK") {
        if (state == "OVER_QUERY_LIMIT")
            status = Status::OverQueryLimit;
        return nullptr;
    }
    status = Status::Ok;
    auto result = std::make_unique<SearchResult>();
    for (auto it = top->FindChild("result", top->begin()); it != top->end();
         it = top->FindChild("result", ++it)) {
        Location::Fields place;
        place.name = ChildText(*it, "formatted_address", TextCoding::Utf8);
        // An entry without a name or a readable position is dropped; the rest of the answer still
        // counts.
        if (place.name.empty() || !online::detail::ReadPosition(it->GetPathText("geometry/location/lat"),
                                                                it->GetPathText("geometry/location/lng"),
                                                                place.latitude, place.longitude))
            continue;
        for (auto part = it->FindChild("address_component", it->begin()); part != it->end();
             part = it->FindChild("address_component", ++part)) {
            if (part->GetChildText("type") == "country") {
                place.countryCode = ChildText(*part, "short_name", TextCoding::Utf8);
                place.countryName = ChildText(*part, "long_name", TextCoding::Utf8);
                // The first country component wins.
                break;
            }
        }
        result->Add(std::move(place));
    }
    return result;
}
