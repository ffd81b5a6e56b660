// The search index of a map set: per IMG file or map folder, the MDR sub-file of its map
// product, the map numbers its records refer to and the loaded maps of those numbers.
// Answers the address search (country, city, street, house number) and the postal-code
// search; hits go to a GarminFindHelper, names are tested by Expression objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "garmin/img/GarminFindHelper.h"
#include "garmin/img/GarminRgnCursor.h"
#include "garmin/img/search/GarminMdr.h"

class GarminMdxFile;
class GarminNetRoad;
class GarminSubImage;

// One candidate hit of the address search.
struct GarminAddressRecord {
    static constexpr int kNoNumber = std::numeric_limits<int>::min();

    std::wstring country, region, city, street, zip;
    int number = kNoNumber;
    GarminLatLon position;
};

class GarminIndex {
public:
    // A name test of the searches.
    class Expression {
    public:
        virtual ~Expression() = default;
        virtual bool IsEmpty() const = 0;
        virtual bool Match(const std::wstring& text) const = 0;
    };

    // A finished index: the MDR and the loaded map of each 1-based map index (null where
    // the map is not loaded).
    struct Product {
        GarminMdr mdr;
        std::vector<const GarminSubImage*> maps;

        // The map of a 1-based index as MDR records store it; null for 0 or beyond.
        const GarminSubImage* GetMap(uint32_t index) const
        {
            return index >= 1 && index <= maps.size() ? maps[index - 1] : nullptr;
        }
    };

    // Where a house number lies on a road.
    struct Location {
        GarminLatLon position;
        int number = GarminAddressRecord::kNoNumber;
        uint32_t zipNumber = 0;
    };

    GarminIndex() = default;
    GarminIndex(const GarminIndex&) = delete;
    GarminIndex& operator=(const GarminIndex&) = delete;

    // Building, while a map set loads: a group per file or folder, nested groups of the
    // files inside a folder finishing first.
    void BeginGroup();
    // Enters a map under its number (its name read as a decimal number); the first map
    // with an MDR gives the group its index, the first with an MPS its map numbers.
    bool AddSubImage(const GarminSubImage* image);
    // The map numbers of a folder's MDX file, unless the group has numbers already.
    bool AddMdxFile(const GarminMdxFile& mdx);
    // Finishes the newest group: an index when it has an MDR, map numbers and a map.
    void EndGroup();
    void Clear();

    bool HasIndex() const { return !m_products.empty(); }
    const std::vector<Product>& GetProducts() const { return m_products; }

    // Hits: one per group of equal country, region, postal code, city and street (the
    // requested house number or the nearest one). `number` is kNoNumber for none.
    size_t SearchAddress(GarminFindHelper& h, const Expression& country, const Expression& city,
                         const Expression& street, int number = GarminAddressRecord::kNoNumber) const;
    // One hit per postal code text, at the mean of the first points of its roads.
    size_t SearchZip(GarminFindHelper& h, const Expression& country, const Expression& zip) const;

    // Where number `n` (or, with kNoNumber, the road itself) lies on a road of city
    // number `city`; false when the road does not belong to that city.
    static bool LocateHouseNumber(const GarminNetRoad& road, uint32_t city, int n, Location& out);
    // Country before a separator; a street led by a highway shield without the shield.
    static void CleanAddress(GarminAddressRecord& record);
    static std::wstring FormatAddressHit(const GarminAddressRecord& record);

private:
    struct Group {
        GarminMdr mdr;
        std::vector<uint32_t> numbers;
        std::map<uint32_t, const GarminSubImage*> maps;
    };

    Group& NewestGroup();

    std::list<Group> m_groups;
    std::vector<Product> m_products;
};

// The label of an index record (a city, street or country) in its map; false when the
// map is not loaded or the label cannot be read.
bool GetIndexRecordLabel(const GarminIndex::Product& index, uint32_t map, uint32_t labelOffset,
                         std::wstring& out);

// The name test of the map searches: lower case, a substring or (with a leading '=') the
// whole text, tried again on the text's ASCII transliteration. With ignoreSpaces (postal
// codes) white space in pattern and text is left out.
class GarminNameExpression : public GarminIndex::Expression {
public:
    explicit GarminNameExpression(std::wstring_view pattern, bool ignoreSpaces = false);
    bool IsEmpty() const override { return m_pattern.empty(); }
    bool Match(const std::wstring& text) const override;

private:
    bool Test(const std::wstring& lower) const;

    std::wstring m_pattern;
    bool m_exact = false;
    bool m_ignoreSpaces = false;
};
