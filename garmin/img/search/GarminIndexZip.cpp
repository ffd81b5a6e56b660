// The postal-code search of the index.
#include <set>
#include <string>
#include <vector>

#include "garmin/img/GarminLabelHelpers.h"
#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminNetIndex.h"
#include "garmin/img/GarminNetRoad.h"
#include "garmin/img/GarminSubImage.h"
#include "garmin/img/search/GarminIndex.h"
#include "garmin/img/search/ZipHitAccumulator.h"

namespace {

// The city of a road that carries the postal code (as its own or on a side of its house
// numbers), or 0.
uint32_t CityWithZip(const GarminNetRoad& road, uint32_t zip)
{
    GarminRoadAddress address;
    road.GetAddress(address);
    // The city set for the road itself takes precedence over the one in its address data.
    const uint32_t ownCity = road.GetSingleCity() != 0 ? road.GetSingleCity() : address.city;
    if (road.GetSingleZip() == zip || address.zip == zip)
        return ownCity;
    for (const RoadNumberInterval& interval : address.intervals) {
        for (const RoadNumberSide* side : {&interval.left, &interval.right}) {
            // A side without a city of its own belongs to the road's city. If that is 0 too, the
            // caller skips the road.
            if (side->zip == zip)
                return side->city != 0 ? side->city : ownCity;
        }
    }
    return 0;
}

// One postal-code search. Run walks the postal-code records, Gather adds a point for each fitting
// road to an accumulator, and Deliver turns what was gathered for one code into a single hit at
// the mean position. The helper and the country expression are held by reference and must outlive
// the object.
struct ZipSearch {
    ZipSearch(GarminFindHelper& helper, const GarminIndex::Expression& countryTest)
        : h(helper), country(countryTest)
    {
    }

    GarminFindHelper& h;
    const GarminIndex::Expression& country;
    size_t hits = 0;
    bool stopped = false;
    // Keyed by the displayed text alone, so the same line from another product is dropped even if
    // its position differs.
    std::set<std::wstring> delivered;

    bool Cancelled()
    {
        if (!stopped && h.IsCancelled())
            stopped = true;
        return stopped;
    }

    void Deliver(const ZipHitAccumulator& accumulator, const std::wstring& zip)
    {
        GarminLatLon position;
        ZipHitAccumulator::Key key;
        if (stopped || !accumulator.Mean(position, key))
            return;
        std::wstring city, region, countryName;
        if (key.first)
            key.first->GetLbl().GetCity(city, region, countryName, key.second);
        std::wstring before;
        // Of a name with an abbreviation, only the part before the separator is shown.
        if (SplitLabelAtSeparator(countryName, nullptr, &before))
            countryName = std::move(before);
        // Country France, code 75001, city Paris and region Nord give "France ,75001 Paris
        // (Nord)"; empty parts are left out together with their punctuation.
        std::wstring text;
        if (!countryName.empty())
            text = countryName + L" ,";
        text += zip;
        if (!city.empty())
            text += L" " + city;
        if (!region.empty())
            text += L" (" + region + L")";
        if (!delivered.insert(text).second)
            return;
        if (!h.AddHit(hits, GarminHitKind::Point, 0, nullptr, text, position))
            stopped = true;
        ++hits;
    }

    // The roads of the map with this postal code and a city, each city tested once.
    void Gather(const GarminSubImage* map, uint32_t zipNumber, ZipHitAccumulator& accumulator,
                std::set<ZipHitAccumulator::Key>& refused)
    {
        std::vector<GarminLatLon> points;
        std::set<const uint8_t*> counted; // a road is listed once per label
        GarminNetIndex roads;
        for (roads.Begin(map, 0); roads.current && roads.current < roads.end && !Cancelled();
             roads.current += roads.recordSize) {
            roads.Read();
            GarminNetRoad road;
            if (!roads.roadRecord || !road.Parse(map, roads.roadRecord))
                continue;
            // Without this a road listed under two labels would weigh twice in the mean position.
            if (!counted.insert(roads.roadRecord).second)
                continue;
            const uint32_t cityOfRoad = CityWithZip(road, zipNumber);
            if (cityOfRoad == 0)
                continue;
            const ZipHitAccumulator::Key key{map, cityOfRoad};
            // The country test doesn't depend on the postal code, so a refusal holds for the whole
            // run over this product.
            if (refused.count(key))
                continue;
            // A city already in the accumulator has passed the test below; after a reset for the
            // next code it is tested again.
            if (!accumulator.Contains(map, cityOfRoad)) {
                std::wstring city, region, countryName;
                if (!map->GetLbl().GetCity(city, region, countryName, cityOfRoad) ||
                    (!country.IsEmpty() && !country.Match(countryName))) {
                    refused.insert(key);
                    continue;
                }
            }
            // Roads without points are left out, as front() below needs at least one.
            if (road.GetGeometry(points, 0) == 0)
                continue;
            accumulator.Add(points.front(), map, cityOfRoad);
        }
    }

    // Joins successive records of equal text, possibly from different maps, into one hit. Equal
    // codes must therefore stand next to each other in the index to share a mean.
    void Run(const GarminIndex::Product& index, const GarminIndex::Expression& zip)
    {
        const GarminMdr& mdr = index.mdr;
        ZipHitAccumulator accumulator;
        std::wstring current;
        bool any = false;
        std::set<ZipHitAccumulator::Key> refused;
        const uint32_t count = mdr.GetRecordCount(6);
        for (uint32_t r = 1; r <= count && !Cancelled(); ++r) {
            GarminMdrZip record;
            if (!mdr.GetZip(r, record))
                continue;
            const GarminSubImage* map = index.GetMap(record.map);
            std::wstring text;
            if (!map || !map->GetLbl().GetZip(text, record.zipNumber) || !zip.Match(text))
                continue;
            // The flag any tells "no code yet" from a code whose text is empty. A change of text
            // closes the previous code, so Deliver must run before the reset.
            if (!any || text != current) {
                Deliver(accumulator, current);
                accumulator.Reset();
                current = text;
                any = true;
            }
            Gather(map, record.zipNumber, accumulator, refused);
        }
        // The last code has no successor to close it. After a cancel Deliver returns at once, so a
        // half-gathered code gives no hit.
        Deliver(accumulator, current);
    }
};

} // namespace

size_t GarminIndex::SearchZip(GarminFindHelper& h, const Expression& country, const Expression& zip) const
{
    // An empty code yields nothing rather than every code in the index.
    if (zip.IsEmpty())
        return 0;
    ZipSearch search(h, country);
    for (const Product& product : m_products) {
        if (search.Cancelled())
            break;
        if (product.mdr.HasData())
            search.Run(product, zip);
    }
    return search.hits;
}
