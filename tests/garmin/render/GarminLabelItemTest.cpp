// Label rectangles, label order and the greedy placement, without a device context.
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/render/GarminLabelItem.h"

namespace {

// Checks label layout on plain data. Label fills an item, GetLabelRect turns its anchor,
// direction, extent and offset into a rectangle, SortLabels orders pointers by kind and rank, and
// PlaceLabels walks the list as given and keeps a label whose key is new and whose rectangle meets
// none already kept. Sorting therefore has to come before placing wherever priority matters.
GarminLabelItem Label(int kind, CPoint anchor, CPoint direction, CSize extent, CSize offset = CSize(),
                      uint64_t key = 0, uint32_t rank = 0)
{
    GarminLabelItem label;
    label.kind = kind;
    label.anchor = anchor;
    label.direction = direction;
    label.extent = extent;
    label.offset = offset;
    label.key = key;
    label.rank = rank;
    return label;
}

TEST(GarminLabelItemTest, RectanglesOfEveryShape)
{
    using L = GarminLabelItem;
    struct Row {
        const char* shape;
        // A direction equal to the anchor makes a line label a shield, centred on the anchor. For
        // points the offset picks the shape: (8, 8) moves the text right and up, to left 58 and
        // bottom 42, while (3, 0) adds a margin of 3 all round and starts at 47, so 20 x 10
        // becomes 26 x 16.
        GarminLabelItem label;
        CRect rect;
    } rows[] = {
        {"shield", Label(L::kLine, {100, 50}, {100, 50}, {20, 10}), {90, 45, 110, 55}},
        {"shield of odd size", Label(L::kLine, {100, 50}, {100, 50}, {21, 11}), {90, 45, 111, 56}},
        {"vertical line", Label(L::kLine, {100, 50}, {100, 20}, {40, 10}, {3, 0}), {93, 30, 103, 70}},
        {"horizontal line", Label(L::kLine, {100, 50}, {140, 50}, {40, 10}, {3, 0}), {80, 37, 120, 47}},
        // 45 degrees upwards: a = s = 28, b = 7, c = -7, moved by (-14, 14).
        {"rising line", Label(L::kLine, {0, 0}, {10, -10}, {40, 10}), {-21, -21, 14, 14}},
        // -45 degrees: a = 28, b = 7, c = 7, s = -28, moved by (-14, -14).
        {"falling line", Label(L::kLine, {0, 0}, {10, 10}, {40, 10}), {-14, -21, 21, 14}},
        {"point without symbol", Label(L::kPoint, {50, 50}, {50, 50}, {20, 10}), {40, 40, 60, 50}},
        {"point with icon", Label(L::kPoint, {50, 50}, {50, 50}, {20, 10}, {8, 8}), {58, 32, 78, 42}},
        {"point with dot", Label(L::kPoint, {50, 50}, {50, 50}, {20, 10}, {3, 0}), {47, 37, 73, 53}},
        {"polygon with dot", Label(L::kPolygon, {50, 50}, {50, 50}, {20, 10}, {2, 0}), {48, 38, 72, 52}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shape);
        EXPECT_EQ(GetLabelRect(row.label), row.rect);
    }
}

TEST(GarminLabelItemTest, OrderIsPointsPolygonsLinesThenRank)
{
    using L = GarminLabelItem;
    // The kinds come as points, other, polygons, lines; inside a kind the higher rank goes first.
    // Rank 0xFFFFFFFF would fall behind 1 as a signed number, and 0x10009 would tie with 9 if only
    // 16 bits were compared.
    std::vector<GarminLabelItem> items = {
        Label(L::kLine, {}, {1, 0}, {}, {}, 1, 9), Label(L::kPolygon, {}, {}, {}, {}, 2, 1),
        Label(L::kPoint, {}, {}, {}, {}, 3, 1),    Label(L::kLine, {}, {1, 0}, {}, {}, 4, 0x10009),
        Label(L::kPoint, {}, {}, {}, {}, 5, 7),    Label(L::kOther, {}, {}, {}, {}, 6, 0),
        Label(L::kPoint, {}, {}, {}, {}, 7, 1),    Label(L::kPolygon, {}, {}, {}, {}, 8, 0xFFFFFFFF),
    };
    std::vector<GarminLabelItem*> labels;
    for (GarminLabelItem& item : items)
        labels.push_back(&item);
    SortLabels(labels);
    std::vector<uint64_t> keys;
    for (const GarminLabelItem* label : labels)
        keys.push_back(label->key);
    // Ranks compare unsigned; equal ranks keep their order (3 before 7).
    EXPECT_EQ(keys, (std::vector<uint64_t>{5, 3, 7, 6, 8, 2, 4, 1}));
}

TEST(GarminLabelItemTest, PlacementDropsRepeatedKeysAndOverlaps)
{
    using L = GarminLabelItem;
    GarminLabelItem first = Label(L::kPoint, {50, 50}, {50, 50}, {20, 10}, {}, 1);
    // Lies far from the first, so only the key can drop it.
    GarminLabelItem sameKey = Label(L::kPoint, {500, 500}, {500, 500}, {20, 10}, {}, 1);
    GarminLabelItem overlapping = Label(L::kPoint, {55, 55}, {55, 55}, {20, 10}, {}, 2);
    // Right edge of the first at x = 60: a rectangle starting there does not meet it.
    GarminLabelItem touching = Label(L::kPoint, {70, 50}, {70, 50}, {20, 10}, {}, 3);
    // The touching label, 60 to 80 across, also meets the overlapping one, 45 to 65, and yet is
    // kept: a dropped label must leave no rectangle behind.
    std::vector<GarminLabelItem*> labels = {&first, &sameKey, &overlapping, &touching};
    std::vector<GarminLabelItem*> placed;
    EXPECT_TRUE(PlaceLabels(labels, placed));
    EXPECT_EQ(placed, (std::vector<GarminLabelItem*>{&first, &touching}));
    // In place, and an empty list places nothing.
    EXPECT_TRUE(PlaceLabels(labels, labels));
    EXPECT_EQ(labels.size(), 2u);
    std::vector<GarminLabelItem*> none;
    EXPECT_FALSE(PlaceLabels({}, none));
}

TEST(GarminLabelItemTest, PointLabelWinsOverTheLineItOverlaps)
{
    using L = GarminLabelItem;
    // Its rectangle is 80, 40, 120, 50 and the point's is 90, 35, 110, 45, so they meet. The line
    // stands first in the list and has the higher rank; only the order of kinds lets the point
    // win.
    GarminLabelItem line = Label(L::kLine, {100, 50}, {140, 50}, {40, 10}, {}, 1, 0xFFFF);
    GarminLabelItem point = Label(L::kPoint, {100, 45}, {100, 45}, {20, 10}, {}, 2, 0);
    std::vector<GarminLabelItem*> labels = {&line, &point};
    SortLabels(labels);
    std::vector<GarminLabelItem*> placed;
    PlaceLabels(labels, placed);
    EXPECT_EQ(placed, (std::vector<GarminLabelItem*>{&point}));
}

TEST(GarminLabelItemTest, OneShieldPerNumberAndCell)
{
    EXPECT_EQ(ShieldKey({10, 10}, L"A1"), ShieldKey({255, 200}, L"A1"));
    // Cells are 256 wide, so x = 255 and x = 256 fall apart. Division towards zero would put -10
    // in the cell of 10, hence the check left of the edge.
    EXPECT_NE(ShieldKey({10, 10}, L"A1"), ShieldKey({256, 10}, L"A1"));
    EXPECT_NE(ShieldKey({10, 10}, L"A1"), ShieldKey({10, 300}, L"A1"));
    EXPECT_NE(ShieldKey({10, 10}, L"A1"), ShieldKey({10, 10}, L"A2"));
    // Off the view's left edge the cells go on.
    EXPECT_NE(ShieldKey({-10, 10}, L"A1"), ShieldKey({10, 10}, L"A1"));
    // Two shields of one number in a cell: the second is dropped even where they do not meet.
    using L = GarminLabelItem;
    GarminLabelItem a = Label(L::kLine, {20, 20}, {20, 20}, {20, 10}, {}, ShieldKey({20, 20}, L"7"));
    GarminLabelItem b = Label(L::kLine, {200, 200}, {200, 200}, {20, 10}, {}, ShieldKey({200, 200}, L"7"));
    GarminLabelItem c = Label(L::kLine, {300, 20}, {300, 20}, {20, 10}, {}, ShieldKey({300, 20}, L"7"));
    std::vector<GarminLabelItem*> placed;
    PlaceLabels({&a, &b, &c}, placed);
    EXPECT_EQ(placed, (std::vector<GarminLabelItem*>{&a, &c}));
}

// Seeded random views: whatever the mix, placed rectangles never meet and keys are unique.
TEST(GarminLabelItemTest, PlacedRectanglesNeverMeet)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> position(0, 800), size(4, 120), kind(0, 3), small(0, 6);
        std::vector<GarminLabelItem> items;
        for (int i = 0; i < 600; ++i) {
            const CPoint a(position(random), position(random));
            // Up to two draws: a first 1 gives kind 2 outright, otherwise a new draw from 0 to 3
            // counts, so 2 turns up in 7 of 16 cases.
            const int k = kind(random) == 1 ? 2 : kind(random);
            CPoint d = a;
            // About one line in seven keeps its anchor as direction and so becomes a shield.
            if (k == GarminLabelItem::kLine && small(random) > 0)
                d = CPoint(a.x + position(random) - 400, a.y + position(random) - 400);
            // Keys have 7 x 97 = 679 possible values for 600 labels, so repeats are very likely
            // and the key check has work to do.
            items.push_back(
                Label(k, a, d, {size(random), size(random) / 4 + 4}, {small(random), small(random) % 2},
                      static_cast<uint64_t>(small(random) * 1000 + i % 97), static_cast<uint32_t>(random())));
        }
        // Pointers are taken only once items is full, because growing that vector could move the
        // labels.
        std::vector<GarminLabelItem*> labels;
        for (GarminLabelItem& item : items)
            labels.push_back(&item);
        SortLabels(labels);
        std::vector<GarminLabelItem*> placed;
        ASSERT_TRUE(PlaceLabels(labels, placed));
        for (size_t i = 0; i < placed.size(); ++i) {
            for (size_t j = i + 1; j < placed.size(); ++j) {
                CRect common;
                // IntersectRect returns false for rectangles that only share an edge, so touching
                // labels pass.
                EXPECT_FALSE(common.IntersectRect(GetLabelRect(*placed[i]), GetLabelRect(*placed[j])));
                EXPECT_NE(placed[i]->key, placed[j]->key);
            }
        }
    }
}

} // namespace
