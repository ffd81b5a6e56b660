// The GeoNames search service: an account name travels with every request; the only
// service that takes a feature code, a country and a window of rows.
#pragma once

#include <string>

#include "online/GeoNameWebServer.h"

class GeoNamesOrg : public GeoNameWebServer {
public:
    static constexpr const char* kBaseUrl = "https://secure.geonames.org";

    explicit GeoNamesOrg(std::wstring userName, std::string baseUrl = kBaseUrl);

    std::wstring GetDisplayName() const override { return L"geonames.org"; }
    std::unique_ptr<SearchResult> Search(const wchar_t* query, const wchar_t* featureCode = nullptr,
                                         const wchar_t* country = nullptr, int maxRows = 0,
                                         int startRow = 0) override;

    // The places of a "geonames" document; null for any other reply.
    static std::unique_ptr<SearchResult> ParseReply(const std::string& bytes);

private:
    std::wstring m_userName;
};
