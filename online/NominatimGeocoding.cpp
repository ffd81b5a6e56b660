/*
 * Searches places by name with a single request and reads them from the attributes of the XML
 * answer. Search fetches the bytes and ParseReply, which needs no client state, turns them into
 * places; there is no second attempt here.
 */
#include "online/NominatimGeocoding.h"

#include "model/text/TextEncoding.h"
#include "model/text/XmlAttributes.h"
#include "model/text/XmlElement.h"
#include "online/detail/PlaceXml.h"

NominatimGeocoding::NominatimGeocoding(std::wstring userAgent, std::string baseUrl)
    : GeoNameWebServer(std::move(baseUrl)), m_userAgent(std::move(userAgent))
{
}

// Only the query is used; the other arguments are ignored. Null stands for an empty query, a
// failed request or an unexpected document.
std::unique_ptr<GeoNameServer::SearchResult> NominatimGeocoding::Search(const wchar_t* query, const wchar_t*,
                                                                        const wchar_t*, int, int)
{
    if (!query || !*query)
        return nullptr;
    Request request;
    request.pathAndQuery = "/search?q=" + UrlEncode(query) + "&format=xml";
    request.timeoutSecs = GetTimeout();
    request.userAgent = WideToAnsiString(m_userAgent);
    HttpReply reply;
    if (!Fetch(request, reply))
        return nullptr;
    return ParseReply(reply.GetBytes());
}

std::unique_ptr<GeoNameServer::SearchResult> NominatimGeocoding::ParseReply(const std::string& bytes)
{
    XmlDocument document;
    XmlElement root;
    const XmlElement* top = online::detail::ParseDocumentElement(bytes, document, root, "searchresults");
    if (!top)
        return nullptr;
    // From here on the result is not null, though it stays empty when no place is usable.
    auto result = std::make_unique<SearchResult>();
    for (auto it = top->FindChild("place", top->begin()); it != top->end();
         it = top->FindChild("place", ++it)) {
        // The values come decoded already.
        const AttributeMap attributes = ParseAttributes(it->GetAttributeText());
        Location::Fields place;
        place.name = Utf8ToWide(attributes.Get("display_name"));
        // A place lacking a name or a readable position is skipped without failing the others.
        if (place.name.empty() || !online::detail::ReadPosition(attributes.Get("lat"), attributes.Get("lon"),
                                                                place.latitude, place.longitude))
            continue;
        // The class fills two fields, while the type goes into `code`.
        place.placeClass = Utf8ToWide(attributes.Get("class"));
        place.details = place.placeClass;
        place.code = Utf8ToWide(attributes.Get("type"));
        result->Add(std::move(place));
    }
    return result;
}
