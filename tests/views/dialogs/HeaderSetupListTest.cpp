// The column set-up's list: its buttons' edits and states.
#include <gtest/gtest.h>

#include "views/dialogs/HeaderSetupList.h"

namespace {

HeaderSetupRequest Request()
{
    HeaderSetupRequest r;
    r.columns = {0, 1, 2, 3, 4};
    r.titles = {L"No.", L"Name", L"Comment", L"Lat", L"Lon"};
    r.defaults = {0, 1, 9};  // 9 is not offered
    r.selection = {3, 7, 1}; // neither is 7
    return r;
}

TEST(HeaderSetupList, ButtonsEditTheChosenColumns)
{
    HeaderSetupList list(Request());
    EXPECT_EQ(list.GetChosen(), (std::vector<int>{3, 1}));
    EXPECT_EQ(list.GetSelected(), 0);
    EXPECT_FALSE(list.CanMoveUp());
    EXPECT_TRUE(list.CanMoveDown());
    EXPECT_FALSE(list.AddAsks());
    list.Add(4, true); // before the selected entry, without asking
    EXPECT_EQ(list.GetChosen(), (std::vector<int>{4, 3, 1}));
    EXPECT_EQ(list.GetSelected(), 0);
    list.Select(2);
    EXPECT_TRUE(list.AddAsks());
    list.Add(2, false); // No: insert before the last
    EXPECT_EQ(list.GetChosen(), (std::vector<int>{4, 3, 2, 1}));
    list.Select(3);
    list.Add(2, true); // Yes: append, a column may come twice
    EXPECT_EQ(list.GetChosen(), (std::vector<int>{4, 3, 2, 1, 2}));
    EXPECT_EQ(list.GetSelected(), 4);
    EXPECT_FALSE(list.CanMoveDown());
    list.MoveUp();
    EXPECT_EQ(list.GetChosen(), (std::vector<int>{4, 3, 2, 2, 1}));
    EXPECT_EQ(list.GetSelected(), 3);
    list.Select(4);
    list.Remove(); // the last goes: the new last is selected
    EXPECT_EQ(list.GetSelected(), 3);
    list.Default();
    EXPECT_EQ(list.GetChosen(), (std::vector<int>{0, 1}));
    list.All();
    EXPECT_EQ(list.GetChosen(), (std::vector<int>{0, 1, 2, 3, 4}));
    while (list.CanRemove())
        list.Remove();
    EXPECT_TRUE(list.GetChosen().empty());
    EXPECT_FALSE(list.CanMoveUp());
    list.Add(1, false); // nothing selected: appended
    EXPECT_EQ(list.GetChosen(), (std::vector<int>{1}));
}

} // namespace
