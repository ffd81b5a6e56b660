/*
 * Tests the route view's bookmarks: toggling them, stepping through them within one map source or
 * across all, and saving them to and loading them from the profile. The fixture registers an extra
 * source that refuses each view state, so a bookmark of its kind can be found but not restored.
 * Most tests fill the list directly through Add, then call the view and look at the list, the
 * current bookmark or the stored text. The last test swaps in an ini file as the profile store and
 * reads it back with Python.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/services/UpdateCode.h"
#include "mapview/routeview/RouteViewTestUtil.h"
#include "model/settings/IniFile.h"
#include "model/settings/Profile.h"
#include "model/text/TextEncoding.h"

namespace {

constexpr wchar_t kSection[] = L"Appearance\\MapView";

// A map source that refuses every view state it is given.
class RefusingServer : public ProjMapServer {
public:
    const std::wstring& GetKind() const override
    {
        static const std::wstring kKind = L"{refusing}";
        return kKind;
    }
    bool SetViewState(const MapViewState&) override { return false; }
};

class BookmarksTest : public routeviewtest::RouteViewTest {
protected:
    void SetUp() override
    {
        RouteViewTest::SetUp();
        view->OnUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
        view->AddMapServer(&refusing);
    }
    void Add(const std::wstring& kind, double lon, double lat)
    {
        // The world map's view state is the template for each kind of bookmark, so only the
        // position differs. Pushing straight onto the list bypasses ToggleBookmark.
        MapViewState state;
        view->GetWorldServer().GetViewState(state);
        state.m_lon = lon;
        state.m_lat = lat;
        view->GetBookmarks().push_back({kind, state});
    }
    // The current bookmark's longitude, or -1 at the list end.
    double Current()
    {
        // The end iterator must not be dereferenced, so it is reported as -1. None of the
        // bookmarks made through Add has that longitude, which keeps the two cases apart.
        auto at = view->GetCurrentBookmark();
        return at == view->GetBookmarks().end() ? -1 : at->state.m_lon;
    }
    // A value that does not exist reads as the empty default, which is how the tests see that a
    // stored bookmark is gone.
    std::wstring Stored(int n) { return ProfileGetString(kSection, L"Bookmark." + std::to_wstring(n), L""); }

    RefusingServer refusing;
};

TEST_F(BookmarksTest, TogglingTwiceRemovesTheBookmark)
{
    view->ToggleBookmark(nullptr);
    ASSERT_EQ(view->GetBookmarks().size(), 1u);
    EXPECT_EQ(view->GetBookmarks().front().kind, view->GetWorldServer().GetKind());
    EXPECT_EQ(Current(), -1) << "a new bookmark is not current";
    // At a point: its position, with the view's zoom and scale.
    const CPoint point(300, 200);
    double lon = 0, lat = 0;
    ASSERT_TRUE(view->GetWorldServer().ClientToGeoPt(&point, &lon, &lat, 0));
    view->ToggleBookmark(&point);
    ASSERT_EQ(view->GetBookmarks().size(), 2u);
    EXPECT_EQ(view->GetBookmarks().back().state.m_lon, lon);
    EXPECT_EQ(view->GetBookmarks().back().state.m_zoom, view->GetBookmarks().front().state.m_zoom);
    // Toggling at the same pixel finds the bookmark made there and removes it. The null toggle
    // then removes the one made from the view itself.
    view->ToggleBookmark(&point);
    view->ToggleBookmark(nullptr);
    EXPECT_TRUE(view->GetBookmarks().empty());
}

TEST_F(BookmarksTest, SteppingInMapSkipsOtherSourcesAndDropsUnrestorable)
{
    const std::wstring world = view->GetWorldServer().GetKind();
    Add(world, 1, 1);                             // A
    Add(view->GetGarminServer().GetKind(), 2, 2); // B
    Add(world, 3, 3);                             // C
    Add(refusing.GetKind(), 4, 4);                // D: never restores
    // The first argument chooses the direction, true being forward; the second keeps the step
    // within the shown map's source. Nothing is current yet, so the first step forward lands on A.
    view->StepBookmark(true, true);
    EXPECT_EQ(Current(), 1);
    view->StepBookmark(true, true);
    EXPECT_EQ(Current(), 3);
    view->StepBookmark(true, true);
    EXPECT_EQ(Current(), 1) << "C to A: B and D are of other sources";
    view->StepBookmark(false, true);
    EXPECT_EQ(Current(), 3);
    // All maps: from C the next is D, which is dropped, and A shows.
    view->StepBookmark(true, false);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(view->GetBookmarks().size(), 3u);
    // Backwards from A wraps to the last entry, which is C now that D has been dropped. One more
    // step reaches B and switches the view to the Garmin server.
    view->StepBookmark(false, false);
    EXPECT_EQ(Current(), 3);
    view->StepBookmark(false, false);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(view->GetServer(), &view->GetGarminServer());
}

TEST_F(BookmarksTest, SavingFewerLeavesOnlyTheirValuesAndLoadingDropsBadOnes)
{
    // Five old values are there before three bookmarks are saved, so values 3 and 4 have to be
    // removed and not just left unwritten.
    for (int n = 0; n < 5; ++n)
        ProfileWriteString(kSection, L"Bookmark." + std::to_wstring(n), L"old");
    const std::wstring world = view->GetWorldServer().GetKind();
    Add(world, 1.5, 2.5);
    Add(view->GetGarminServer().GetKind(), -3.25, 4);
    Add(world, 5, -6);
    view->SaveBookmarks();
    EXPECT_TRUE(Stored(3).empty());
    EXPECT_TRUE(Stored(4).empty());
    // The stored text has latitude first, the reverse of Add's arguments: longitude 1.5 and
    // latitude 2.5 become "2.500000,1.500000,". Calling rfind with position 0 tests only for a
    // prefix.
    EXPECT_EQ(Stored(0).rfind(world + L" 2.500000,1.500000,", 0), 0u) << WideToUtf8(Stored(0));

    // Unreadable, non-finite, off the globe, of no listed source, and a kind too long.
    const std::wstring bad[] = {
        L"garbage",
        world + L" nan,1,0,1,0",
        world + L" 91,1,0,1,0",
        world + L" 1,181,0,1,0",
        L"{nobody} 1,1,0,1,0",
        std::wstring(128, L'x') + L" 1,1,0,1,0",
    };
    // The six bad texts take numbers 3 to 8 and the good one takes 9. Loading must pass over the
    // bad ones and go on, which gives the three saved bookmarks plus one.
    int n = 3;
    for (const std::wstring& text : bad)
        ProfileWriteString(kSection, L"Bookmark." + std::to_wstring(n++), text);
    ProfileWriteString(kSection, L"Bookmark." + std::to_wstring(n), world + L" 7,8,0,1,0");
    view->LoadBookmarks();
    ASSERT_EQ(view->GetBookmarks().size(), 4u);
    EXPECT_EQ(view->GetBookmarks().back().state.m_lon, 8);
    EXPECT_EQ(view->GetBookmarks().front().state.m_lon, 1.5);
    EXPECT_EQ(Current(), 1.5) << "the first is current after loading";
}

// The ini file as another reader sees it: after five bookmarks, three saved leave exactly
// the values 0, 1 and 2, holding the three.
TEST_F(BookmarksTest, SavingFewerReadsBackWithPythonConfigparser)
{
    LV_REQUIRE_TOOL("python3");
    const std::filesystem::path ini = dir / "bookmarks.ini";
    {
        auto file = std::make_shared<IniFile>(ini);
        auto previous = SetActiveProfileStore(file);
        const std::wstring world = view->GetWorldServer().GetKind();
        for (int n = 0; n < 5; ++n)
            Add(world, 10 + n, 20 + n);
        // The five are flushed to the file first, so the second save has leftovers on disk to
        // remove as well as values to replace.
        view->SaveBookmarks();
        ASSERT_TRUE(file->Flush());
        view->GetBookmarks().clear();
        // The fractions are exact in binary and so print back unchanged. For n = 1 the longitude
        // is -1.5 and the latitude 1.25, which the script prints latitude first.
        for (int n = 0; n < 3; ++n)
            Add(world, -n - 0.5, n + 0.25);
        view->SaveBookmarks();
        ASSERT_TRUE(file->Flush());
        SetActiveProfileStore(previous);
    }
    const std::string script = (dir / "read.py").string();
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before Python runs it. configparser turns option names into lower case,
    // hence the prefix 'bookmark.'.
    std::ofstream(script) << "import configparser, sys\n"
                             "p = configparser.ConfigParser(interpolation=None)\n"
                             "p.read(sys.argv[1], encoding='utf-16')\n"
                             "s = p['Appearance\\\\MapView']\n"
                             "for k in sorted(k for k in s if k.startswith('bookmark.')):\n"
                             "    f = s[k].split(' ')[1].split(',')\n"
                             "    print(k, float(f[0]), float(f[1]))\n";
    std::string output;
    ASSERT_EQ(lvtest::RunCommand("python3 " + script + " " + ini.string(), &output), 0) << output;
    EXPECT_EQ(output, "bookmark.0 0.25 -0.5\nbookmark.1 1.25 -1.5\nbookmark.2 2.25 -2.5\n");
}

} // namespace
