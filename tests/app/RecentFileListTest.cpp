/*
 * Checks a list of recent paths limited to twelve: newest first, no repeats, kept under numbered
 * keys and shown as menu texts. The fixture makes its own store the active profile store for each
 * test, because ReadList and WriteList are given none, and unsets it afterwards.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/RecentFileList.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"

namespace {

struct RecentFiles : ::testing::Test {
    std::shared_ptr<RegistryStore> store = std::make_shared<RegistryStore>();
    RecentFileList list{L"Recent File List", L"File", 12};

    void SetUp() override { SetActiveProfileStore(store); }
    void TearDown() override { SetActiveProfileStore(nullptr); }
};

std::wstring Path(int i)
{
    return L"/data/tour " + std::to_wstring(i) + L".gpx";
}

} // namespace

TEST_F(RecentFiles, NewestFirstWithoutRepeats)
{
    // Path(1) is the one pushed out, so indexes 0 to 11 hold paths 13 down to 2.
    for (int i = 1; i <= 13; ++i)
        list.Add(Path(i));
    EXPECT_EQ(list.GetCount(), 12);
    EXPECT_EQ(list[0], Path(13));
    EXPECT_EQ(list[11], Path(2)) << "the oldest fell off";
    // An entry opened again moves up; the others keep their order.
    list.Add(Path(5));
    EXPECT_EQ(list[0], Path(5));
    EXPECT_EQ(list[1], Path(13));
    // Path(5) left index 8, so paths 13 to 6 each moved down one and Path(4) stays at 9.
    EXPECT_EQ(list[9], Path(4));
    EXPECT_EQ(list[11], Path(2));
    list.Add(L"");
    EXPECT_EQ(list[0], Path(5));
    list.Remove(0);
    EXPECT_EQ(list[0], Path(13));
    EXPECT_EQ(list.GetCount(), 11);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(RecentFiles, KeptAsNumberedKeys)
{
    store->WriteString(L"Recent File List", L"File2", Path(2));
    store->WriteString(L"Recent File List", L"File5", Path(5));
    // Thirteen lies past the limit of twelve, so ReadList leaves this key out.
    store->WriteString(L"Recent File List", L"File13", Path(13));
    list.ReadList();
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0], Path(2)) << "gaps close up";
    EXPECT_EQ(list[1], Path(5));
    list.Add(Path(7));
    list.WriteList();
    EXPECT_EQ(store->GetString(L"Recent File List", L"File1", L""), Path(7));
    EXPECT_EQ(store->GetString(L"Recent File List", L"File2", L""), Path(2));
    EXPECT_EQ(store->GetString(L"Recent File List", L"File3", L""), Path(5));
    // WriteList numbers from 1 without gaps and removes the old keys beyond the last entry.
    EXPECT_EQ(store->GetString(L"Recent File List", L"File5", L"gone"), L"gone");
    EXPECT_EQ(store->GetString(L"Recent File List", L"File13", L"gone"), L"gone");
}

TEST_F(RecentFiles, MenuTextsShowFullPaths)
{
    for (int i = 11; i >= 1; --i)
        list.Add(i == 1 ? std::wstring(L"/very/long/folder/name/that/is/not/cut/R&D tour.gpx") : Path(i));
    // An ampersand marks the shortcut key in a menu text, so one within the path is doubled.
    EXPECT_EQ(list.GetMenuText(0), L"&1 /very/long/folder/name/that/is/not/cut/R&&D tour.gpx");
    EXPECT_EQ(list.GetMenuText(8), L"&9 " + Path(9));
    EXPECT_EQ(list.GetMenuText(9), L"1&0 " + Path(10));
    EXPECT_EQ(list.GetMenuText(10), L"11 " + Path(11));
    EXPECT_EQ(list.GetMenuText(11), L"");
}
