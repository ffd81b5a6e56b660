// The address search of the index and the placing of house numbers on their roads.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

#include "garmin/img/GarminLabelHelpers.h"
#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminNetIndex.h"
#include "garmin/img/GarminNetRoad.h"
#include "garmin/img/GarminSubImage.h"
#include "garmin/img/search/GarminIndex.h"
#include "model/geo/GeoLine.h"

namespace {

constexpr int kGeoMethod = 0;
// Piece subtracts this value from the longitude of a point that carries the node mark, which
// restores the real coordinate.
constexpr double kNodeMark = 720.0;

bool NameMatches(const GarminIndex::Expression& expression, const std::wstring& name)
{
    // An empty expression stands for "no condition" here, so Match is asked only when there is
    // something to test.
    return expression.IsEmpty() || expression.Match(name);
}

// A country name "Full name<0x1D>ABR" matches by either part, the abbreviation first.
bool CountryMatches(const GarminIndex::Expression& expression, const std::wstring& name)
{
    std::wstring after, before;
    if (SplitLabelAtSeparator(name, &after, &before))
        return expression.Match(after) || expression.Match(before);
    return expression.Match(name);
}

// Tests parity alone; the range is the job of Covers, and FindSide needs both. The odd case
// compares with != 0 because n % 2 is -1 for a negative odd n.
bool Accepts(const RoadNumberSide& side, int n)
{
    switch (side.style) {
    case RoadNumberSide::kAll:
        return true;
    case RoadNumberSide::kEven:
        return n % 2 == 0;
    case RoadNumberSide::kOdd:
        return n % 2 != 0;
    default:
        return false;
    }
}

bool Covers(const RoadNumberSide& side, int n)
{
    // Numbers may fall along the road, so first can be larger than last: a side from 20 down to 10
    // covers 15 as well.
    return std::min(side.first, side.last) <= n && n <= std::max(side.first, side.last);
}

// The admissible number of a side nearest to n, or false for a side without numbers.
bool Nearest(const RoadNumberSide& side, int n, int& out)
{
    if (side.style == RoadNumberSide::kNone)
        return false;
    // A side with a single number offers that number whatever its style says about parity.
    if (side.first == side.last) {
        out = side.first;
    } else if (!Covers(side, n)) {
        // Outside the range the nearer end wins, and an equal distance goes to first.
        out = std::abs(n - side.first) <= std::abs(n - side.last) ? side.first : side.last;
    } else if (side.style == RoadNumberSide::kEven) {
        // Inside the range, parity is reached by changing the lowest bit: on an even side 15
        // becomes 14, while on an odd side 14 becomes 15.
        out = n & ~1;
    } else if (side.style == RoadNumberSide::kOdd) {
        out = n | 1;
    } else {
        out = n;
    }
    return true;
}

// The first side of city c that holds n: its interval, the side and the fraction along
// the interval's piece.
bool FindSide(const GarminRoadAddress& address, uint32_t c, int n, const RoadNumberInterval*& interval,
              const RoadNumberSide*& found, double& fraction)
{
    // Intervals are tried in stored order and left before right, so the earliest match wins where
    // ranges overlap. The two pointers handed back point into address, which must outlive their
    // use.
    for (const RoadNumberInterval& i : address.intervals) {
        for (const RoadNumberSide* side : {&i.left, &i.right}) {
            if (side->city != c || !Accepts(*side, n) || !Covers(*side, n))
                continue;
            interval = &i;
            found = side;
            // The added 1 and 2 keep house numbers off the nodes at both ends of the piece. On a
            // side from 10 to 20, number 10 lies at 1/12, 15 at 6/12 and 20 at 11/12; a lone
            // number goes to the middle. With a descending side the fraction still grows from
            // first to last.
            fraction = side->first == side->last
                           ? 0.5
                           : (std::abs(n - side->first) + 1.0) / (std::abs(side->last - side->first) + 2.0);
            return true;
        }
    }
    return false;
}

uint32_t ZipOfInterval(const RoadNumberInterval& interval, uint32_t c)
{
    // If both sides belong to c the left code is taken. The right one is returned without a check,
    // so the caller must already know that one of the sides is in city c.
    return interval.left.city == c ? interval.left.zip : interval.right.zip;
}

// Piece k of the road's level-0 line, from its k-th node to the next one or the end.
std::vector<GarminLatLon> Piece(const GarminNetRoad& road, uint32_t k)
{
    std::vector<GarminLatLon> line;
    road.GetGeometry(line, 0, true);
    // Consecutive polylines of the road repeat their shared point: once is one node.
    std::vector<GarminLatLon> points;
    // Repeated points must go before the nodes are counted: a marked point kept twice would add a
    // second start and shift the number of each later piece.
    for (const GarminLatLon& p : line) {
        if (points.empty() || p.latitude != points.back().latitude || p.longitude != points.back().longitude)
            points.push_back(p);
    }
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < points.size(); ++i) {
        // Real longitudes end at 180, so a value above 360 can only be a marked one. For example,
        // 730.5 is a node at 10.5, and even -180 is stored as 540.
        if (points[i].longitude > 360.0) {
            points[i].longitude -= kNodeMark;
            // Point 0 is already in starts, so a mark on it must not be counted again.
            if (i != 0)
                starts.push_back(i);
        }
    }
    if (points.empty())
        return {};
    // With six points and nodes at 0, 2 and 5, k = 1 gives points 2 to 5, both ends included. A k
    // past the last node falls back to the last start, and the last piece runs to the final point;
    // here k = 2 gives point 5 alone.
    const size_t begin = k < starts.size() ? starts[k] : starts.back();
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : points.size() - 1;
    return std::vector<GarminLatLon>(points.begin() + static_cast<std::ptrdiff_t>(begin),
                                     points.begin() + static_cast<std::ptrdiff_t>(std::max(begin, end)) + 1);
}

// Finds the point by measuring the whole line, then walking it segment by segment and using up the
// target distance. With segments of 30 and 70 and a fraction of 0.5, the target 50 drops to 20
// after the first segment, so the point lies 20 into the second. Only an empty piece fails.
bool PointAlong(const std::vector<GarminLatLon>& piece, double fraction, GarminLatLon& out)
{
    if (piece.empty())
        return false;
    if (fraction <= 0 || piece.size() == 1) {
        out = piece.front();
        return true;
    }
    if (fraction >= 1) {
        out = piece.back();
        return true;
    }
    double length = 0;
    for (size_t i = 1; i < piece.size(); ++i)
        length += GeoDistance(piece[i - 1].longitude, piece[i - 1].latitude, piece[i].longitude,
                              piece[i].latitude, kGeoMethod);
    double target = fraction * length;
    for (size_t i = 1; i < piece.size(); ++i) {
        double distance = 0, azimuth = 0;
        GeoDistanceAzimuth(piece[i - 1].longitude, piece[i - 1].latitude, piece[i].longitude,
                           piece[i].latitude, distance, azimuth, kGeoMethod);
        if (target <= distance) {
            // A segment without length has no direction to go in, so its start point is the
            // answer.
            if (distance <= 0) {
                out = piece[i - 1];
            } else {
                GeoDestination(piece[i - 1].longitude, piece[i - 1].latitude, target, azimuth, out.longitude,
                               out.latitude, kGeoMethod);
            }
            return true;
        }
        target -= distance;
    }
    // Reached when rounding leaves a tiny rest of target after the last segment.
    out = piece.back();
    return true;
}

bool StartOfPiece(const GarminNetRoad& road, uint32_t k, GarminLatLon& out)
{
    return PointAlong(Piece(road, k), 0, out);
}

using AddressKey =
    std::tuple<std::wstring, std::wstring, std::wstring, std::wstring, std::wstring, int, double, double>;

// The position is part of the key, so equal addresses at different places remain distinct.
// Coordinates must not be NaN here, since NaN would break the ordering that std::set relies on.
AddressKey KeyOf(const GarminAddressRecord& r)
{
    return {r.country,           r.region, r.zip, r.city, r.street, r.number, r.position.latitude,
            r.position.longitude};
}

// Leaves out number and position on purpose: City delivers one record for each such group.
bool SameGroup(const GarminAddressRecord& a, const GarminAddressRecord& b)
{
    return a.country == b.country && a.region == b.region && a.zip == b.zip && a.city == b.city &&
           a.street == b.street;
}

// One address search over all products of the index. Run picks countries, Cities picks their
// cities by name, and City either delivers the city itself or lets Streets and Road collect
// candidates, from which it delivers the best of each group. The stop flag, the hit count and the
// two sets are shared by all steps. The helper and the expressions are held by reference and must
// outlive the object.
struct Search {
    Search(GarminFindHelper& helper, const GarminIndex::Expression& country,
           const GarminIndex::Expression& city, const GarminIndex::Expression& street, int n)
        : h(helper), countryTest(country), cityTest(city), streetTest(street), number(n)
    {
    }

    GarminFindHelper& h;
    const GarminIndex::Expression& countryTest;
    const GarminIndex::Expression& cityTest;
    const GarminIndex::Expression& streetTest;
    int number;
    size_t hits = 0;
    // Set once and never cleared, either by a cancel request or by AddHit returning false; the
    // loops on every level end on it.
    bool stopped = false;
    std::set<AddressKey> delivered;
    // Guards the candidates collected in Road, while delivered guards the hits handed out. Both
    // last for the whole search, so a repeat from another city or product is dropped too.
    std::set<AddressKey> seen;

    bool Cancelled()
    {
        if (!stopped && h.IsCancelled())
            stopped = true;
        return stopped;
    }

    void Deliver(const GarminAddressRecord& record)
    {
        // The stop test comes first, so a record refused after a stop is not entered as delivered.
        if (stopped || !delivered.insert(KeyOf(record)).second)
            return;
        if (!h.AddHit(hits, GarminHitKind::Point, 0, nullptr, GarminIndex::FormatAddressHit(record),
                      record.position))
            stopped = true;
        ++hits;
    }

    // City, region and country of a city record, with its position when it is a point.
    static bool CityNames(const GarminIndex::Product& index, const GarminMdrCity& city,
                          GarminAddressRecord& out)
    {
        out = GarminAddressRecord();
        // NaN means "no position known". It survives when the city has only an index label, and
        // City then drops the record.
        out.position.latitude = out.position.longitude = std::nan("");
        const GarminSubImage* map = index.GetMap(city.map);
        // Without a city number only the label in the index is left, which gives the name but no
        // region, country or position.
        if (city.cityNumber != 0) {
            if (!map)
                return false;
            return map->GetLbl().GetCity(out.city, out.region, out.country, city.cityNumber, &out.position);
        }
        return GetIndexRecordLabel(index, city.map, city.label, out.city);
    }

    void Run(const GarminIndex::Product& index)
    {
        const GarminMdr& mdr = index.mdr;
        const uint32_t countries = mdr.GetRecordCount(29);
        for (uint32_t c = 1; c <= countries && !Cancelled(); ++c) {
            GarminMdrCountryEntry entry;
            if (!mdr.GetCountryEntry(c, entry))
                continue;
            GarminMdrCountry record;
            std::wstring countryName;
            const bool named = mdr.GetCountry(entry.country, record) &&
                               GetIndexRecordLabel(index, record.map, record.label, countryName);
            // A country whose name can't be read passes only when no country was asked for.
            if (!countryTest.IsEmpty() && (!named || !CountryMatches(countryTest, countryName)))
                continue;
            Cities(index, entry, c, countryName);
        }
    }

    void Cities(const GarminIndex::Product& index, const GarminMdrCountryEntry& entry, uint32_t entryNumber,
                const std::wstring& countryName)
    {
        const GarminMdr& mdr = index.mdr;
        if (entry.firstCity == 0)
            return;
        // A country's cities end where the next country that has cities begins. With first cities
        // 10, 0 and 25 in three successive entries, the first country owns 10 to 24; entries with
        // 0 are skipped, and without a later start the list runs to its end.
        uint32_t end = mdr.GetRecordCount(25) + 1;
        for (uint32_t next = entryNumber + 1; next <= mdr.GetRecordCount(29); ++next) {
            GarminMdrCountryEntry following;
            if (mdr.GetCountryEntry(next, following) && following.firstCity != 0) {
                end = following.firstCity;
                break;
            }
        }
        const uint32_t cityCount = mdr.GetRecordCount(5);
        for (uint32_t k = entry.firstCity; k < end && !Cancelled(); ++k) {
            const uint32_t first = mdr.GetCountryCity(k);
            GarminMdrCity head;
            std::wstring name;
            // A reference of 0 from GetCountryCity needs no test of its own, because GetCity
            // refuses record 0.
            if (!mdr.GetCity(first, head) || !GetIndexRecordLabel(index, head.map, head.label, name) ||
                !NameMatches(cityTest, name))
                continue;
            // The group of equal names: up to the second record that starts a group.
            int starts = 0;
            for (uint32_t r = first; r <= cityCount && !Cancelled(); ++r) {
                GarminMdrCity member;
                if (!mdr.GetCity(r, member))
                    break;
                // The first start counted is that of record first itself, so flags 1, 0, 0, 1 give
                // three members. This presumes that the country list points at the record that
                // opens the group.
                if (member.groupStart && ++starts == 2)
                    break;
                City(index, member, r, countryName);
            }
        }
    }

    void City(const GarminIndex::Product& index, const GarminMdrCity& city, uint32_t cityRecord,
              const std::wstring& countryName)
    {
        if (streetTest.IsEmpty()) {
            GarminAddressRecord record;
            // Without a street the hit is the city's own point, so a city lacking either
            // coordinate can't be shown.
            if (!CityNames(index, city, record) || std::isnan(record.position.latitude) ||
                std::isnan(record.position.longitude))
                return;
            GarminIndex::CleanAddress(record);
            Deliver(record);
            return;
        }
        std::vector<GarminAddressRecord> kept;
        Streets(index, city, cityRecord, countryName, kept);
        // Puts equal addresses next to each other with the best candidate in front, which the loop
        // below relies on when it delivers only the first of each group.
        std::stable_sort(kept.begin(), kept.end(),
                         [this](const GarminAddressRecord& a, const GarminAddressRecord& b) {
                             const auto ka = std::tie(a.country, a.region, a.zip, a.city, a.street);
                             const auto kb = std::tie(b.country, b.region, b.zip, b.city, b.street);
                             if (ka != kb)
                                 return ka < kb;
                             // When 12 is asked for, 11 comes before 15, and 10 and 14 tie, so the
                             // lower one leads. Records without a number get the largest distance
                             // and go last. The subtraction is done in 64 bits so that it can't
                             // overflow.
                             if (number != GarminAddressRecord::kNoNumber) {
                                 const int64_t da = a.number == GarminAddressRecord::kNoNumber
                                                        ? INT64_MAX
                                                        : std::abs(int64_t{a.number} - number);
                                 const int64_t db = b.number == GarminAddressRecord::kNoNumber
                                                        ? INT64_MAX
                                                        : std::abs(int64_t{b.number} - number);
                                 if (da != db)
                                     return da < db;
                             }
                             return a.number < b.number;
                         });
        for (size_t i = 0; i < kept.size() && !stopped; ++i) {
            if (i == 0 || !SameGroup(kept[i - 1], kept[i]))
                Deliver(kept[i]);
        }
    }

    void Streets(const GarminIndex::Product& index, const GarminMdrCity& city, uint32_t cityRecord,
                 const std::wstring& countryName, std::vector<GarminAddressRecord>& kept)
    {
        const GarminMdr& mdr = index.mdr;
        if (city.streets == 0)
            return;
        // The streets of a city end where those of a later city begin. Cities without streets, or
        // with the same start as this one, are passed over, since the latter share the list and
        // would otherwise make it empty.
        uint32_t end = mdr.GetRecordCount(20) + 1;
        for (uint32_t r = cityRecord + 1; r <= mdr.GetRecordCount(5); ++r) {
            GarminMdrCity next;
            if (mdr.GetCity(r, next) && next.streets != 0 && next.streets != city.streets) {
                end = next.streets;
                break;
            }
        }
        for (uint32_t s = city.streets; s < end && !Cancelled(); ++s) {
            GarminMdrStreet entry;
            std::wstring name;
            if (!mdr.GetCityStreet(s, entry) || !GetIndexRecordLabel(index, entry.map, entry.label, name) ||
                !streetTest.Match(name))
                continue;
            const GarminSubImage* map = index.GetMap(entry.map);
            GarminNetIndex roads;
            // The index names a street by map and label only, so the roads of that map are walked
            // to find those listed under the same label offset. One street can yield several
            // roads.
            for (roads.Begin(map, 0); roads.current && roads.current < roads.end && !Cancelled();
                 roads.current += roads.recordSize) {
                roads.Read();
                if (!roads.roadRecord || roads.labelOffset != entry.label)
                    continue;
                GarminNetRoad road;
                if (!road.Parse(map, roads.roadRecord))
                    continue;
                Road(index, city, road, entry, countryName, kept);
            }
        }
    }

    void Road(const GarminIndex::Product& index, const GarminMdrCity& city, const GarminNetRoad& road,
              const GarminMdrStreet& entry, const std::wstring& countryName,
              std::vector<GarminAddressRecord>& kept)
    {
        GarminIndex::Location location;
        // Tries the wanted number first, then the road without a number, so a street with no
        // usable number is still offered. If both fail, the road has no place in this city and is
        // skipped.
        if (!(number != GarminAddressRecord::kNoNumber &&
              GarminIndex::LocateHouseNumber(road, city.cityNumber, number, location)) &&
            !GarminIndex::LocateHouseNumber(road, city.cityNumber, GarminAddressRecord::kNoNumber, location))
            return;
        GarminAddressRecord record;
        // The result is ignored because missing parts are filled in below, from the city's index
        // label and the name of the country being searched.
        CityNames(index, city, record);
        if (record.city.empty())
            GetIndexRecordLabel(index, city.map, city.label, record.city);
        if (record.country.empty())
            record.country = countryName;
        GetIndexRecordLabel(index, entry.map, entry.label, record.street);
        if (location.zipNumber != 0)
            road.GetSubImage()->GetLbl().GetZip(record.zip, location.zipNumber);
        record.number = location.number;
        record.position = location.position;
        // Cleaning must come before the key is built, so that the duplicate test here and the
        // grouping in City compare the final strings.
        GarminIndex::CleanAddress(record);
        if (seen.insert(KeyOf(record)).second)
            kept.push_back(std::move(record));
    }
};

} // namespace

// Tells where city c's part of the road is, or where house n lies on it. On false, out may be
// partly filled and must not be used. The number reported can differ from n, as the nearest
// existing one is taken when n is missing.
bool GarminIndex::LocateHouseNumber(const GarminNetRoad& road, uint32_t c, int n, Location& out)
{
    out = Location();
    if (c == 0 || !road.IsParsed())
        return false;
    if (road.GetSingleCity() != 0 && road.GetSingleCity() != c)
        return false;
    GarminRoadAddress address;
    // A road without address data can only be tied to c by its single city, and its first point
    // then stands for it.
    if (road.GetAddress(address) == 0) {
        if (road.GetSingleCity() != c)
            return false;
        out.zipNumber = road.GetSingleZip();
        return StartOfPiece(road, 0, out.position);
    }
    if (n == GarminAddressRecord::kNoNumber) {
        if (c == road.GetSingleCity() || c == address.city) {
            out.zipNumber = road.GetSingleZip() != 0 ? road.GetSingleZip() : address.zip;
            return StartOfPiece(road, 0, out.position);
        }
        // The road passes through several cities, so the start of the first interval that touches
        // c is used instead of the start of the road.
        for (const RoadNumberInterval& interval : address.intervals) {
            if (interval.left.city == c || interval.right.city == c) {
                out.zipNumber = ZipOfInterval(interval, c);
                return StartOfPiece(road, interval.node, out.position);
            }
        }
        return false;
    }
    const RoadNumberInterval* interval = nullptr;
    const RoadNumberSide* side = nullptr;
    double fraction = 0;
    if (!FindSide(address, c, n, interval, side, fraction)) {
        // Fall back to the admissible number nearest to the one asked for.
        bool proposed = false;
        int best = 0;
        for (const RoadNumberInterval& i : address.intervals) {
            for (const RoadNumberSide* s : {&i.left, &i.right}) {
                int candidate = 0;
                if (s->city != c || !Nearest(*s, n, candidate))
                    continue;
                // The strict comparison keeps the earlier candidate on a tie. With one odd side
                // from 1 to 9 and 14 asked for, 9 is proposed and then placed at (8 + 1) / (8 + 2)
                // = 0.9 of its piece.
                if (!proposed || std::abs(int64_t{candidate} - n) < std::abs(int64_t{best} - n)) {
                    best = candidate;
                    proposed = true;
                }
            }
        }
        if (!proposed)
            return false;
        n = best;
        // Nearest gives only a number, so the lookup is repeated to get its interval, side and
        // fraction. It can still fail if an end of the side doesn't fit the side's own parity.
        if (!FindSide(address, c, n, interval, side, fraction))
            return false;
    }
    out.number = n;
    // The postal code of the side that holds the number: the two sides of a street may
    // have different ones.
    out.zipNumber = side->zip;
    return PointAlong(Piece(road, interval->node), fraction, out.position);
}

size_t GarminIndex::SearchAddress(GarminFindHelper& h, const Expression& country, const Expression& city,
                                  const Expression& street, int number) const
{
    // A single Search serves all products, so hits are numbered on and duplicates are recognised
    // across them.
    Search search(h, country, city, street, number);
    for (const Product& product : m_products) {
        if (search.Cancelled())
            break;
        if (product.mdr.HasData())
            search.Run(product);
    }
    return search.hits;
}
