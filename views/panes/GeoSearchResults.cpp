/*
 * Turns the answers of the place-search services into rows of text and sorts them. SetResults
 * takes the results over, FillList flattens them into a list of pointers to the places with one
 * row of texts for each, and Sort reorders the rows alone. A row keeps the index of its place in
 * that flat list, so the place is still found after a sort. The pointers hold only while the
 * results live, which is why both lists are emptied when the results are replaced.
 */
#include "views/panes/GeoSearchResults.h"

#include <algorithm>

#include "model/geo/FormatLatLon.h"
#include "model/text/Format.h"

const std::array<const wchar_t*, GeoSearchResults::kColumnCount> GeoSearchResults::kTitles = {
    L"No", L"Name", L"Country Code", L"Country Name", L"Details", L"Latitude", L"Longitude"};

namespace {

// The first UTF-16 code unit of a code point, then the second (0 for none).
std::pair<unsigned, unsigned> Utf16Units(wchar_t c)
{
    const auto cp = static_cast<unsigned>(c);
    // A value that fits one unit passes through, a surrogate included. Above that, U+1F600 leaves
    // v = 0xF600 and gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (cp < 0x10000)
        return {cp, 0};
    const unsigned v = cp - 0x10000;
    return {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)};
}

int Sign(double a, double b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

int GeoSearchResults::CompareUtf16(std::wstring_view a, std::wstring_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const auto ua = Utf16Units(a[i]);
        const auto ub = Utf16Units(b[i]);
        if (ua.first != ub.first)
            return ua.first < ub.first ? -1 : 1;
        // Same high surrogate: the low one decides.
        return ua.second < ub.second ? -1 : 1;
    }
    // Equal over the shared length: the shorter text comes first, "Ulm" before "Ulmen".
    return a.size() < b.size() ? -1 : b.size() < a.size() ? 1 : 0;
}

void GeoSearchResults::SetResults(std::vector<std::unique_ptr<GeoNameServer::SearchResult>> results)
{
    // The rows point into the old results: they go first.
    m_rows.clear();
    m_locations.clear();
    m_results = std::move(results);
}

void GeoSearchResults::Clear()
{
    SetResults({});
}

void GeoSearchResults::FillList(std::wstring_view latFormat, std::wstring_view lonFormat)
{
    m_rows.clear();
    m_locations.clear();
    size_t total = 0;
    for (const auto& result : m_results)
        total += result->GetCount();
    m_locations.reserve(total);
    m_rows.reserve(total);
    for (const auto& result : m_results) {
        for (size_t i = 0; i < result->GetCount(); ++i) {
            const GeoNameServer::Location& place = result->GetAt(i);
            Row row;
            row.location = m_locations.size();
            m_locations.push_back(&place);
            // The number is fixed text made from the search order, so it stays with its place when
            // the rows are sorted.
            row.texts[kNumber] = StrFormat(L"%i", static_cast<int>(row.location + 1));
            row.texts[kName] = place.GetName();
            place.GetCountryCode(row.texts[kCountryCode]);
            place.GetCountryName(row.texts[kCountryName]);
            place.GetDetails(row.texts[kDetails]);
            row.texts[kLatitude] = FormatLatitude(place.GetLatitude(), place.GetLongitude(), latFormat);
            row.texts[kLongitude] = FormatLongitude(place.GetLatitude(), place.GetLongitude(), lonFormat);
            m_rows.push_back(std::move(row));
        }
    }
    // Sort flips the stored direction before it uses it: false makes a column's first sort
    // ascending, while the number column, already in order, starts with a descending one.
    m_ascending.fill(false);
    m_ascending[kNumber] = true;
}

int GeoSearchResults::Compare(const Row& a, const Row& b, int column) const
{
    const GeoNameServer::Location& la = *m_locations[a.location];
    const GeoNameServer::Location& lb = *m_locations[b.location];
    // Numbers and positions compare by value, not by text: as text "10" would come before "9", and
    // a position's text depends on the chosen format.
    switch (column) {
    case kNumber:
        return a.location < b.location ? -1 : b.location < a.location ? 1 : 0;
    case kLatitude:
        return Sign(la.GetLatitude(), lb.GetLatitude());
    case kLongitude:
        return Sign(la.GetLongitude(), lb.GetLongitude());
    default:
        return CompareUtf16(a.texts[column], b.texts[column]);
    }
}

bool GeoSearchResults::Sort(int column)
{
    if (column < 0 || column >= kColumnCount)
        return false;
    const bool ascending = !m_ascending[column];
    // Both directions use a strict test, so rows with equal keys keep their order: sorting by name
    // and then by country name leaves the names sorted within a country.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        const int order = Compare(a, b, column);
        return ascending ? order < 0 : order > 0;
    });
    m_ascending[column] = ascending;
    return ascending;
}
