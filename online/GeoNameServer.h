// A place-search service: a free text ("Berlin", an address) in, the places it names out.
// The three web services behind it share the request and the reply handling of
// GeoNameWebServer; the search pane lists the places of all of them together.
#pragma once

#include <memory>
#include <string>
#include <vector>

class GeoNameServer {
public:
    // One found place. A text accessor answers false and leaves `out` untouched when the
    // service gave no such text (or an empty one).
    class Location {
    public:
        struct Fields {
            std::wstring name;
            double latitude = 0; // degrees
            double longitude = 0;
            std::wstring details, placeClass, countryName, countryCode, code;
        };

        explicit Location(Fields fields) : m_fields(std::move(fields)) {}

        std::wstring GetName() const { return m_fields.name; }
        double GetLatitude() const { return m_fields.latitude; }
        double GetLongitude() const { return m_fields.longitude; }
        bool GetDetails(std::wstring& out) const { return Take(m_fields.details, out); }
        bool GetClass(std::wstring& out) const { return Take(m_fields.placeClass, out); }
        bool GetCountryName(std::wstring& out) const { return Take(m_fields.countryName, out); }
        bool GetCountryCode(std::wstring& out) const { return Take(m_fields.countryCode, out); }
        bool GetCode(std::wstring& out) const { return Take(m_fields.code, out); }

    private:
        static bool Take(const std::wstring& text, std::wstring& out)
        {
            if (text.empty())
                return false;
            out = text;
            return true;
        }

        Fields m_fields;
    };

    // The places of one search, in the service's order; empty is a valid answer.
    class SearchResult {
    public:
        void Add(Location::Fields fields) { m_locations.emplace_back(std::move(fields)); }
        size_t GetCount() const { return m_locations.size(); }
        // `index` below GetCount().
        const Location& GetAt(size_t index) const { return m_locations[index]; }
        const Location& operator[](size_t index) const { return GetAt(index); }

    private:
        std::vector<Location> m_locations;
    };

    virtual ~GeoNameServer() = default;

    // The places `query` names, or null when the search failed (network, HTTP status,
    // time-out, a reply that does not read). A null or empty query answers null without a
    // request. Only GeoNames uses the further arguments: a feature code and a country code
    // (null or empty for none), the most rows (0: the service's default) and the first row.
    virtual std::unique_ptr<SearchResult> Search(const wchar_t* query, const wchar_t* featureCode = nullptr,
                                                 const wchar_t* country = nullptr, int maxRows = 0,
                                                 int startRow = 0) = 0;
    // Searches "Berlin": true when at least one place came back.
    virtual bool Test();
};
