// The stored column layout of the project tree and its fall-back to the default columns.
#include <gtest/gtest.h>

#include "model/settings/Profile.h"
#include "support/SettingsText.h"
#include "views/tree/ProjectTreeLayout.h"

namespace {

class ProjectTreeLayoutTest : public ::testing::Test {
protected:
    // Installing a store returns the one that was active. It is kept and put back in TearDown, so
    // that later tests do not read this fixture's settings.
    void SetUp() override { m_previous = SetActiveProfileStore(store); }
    void TearDown() override { SetActiveProfileStore(m_previous); }
    void Store(const wchar_t* count, const wchar_t* widths, const wchar_t* columns)
    {
        // A null value leaves its key out of the store altogether, which is how the case with
        // nothing stored is made.
        for (auto [key, value] :
             {std::pair{L"HeaderLen", count}, {L"HeaderPos", widths}, {L"HeaderIdxV2", columns}})
            if (value)
                store->WriteString(L"Appearance\\ProjectView", key, value);
    }

    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();

private:
    std::shared_ptr<ProfileStore> m_previous;
};

TEST_F(ProjectTreeLayoutTest, BadStoredLayoutsFallBackToTheFiveDefaults)
{
    const struct {
        const char* why;
        const wchar_t* count;
        const wchar_t* widths;
        const wchar_t* columns;
    } cases[] = {
        {"nothing stored", nullptr, nullptr, nullptr},
        {"first column not the name", L"3", L"50,60,70", L"3,0,4"},
        {"count 0", L"0", L"50", L"0"},
        {"count 27", L"27", L"50", L"0"},
        {"too few widths", L"3", L"50,60", L"0,3,4"},
        {"a width that is no number", L"3", L"50,x,70", L"0,3,4"},
        {"too few columns", L"3", L"50,60,70", L"0,3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new store for each case, so that no key of the case before is left. It has to be
        // installed again because the active store is still the old object; TearDown restores the
        // one saved in SetUp all the same.
        store = std::make_shared<lvtest::TextProfileStore>();
        SetActiveProfileStore(store);
        Store(c.count, c.widths, c.columns);
        ProjectTreeLayout layout;
        EXPECT_FALSE(layout.Load());
        EXPECT_EQ(layout.GetColumns(), (std::vector<int>{0, 2, 3, 9, 4}));
        EXPECT_EQ(layout.GetWidths(), (std::vector<int>(5, 100)));
    }
}

TEST_F(ProjectTreeLayoutTest, SavedLayoutLoadsAgain)
{
    ProjectTreeLayout layout;
    layout.SetColumns({0, 25, 7, 40}, nullptr);
    EXPECT_EQ(layout.GetColumns(), (std::vector<int>{0, 25, 7, 0})) << "an index beyond the table is 0";
    layout.Save({120, 80, 60, 10});
    EXPECT_EQ(ProfileGetString(L"Appearance\\ProjectView", L"HeaderIdxV2", L""), L"0,25,7,0");
    ProjectTreeLayout loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetColumns(), layout.GetColumns());
    EXPECT_EQ(loaded.GetWidths(), (std::vector<int>{120, 80, 60, 10}));

    // A header that lost columns saves only the count that makes the next start fall back.
    layout.Save({120});
    // One width was given for four columns. The count now saved is 26 while the lists hold at most
    // four entries, so they are too short for it and Load refuses them, as with the short lists in
    // the test above.
    EXPECT_EQ(ProfileGetInt(L"Appearance\\ProjectView", L"HeaderLen", 0), 26);
    EXPECT_FALSE(ProjectTreeLayout().Load());
}

TEST_F(ProjectTreeLayoutTest, ArrangePutsTheNameFirstAndTellsAChange)
{
    ProjectTreeLayout layout;
    std::vector<int> result;
    // The columns are passed without the name, which Arrange puts in front. A new layout has
    // 0,2,3,9,4, so 2,3,9,4 is no change, while swapping the first two is one. An empty choice
    // still leaves the name column.
    EXPECT_FALSE(layout.Arrange({2, 3, 9, 4}, result)) << "the same columns";
    EXPECT_TRUE(layout.Arrange({3, 2, 9, 4}, result));
    EXPECT_EQ(result, (std::vector<int>{0, 3, 2, 9, 4}));
    EXPECT_TRUE(layout.Arrange({}, result));
    EXPECT_EQ(result, std::vector<int>{0});
}

} // namespace
