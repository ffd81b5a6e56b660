/*
 * Checks what each way of building a CUpdateHint leaves in its item, index, index set,
 * coordinates, flag and value, and that update codes outside the table still get a name.
 */
#include <gtest/gtest.h>

#include "core/UpdateCodes.h"
#include "core/services/UpdateHint.h"
#include "model/items/ProjectData.h"

TEST(UpdateHint, ConstructorsAndDefaults)
{
    ProjectData project;
    MetaItem list;
    list.SetWaypointList(&project.m_waypoints);

    CUpdateHint empty;
    EXPECT_EQ(empty.GetItem().GetKind(), MetaItem::kNone);
    EXPECT_EQ(empty.GetIndex(), -1);
    EXPECT_TRUE(empty.GetIndices().IsEmpty());
    EXPECT_FALSE(empty.GetFlag());
    EXPECT_EQ(empty.GetValue(), 0);

    IndexSet chosen(2, 5);
    CUpdateHint withSet(list, chosen);
    chosen.Insert(9); // the hint keeps its own copy
    EXPECT_EQ(withSet.GetItem(), list);
    // Set and single index exclude each other here: a hint built from a set reports index -1, one
    // built from an index reports an empty set.
    EXPECT_EQ(withSet.GetIndex(), -1);
    EXPECT_EQ(withSet.GetIndices(), IndexSet(2, 5));

    CUpdateHint one(list, 7);
    EXPECT_EQ(one.GetIndex(), 7);
    EXPECT_TRUE(one.GetIndices().IsEmpty());

    CUpdateHint position(11.5, 48.25);
    EXPECT_EQ(position.GetX(), 11.5);
    EXPECT_EQ(position.GetY(), 48.25);

    CUpdateHint question(0, true); // "may the project be closed?" is asked with true
    // OR with false leaves a true flag standing; clearing it takes SetFlag.
    question.OrFlag(false);
    EXPECT_TRUE(question.GetFlag());
    question.SetFlag(false);
    question.OrFlag(true);
    EXPECT_TRUE(question.GetFlag());
}

TEST(UpdateCodes, NamesCoverTheTable)
{
    EXPECT_STREQ(UpdateCodeName(UpdateCode::Removing), "removing");
    EXPECT_STREQ(UpdateCodeName(UpdateCode::MayClose), "may close");
    // The count and -1 lie just past either end of the table.
    EXPECT_STREQ(UpdateCodeName(kUpdateCodeCount), "unknown");
    EXPECT_STREQ(UpdateCodeName(-1), "unknown");
}
