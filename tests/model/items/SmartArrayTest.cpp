/*
 * Checks an array that owns its waypoints: what assignment, insertion, moving, detaching and
 * resizing do to order, count and object identity. Points builds an array from short names and
 * Names joins them back into one string, so a single comparison shows both content and order.
 * Where a move and a copy would read the same, object addresses tell them apart.
 */
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/items/SmartArray.h"
#include "model/items/Waypoint.h"

namespace {

SmartArray<Waypoint> Points(std::initializer_list<const wchar_t*> names)
{
    SmartArray<Waypoint> points;
    for (const wchar_t* name : names) {
        auto p = std::make_unique<Waypoint>();
        p->SetName(name);
        points.Add(std::move(p));
    }
    return points;
}

// An unnamed point adds nothing to the result, so the count needs a check of its own where such
// points may occur.
std::wstring Names(const SmartArray<Waypoint>& points)
{
    std::wstring names;
    for (unsigned i = 0; i < points.GetCount(); ++i)
        names += points.GetAt(i)->Name();
    return names;
}

// Equal vectors mean the very same objects in the same places. The pointers are borrowed and end
// with the array's points.
std::vector<const Waypoint*> Addresses(const SmartArray<Waypoint>& points)
{
    std::vector<const Waypoint*> addresses;
    for (unsigned i = 0; i < points.GetCount(); ++i)
        addresses.push_back(points.GetAt(i));
    return addresses;
}

} // namespace

TEST(SmartArray, AssignmentIsDeepAndKeepsObjectsWhenCountsMatch)
{
    SmartArray<Waypoint> target = Points({L"a", L"b", L"c"});
    const auto before = Addresses(target);
    SmartArray<Waypoint> three = Points({L"x", L"y", L"z"});
    target = three;
    EXPECT_EQ(Names(target), L"xyz");
    EXPECT_EQ(Addresses(target), before); // assigned in place
    three.GetAt(0)->SetName(L"changed");
    EXPECT_EQ(target.GetAt(0)->Name(), L"x");

    // The counts now differ, three against two, so only the values and the separate ownership are
    // checked, not which objects survive.
    SmartArray<Waypoint> two = Points({L"p", L"q"});
    target = two;
    EXPECT_EQ(Names(target), L"pq");
    EXPECT_NE(target.GetAt(0), two.GetAt(0));

    // An assignment that deleted the old points first would lose the very values it has yet to
    // copy.
    target = target;
    EXPECT_EQ(Names(target), L"pq");
    SmartArray<Waypoint> copy(target);
    EXPECT_EQ(Names(copy), L"pq");
    EXPECT_NE(copy.GetAt(1), target.GetAt(1));
}

TEST(SmartArray, InsertPositions)
{
    SmartArray<Waypoint> points = Points({L"a", L"b"});
    Waypoint* one[] = {new Waypoint};
    one[0]->SetName(L"x");
    EXPECT_EQ(points.InsertAt(one, 1, 1), 1);
    EXPECT_EQ(Names(points), L"axb");

    std::list<Waypoint*> list = {new Waypoint, new Waypoint};
    list.front()->SetName(L"1");
    list.back()->SetName(L"2");
    // The return value is the index of the first inserted point, here the old count of 3. The list
    // gives up its pointers, so each point keeps a single owner.
    EXPECT_EQ(points.InsertListAt(list, -1), 3); // negative: append
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Names(points), L"axb12");
    Waypoint* past[] = {new Waypoint};
    past[0]->SetName(L"e");
    EXPECT_EQ(points.InsertAt(past, 1, 99), 5); // past the end: append
    EXPECT_EQ(Names(points), L"axb12e");
}

TEST(SmartArray, MovesAndCopiesBetweenArrays)
{
    SmartArray<Waypoint> source = Points({L"a", L"b", L"c", L"d"});
    SmartArray<Waypoint> target = Points({L"x", L"y"});
    Waypoint* b = source.GetAt(1);
    // IndexSet(1, 3) is half-open and picks 1 and 2, so b and c land in front of y in their source
    // order.
    EXPECT_EQ(target.MoveFrom(source, IndexSet(1, 3), 1), 2);
    EXPECT_EQ(Names(target), L"xbcy");
    EXPECT_EQ(Names(source), L"ad");
    EXPECT_EQ(target.GetAt(1), b); // moved, not copied

    EXPECT_EQ(target.CopyFrom(source, IndexSet(1), 0), 1);
    EXPECT_EQ(Names(target), L"dxbcy");
    EXPECT_EQ(Names(source), L"ad");
    EXPECT_NE(target.GetAt(0), source.GetAt(1));

    EXPECT_EQ(target.CopyAllFrom(source, -1), 2);
    EXPECT_EQ(Names(target), L"dxbcyad");
    SmartArray<Waypoint> empty;
    EXPECT_EQ(target.CopyAllFrom(empty, 0), 0);

    EXPECT_EQ(target.MoveAllFrom(source, 0), 2);
    EXPECT_EQ(Names(target), L"addxbcyad");
    EXPECT_EQ(source.GetCount(), 0u);
}

TEST(SmartArray, BadIndexesChangeNothing)
{
    SmartArray<Waypoint> source = Points({L"a", L"b"});
    SmartArray<Waypoint> target = Points({L"x"});
    IndexSet atCount(2);
    IndexSet negative(-1);
    EXPECT_EQ(target.MoveFrom(source, atCount, 0), 0);
    EXPECT_EQ(target.MoveFrom(source, negative, 0), 0);
    EXPECT_EQ(source.MoveFrom(source, IndexSet(0), 1), 0); // its own source
    EXPECT_EQ(source.MoveAllFrom(source, 0), 0);
    // Indexes 0 and 1 exist in the source but 2 does not: one bad index refuses the whole set
    // instead of copying the good part.
    EXPECT_EQ(target.CopyFrom(source, IndexSet(0, 3), 0), 0);
    EXPECT_EQ(source.CopyFrom(source, IndexSet(0), 0), 0);
    EXPECT_EQ(source.DetachAt(atCount), 0);
    EXPECT_EQ(source.DeleteAt(negative), 0);
    EXPECT_FALSE(source.CheckIndices(atCount));
    EXPECT_TRUE(source.CheckIndices(IndexSet(0, 2)));
    EXPECT_TRUE(source.CheckIndices(IndexSet()));
    EXPECT_EQ(Names(source), L"ab");
    EXPECT_EQ(Names(target), L"x");
}

TEST(SmartArray, DetachDeleteReverseResize)
{
    SmartArray<Waypoint> points = Points({L"a", L"b", L"c", L"d", L"e"});
    // DetachAt returns only a count, so the pointers have to be fetched before the call. Both
    // indexes refer to the array as it stands before the removal: 1 is b and 3 is d.
    std::unique_ptr<Waypoint> taken(points.GetAt(1));
    IndexSet set(1);
    set.Insert(3);
    std::unique_ptr<Waypoint> takenToo(points.GetAt(3));
    EXPECT_EQ(points.DetachAt(set), 2);
    EXPECT_EQ(Names(points), L"ace");
    EXPECT_EQ(taken->Name() + takenToo->Name(), L"bd"); // still alive, now ours

    EXPECT_EQ(points.DeleteAt(IndexSet(0)), 1);
    EXPECT_EQ(Names(points), L"ce");
    points.Reverse();
    EXPECT_EQ(Names(points), L"ec");

    // Growing to 4 adds two default points at the end. Their names are empty, so Names alone would
    // not show them. Shrinking drops points from the end.
    points.Resize(4);
    EXPECT_EQ(points.GetCount(), 4u);
    EXPECT_EQ(Names(points), L"ec");
    EXPECT_FALSE(points.GetAt(3)->HasElevation());
    points.Resize(1);
    EXPECT_EQ(Names(points), L"e");
    points.Resize(0);
    EXPECT_EQ(points.GetCount(), 0u);

    points = Points({L"a"});
    points.DeleteAll();
    EXPECT_TRUE(points.IsEmpty());
}
