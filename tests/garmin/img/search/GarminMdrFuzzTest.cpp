// Damaged search indexes: the MDR and MPS of a map product with the TRE, RGN, LBL and NET
// of its map, cut short, with flipped and overwritten bytes. Reading every record of every
// section with its label, and the address and postal-code searches over them, must never
// read outside the data (AddressSanitizer in ./test) nor crash.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminMapTestUtil.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/SubFileFuzz.h"
#include "garmin/img/search/GarminIndex.h"
#include "garmin/img/search/GarminMdr.h"
#include "support/TestSupport.h"

namespace {

using lvtest::SubFiles;
// The packed input: the product's MDR and MPS, then its map's TRE, RGN, LBL and NET.
using lvtest::kIndexMapTypes;
using lvtest::kIndexProductTypes;
constexpr ImgMapName kProductName{'0', '0', '0', '0', '0', '0', '0', '0'};
// The map number the seeds' MPS and MDR refer to.
constexpr ImgMapName kMapName{'1', '0', '0', '0', '0', '0', '0', '3'};
// Records read per section: enough for every seed, bounded for damaged counts.
constexpr uint32_t kMaxRecords = 4096;

uint64_t Sum(const std::wstring& text)
{
    uint64_t sum = text.size();
    for (wchar_t c : text)
        sum += static_cast<uint32_t>(c);
    return sum;
}

uint64_t WalkRecords(const GarminMdr& mdr, const GarminIndex::Product* product)
{
    uint64_t sum = 0;
    std::wstring label;
    auto labelOf = [&](uint32_t map, uint32_t offset) {
        return product && GetIndexRecordLabel(*product, map, offset, label) ? Sum(label) : 0;
    };
    for (int s = 0; s < GarminMdr::kSections; ++s)
        sum += mdr.GetRecordCount(s) + mdr.sections[static_cast<size_t>(s)].width;
    for (uint32_t n = 0; n <= std::min(mdr.GetRecordCount(5), kMaxRecords); ++n) {
        GarminMdrCity city;
        if (mdr.GetCity(n, city))
            sum += city.cityNumber + city.streets + city.groupStart + labelOf(city.map, city.label);
    }
    for (uint32_t n = 0; n <= std::min(mdr.GetRecordCount(6), kMaxRecords); ++n) {
        GarminMdrZip zip;
        if (mdr.GetZip(n, zip))
            sum += zip.map + zip.zipNumber;
    }
    for (uint32_t n = 0; n <= std::min(mdr.GetRecordCount(7), kMaxRecords); ++n) {
        GarminMdrStreet street;
        if (mdr.GetStreet(n, street))
            sum += labelOf(street.map, street.label);
    }
    for (uint32_t n = 0; n <= std::min(mdr.GetRecordCount(20), kMaxRecords); ++n) {
        GarminMdrStreet street;
        if (mdr.GetCityStreet(n, street))
            sum += labelOf(street.map, street.label);
    }
    for (uint32_t n = 0; n <= std::min(mdr.GetRecordCount(24), kMaxRecords); ++n) {
        GarminMdrCountry country;
        if (mdr.GetCountry(n, country))
            sum += country.countryNumber + labelOf(country.map, country.label);
    }
    for (uint32_t n = 0; n <= std::min(mdr.GetRecordCount(25), kMaxRecords); ++n)
        sum += mdr.GetCountryCity(n);
    for (uint32_t n = 0; n <= std::min(mdr.GetRecordCount(29), kMaxRecords); ++n) {
        GarminMdrCountryEntry entry;
        if (mdr.GetCountryEntry(n, entry))
            sum += entry.country + entry.firstCity;
    }
    return sum;
}

uint64_t Search(const GarminIndex& index)
{
    uint64_t sum = 0;
    const GarminNameExpression any(L""), a(L"a"), exact(L"=Hauptstrasse");
    struct Case {
        const GarminNameExpression *country, *city, *street;
        int number;
    } cases[] = {
        {&any, &any, &any, GarminAddressRecord::kNoNumber}, {&any, &a, &a, 7}, {&a, &any, &exact, 1}};
    for (const Case& c : cases) {
        lvtest::RecordingFindHelper h(47.0, 8.0);
        h.stopAfter = 300;
        sum += index.SearchAddress(h, *c.country, *c.city, *c.street, c.number);
        for (const lvtest::RecordedHit& hit : h.hits)
            sum += Sum(hit.label) + static_cast<uint64_t>(hit.position.latitude != 0);
    }
    lvtest::RecordingFindHelper zips(47.0, 8.0);
    zips.stopAfter = 300;
    sum += index.SearchZip(zips, any, any);
    sum += index.SearchZip(zips, a, GarminNameExpression(L"8 0", true));
    return sum;
}

// The fuzz entry point of the search index (the shape of LLVMFuzzerTestOneInput, the
// sub-files packed). Each sub-file lies in a heap block of exactly its size.
int FuzzGarminMdr(const uint8_t* data, size_t size)
{
    SubFiles files = lvtest::UnpackSubFiles(data, size);
    files.resize(std::size(kIndexProductTypes) + std::size(kIndexMapTypes));
    const SubFiles productFiles(files.begin(), files.begin() + std::size(kIndexProductTypes));
    const SubFiles mapFiles(files.begin() + std::size(kIndexProductTypes), files.end());
    GarminSubImage product(kProductName), map(kMapName);
    std::vector<std::vector<uint8_t>> productBlocks, mapBlocks;
    lvtest::AttachExact(product, productFiles, kIndexProductTypes, productBlocks);
    lvtest::AttachExact(map, mapFiles, kIndexMapTypes, mapBlocks);

    uint64_t sum = 0;
    // The MDR alone, as a damaged product without its maps would give it.
    GarminMdr mdr;
    if (!productBlocks.empty() && !productBlocks[0].empty() &&
        mdr.ReadHeader(productBlocks[0].data(), static_cast<uint32_t>(productBlocks[0].size())))
        sum += WalkRecords(mdr, nullptr);

    GarminIndex index;
    index.BeginGroup();
    sum += index.AddSubImage(&product);
    sum += index.AddSubImage(&map);
    index.EndGroup();
    for (const GarminIndex::Product& p : index.GetProducts())
        sum += WalkRecords(p.mdr, &p) + p.maps.size();
    sum += Search(index);
    return lvtest::FuzzKeep(sum);
}

// The index of the map mkgmap compiled with --index, with its map.
std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    for (const auto* fixture : lvtest::InstalledGarminFixtures({lvtest::GarminFixture::Indexed})) {
        SubFiles files;
        EXPECT_TRUE(lvtest::ReadIndexSubFiles(fixture->img, kMapName, files)) << fixture->img;
        if (files.size() > 2 && !files[2].empty())
            seeds.push_back(lvtest::PackSubFiles(files));
        else
            ADD_FAILURE() << "no map 10000003 in " << fixture->img;
    }
    return seeds;
}

TEST(GarminMdrFuzzTest, SeedsSearchWhole)
{
    const std::vector<std::string> seeds = Seeds();
    ASSERT_TRUE(lvtest::FuzzReplay(seeds, FuzzGarminMdr, {}));
    // The seed is a working index: its searches find addresses.
    for (const std::string& seed : seeds) {
        SubFiles files = lvtest::UnpackSubFiles(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
        GarminSubImage product(kProductName), map(kMapName);
        std::vector<std::vector<uint8_t>> a, b;
        lvtest::AttachExact(product, SubFiles(files.begin(), files.begin() + 2), kIndexProductTypes, a);
        lvtest::AttachExact(map, SubFiles(files.begin() + 2, files.end()), kIndexMapTypes, b);
        GarminIndex index;
        index.BeginGroup();
        index.AddSubImage(&product);
        index.AddSubImage(&map);
        index.EndGroup();
        ASSERT_TRUE(index.HasIndex());
        lvtest::RecordingFindHelper h;
        const GarminNameExpression any(L"");
        EXPECT_GT(index.SearchAddress(h, any, any, any), 0u);
    }
}

TEST(GarminMdrFuzzTest, TruncatedSubFiles)
{
    lvtest::FuzzOptions options;
    options.derive = lvtest::SubFileCuts({0, 1, 4}, 8);
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), FuzzGarminMdr, options));
}

TEST(GarminMdrFuzzTest, CorruptedSubFiles)
{
    // Mostly the MDR, sometimes the MPS, the labels or the roads.
    const lvtest::FuzzOptions options =
        lvtest::SubFileDamage(6301, 500, {8, 1, 0, 0, 2, 1}, {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF});
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), FuzzGarminMdr, options));
}

} // namespace
