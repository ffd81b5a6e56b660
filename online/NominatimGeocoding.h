// The OpenStreetMap Nominatim search service, which asks every client to name itself in
// its user agent.
#pragma once

#include <string>

#include "online/GeoNameWebServer.h"

class NominatimGeocoding : public GeoNameWebServer {
public:
    static constexpr const char* kBaseUrl = "https://nominatim.openstreetmap.org";

    explicit NominatimGeocoding(std::wstring userAgent, std::string baseUrl = kBaseUrl);

    std::wstring GetDisplayName() const override { return L"nominatim.openstreetmap.org"; }
    std::unique_ptr<SearchResult> Search(const wchar_t* query, const wchar_t* featureCode = nullptr,
                                         const wchar_t* country = nullptr, int maxRows = 0,
                                         int startRow = 0) override;

    // The places of a "searchresults" document; null for any other reply.
    static std::unique_ptr<SearchResult> ParseReply(const std::string& bytes);

private:
    std::wstring m_userAgent;
};
