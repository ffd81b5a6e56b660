/*
 * Checks how project items travel through the clipboard as GPX text: which formats a copy places,
 * what a paste inserts by the kind of its target, and how bad content is refused. The fixture
 * fills a document with a small known project, and Shape reduces a project to a string of counts,
 * so a table row can state its whole expected result. Copies are read back from the fixture's
 * clipboard and parsed; pastes go through the document's command processor and are undone and
 * redone. The paste cases share one project, so each must undo its paste before the next begins.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../commands/ItemsTestUtil.h"
#include "core/DocLayerTestUtil.h"
#include "core/CAppDoc.h"
#include "core/ItemSelectionList.h"
#include "core/ui/ProjectClipboard.h"
#include "formats/FilterGPX.h"

namespace {

using doclayer::At;
using itemtest::AddPoints;
using itemtest::AddRoute;
using itemtest::AddTrack;

// Counts of the project's items: "w3 r[2 3] t[(2 1) ()]".
std::string Shape(const ProjectData& project)
{
    // Only counts and their order are compared, not names. As r0 has 2 points and r1 has 3, the
    // order still shows: r1 pasted in front gives "r[3 2 3]".
    std::string out = "w" + std::to_string(project.m_waypoints.m_points.GetCount()) + " r[";
    for (unsigned i = 0; i < project.m_routes.GetCount(); ++i)
        out += (i ? " " : "") + std::to_string(project.m_routes.GetAt(i)->m_points.GetCount());
    out += "] t[";
    for (unsigned i = 0; i < project.m_tracks.GetCount(); ++i) {
        const Track& track = *project.m_tracks.GetAt(i);
        // A track without segments becomes "()", while one holding an empty segment would be
        // "(0)".
        out += i ? " (" : "(";
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s)
            out += (s ? " " : "") + std::to_string(track.m_segments.GetAt(s)->m_points.GetCount());
        out += ")";
    }
    return out + "]";
}

// Starts each test with "w3 r[2 3] t[(2 1) ()]". The second track has no segments on purpose, as
// pasting points there must create one.
class ProjectClipboardTest : public doclayer::DocLayerTest {
protected:
    void SetUp() override
    {
        DocLayerTest::SetUp();
        ProjectData& p = doc->GetProject();
        AddPoints(p.m_waypoints, L"w", 3);
        // Each waypoint gets its own comment and symbol, such as "note 1" and 11 for w1, so a test
        // can tell which point arrived and what it lost on the way.
        for (unsigned i = 0; i < 3; ++i) {
            Waypoint& w = *p.m_waypoints.m_points.GetAt(i);
            w.SetComment(L"note " + std::to_wstring(i));
            w.SetSymbol(static_cast<int16_t>(10 + i));
            w.SetDisplayMode(1);
        }
        AddRoute(p, L"r0", 2);
        AddRoute(p, L"r1", 3);
        AddTrack(p, L"t0", {2, 1});
        AddTrack(p, L"t1", {});
    }

    ProjectData& Project() { return doc->GetProject(); }
    // The registered and standard formats now on the clipboard.
    std::set<std::wstring> Formats() const
    {
        // A set, so the order in which a copy places its formats doesn't matter.
        std::set<std::wstring> names;
        for (unsigned f : {ProjectClipboard::FormatProject(), ProjectClipboard::FormatWaypoints(),
                           ProjectClipboard::FormatRoutes(), ProjectClipboard::FormatTracks(),
                           ProjectClipboard::FormatTrackSegments()})
            if (layer->clipboard.IsFormatAvailable(f))
                names.insert(GetClipboardFormatName(f));
        // CF_TEXT is predefined by Windows and has no registered name to query, so its name is
        // written out.
        if (layer->clipboard.IsFormatAvailable(CF_TEXT))
            names.insert(L"CF_TEXT");
        return names;
    }
    size_t UndoCount() { return UndoNames().size(); }
};

// A row with one selection goes through Copy, a row with two through CopySelections. Each row
// checks the formats placed, that the clipboard was closed again, and the project parsed back from
// the text.
TEST_F(ProjectClipboardTest, CopyPlacesTheTextUnderTheFormatOfWhatItHolds)
{
    struct Case {
        const char* name;
        std::vector<std::pair<MetaItem, IndexSet>> selections; // one: Copy; more: CopySelections
        bool ok;
        std::set<std::wstring> formats;
        std::string parsed; // Shape of the text read back
    };
    ProjectData& p = Project();
    // Items of one kind go under that kind's format, and different kinds picked separately go
    // under "GPX Project". The project node differs: its text is placed under the waypoint, route
    // and track formats instead. An index beyond the count is dropped, and the copy fails only
    // when nothing is left.
    const Case cases[] = {
        {"one route", {{At(p, "rtes"), IndexSet(1)}}, true, {L"GPX Routes", L"CF_TEXT"}, "w0 r[3] t[]"},
        {"a route and a waypoint",
         {{At(p, "rtes"), IndexSet(0)}, {At(p, "wpts"), IndexSet(2)}},
         true,
         {L"GPX Project", L"CF_TEXT"},
         "w1 r[2] t[]"},
        {"two routes in two selections",
         {{At(p, "rtes"), IndexSet(0)}, {At(p, "rtes"), IndexSet(1)}},
         true,
         {L"GPX Routes", L"CF_TEXT"},
         "w0 r[2 3] t[]"},
        {"the project node",
         {{At(p, "project"), IndexSet()}},
         true,
         {L"GPX Waypoints", L"GPX Routes", L"GPX Tracks", L"CF_TEXT"},
         "w3 r[2 3] t[(2 1) ()]"},
        {"points of a segment",
         {{At(p, "trk 0 seg 0"), IndexSet(0, 2)}},
         true,
         {L"GPX Waypoints", L"CF_TEXT"},
         "w2 r[] t[]"},
        {"segments of a track",
         {{At(p, "trk 0"), IndexSet(0, 2)}},
         true,
         {L"GPX Track Segments", L"CF_TEXT"},
         "w0 r[] t[(2 1)]"},
        {"an index beyond the count", {{At(p, "rtes"), IndexSet(5)}}, false, {}, ""},
        {"beyond the count beside a good one",
         {{At(p, "rtes"), IndexSet(7)}, {At(p, "trks"), IndexSet(1)}},
         true,
         {L"GPX Tracks", L"CF_TEXT"},
         "w0 r[] t[()]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for every case, or formats left by the case before could satisfy this one. It is
        // closed again because the copy opens the clipboard itself.
        ASSERT_TRUE(layer->clipboard.Open(nullptr) && layer->clipboard.Empty());
        layer->clipboard.Close();
        ProjectClipboard clipboard;
        bool ok;
        if (c.selections.size() == 1) {
            ok = clipboard.Copy(ItemSelection{c.selections[0].first, c.selections[0].second});
        } else {
            ItemSelectionList list;
            for (const auto& [item, indices] : c.selections)
                for (int32_t i : indices)
                    GetItemSelection(list, item).Insert(i);
            // Selections of the same container must merge into one entry: two picks from "rtes"
            // give a list of 1, a route and a waypoint give 2.
            EXPECT_EQ(list.size(), std::set<MetaItem>({c.selections[0].first, c.selections[1].first}).size());
            ok = clipboard.CopySelections(list);
        }
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(Formats(), c.formats);
        // Must hold after a failed copy as well, since a clipboard left open would block later
        // users.
        EXPECT_FALSE(layer->clipboard.IsOpen());
        if (!c.ok)
            continue;
        // Every format holds the same bytes, without a terminating zero.
        std::string text, other;
        ASSERT_TRUE(layer->clipboard.GetData(CF_TEXT, text));
        EXPECT_NE(text.back(), '\0');
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(text.rfind("<?xml", 0), 0u);
        for (unsigned f : {ProjectClipboard::FormatProject(), ProjectClipboard::FormatWaypoints(),
                           ProjectClipboard::FormatRoutes(), ProjectClipboard::FormatTracks(),
                           ProjectClipboard::FormatTrackSegments()})
            if (layer->clipboard.GetData(f, other)) {
                EXPECT_EQ(other, text);
            }
        ProjectData back;
        // The end is passed explicitly because the bytes carry no terminating zero.
        ASSERT_TRUE(FilterGPX::Parse(back, text.data(), text.data() + text.size()));
        EXPECT_EQ(Shape(back), c.parsed);
    }
    // A point, or nothing, is no selection to copy; the clipboard stays as it was.
    ProjectClipboard clipboard;
    EXPECT_FALSE(clipboard.Copy(ItemSelection{At(p, "wpt 0"), IndexSet()}));
    EXPECT_FALSE(clipboard.Copy(ItemSelection{MetaItem(), IndexSet()}));
    // These are the formats of the last table case, so the two refused copies neither emptied nor
    // changed the clipboard.
    EXPECT_EQ(Formats(), (std::set<std::wstring>{L"GPX Tracks", L"CF_TEXT"}));
}

// Every row copies, pastes, and compares the shape and the undo count. A successful paste is then
// undone, redone and undone again, which also restores the start for the next row.
TEST_F(ProjectClipboardTest, PasteInsertsByTheTargetsKindAsOneStep)
{
    struct Case {
        const char* name;
        const char* copyFrom;
        IndexSet copied;
        const char* target;
        // The index to insert before, or -1 to append: r1 pasted at 0 gives "r[3 2 3]", while t0
        // pasted at -1 ends up last.
        int position;
        bool ok;
        std::string shape; // after the paste; undo must give back the start
    };
    const std::string start = "w3 r[2 3] t[(2 1) ()]";
    // A track as target takes segments as they are, but points go to the end of its last segment:
    // three waypoints onto t0 turn (2 1) into (2 4), as 1+3=4. The last three rows must leave the
    // project and the undo list as they were.
    const Case cases[] = {
        {"project onto the project", "project", IndexSet(), "project", -1, true,
         "w6 r[2 3 2 3] t[(2 1) () (2 1) ()]"},
        {"waypoints into the list", "wpts", IndexSet(0, 2), "wpts", 1, true, "w5 r[2 3] t[(2 1) ()]"},
        {"routes into the list", "rtes", IndexSet(1), "rtes", 0, true, "w3 r[3 2 3] t[(2 1) ()]"},
        {"tracks into the list", "trks", IndexSet(0), "trks", -1, true, "w3 r[2 3] t[(2 1) () (2 1)]"},
        {"segments onto a track", "trk 0", IndexSet(0, 2), "trk 1", -1, true, "w3 r[2 3] t[(2 1) (2 1)]"},
        {"waypoints into a route", "wpts", IndexSet(0, 2), "rte 0", 0, true, "w3 r[4 3] t[(2 1) ()]"},
        {"waypoints onto a track with segments: its last segment", "wpts", IndexSet(0, 3), "trk 0", 0, true,
         "w3 r[2 3] t[(2 4) ()]"},
        {"waypoints onto a track without segments: a new one", "wpts", IndexSet(1), "trk 1", -1, true,
         "w3 r[2 3] t[(2 1) (1)]"},
        {"route points into a segment", "rte 1", IndexSet(0, 3), "trk 0 seg 1", 0, true,
         "w3 r[2 3] t[(2 4) ()]"},
        {"on a point nothing", "wpts", IndexSet(0), "wpt 0", 0, false, start},
        {"routes on the waypoint list: missing format", "rtes", IndexSet(0), "wpts", 0, false, start},
        {"segments into the track list: missing format", "trk 0", IndexSet(0), "trks", 0, false, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData& p = Project();
        ProjectClipboard clipboard;
        ASSERT_TRUE(clipboard.Copy(ItemSelection{At(p, c.copyFrom), c.copied}));
        const size_t before = UndoCount();
        EXPECT_EQ(clipboard.Paste(*doc, At(p, c.target), c.position), c.ok);
        EXPECT_EQ(Shape(p), c.shape);
        // A paste is one step however much it inserts: pasting the whole project adds waypoints,
        // routes and tracks, yet the count rises by 1.
        EXPECT_EQ(UndoCount(), before + (c.ok ? 1 : 0));
        if (!c.ok)
            continue;
        std::list<Cmd*> commands;
        doc->GetCmdProcessor().GetUndoList(commands);
        // The undo list has the latest step at its front.
        EXPECT_EQ(commands.front()->GetName(), L"Paste");
        ASSERT_TRUE(doc->GetCmdProcessor().Undo());
        EXPECT_EQ(Shape(p), start);
        ASSERT_TRUE(doc->GetCmdProcessor().Redo());
        EXPECT_EQ(Shape(p), c.shape);
        // Needed for the next row, whose expected shape and copied indexes count from the start
        // state.
        ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    }
}

// One copy is pasted twice, so the second paste also shows that the first didn't use up the
// clipboard.
TEST_F(ProjectClipboardTest, PastedPointsLoseWhatTheirNewPlaceDoesNotKeep)
{
    ProjectData& p = Project();
    ProjectClipboard clipboard;
    ASSERT_TRUE(clipboard.Copy(ItemSelection{At(p, "wpts"), IndexSet(0, 2)}));
    // Into a route: names and comments stay, the display mode goes.
    ASSERT_TRUE(clipboard.Paste(*doc, At(p, "rte 0"), 0));
    // Pasting w0 and w1 at 0 puts them at indexes 0 and 1, ahead of the route's own points, so
    // index 1 is w1.
    const Waypoint& inRoute = *p.m_routes.GetAt(0)->m_points.GetAt(1);
    EXPECT_EQ(inRoute.Name(), L"w1");
    EXPECT_EQ(inRoute.Comment(), L"note 1");
    EXPECT_EQ(inRoute.Symbol(), 11);
    EXPECT_EQ(inRoute.DisplayMode(), Waypoint::kNoDisplayMode);
    // Onto a track: the comment and the symbol go too.
    ASSERT_TRUE(clipboard.Paste(*doc, At(p, "trk 0"), -1));
    // This last segment held one point; with the two pasted it has three, and w1 comes last at
    // index 2.
    const TrkSeg& last = *p.m_tracks.GetAt(0)->m_segments.GetAt(1);
    ASSERT_EQ(last.m_points.GetCount(), 3u);
    const Waypoint& inTrack = *last.m_points.GetAt(2);
    EXPECT_EQ(inTrack.Name(), L"w1");
    EXPECT_EQ(inTrack.Comment(), L"");
    EXPECT_EQ(inTrack.Symbol(), Waypoint::kNoSymbol);
    EXPECT_EQ(inTrack.DisplayMode(), Waypoint::kNoDisplayMode);
    // The copies on the clipboard and in the list are untouched.
    EXPECT_EQ(p.m_waypoints.m_points.GetAt(1)->Comment(), L"note 1");
    // Still 1 here, so the paste stripped its own points and not ones shared with the waypoint
    // list.
    EXPECT_EQ(p.m_waypoints.m_points.GetAt(1)->DisplayMode(), 1);
}

TEST_F(ProjectClipboardTest, GarbageUnderAFormatGivesFalseAndNoCommand)
{
    ProjectData& p = Project();
    // Four ways to fail: no bytes, text that isn't XML, XML cut off inside a tag, and well-formed
    // XML with a foreign root element.
    for (const char* bytes : {"", "not xml", "<?xml version=\"1.0\"?><gpx", "<kml/>"}) {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(layer->clipboard.Open(nullptr) && layer->clipboard.Empty());
        // The bytes go under two formats so that the pastes below have content to reject and don't
        // fail merely because the clipboard is empty.
        ASSERT_TRUE(layer->clipboard.SetData(ProjectClipboard::FormatTracks(), bytes));
        ASSERT_TRUE(layer->clipboard.SetData(ProjectClipboard::FormatProject(), bytes));
        layer->clipboard.Close();
        ProjectClipboard clipboard;
        EXPECT_FALSE(clipboard.Paste(*doc, At(p, "trks"), -1));
        EXPECT_FALSE(clipboard.Paste(*doc, At(p, "project"), -1));
        ProjectData read;
        EXPECT_FALSE(clipboard.ReadProject(read));
        // A failed read must leave nothing half-parsed in the caller's project.
        EXPECT_TRUE(read.IsEmpty());
    }
    // Zero is exact, not relative: the fixture fills the project directly, without commands, so
    // any step here would come from a failed paste.
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_TRUE(fakes.frame.boxes.empty());
}

TEST_F(ProjectClipboardTest, ReadProjectTakesTheFirstFormatThatParses)
{
    ProjectData& p = Project();
    ProjectClipboard clipboard;
    ASSERT_TRUE(clipboard.Copy(ItemSelection{At(p, "rtes"), IndexSet(0)}));
    std::string routes;
    ASSERT_TRUE(layer->clipboard.GetData(ProjectClipboard::FormatRoutes(), routes));
    // "GPX Project" comes first but does not parse; "GPX Routes" does.
    ASSERT_TRUE(layer->clipboard.Open(nullptr));
    // The clipboard was opened but not emptied, so the routes text stays available next to the
    // garbage.
    ASSERT_TRUE(layer->clipboard.SetData(ProjectClipboard::FormatProject(), "garbage"));
    layer->clipboard.Close();
    ProjectData read;
    ASSERT_TRUE(clipboard.ReadProject(read));
    // Just r0 with its 2 points: the failed attempt on the first format added nothing to the
    // result.
    EXPECT_EQ(Shape(read), "w0 r[2] t[]");
}

TEST_F(ProjectClipboardTest, TextAndBitmapReplaceTheContentUnlessEmpty)
{
    ProjectData& p = Project();
    ProjectClipboard clipboard;
    ASSERT_TRUE(clipboard.Copy(ItemSelection{At(p, "rtes"), IndexSet(0)}));
    // Refused before the clipboard is emptied, which is why the copied routes are still available
    // on the next line.
    EXPECT_FALSE(clipboard.SetText(L""));
    EXPECT_TRUE(layer->clipboard.IsFormatAvailable(ProjectClipboard::FormatRoutes()));
    ASSERT_TRUE(clipboard.SetText(L"47.1;11.2"));
    EXPECT_FALSE(layer->clipboard.IsFormatAvailable(ProjectClipboard::FormatRoutes()));
    std::wstring text;
    ASSERT_TRUE(layer->clipboard.GetUnicodeText(text));
    EXPECT_EQ(text, L"47.1;11.2");
    // An image without pixels is refused in the same way, while the 1 by 1 image replaces the text
    // set before.
    EXPECT_FALSE(clipboard.SetBitmap(ClipboardImage{}));
    ASSERT_TRUE(clipboard.SetBitmap(ClipboardImage{1, 1, {0xFF00FF00u}}));
    EXPECT_FALSE(layer->clipboard.IsFormatAvailable(CF_UNICODETEXT));
    // Without a clipboard nothing works.
    ProjectClipboard none(nullptr);
    EXPECT_FALSE(none.Copy(ItemSelection{At(p, "rtes"), IndexSet(0)}));
    EXPECT_FALSE(none.SetText(L"x"));
    ProjectData read;
    EXPECT_FALSE(none.ReadProject(read));
}

// Containers are looked up by value, and new ones are appended in the order of first use.
TEST(ItemSelectionList, GetFindsTheItemOrAppendsAnEmptySelection)
{
    ProjectData p;
    AddRoute(p, L"a", 1);
    AddRoute(p, L"b", 1);
    ItemSelectionList list;
    GetItemSelection(list, At(p, "rte 1")).Insert(0);
    GetItemSelection(list, At(p, "rtes")).Insert(1);
    // Merely asking for an unlisted item appends an empty entry for it, so the list has 3 entries
    // although only two were filled.
    EXPECT_TRUE(GetItemSelection(list, At(p, "rte 0")).IsEmpty());
    // Finds the first entry again, which then holds indexes 0 and 4, and the size stays 3.
    GetItemSelection(list, At(p, "rte 1")).Insert(4);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].m_container, At(p, "rte 1"));
    EXPECT_EQ(list[0].m_indexes.GetCount(), 2u);
    EXPECT_EQ(list[1].m_container, At(p, "rtes"));
    EXPECT_TRUE(list[2].m_indexes.IsEmpty());
}

} // namespace
