// Google's geocoding service. Without a key the service answers OVER_QUERY_LIMIT at
// times: such a search is tried three times in all, within the client's time-out. A key
// is sent only over HTTPS: with a key and a plain base address no request is made.
#pragma once

#include <string>

#include "online/GeoNameWebServer.h"

class GoogleMapsGeocoding : public GeoNameWebServer {
public:
    static constexpr const char* kBaseUrl = "https://maps.googleapis.com";
    static constexpr int kAttempts = 3;

    enum class Status { Ok, OverQueryLimit, Failed };

    explicit GoogleMapsGeocoding(std::wstring key, std::string baseUrl = kBaseUrl);

    std::wstring GetDisplayName() const override { return L"Google Maps Geocoding (googleapis.com)"; }
    std::unique_ptr<SearchResult> Search(const wchar_t* query, const wchar_t* featureCode = nullptr,
                                         const wchar_t* country = nullptr, int maxRows = 0,
                                         int startRow = 0) override;

    // The places of a "GeocodeResponse" whose status is "OK"; null otherwise, with `status`
    // telling an over-the-limit answer from other failures.
    static std::unique_ptr<SearchResult> ParseReply(const std::string& bytes, Status& status);

private:
    std::wstring m_key;
};
