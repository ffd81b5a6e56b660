// Damaged object and label data: RGN, LBL, NET and TRE bytes of real and hand-made maps,
// cut short, with flipped and overwritten bytes. Walking every object of every level,
// decoding it with its label and reading every city, region, country and postal code
// must never read outside the data (AddressSanitizer in ./test) nor crash.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminLabelText.h"
#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminPolygonIterator.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/MapBuilder.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/SubFileFuzz.h"
#include "support/TestSupport.h"

namespace {

// The sub-files of one map, in the order TRE, RGN, LBL, NET.
using lvtest::SubFiles;
// Position in this array is the index that the whole test file counts by: HandMadeMap returns its
// four strings in this order, SubFileCuts takes the indexes 0 to 3, and the four weights of
// SubFileDamage follow it. Reordering it means changing all of them.
constexpr ImgSubFileType kTypes[] = {ImgSubFileType::Tre, ImgSubFileType::Rgn, ImgSubFileType::Lbl,
                                     ImgSubFileType::Net};

// Adds up the length and every character, so the whole decoded text is read and the result depends
// on it.
uint64_t Sum(const GarminLabel& label)
{
    uint64_t sum = label.text.size();
    for (wchar_t c : label.text)
        sum += static_cast<uint32_t>(c);
    return sum;
}

// Serves polylines and polygons alike. The buffer is the caller's and only grows, so one long
// object spares the later ones a second decode.
template <typename Object>
uint64_t WalkObject(const Object& object, const GarminLbl& lbl, std::vector<GarminLatLon>& buffer)
{
    GarminLabel label;
    uint64_t sum = object.GetType() + object.GetRecordSize();
    uint32_t n = object.Decode(buffer.data(), static_cast<uint32_t>(buffer.size()), &label);
    // A result above the buffer size is the number of points the object needs: with 8 slots and 20
    // points n is 20, the buffer grows to 20 and the object is decoded again. The upper limit
    // keeps a damaged point count from asking for a huge allocation. The label was filled by the
    // first call, hence the null in the second.
    if (n > buffer.size() && n < 100000) {
        buffer.resize(n);
        n = object.Decode(buffer.data(), n, nullptr);
    }
    sum += n + Sum(label);
    uint32_t offset;
    int kind;
    // The offset and kind have no value until GetLabelRef succeeds; the short circuit keeps
    // GetLabel from using them before that.
    if (object.GetLabelRef(offset, kind) && lbl.GetLabel(label, offset, kind))
        sum += Sum(label);
    return sum;
}

// The fuzz entry point of the object and label decoders (the shape of
// LLVMFuzzerTestOneInput, the sub-files packed). Each sub-file lies in a heap block of
// exactly its size.
int FuzzGarminObjects(const uint8_t* data, size_t size)
{
    const SubFiles files = lvtest::UnpackSubFiles(data, size);
    ImgMapName name{'0', '0', '0', '0', '0', '0', '0', '1'};
    GarminSubImage image(name);
    std::vector<std::vector<uint8_t>> blocks;
    // With blocks of exact size, the first byte past a sub-file is outside its allocation, where
    // AddressSanitizer reports a read. The blocks stay in scope for the whole walk.
    lvtest::AttachExact(image, files, kTypes, blocks);
    GarminLbl lbl(&image);
    // Starts small, so that objects of more than 8 points take the path that grows it in
    // WalkObject.
    std::vector<GarminLatLon> buffer(8);
    uint64_t sum = 0;
    for (unsigned level = 0; level < GarminTre::kLevels; ++level) {
        // Damaged TRE data can claim any number of subdivisions; the limit of 64 per level bounds
        // the time of one input.
        for (uint32_t i = 0; i < image.GetSubdivisionCount(level) && i < 64; ++i) {
            GarminPointIterator points;
            for (points.Begin(&image, level, i); !points.AtEnd(); points.Next()) {
                GarminLatLon at;
                GarminLabel label;
                // The 1 makes a point that decodes without a label count as well.
                sum += points.Current().Decode(at, &label) ? Sum(label) + 1 : 0;
                std::wstring text;
                sum += points.Current().GetLabelText(text) + points.Current().GetRecordSize();
            }
            GarminPolylineIterator lines;
            for (lines.Begin(&image, level, i); !lines.AtEnd(); lines.Next()) {
                sum += WalkObject(lines.Current(), lbl, buffer) + lines.Current().IsRoad();
                // Decodes once more with the last argument set, which WalkObject leaves at its
                // default. The buffer has already grown to the line's size there, unless the count
                // was over the limit.
                sum += lines.Current().Decode(buffer.data(), static_cast<uint32_t>(buffer.size()), nullptr,
                                              true);
            }
            GarminPolygonIterator areas;
            for (areas.Begin(&image, level, i); !areas.AtEnd(); areas.Next())
                sum += WalkObject(areas.Current(), lbl, buffer);
        }
    }
    std::wstring a, b, c;
    GarminLatLon at;
    // Records count from 1, so this asks for number 0 and, in the hand-made map with its two
    // cities and single country, region and postal code, for many numbers past the end.
    for (uint32_t n = 0; n < 12; ++n) {
        sum +=
            lbl.GetCountry(a, n) + lbl.GetRegion(a, b, n) + lbl.GetCity(a, b, c, n, &at) + lbl.GetZip(a, n);
        GarminRgnPoint point;
        sum += lbl.FindCityPoint(point, n, n % 4);
        GarminLabel label;
        // Offsets 0, 37 and so on to 407 are tried under each kind, whether or not a label starts
        // there.
        for (int kind = 0; kind < 3; ++kind)
            sum += lbl.GetLabel(label, n * 37, kind) ? Sum(label) : 0;
    }
    return lvtest::FuzzKeep(sum);
}

SubFiles HandMadeMap()
{
    using namespace lvtest;
    LblContents contents;
    contents.labelShift = 1;
    const uint32_t main = AddLabel(contents, "MAIN STREET");
    contents.countries = Le(main, 3);
    contents.regions = Le(1, 2) + Le(main, 3);
    // Two records of five bytes in different forms: the first opens with a one-byte and a two-byte
    // number, the second with a label offset.
    contents.cities = Le(1, 1) + Le(2, 2) + Le(0x8001, 2) + Le(main, 3) + Le(0x4001, 2);
    contents.zips = Le(main, 3);
    contents.pois = Le(main, 3);
    MapSubdivision top, d;
    d.indexedPoints = StdPoint(0x0b, main, 1, 1);
    d.points = StdPoint(0x2a, 0x400000, 2, 2, 1);
    // The road bit with offset 0 sends the label lookup to the start of the road records, and the
    // NET bytes built below begin with the offset of main.
    d.polylines = StdPoly(0x06, 0x800000, 0, 0, EncodeGeometry({{5, 5}, {-3, 7}}, {true, true, false}));
    d.polygons = StdPoly(0x50, main, 0, 0, EncodeGeometry({{100, 0}, {0, 100}, {-50, -20}}));
    d.extPoints = ExtPoint(0x15, 7, 3, 3, main, std::string("\xe0\x04\x01\x02\x03", 5));
    d.extPolylines = ExtPoly(0x0e, 7, 0, 0, EncodeGeometry({{1, 1}}, {}, true), main);
    d.extPolygons = ExtPoly(0x0f, 5, 0, 0, EncodeGeometry({{9, 0}, {0, 9}}, {}, true));
    std::vector<MapLevel> levels = {MapLevel{1, 22, {top}}, MapLevel{0, 24, {d}}};
    return {BuildTreBytes(levels), BuildRgnBytes(levels), BuildLblBytes(contents),
            BuildNetBytes(Le(main, 3) + "xxxx", 0)};
}

// Packed sub-files of the hand-made map and of maps mkgmap compiled.
std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds = {lvtest::PackSubFiles(HandMadeMap())};
    using lvtest::GarminFixture;
    // The hand-made map is already in the list, so the tests have a seed even when this loop finds
    // no fixture. A fixture whose sub-files cannot be read adds none.
    for (const auto* fixture : lvtest::InstalledGarminFixtures(
             {GarminFixture::Plain, GarminFixture::Routable, GarminFixture::Unicode, GarminFixture::Cyrillic,
              GarminFixture::OneLevel})) {
        if (SubFiles files; lvtest::ReadSubFiles(fixture->tiles.at(0), kTypes, files))
            seeds.push_back(lvtest::PackSubFiles(files));
    }
    return seeds;
}

TEST(GarminObjectsFuzzTest, SeedsDecodeWhole)
{
    // Runs the seeds without any damage, so a failure here points at the decoders or the seeds and
    // not at a mutation.
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), FuzzGarminObjects, {}));
}

TEST(GarminObjectsFuzzTest, TruncatedSubFiles)
{
    lvtest::FuzzOptions options;
    options.derive = lvtest::SubFileCuts({0, 1, 2, 3}, 6);
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), FuzzGarminObjects, options));
}

TEST(GarminObjectsFuzzTest, CorruptedSubFiles)
{
    // Mostly RGN and LBL, sometimes TRE's subdivisions or NET.
    const lvtest::FuzzOptions options =
        lvtest::SubFileDamage(1501, 600, {1, 3, 3, 1}, {0x00, 0x01, 0x3F, 0x7F, 0x80, 0xC0, 0xFE, 0xFF});
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), FuzzGarminObjects, options));
}

TEST(GarminObjectsFuzzTest, RandomLabelBytes)
{
    // The fixed seed gives the same bytes in each run, so a failing round can be repeated.
    std::mt19937 random(1502);
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 39; the empty vector gives the decoders a range whose begin and
        // end are equal.
        std::vector<uint8_t> bytes(random() % 40);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        std::wstring out;
        // Among them are UTF-8 and two multi-byte pages, in which random bytes can end in the
        // middle of a character.
        const uint16_t pages[] = {0, 1252, 1251, 65001, 932, 936, 4711};
        uint16_t page = pages[random() % std::size(pages)];
        DecodeLabel6Bit(out, bytes.data(), bytes.data() + bytes.size(), page);
        EXPECT_LE(out.size(), 255u);
        DecodeLabel8Bit(out, bytes.data(), bytes.data() + bytes.size(), page);
        EXPECT_LE(out.size(), 255u);
    }
}

} // namespace
