/*
 * Turns typed text into a query, runs it over a Garmin map and gathers the hits with their
 * distances. Setup has ClassifySearchText choose one kind of query, and Run sends address and zip
 * queries to the map's index and the other kinds to its object search. Both are handed the
 * GarminSearch object itself, whose Accept methods filter and whose AddHit records. Setup, and
 * then SetReferencePoint or SetCorridor, belong before Run, as the distances are measured from
 * what they set. SortHits orders the finished list without moving it.
 */
#include "garmin/render/tools/GarminSearch.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <numeric>

#include <boost/regex.hpp>

#include "garmin/img/GarminMap.h"
#include "garmin/render/tools/GarminKindNames.h"
#include "model/geo/CrossTrack.h"
#include "model/text/Format.h"
#include "model/text/TransliterateToAscii.h"
#include "model/text/WideChars.h"

namespace {

constexpr unsigned kPoints = 1, kWays = 2, kAreas = 4, kAll = 7;
// Two of these stand for one escaped comma while a text is split at its commas.
constexpr wchar_t kEscapedComma = 0x0001;

std::wstring Lower(std::wstring_view text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        c = LowerChar(c);
    return out;
}

std::wstring Trim(std::wstring_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsSpaceChar(text[b]))
        ++b;
    while (e > b && IsSpaceChar(text[e - 1]))
        --e;
    return std::wstring(text.substr(b, e - b));
}

std::wstring WithoutSpace(std::wstring_view text)
{
    std::wstring out;
    for (wchar_t c : text)
        if (!IsSpaceChar(c))
            out += c;
    return out;
}

// A backslash and comma are two characters and become two markers, so the split at real commas
// passes over them: a\, b, c has two parts. A backslash before another character stays as typed.
std::wstring EscapeCommas(std::wstring_view text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L',') {
            out += kEscapedComma;
            out += kEscapedComma;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::wstring RestoreCommas(std::wstring text)
{
    std::wstring pair(2, kEscapedComma);
    for (size_t at; (at = text.find(pair)) != std::wstring::npos;)
        text.replace(at, 2, L",");
    return text;
}

// Base 10 keeps a leading zero from meaning octal: 012 is 12.
int ReadDecimal(const std::wstring& text)
{
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

// Splits country, city, street and an optional house number at the commas. Fewer than three parts
// return false before the query is touched, so the caller can go on to treat the text as a plain
// one. Whatever follows a fourth comma is dropped.
bool ParseAddress(const std::wstring& typed, GarminSearchQuery& q)
{
    std::wstring text = EscapeCommas(typed);
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (parts.size() < 4) {
        size_t comma = text.find(L',', start);
        parts.push_back(RestoreCommas(Trim(std::wstring_view(text).substr(start, comma - start))));
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() < 3)
        return false;
    q.country.Set(parts[0]);
    q.city.Set(parts[1]);
    q.houseNumber = GarminAddressRecord::kNoNumber;
    boost::wsmatch m;
    if (parts.size() == 3) {
        // The number may lead or follow the street: both 12a Main St and Main St 12a give the
        // street Main St and the number 12, as letters stuck to the digits are passed over. The
        // captures show which form matched, 1 and 2 or 3 and 4. A part that is just 12, with no
        // blank beside the digits, matches neither and is kept whole as the street.
        static const boost::wregex street(L"(\\d+)\\S*\\s+(.*)|(.*)\\s+(\\d+)\\S*");
        if (boost::regex_search(parts[2], m, street)) {
            if (m[1].matched && m[2].matched) {
                q.street.Set(Trim(m[2].str()));
                q.houseNumber = ReadDecimal(m[1].str());
            } else {
                q.street.Set(Trim(m[3].str()));
                q.houseNumber = ReadDecimal(m[4].str());
            }
        } else {
            q.street.Set(parts[2]);
        }
    } else {
        q.street.Set(parts[2]);
        // Takes the first digits wherever they stand, so No. 12b gives 12; without digits the
        // number stays kNoNumber.
        static const boost::wregex number(L"\\D*(\\d+)\\D?.*");
        if (boost::regex_search(parts[3], m, number))
            q.houseNumber = ReadDecimal(m[1].str());
    }
    return true;
}

// The prefix is compared without regard to case and needs something behind it. With a comma the
// part before it is the country, as in zip: Spain, 28001; without one the country pattern is
// empty, which is found in every name.
bool ParseZip(const std::wstring& trimmed, GarminSearchQuery& q)
{
    if (trimmed.size() <= 4 || Lower(trimmed.substr(0, 4)) != L"zip:")
        return false;
    std::wstring rest = EscapeCommas(Trim(trimmed.substr(4)));
    size_t comma = rest.find(L',');
    if (comma == std::wstring::npos) {
        q.country.Set(L"");
        q.zip.Set(RestoreCommas(Trim(rest)));
    } else {
        q.country.Set(RestoreCommas(Trim(rest.substr(0, comma))));
        q.zip.Set(RestoreCommas(Trim(rest.substr(comma + 1))));
    }
    return true;
}

// These tables share the index that GarminHitClass gives: 0 point, 1 area, 2 way. A change of
// order in one needs the same change in the others.
const wchar_t* const kClassNames[] = {L"Point", L"Area", L"Way"};
const int kClassDigits[] = {4, 2, 2};
// TYP filter kinds of the classes: POI, PGN, PLN.
const int kClassFilterKind[] = {2, 0, 1};
const unsigned kClassMask[] = {kPoints, kAreas, kWays};

} // namespace

bool GarminSearchCategory::HasClass(GarminHitKind kind) const
{
    return (classes & kClassMask[GarminHitClass(kind)]) != 0;
}

bool GarminSearchCategory::Contains(uint32_t code) const
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [code](const GarminTypeRange& r) { return r.first <= code && code <= r.last; });
}

int GarminHitClass(GarminHitKind kind)
{
    int k = static_cast<int>(kind);
    return k >= 0 && k <= 2 ? k : 0;
}

// Built on the first call and kept, so references into it stay good. The position in the table is
// the category's index: an entry put in the middle renumbers those behind it, and the first must
// stay the widest, because ClampCategoryIndex falls back to it. Ranges include both ends and may
// overlap between categories: 0x2F06 belongs to both Bank & ATM and Community.
const std::vector<GarminSearchCategory>& GarminSearchCategories()
{
    static const std::vector<GarminSearchCategory> table = {
        {L"All Items", kAll, 5, {{0x000000, 0xFFFFFF}}},
        {L"Points - All Categories", kPoints, 5, {{0x000001, 0xFFFFFF}}},
        {L"Points - Cities", kPoints, 2, {{0x0100, 0x11FF}}},
        {L"Points - Exits", kPoints, 3, {{0x2000, 0x2700}, {0x2F0C, 0x2F0C}}},
        {L"Points - Food & Drink", kPoints, 6, {{0x2A00, 0x2A1F}, {0x2D02, 0x2D02}, {0x4500, 0x4600}}},
        {L"Points - Fuel Services",
         kPoints,
         7,
         {{0x2E06, 0x2E06}, {0x2F01, 0x2F01}, {0x2F16, 0x2F16}, {0x4400, 0x4400}}},
        {L"Points - Lodging", kPoints, 8, {{0x2B00, 0x2B1F}, {0x4800, 0x4800}}},
        {L"Points - Shopping", kPoints, 9, {{0x2E00, 0x2E1F}}},
        {L"Points - Bank & ATM", kPoints, 10, {{0x2F06, 0x2F06}}},
        {L"Points - Entertainment", kPoints, 11, {{0x2D00, 0x2D04}}},
        {L"Points - Recreation",
         kPoints,
         12,
         {{0x2B03, 0x2B03},
          {0x2C01, 0x2C01},
          {0x2C06, 0x2C06},
          {0x2C08, 0x2C08},
          {0x2D05, 0x2D0B},
          {0x4100, 0x4100},
          {0x4800, 0x4800},
          {0x4900, 0x4900},
          {0x4A00, 0x4A00},
          {0x4C00, 0x4C00},
          {0x5200, 0x5200},
          {0x5300, 0x5300},
          {0x5400, 0x5400}}},
        {L"Points - Attractions", kPoints, 13, {{0x2C00, 0x2C04}, {0x2C06, 0x2C0A}, {0x2C0C, 0x2C0C}}},
        {L"Points - Community",
         kPoints,
         14,
         {{0x2C03, 0x2C03},
          {0x2C05, 0x2C05},
          {0x2C0B, 0x2C0B},
          {0x2F05, 0x2F06},
          {0x2F15, 0x2F15},
          {0x3001, 0x3001},
          {0x3003, 0x3008},
          {0x4B00, 0x4B00},
          {0x6410, 0x6410}}},
        {L"Points - Hospitals", kPoints, 15, {{0x3002, 0x3002}, {0x6408, 0x6408}}},
        {L"Points - Transportation",
         kPoints,
         16,
         {{0x2F02, 0x2F02}, {0x2F04, 0x2F04}, {0x2F08, 0x2F08}, {0x2F17, 0x2F17}, {0x5900, 0x5905}}},
        {L"Points - Auto Services",
         kPoints,
         17,
         {{0x2F02, 0x2F03}, {0x2F07, 0x2F07}, {0x2F0A, 0x2F0E}, {0x2F16, 0x2F16}, {0x4D00, 0x4D00}}},
        {L"Points - Others", kPoints, 18, {{0x2F00, 0x2F00}, {0x2F09, 0x2F09}, {0x2F0F, 0x2F14}}},
        {L"Points - Marine",
         kPoints,
         19,
         {{0x1200, 0x121F},
          {0x1300, 0x131F},
          {0x1600, 0x1C1F},
          {0x1D00, 0x1D03},
          {0x1D06, 0x1D06},
          {0x2F09, 0x2F09},
          {0x4300, 0x4300},
          {0x4700, 0x4700}}},
        {L"Points - Geographic",
         kPoints,
         20,
         {{0x5500, 0x5500}, {0x6400, 0x641F}, {0x6500, 0x651F}, {0x6600, 0x661F}}},
        {L"Ways - All Categories", kWays, 5, {{0x000000, 0xFFFFFF}}},
        {L"Ways - Transportation",
         kWays,
         16,
         {{0x00, 0x0C}, {0x14, 0x14}, {0x16, 0x16}, {0x1A, 0x1B}, {0x27, 0x27}}},
        {L"Ways - Marine",
         kWays,
         19,
         {{0x15, 0x15}, {0x18, 0x18}, {0x1A, 0x1B}, {0x1F, 0x1F}, {0x26, 0x26}, {0x2A, 0x2B}}},
        {L"Ways - Geographic", kWays, 20, {{0x15, 0x15}, {0x20, 0x25}}},
        {L"Ways - Others", kWays, 18, {{0x19, 0x19}, {0x1C, 0x1E}, {0x27, 0x29}}},
        {L"Areas - All Categories", kAreas, 5, {{0x000000, 0xFFFFFF}}},
        {L"Areas - Cities", kAreas, 2, {{0x00, 0x03}}},
        {L"Areas - Transportation", kAreas, 16, {{0x05, 0x06}, {0x07, 0x07}, {0x0E, 0x0E}}},
        {L"Areas - Shopping", kAreas, 9, {{0x08, 0x08}}},
        {L"Areas - Marine",
         kAreas,
         19,
         {{0x09, 0x09}, {0x28, 0x28}, {0x32, 0x32}, {0x3C, 0x44}, {0x46, 0x4C}}},
        {L"Areas - Geographic", kAreas, 20, {{0x14, 0x17}, {0x4D, 0x53}}},
        {L"Areas - Others", kAreas, 18, {{0x04, 0x04}, {0x0A, 0x0C}, {0x13, 0x13}, {0x1A, 0x1A}}},
    };
    return table;
}

size_t ClampCategoryIndex(long index)
{
    return index >= 0 && static_cast<size_t>(index) < GarminSearchCategories().size()
               ? static_cast<size_t>(index)
               : 0;
}

// Lists the named types of one class that lie in the category, behind an entry with code 0 that
// AcceptObject takes as no restriction. A category of several classes gets that entry alone, since
// each class has a name table of its own.
std::vector<GarminSubcategory> BuildSubcategories(const GarminSearchCategory& category, bool showTypeIds)
{
    std::vector<GarminSubcategory> list{{L"All Subcategories", 0}};
    int cls;
    GarminKindTable table;
    if (category.classes == kPoints) {
        cls = 0;
        table = GarminKindTable::Point;
    } else if (category.classes == kAreas) {
        cls = 1;
        table = GarminKindTable::Area;
    } else if (category.classes == kWays) {
        cls = 2;
        table = GarminKindTable::Line;
    } else {
        return list;
    }
    std::wstring name;
    uint32_t code;
    for (size_t i = 0; GarminKindNameAt(table, i, name, code); ++i) {
        if (!category.Contains(code))
            continue;
        if (cls != 1) {
            // Drops what stands up to the first dash, so a name A - B is listed as B; area names
            // are kept whole.
            size_t dash = name.find(L" - ");
            if (dash != std::wstring::npos)
                name.erase(0, dash + 3);
        }
        if (showTypeIds)
            name += StrFormat(L" (0x%0*x)", kClassDigits[cls], code);
        list.push_back({name, code});
    }
    return list;
}

// A text in matching single or double quotes must equal the whole name, any other need only occur
// in it: 'Main' finds Main but not Main Street. A lone quote is an ordinary character, and an
// empty pattern without quotes matches everything.
void GarminSearchExpression::Set(const std::wstring& text)
{
    m_exact = text.size() >= 2 && (text[0] == L'\'' || text[0] == L'"') && text.back() == text[0];
    m_pattern = Lower(m_exact ? std::wstring_view(text).substr(1, text.size() - 2) : std::wstring_view(text));
}

bool GarminSearchExpression::MatchLower(const std::wstring& lower) const
{
    return m_exact ? lower == m_pattern : lower.find(m_pattern) != std::wstring::npos;
}

// The transliterated form is tried only when the plain one fails, so letters typed as ASCII can
// still find a name written with others.
bool GarminSearchExpression::Match(const std::wstring& text) const
{
    std::wstring lower = Lower(text);
    if (MatchLower(lower))
        return true;
    std::wstring ascii;
    TransliterateToAscii(ascii, text, true);
    return MatchLower(ascii);
}

// The quotes are taken off first and the blanks after that, so a quoted code stays an exact match.
// Match strips the tested text in the same way: SW1A 1AA and sw1a1aa are equal.
void GarminZipExpression::Set(const std::wstring& text)
{
    GarminSearchExpression::Set(text);
    m_pattern = WithoutSpace(m_pattern);
}

bool GarminZipExpression::Match(const std::wstring& text) const
{
    return GarminSearchExpression::Match(WithoutSpace(text));
}

// The order of the tests decides where a text could be read in two ways: type filter, hex code,
// zip prefix, address of at least three parts, and plain text for the rest. Only the filter and
// the house number are reset here, so the other fields may still hold values of an earlier query
// and mean something only for their own kind.
void ClassifySearchText(const std::wstring& typed, GarminSearchQuery& q)
{
    std::wstring trimmed = Trim(typed);
    q.filter.reset();
    q.houseNumber = GarminAddressRecord::kNoNumber;
    if (!typed.empty()) {
        auto filter = std::make_unique<GarminTypFilter>(0);
        if (filter->Parse(typed, nullptr)) {
            q.kind = GarminSearchKind::Type;
            q.filter = std::move(filter);
            return;
        }
    }
    if (trimmed.rfind(L"0x", 0) == 0) {
        // The whole text must be the number; a 64-bit reading refuses values past 32 bits.
        const wchar_t* begin = typed.c_str();
        wchar_t* end = nullptr;
        // wcstoull sets errno on overflow but does not clear it, so an old error would refuse a
        // good number. Leading blanks are skipped by the reading, while a trailing one leaves the
        // end short of the text's, and the text goes on to the next tests.
        errno = 0;
        unsigned long long v = std::wcstoull(begin, &end, 0);
        if (errno == 0 && end == begin + typed.size() && v < 0xFFFFFFFFull) {
            q.kind = GarminSearchKind::Hex;
            q.hex = static_cast<uint32_t>(v);
            return;
        }
    }
    if (ParseZip(trimmed, q)) {
        q.kind = GarminSearchKind::Zip;
        return;
    }
    if (ParseAddress(typed, q)) {
        q.kind = GarminSearchKind::Address;
        return;
    }
    q.kind = GarminSearchKind::Text;
    q.text = Lower(typed);
}

double HaversineDistance(double lon1, double lat1, double lon2, double lat2)
{
    const double r = 2.00016e7 / geo::kPi;
    double dlat = (lat2 - lat1) * geo::kDegToRad, dlon = (lon2 - lon1) * geo::kDegToRad;
    double s = std::sin(dlat / 2), t = std::sin(dlon / 2);
    double h = s * s + std::cos(lat1 * geo::kDegToRad) * std::cos(lat2 * geo::kDegToRad) * t * t;
    // Rounding can lift h just above 1 for opposite points, where asin would give NaN.
    return 2 * r * std::asin(std::sqrt(std::min(1.0, h)));
}

void GarminSearchReference::SetCorridor(std::vector<GarminLatLon> points, double width)
{
    m_points = std::move(points);
    m_width = width;
    m_circles.clear();
    m_circlesMade = false;
}

void GarminSearchReference::Reset()
{
    m_points.clear();
    m_width = 0;
    m_circles.clear();
    m_circlesMade = false;
}

bool GarminSearchReference::GetFirstPoint(double& latitude, double& longitude) const
{
    if (m_points.empty())
        return false;
    latitude = m_points[0].latitude;
    longitude = m_points[0].longitude;
    return true;
}

// A coarse test that may let through too much: each segment is wrapped in a circle around its
// middle, with half its length plus the width as radius, and the box in a circle through its
// corner. For a segment of 10 km, a width of 500 m and a box radius of 2 km, centres up to 7.5 km
// apart pass. CorridorDistance decides later for each object.
bool GarminSearchReference::IntersectsArea(double latitude, double longitude, double lonSpan, double latSpan)
{
    double boxRadius =
        HaversineDistance(longitude, latitude, longitude + lonSpan / 2, latitude + latSpan / 2);
    if (!m_circlesMade) {
        m_circlesMade = true;
        for (size_t i = 1; i < m_points.size(); ++i) {
            const GarminLatLon& a = m_points[i - 1];
            const GarminLatLon& b = m_points[i];
            m_circles.push_back(
                {(a.latitude + b.latitude) / 2, (a.longitude + b.longitude) / 2,
                 HaversineDistance(a.longitude, a.latitude, b.longitude, b.latitude) / 2 + m_width});
        }
    }
    return std::any_of(m_circles.begin(), m_circles.end(), [&](const Circle& c) {
        return HaversineDistance(longitude, latitude, c.longitude, c.latitude) <= c.radius + boxRadius;
    });
}

// Stops at the first segment within the width, in path order, so the distance is the one to that
// segment.
bool GarminSearchReference::CorridorDistance(double latitude, double longitude, double& distance) const
{
    for (size_t i = 1; i < m_points.size(); ++i) {
        const GarminLatLon& a = m_points[i - 1];
        const GarminLatLon& b = m_points[i];
        double d = CrossTrackAngle(a.latitude, a.longitude, b.latitude, b.longitude, latitude, longitude) *
                   (2.00016e7 / geo::kPi);
        if (d <= m_width) {
            distance = d;
            return true;
        }
    }
    return false;
}

// Starts a new query and clears a cancel left from the last run; hits already in the list stay.
void GarminSearch::Setup(size_t category, uint32_t subcategoryCode, const std::wstring& typed,
                         bool showTypeIds)
{
    m_category = ClampCategoryIndex(static_cast<long>(category));
    m_subcategory = subcategoryCode;
    m_showTypeIds = showTypeIds;
    m_cancelled = false;
    ClassifySearchText(typed, m_query);
}

void GarminSearch::SetReferencePoint(double latitude, double longitude)
{
    m_corridor = false;
    m_refLat = latitude;
    m_refLon = longitude;
}

// Fewer than two points have no segment and leave the former reference in force. Otherwise the
// first point also becomes the reference point, which Precedes measures from.
bool GarminSearch::SetCorridor(std::vector<GarminLatLon> points, double width)
{
    if (points.size() < 2)
        return false;
    m_reference.SetCorridor(std::move(points), width);
    m_corridor = true;
    return m_reference.GetFirstPoint(m_refLat, m_refLon);
}

// Returns false when nothing could be searched: no maps, or an address or zip query on a map
// without an index. A cancelled search still returns true, with the hits it has.
bool GarminSearch::Run(const GarminMap& map)
{
    if (!map.HasMaps())
        return false;
    switch (m_query.kind) {
    case GarminSearchKind::Address:
        if (!map.GetIndex().HasIndex())
            return false;
        map.GetIndex().SearchAddress(*this, m_query.country, m_query.city, m_query.street,
                                     m_query.houseNumber);
        break;
    case GarminSearchKind::Zip:
        if (!map.GetIndex().HasIndex())
            return false;
        map.GetIndex().SearchZip(*this, m_query.country, m_query.zip);
        break;
    default:
        if (m_corridor)
            map.SearchObjects(*this);
        else
            SearchNearest(map);
        break;
    }
    // The path is given up after the run, so SetCorridor must be called again before the next
    // corridor search.
    if (m_corridor)
        m_reference.Reset();
    return true;
}

// Hits from before this call are kept in front and take no part in the sorting or the limit.
void GarminSearch::SearchNearest(const GarminMap& map)
{
    // The object search takes subdivisions by the distance of their centres and stops at
    // the 50th hit, so a large subdivision can fill the list before a neighbour whose
    // objects lie nearer is looked at. The 50 hits of that first pass bound the distance
    // of the 50th nearest object; a second pass collects every hit of the subdivisions
    // within that bound, and the nearest 50 of them are kept, nearest first.
    std::function<void()> listener = std::move(m_onHit);
    // A std::function that was moved from has no defined content, so it is cleared by hand. With
    // no listener both passes run silently, and the caller hears only of the hits that stay.
    m_onHit = nullptr;
    const size_t before = m_hits.size();
    map.SearchObjects(*this);
    // Fewer hits than the limit mean that the first pass was not cut short, so a second would add
    // nothing.
    if (!m_cancelled && m_hits.size() - before >= kPointModeHits) {
        double bound = 0;
        for (size_t i = before; i < m_hits.size(); ++i)
            bound = std::max(bound, m_hits[i].distance);
        std::vector<GarminSearchHit> firstPass(
            std::make_move_iterator(m_hits.begin() + static_cast<std::ptrdiff_t>(before)),
            std::make_move_iterator(m_hits.end()));
        m_hits.resize(before);
        m_nearBound = bound;
        map.SearchObjects(*this);
        // Back to no bound. Negative has to mean none, because 0 is a real bound when all 50 hits
        // lie on the reference point.
        m_nearBound = -1;
        // Cancelled half-way: the first pass's hits are the better answer.
        if (m_cancelled) {
            m_hits.resize(before);
            std::move(firstPass.begin(), firstPass.end(), std::back_inserter(m_hits));
        }
    }
    std::vector<GarminSearchHit> found(
        std::make_move_iterator(m_hits.begin() + static_cast<std::ptrdiff_t>(before)),
        std::make_move_iterator(m_hits.end()));
    m_hits.resize(before);
    std::stable_sort(found.begin(), found.end(), [](const GarminSearchHit& a, const GarminSearchHit& b) {
        return a.distance < b.distance;
    });
    if (found.size() > kPointModeHits)
        found.resize(kPointModeHits);
    m_onHit = std::move(listener);
    // Put back one at a time, so that the listener sees the list grow in its final order.
    for (GarminSearchHit& hit : found) {
        m_hits.push_back(std::move(hit));
        if (m_onHit)
            m_onHit();
    }
}

std::wstring GarminSearch::StatusText() const
{
    if (m_hits.empty())
        return L"Hits: 0";
    auto [lo, hi] = std::minmax_element(m_hits.begin(), m_hits.end(),
                                        [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return StrFormat(L"Hits: %i\nDistance: %.1lf km - %.1lf km", static_cast<int>(m_hits.size()),
                     lo->distance / 1000, hi->distance / 1000);
}

bool GarminSearch::Precedes(const GarminLatLon& a, const GarminLatLon& b)
{
    // Nearer first, so that the hits kept in point mode are the near ones.
    return GreatCircleDistance(m_refLon, m_refLat, a.longitude, a.latitude) <
           GreatCircleDistance(m_refLon, m_refLat, b.longitude, b.latitude);
}

// Once true it stays true until the next Setup, and the check is not asked again.
bool GarminSearch::IsCancelled()
{
    if (!m_cancelled && m_cancelCheck)
        m_cancelled = m_cancelCheck();
    return m_cancelled;
}

bool GarminSearch::AcceptArea(double latitude, double longitude, double width, double height)
{
    if (m_corridor)
        return m_reference.IntersectsArea(latitude, longitude, width, height);
    if (m_nearBound < 0)
        return true;
    // The box's point nearest the reference, on the sphere: a margin of 1 % and 50 m covers
    // the ellipsoid's distances and objects on the box's edge.
    double dLon = std::remainder(m_refLon - longitude, 360.0);
    const double nearLon = longitude + std::clamp(dLon, -width / 2, width / 2);
    const double nearLat = std::clamp(m_refLat, latitude - height / 2, latitude + height / 2);
    return GreatCircleDistance(m_refLon, m_refLat, nearLon, nearLat) <= m_nearBound * 1.01 + 50;
}

bool GarminSearch::WantsKind(GarminHitKind kind)
{
    return GarminSearchCategories()[m_category].HasClass(kind);
}

bool GarminSearch::AcceptObject(GarminHitKind kind, uint32_t type, const std::wstring* style,
                                const std::wstring& label)
{
    const GarminSearchCategory& category = GarminSearchCategories()[m_category];
    if (!category.HasClass(kind))
        return false;
    if (m_subcategory != 0 ? type != m_subcategory : !category.Contains(type))
        return false;
    switch (m_query.kind) {
    case GarminSearchKind::Hex:
        return type == m_query.hex;
    case GarminSearchKind::Type:
        return m_query.filter && m_query.filter->LevelMask(type, kClassFilterKind[GarminHitClass(kind)]) != 0;
    case GarminSearchKind::Text: {
        if (m_query.text.empty())
            return true;
        if (Lower(label).find(m_query.text) != std::wstring::npos)
            return true;
        std::wstring ascii;
        TransliterateToAscii(ascii, label, true);
        if (ascii.find(m_query.text) != std::wstring::npos)
            return true;
        return style && Lower(*style).find(m_query.text) != std::wstring::npos;
    }
    // Address and zip hits come from the index, so the object search has nothing to offer them.
    default:
        return false;
    }
}

// Records one object and returns whether the search should go on. In point mode number 49 ends it
// for a limit of 50, while corridor searches and the bounded second pass run to their end.
bool GarminSearch::AddHit(size_t number, GarminHitKind kind, uint32_t type, const std::wstring* style,
                          const std::wstring& label, const GarminLatLon& position)
{
    double distance = 0;
    if (m_corridor) {
        // Outside the corridor the object is left out, but the search goes on.
        if (!m_reference.CorridorDistance(position.latitude, position.longitude, distance))
            return true;
    } else {
        m_solver.SolveInverse(m_refLon, m_refLat, position.longitude, position.latitude, kGeoVincenty);
        distance = m_solver.m_distance;
    }
    GarminSearchHit hit;
    int cls = GarminHitClass(kind);
    hit.cls = cls;
    hit.type = type;
    hit.label = label;
    hit.latitude = position.latitude;
    hit.longitude = position.longitude;
    hit.distance = distance;
    if (m_query.kind == GarminSearchKind::Address) {
        hit.className = L"Address";
    } else if (m_query.kind != GarminSearchKind::Zip) {
        hit.className = kClassNames[cls];
        // A style with an empty name still counts as visible and gets the general name. With type
        // ids on, a point 0x2a00 without a style ends in (invisible:0x2a00).
        if (style && !style->empty()) {
            hit.typeName = *style;
        } else {
            std::wstring general = GarminObjectKindName(cls == 0 ? 0 : cls == 1 ? 1 : 2, type);
            if (m_showTypeIds)
                hit.typeName = StrFormat(style ? L"%s (0x%0*x)" : L"%s (invisible:0x%0*x)", general.c_str(),
                                         kClassDigits[cls], type);
            else
                hit.typeName = style ? general : general + L" (invisible)";
        }
    }
    m_hits.push_back(std::move(hit));
    if (m_onHit)
        m_onHit();
    return m_corridor || m_nearBound >= 0 || number < kPointModeHits - 1;
}

std::vector<size_t> SortHits(const std::vector<GarminSearchHit>& hits, GarminHitColumn column, bool ascending)
{
    std::vector<size_t> order(hits.size());
    std::iota(order.begin(), order.end(), size_t{0});
    auto compare = [&](size_t a, size_t b) -> int {
        const GarminSearchHit& x = hits[a];
        const GarminSearchHit& y = hits[b];
        auto cmp = [](auto u, auto v) { return u < v ? -1 : v < u ? 1 : 0; };
        switch (column) {
        case GarminHitColumn::No:
            return cmp(a, b);
        case GarminHitColumn::Name:
            return x.label.compare(y.label) < 0 ? -1 : x.label == y.label ? 0 : 1;
        case GarminHitColumn::Class:
            return x.className.compare(y.className) < 0 ? -1 : x.className == y.className ? 0 : 1;
        case GarminHitColumn::Type:
            return x.typeName.compare(y.typeName) < 0 ? -1 : x.typeName == y.typeName ? 0 : 1;
        case GarminHitColumn::Distance:
            return cmp(x.distance, y.distance);
        case GarminHitColumn::Latitude:
            return cmp(x.latitude, y.latitude);
        case GarminHitColumn::Longitude:
            return cmp(x.longitude, y.longitude);
        default:
            return 0;
        }
    };
    // Equal keys fall back to the distance, nearest first in both directions, and after that the
    // stable sort keeps the order of the list. Descending order tests for c > 0 and does not
    // negate the ascending result, since equal items must not precede each other in a
    // std::stable_sort comparison.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int c = compare(a, b);
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        if (column == GarminHitColumn::Distance)
            return false;
        return hits[a].distance < hits[b].distance;
    });
    return order;
}
