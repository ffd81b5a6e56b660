// Damaged road-graph and road-record data: NOD and NET bytes of real and hand-made maps,
// cut short, with flipped and overwritten bytes. Decoding every node reachable from the
// roads, a node at every offset of the node section, every boundary record, and every
// road record with its geometry, house numbers and edge must never read outside the data
// (AddressSanitizer in ./test) nor crash.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminNet.h"
#include "garmin/img/GarminNetIndex.h"
#include "garmin/img/GarminNetRoad.h"
#include "garmin/img/routing/GarminNodDecoder.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/MapBuilder.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/NodBuilder.h"
#include "garmin/img/SubFileFuzz.h"
#include "support/TestSupport.h"

namespace {

// The sub-files of one map, in the order TRE, RGN, LBL, NET, NOD.
using lvtest::SubFiles;
// Positions in this array are shared: Seeds reads and packs the sub-files in this order,
// HandMadeMap returns its bytes in it, and kNet and kNod index it. A reordering has to change all
// of them together.
constexpr ImgSubFileType kTypes[] = {ImgSubFileType::Tre, ImgSubFileType::Rgn, ImgSubFileType::Lbl,
                                     ImgSubFileType::Net, ImgSubFileType::Nod};
constexpr size_t kNet = 3, kNod = 4;

// Folds decoded fields into a checksum so that the values are really read. The count comes from
// DecodeNode and may exceed the number of edges the array holds, hence the second bound in the
// loop.
uint64_t Sum(const RoutingEdge* edges, unsigned count)
{
    uint64_t sum = count;
    for (unsigned i = 0; i < count && i < GarminNodDecoder::kEdgeArraySize; ++i)
        sum += edges[i].length.units + edges[i].finalHeading + edges[i].restrictionCount + edges[i].roadRef;
    return sum;
}

// Queues the road's first node for the graph walk in FuzzGarminGraph. A record that does not parse
// adds 0 and queues nothing. The record may be null, because the caller passes on the result of
// GetRoadRecord untested.
uint64_t WalkRoad(const GarminSubImage& image, const GarminNodDecoder& decoder, const uint8_t* record,
                  std::vector<GarminLatLon>& points, std::vector<RoutingNodeRef>& pending)
{
    GarminNetRoad road;
    if (!road.Parse(&image, record))
        return 0;
    uint64_t sum = road.GetLevelCount() + road.GetSingleCity() + road.GetSingleZip();
    // Level 5 lies beyond the four levels that FuzzGarminGraph walks and the two of the hand-made
    // map, so asking for a level the road lacks is covered too.
    for (unsigned level : {0u, 1u, 2u, 5u})
        sum += road.GetGeometry(points, level, level == 0);
    GarminRoadAddress address;
    sum += road.GetAddress(address) + address.city + address.zip;
    for (const RoadNumberInterval& interval : address.intervals)
        sum += static_cast<uint32_t>(interval.left.first + interval.right.last) + interval.left.zip +
               interval.right.city;
    uint32_t labels[GarminNetRoad::kMaxLabels];
    sum += road.GetLabels(labels, GarminNetRoad::kMaxLabels);
    pending.push_back(road.GetFirstNode(decoder));
    return sum;
}

// The fuzz entry point of the road-graph and road-record decoders (the shape of
// LLVMFuzzerTestOneInput, the sub-files packed). Each sub-file lies in a heap block of
// exactly its size.
int FuzzGarminGraph(const uint8_t* data, size_t size)
{
    const SubFiles files = lvtest::UnpackSubFiles(data, size);
    GarminSubImage image(ImgMapName{'0', '0', '0', '0', '0', '0', '1', '6'});
    std::vector<std::vector<uint8_t>> blocks;
    lvtest::AttachExact(image, files, kTypes, blocks);
    GarminNodDecoder decoder;
    // The result is ignored on purpose of coverage: the calls below also run on a decoder whose
    // Init failed on a damaged header.
    decoder.Init(&image);
    uint64_t sum = decoder.HasBiasedBoundaryLatitude();
    std::vector<GarminLatLon> points;
    std::vector<RoutingNodeRef> pending;
    // Static storage gives the entries a defined value from the start. The offset loop at the end
    // stores at most three edges, but Sum may look further and then reads what earlier nodes left
    // there.
    static RoutingEdge edges[GarminNodDecoder::kEdgeArraySize];

    for (unsigned level = 0; level < 4; ++level) {
        for (uint32_t i = 0; i < image.GetSubdivisionCount(level) && i < 32; ++i) {
            GarminPolylineIterator lines;
            for (lines.Begin(&image, level, i, true); !lines.AtEnd(); lines.Next()) {
                uint32_t offset = 0;
                const uint8_t* record = GarminNet::GetRoadRecord(lines.Current(), &offset);
                sum += offset + WalkRoad(image, decoder, record, points, pending);
                RoutingEdge edge;
                sum += GarminNet::GetRoadEdge(lines.Current(), edge) ? edge.roadRef : 0;
            }
        }
    }
    GarminNetIndex index;
    int entries = 0;
    // The entry cap also ends the loop when damaged data yields a record size that does not move
    // current towards end. A null current means there is no index to walk.
    for (index.Begin(&image, 0); index.current && index.current < index.end && entries < 200;
         index.current += index.recordSize, ++entries) {
        index.Read();
        sum += index.labelOffset + WalkRoad(image, decoder, index.roadRecord, points, pending);
    }

    for (uint32_t i = 0; i < decoder.GetBoundaryCount() && i < 64; ++i) {
        RoutingNodeRef node;
        double lat, lon;
        if (decoder.GetBoundaryNode(i, &node, lat, lon)) {
            pending.push_back(node);
            // The position starts at zero because the result of GetNodePositionUnits is not
            // tested; FindBoundaryNode then searches for whatever units came out.
            int32_t latUnits = 0, lonUnits = 0;
            decoder.GetNodePositionUnits(node, latUnits, lonUnits);
            sum += decoder.FindBoundaryNode(latUnits, lonUnits).Value() != 0;
        }
    }
    // Depth-first walk over the queued references. Graph edges run both ways, so without the test
    // against seen the walk would circle between two nodes; the limit of 2000 bounds both the walk
    // and the linear search.
    std::vector<RoutingNodeRef> seen;
    while (!pending.empty() && seen.size() < 2000) {
        RoutingNodeRef node = pending.back();
        pending.pop_back();
        if (std::find(seen.begin(), seen.end(), node) != seen.end())
            continue;
        seen.push_back(node);
        const unsigned n = decoder.DecodeNode(node, edges, std::size(edges));
        sum += Sum(edges, n) + decoder.GetNodeFlags(node);
        for (unsigned k = 0; k < n && k < std::size(edges); ++k)
            pending.push_back(edges[k].target);
    }
    // Any byte of the node section read as a node record.
    const uint8_t* start = decoder.GetNodeSectionStart();
    // A null start skips the loop. Odd offsets pass 0 and even offsets pass 6 as the last argument
    // of DecodeNode, and the capacity of 3 covers nodes with more edges than the caller has room
    // for.
    for (const uint8_t* p = start; p && p < decoder.GetNodeSectionEnd(); ++p) {
        RoutingNodeRef node = RoutingNodeRef::FromRecord(p);
        sum += Sum(edges, decoder.DecodeNode(node, edges, 3, (p - start) % 2 ? 0 : 6));
        double lat, lon;
        sum += decoder.GetNodePosition(node, lat, lon);
        GarminNodGroupTables tables;
        if (decoder.ParseGroupTables(node, tables)) {
            for (uint32_t offset = 0; offset < tables.restrictionLength && offset < 64; ++offset)
                decoder.ApplyRestriction(offset, tables, edges, 3);
        }
    }
    return lvtest::FuzzKeep(sum);
}

// Builds the seed that needs no installed fixture. Binary strings carry an explicit length because
// they contain zero bytes, at which a plain literal would end.
SubFiles HandMadeMap()
{
    using namespace lvtest;
    LblContents lbl;
    const uint32_t main = AddLabel(lbl, "MAIN");
    lbl.cities = std::string(20, '\0');
    MapSubdivision top, d;
    top.polylines = StdPoly(0x06, 0x800000, 0, 0, EncodeGeometry({{10, 0}}));
    d.polylines = StdPoly(0x06, 0xC00000, 0, 0, EncodeGeometry({{4, 0}, {0, 4}}, {false, true, false}));
    const std::string numbers = std::string("\x80\x20\x09\x15\x80\x44\x90", 7);
    std::string road =
        Le(main | 0x800000, 3) + std::string("\x70", 1) + Le(0, 3) + std::string("\x01\x81", 2) + Le(1, 1) +
        Le(2, 2) + Le(1, 1) + Le(1, 2) + std::string("\x00\x30\x02\x05\x02", 5) +
        std::string(1, static_cast<char>(numbers.size())) + numbers + std::string("\x01\x00\x00", 3);
    // The node offsets 0 and 32 and the table offset 64 recur in several calls and must agree.
    // With centreLat 100, the second node's offsets 3 and -3 give its boundary record 3, 97, 32.
    NodTables tables;
    tables.centreLat = 100;
    tables.roads = {{0, 0x24, 0}, {0x40, 0x12, 0x21}};
    tables.nodeRefs = {32};
    tables.restrictions = std::string("\x00\x48\x00\x20\x20\x80\x40\x80\x20\x80\x00\x01", 12);
    tables.firstCount = 1;
    std::string nod =
        NodBuilder()
            .Node(0, 64, 0x58, 0, 0,
                  std::string("\xC0\x00\x20\x00\x10\x5A\xB8\x40\x01\xC5\x01\x02\x21\x80\xC0\x01\x30\x80", 18))
            .Node(32, 64, 0x68, 3, -3, std::string("\x20\xBF\xE0\x00\x50\x70\x05\x77", 8))
            .Tables(64, tables)
            .Boundary(0, 100, 0)
            .Boundary(3, 97, 32)
            .RoadData(std::string("\x4f\x00\x00\x00", 4))
            .Build();
    std::vector<MapLevel> levels = {MapLevel{1, 22, {top}}, MapLevel{0, 24, {d}}};
    return {BuildTreBytes(levels), BuildRgnBytes(levels), BuildLblBytes(lbl),
            BuildNetBytes(road, 0, Le(0, 3) + Le(1u << 22, 3), 3), nod};
}

// Packed sub-files of the hand-made map and of maps mkgmap compiled.
std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds = {lvtest::PackSubFiles(HandMadeMap())};
    // The last tile: the only one, or the second of the split map.
    using lvtest::GarminFixture;
    for (const auto* fixture : lvtest::InstalledGarminFixtures(
             {GarminFixture::Routable, GarminFixture::HouseNumbers, GarminFixture::TwoTiles})) {
        // A fixture whose sub-files cannot all be read is left out, so the hand-made map may be
        // the only seed.
        if (SubFiles files; lvtest::ReadSubFiles(fixture->tiles.back(), kTypes, files))
            seeds.push_back(lvtest::PackSubFiles(files));
    }
    return seeds;
}

TEST(GarminGraphFuzzTest, SeedsDecodeWhole)
{
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), FuzzGarminGraph, {}));
}

// Names NET and NOD alone for cutting, so that the polylines in RGN still lead to road records.
TEST(GarminGraphFuzzTest, TruncatedNetAndNod)
{
    lvtest::FuzzOptions options;
    options.derive = lvtest::SubFileCuts({kNet, kNod}, 8);
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), FuzzGarminGraph, options));
}

// The five weights follow kTypes: zero for TRE, RGN and LBL, 1 for NET and 2 for NOD. The byte
// values sit on both sides of changes in the top two bits, such as 0x3F and 0x40.
TEST(GarminGraphFuzzTest, CorruptedNetAndNod)
{
    // Mostly NOD, else NET.
    const lvtest::FuzzOptions options = lvtest::SubFileDamage(
        1601, 400, {0, 0, 0, 1, 2}, {0x00, 0x01, 0x3F, 0x40, 0x7F, 0x80, 0xBF, 0xC0, 0xFE, 0xFF});
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), FuzzGarminGraph, options));
}

} // namespace
