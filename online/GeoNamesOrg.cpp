/*
 * Searches places at GeoNames by building a query string, fetching it through the base class and
 * turning the XML reply into a list of places. Null stands for a failed search, an empty list for
 * one that found nothing.
 */
#include "online/GeoNamesOrg.h"

#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlElement.h"
#include "online/detail/PlaceXml.h"

using online::detail::ChildText;
using online::detail::TextCoding;

GeoNamesOrg::GeoNamesOrg(std::wstring userName, std::string baseUrl)
    : GeoNameWebServer(std::move(baseUrl)), m_userName(std::move(userName))
{
}

std::unique_ptr<GeoNameServer::SearchResult> GeoNamesOrg::Search(const wchar_t* query,
                                                                 const wchar_t* featureCode,
                                                                 const wchar_t* country, int maxRows,
                                                                 int startRow)
{
    if (!query || !*query)
        return nullptr;
    Request request;
    // A search for "Berlin" with country "DE" and 5 rows gives
    // "/search?username=...&q=Berlin&country=DE&maxRows=5&style=LONG". The user's texts are
    // encoded so that an '&' in them cannot start a new parameter.
    request.pathAndQuery = "/search?username=" + UrlEncode(m_userName) + "&q=" + UrlEncode(query);
    if (featureCode && *featureCode)
        request.pathAndQuery += "&fcode=" + UrlEncode(featureCode);
    if (country && *country)
        request.pathAndQuery += "&country=" + UrlEncode(country);
    if (maxRows != 0)
        request.pathAndQuery += StrFormatA("&maxRows=%i", maxRows);
    if (startRow != 0)
        request.pathAndQuery += StrFormatA("&startRow=%i", startRow);
    request.pathAndQuery += "&style=LONG";
    request.timeoutSecs = GetTimeout();
    HttpReply reply;
    if (!Fetch(request, reply))
        return nullptr;
    return ParseReply(reply.GetBytes());
}

std::unique_ptr<GeoNameServer::SearchResult> GeoNamesOrg::ParseReply(const std::string& bytes)
{
    XmlDocument document;
    XmlElement root;
    const XmlElement* top = online::detail::ParseDocumentElement(bytes, document, root, "geonames");
    if (!top)
        return nullptr;
    auto result = std::make_unique<SearchResult>();
    // ++it steps past the current match before the next search, also after a `continue`; without
    // it the same element would be found again.
    for (auto it = top->FindChild("geoname", top->begin()); it != top->end();
         it = top->FindChild("geoname", ++it)) {
        Location::Fields place;
        place.name = ChildText(*it, "name", TextCoding::Utf8);
        // One unusable entry is skipped and the rest of the reply still counts. ReadPosition fills
        // both coordinates of `place`.
        if (place.name.empty() ||
            !online::detail::ReadPosition(it->GetChildText("lat"), it->GetChildText("lng"), place.latitude,
                                          place.longitude))
            continue;
        // The coding is chosen per field: the name and the country's name are read as UTF-8, the
        // others as ANSI.
        place.details = ChildText(*it, "fcodeName", TextCoding::Ansi);
        place.placeClass = ChildText(*it, "fcl", TextCoding::Ansi);
        place.countryName = ChildText(*it, "countryName", TextCoding::Utf8);
        place.countryCode = ChildText(*it, "countryCode", TextCoding::Ansi);
        place.code = ChildText(*it, "fcode", TextCoding::Ansi);
        result->Add(std::move(place));
    }
    return result;
}
