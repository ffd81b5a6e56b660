// Seeded random edits through the document's control interface, with random selections,
// on random projects and on the GPX fixtures. Each call runs on a document here and, as a
// `ctrl` line of an `lvtool doc` script, in lvtool. Undoing all and redoing all must walk
// back and forth through the same states: here compared by full snapshots, in lvtool by
// its dumps, step by step and with the drop-down's undo-until and redo-until. A failed or
// empty call must change nothing. Both run under AddressSanitizer in the debug build.
#include <algorithm>
#include <filesystem>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ItemSelectionList.h"
#include "core/commands/ItemsTestUtil.h"
#include "core/DocLayerTestUtil.h"
#include "formats/FilterGPX.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/text/TextEncoding.h"

namespace {

using doclayer::At;

// Draws a call and its arguments, makes the call on the document and writes the same values as a
// `ctrl` line, so that lvtool can repeat it. Arguments depend on the project as it stands, so a
// seed gives the same calls only from the same starting project. The document is held by reference
// and must outlive this object.
class RandomCalls {
public:
    RandomCalls(CAppDoc& doc, unsigned seed) : m_doc(doc), m_random(seed) {}

    // Makes one call on the document and returns it as a script line; empty when the
    // project offers nothing for the call drawn.
    std::string Step()
    {
        // A try that comes back empty has made no call, so drawing again is harmless. After twenty
        // such tries the step is given up and the caller gets an empty line.
        for (int attempt = 0; attempt < 20; ++attempt) {
            // Both ends are included: 0 to 16 are the numbered cases of TryStep and 17 falls to
            // its default.
            std::string line = TryStep(Pick(0, 17));
            if (!line.empty())
                return line;
        }
        return {};
    }

private:
    ProjectData& Project() { return m_doc.GetProject(); }
    // The range must not be reversed, so callers rule out empty containers before asking for an
    // index up to count - 1. The standard fixes the numbers of mt19937 but not those of the
    // distribution, so a seed may lead to other calls with another standard library.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // Paths of the items of a kind: "point" lists, "list"s of routes or tracks, "track"s.
    std::vector<std::string> Paths(const std::string& kind)
    {
        // Built afresh at each use, since earlier calls may have added or removed routes, tracks
        // and segments. One route and one track of two segments give "wpts", "rte 0", "trk 0 seg
        // 0" and "trk 0 seg 1". The point paths are never empty, because the waypoints are always
        // there; the track paths can be.
        std::vector<std::string> paths;
        ProjectData& p = Project();
        if (kind == "point") {
            paths.push_back("wpts");
            for (unsigned r = 0; r < p.m_routes.GetCount(); ++r)
                paths.push_back("rte " + std::to_string(r));
            for (unsigned t = 0; t < p.m_tracks.GetCount(); ++t)
                for (unsigned s = 0; s < p.m_tracks.GetAt(t)->m_segments.GetCount(); ++s)
                    paths.push_back("trk " + std::to_string(t) + " seg " + std::to_string(s));
        } else if (kind == "list") {
            paths = {"rtes", "trks"};
        } else {
            for (unsigned t = 0; t < p.m_tracks.GetCount(); ++t)
                paths.push_back("trk " + std::to_string(t));
        }
        return paths;
    }
    std::string AnyOf(const std::vector<std::string>& paths)
    {
        return paths.empty() ? std::string() : paths[Pick(0, static_cast<int>(paths.size()) - 1)];
    }
    // Point lists half of the time, else a list of routes or tracks or a track.
    std::string Container()
    {
        const int kind = Pick(0, 3);
        return AnyOf(Paths(kind <= 1 ? "point" : kind == 2 ? "list" : "track"));
    }
    // A source of the container's kind, mostly; now and then any point list, which the
    // commands must refuse without a change.
    std::string SourceFor(const std::string& container)
    {
        const MetaItem item = At(Project(), container);
        // Four draws in five keep to the container's own kind. The container itself is among the
        // candidates, so `alike` is never empty and a call may get the same list as target and
        // source.
        if (item.GetPointList() && Pick(0, 4) > 0) {
            std::vector<std::string> alike;
            for (const std::string& path : Paths("point"))
                if (At(Project(), path).GetKind() == item.GetKind())
                    alike.push_back(path);
            return AnyOf(alike);
        }
        if (item.GetPointList())
            return AnyOf(Paths("point"));
        if (item.GetKind() == MetaItem::kTrack)
            return AnyOf(Paths("track"));
        return container; // a list itself
    }
    unsigned Count(const std::string& path) { return At(Project(), path).GetCount(); }
    // One to `most` distinct indices below `count`; empty for count 0.
    IndexSet Indices(unsigned count, unsigned most = 4)
    {
        IndexSet set;
        if (count == 0)
            return set;
        // An index drawn twice is kept once, so the set can be smaller than the number of draws:
        // for count 3, draws of 1, 1 and 2 give {1, 2}. The number of draws is limited by `count`
        // too.
        for (int n = Pick(1, static_cast<int>(std::min(most, count))); n > 0; --n)
            set.Insert(Pick(0, static_cast<int>(count) - 1));
        return set;
    }
    static std::string Text(const IndexSet& set)
    {
        std::string text;
        for (int32_t i : set)
            text += (text.empty() ? "" : ",") + std::to_string(i);
        return text;
    }
    // One to three point-list entries (tracks too when `tracks`), merged by item as lvtool
    // merges them.
    bool Selections(ItemSelectionList& list, std::string& text, bool tracks = false)
    {
        // An empty path or an empty container is passed over, so fewer entries than drawn may
        // result. When none is left the answer is false and the caller drops the call.
        for (int n = Pick(1, 3); n > 0; --n) {
            const std::string path =
                tracks && Pick(0, 2) == 0 ? AnyOf(Paths("track")) : AnyOf(Paths("point"));
            if (path.empty() || Count(path) == 0)
                continue;
            const IndexSet set = Indices(Count(path));
            text += (text.empty() ? "" : ";") + path + ":" + Text(set);
            // A path drawn twice appears twice in the text but once in the list: "wpts:0,2;wpts:1"
            // stands for one entry with 0, 1 and 2. Both sides select the same items only because
            // lvtool merges in the same way.
            IndexSet& into = GetItemSelection(list, At(Project(), path));
            for (int32_t i : set)
                into.Insert(i);
        }
        return !list.empty();
    }

    std::string TryStep(int op)
    {
        // The container and its count are drawn before the case is chosen, as most cases need
        // them. Each early return comes before the document is called, so an empty answer means an
        // unchanged project. Paths and indices describe the state before the call, which is the
        // state lvtool is in when it reaches the line.
        const std::string c = Container();
        if (c.empty())
            return {};
        const MetaItem item = At(Project(), c);
        const unsigned n = item.GetCount();
        std::ostringstream line;
        line << "ctrl ";
        switch (op) {
        case 0: {
            const IndexSet i = Indices(n);
            if (i.IsEmpty())
                return {};
            line << "DeleteItems " << c << " " << Text(i);
            m_doc.DeleteItems(item, i, false);
            break;
        }
        case 1: {
            ItemSelectionList list;
            std::string text;
            if (!Selections(list, text, true))
                return {};
            line << "DeleteSelections delete " << text;
            m_doc.DeleteSelections(list, false);
            break;
        }
        case 2: {
            const std::string s = SourceFor(c);
            // The positions run from -1 to n, so the call also gets a negative one and the one
            // just past the last item.
            const int position = Pick(-1, static_cast<int>(n));
            line << "InsertItems " << c << " " << position << " " << s;
            m_doc.InsertItems(item, At(Project(), s), position);
            break;
        }
        case 3: {
            if (item.GetPointList())
                return {};
            const IndexSet i = Indices(n);
            // Merging needs two items. Indices may give a single one even for a long list, and
            // then this try is dropped.
            if (i.GetCount() < 2)
                return {};
            line << "MergeItems " << c << " " << Text(i);
            m_doc.MergeItems(item, i);
            break;
        }
        case 4: {
            const IndexSet i = Indices(n);
            if (i.IsEmpty())
                return {};
            // Here n is allowed as well, the place behind the last item.
            const int position = Pick(0, static_cast<int>(n));
            line << "ShiftItems " << c << " " << Text(i) << " " << position;
            m_doc.ShiftItems(item, i, position);
            break;
        }
        case 5:
            line << "InvertOrder " << c;
            m_doc.InvertOrder(item);
            break;
        case 6: {
            const int kind = item.GetKind();
            if ((kind != MetaItem::kWaypointList && kind != MetaItem::kRouteList &&
                 kind != MetaItem::kTrackList) ||
                n == 0)
                return {};
            // The order must name each index exactly once, so the numbers 0 to n - 1 are shuffled
            // and not drawn one by one. Three items may give 2,0,1.
            std::vector<uint32_t> order(n);
            for (unsigned k = 0; k < n; ++k)
                order[k] = k;
            std::shuffle(order.begin(), order.end(), m_random);
            line << "ReorderItems " << c << " ";
            for (unsigned k = 0; k < n; ++k)
                line << (k ? "," : "") << order[k];
            m_doc.ReorderItems(item, order);
            break;
        }
        case 7: {
            ItemSelectionList list;
            std::string text;
            if (!Selections(list, text, true))
                return {};
            line << "InvertOrderMulti " << text;
            m_doc.InvertOrderMulti(list);
            break;
        }
        case 8: {
            const std::string s = AnyOf(Paths("point"));
            if (Count(s) == 0)
                return {};
            // The check for an empty list above keeps this range from ending at -1.
            const int index = Pick(0, static_cast<int>(Count(s)) - 1);
            // Any combination of the eleven low bits except none at all. It goes into the script
            // as a decimal number.
            const uint32_t mask = static_cast<uint32_t>(Pick(1, 0x7FF));
            ItemSelectionList list;
            std::string text;
            if (!Selections(list, text))
                return {};
            line << "SetItemsMulti " << mask << " " << s << " " << index << " " << text;
            // The point to copy from is passed straight out of the project, and it may itself be
            // one of the selected targets.
            m_doc.SetItemsMulti(list, *At(Project(), s).GetPointList()->m_points.GetAt(index), mask);
            break;
        }
        case 9: {
            const std::string s = SourceFor(c);
            // One index set serves both the container and the source, so it must fit the shorter
            // of them: with 5 and 3 items only 0 to 2 are drawn. If either is empty, so is the
            // set.
            const IndexSet i = Indices(std::min(n, Count(s)));
            if (i.IsEmpty())
                return {};
            line << "SetItems " << c << " " << Text(i) << " " << s;
            m_doc.SetItems(item, At(Project(), s), i);
            break;
        }
        case 10: {
            const std::string s = SourceFor(c);
            if (n == 0 || Count(s) == 0)
                return {};
            // Unlike in SetItems, the two indices are independent, each drawn from its own list's
            // count.
            const int index = Pick(0, static_cast<int>(n) - 1);
            const int from = Pick(0, static_cast<int>(Count(s)) - 1);
            line << "SetItem " << c << " " << index << " " << s << " " << from;
            m_doc.SetItem(item, index, At(Project(), s), from);
            break;
        }
        case 11: {
            const std::string s = SourceFor(c);
            const IndexSet i = Indices(n);
            if (i.IsEmpty())
                return {};
            line << "LinkItems " << c << " " << Text(i) << " " << s;
            m_doc.LinkItems(item, i, At(Project(), s));
            break;
        }
        case 12: {
            const std::string s = SourceFor(c);
            if (n == 0)
                return {};
            // A split position is that of an existing item, so n is left out here.
            const int position = Pick(0, static_cast<int>(n) - 1);
            line << "SplitItem " << c << " " << position << " " << s;
            m_doc.SplitItem(item, position, At(Project(), s));
            break;
        }
        case 13: {
            const std::string s = SourceFor(c);
            if (n == 0)
                return {};
            const int first = Pick(0, static_cast<int>(n) - 1);
            // `last` is never below `first` but may equal it or reach n: with four items and
            // `first` 3 it is 3 or 4.
            const int last = Pick(first, static_cast<int>(n));
            line << "ReplaceRange " << c << " " << first << " " << last << " " << s;
            m_doc.ReplaceRange(item, first, last, At(Project(), s));
            break;
        }
        case 14: {
            const std::string s = SourceFor(c);
            // Targets and sources are drawn apart, each from its own count, so the two sets may
            // differ in size.
            const IndexSet targets = Indices(n);
            const IndexSet sources = Indices(Count(s));
            if (targets.IsEmpty() || sources.IsEmpty())
                return {};
            line << "BranchItems " << c << " " << Text(targets) << " " << s << " " << Text(sources);
            m_doc.BranchItems(item, targets, At(Project(), s), sources);
            break;
        }
        case 15: {
            ItemSelectionList list;
            std::string text;
            if (!Selections(list, text, true))
                return {};
            line << "ClearElevationMulti " << text;
            m_doc.ClearElevationMulti(list);
            break;
        }
        case 16: {
            // This is whatever container was drawn, a list or a track included; just the waypoint
            // list is passed over.
            const MetaItem route = At(Project(), c);
            if (route.GetKind() == MetaItem::kWaypointList)
                return {};
            line << "Straighten " << c;
            m_doc.Straighten(route);
            break;
        }
        default: {
            const std::string name = "P" + std::to_string(Pick(0, 99));
            line << "SetProjectProperties " << name;
            // Copying the present properties first makes the name the one thing replaced. The
            // object is passed as a raw pointer and not deleted here: the document takes it over.
            auto properties = new ProjectData;
            properties->CopyProperties(Project());
            properties->m_name = Utf8ToWide(name);
            m_doc.SetProjectProperties(Project(), properties);
            break;
        }
        }
        return line.str();
    }

    CAppDoc& m_doc;
    std::mt19937 m_random;
};

// The dumps in lvtool's output, in order: a header line and the point lines after it.
std::vector<std::string> Dumps(const std::string& output)
{
    std::vector<std::string> dumps;
    std::istringstream in(output);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // test for a prefix. The header opens a new dump but is not kept, so a project without
        // points still counts as one dump, an empty text.
        if (line.rfind("kind\t", 0) == 0) {
            dumps.emplace_back();
            inside = true;
            continue;
        }
        // The first line that is no point line ends the dump, and nothing is taken again until the
        // next header. Other output between two dumps therefore stays out of the comparison.
        inside = inside && (line.rfind("wpt\t", 0) == 0 || line.rfind("rtept\t", 0) == 0 ||
                            line.rfind("trkpt\t", 0) == 0);
        if (inside)
            dumps.back() += line + "\n";
    }
    return dumps;
}

// Run does the whole check for one project and one seed. `m_lines` and `m_states` run in parallel,
// one element for each call of the current run: the script line, and the number of undo entries
// after it.
class DocCtrlRandomTest : public doclayer::DocLayerTest {
protected:
    size_t History()
    {
        // GetUndoList wants a list to fill, but the number it returns is all that is needed.
        std::list<Cmd*> commands;
        return static_cast<size_t>(doc->GetCmdProcessor().GetUndoList(commands));
    }

    // Random calls on the project of `file`, here and in lvtool.
    void Run(const std::filesystem::path& file, unsigned seed, int steps)
    {
        // A failed ASSERT merely leaves this function, with `m_lines` and `m_states` still filled.
        // The tests therefore look at HasFatalFailure after each run and stop, since leftovers
        // would spoil the next one.
        SCOPED_TRACE(file.string() + " seed " + std::to_string(seed));
        // A new document starts with an empty history, and the import goes straight into the
        // project without adding to it. The loaded state is thus the one with no undo entries.
        doc = std::make_unique<CAppDoc>(fakes.Services());
        FilterGPX gpx(doc->GetDeviceTraits());
        ASSERT_TRUE(gpx.Import(file.wstring(), doc->GetProject()));
        RandomCalls calls(*doc, seed);
        std::string script = "load " + file.string() + "\ndump\n";
        // `snapshots[k]` is the project with k undo entries, so between steps the vector is always
        // one longer than the history.
        std::vector<std::string> snapshots{itemtest::Snapshot(doc->GetProject())};
        for (int step = 0; step < steps; ++step) {
            const std::string line = calls.Step();
            // Nothing goes into the script either, so the document here and lvtool stay in step.
            if (line.empty())
                continue;
            script += line + "\ndump\n";
            const std::string now = itemtest::Snapshot(doc->GetProject());
            // A call that did something adds exactly one entry. With three snapshots the history
            // was 2: a 3 now means a new state, and otherwise it must still be 2 with the project
            // unchanged.
            if (History() == snapshots.size()) {
                snapshots.push_back(now);
            } else {
                ASSERT_EQ(History(), snapshots.size() - 1) << line;
                ASSERT_EQ(now, snapshots.back())
                    << "a call that left no history changed the project: " << line;
            }
            m_lines.push_back(line);
            m_states.push_back(History());
        }
        const size_t entries = snapshots.size() - 1;
        m_entries += entries;
        // Undoing k entries down to none visits the snapshots backwards, the last one being the
        // project as loaded.
        for (size_t k = entries; k > 0; --k) {
            ASSERT_TRUE(doc->GetCmdProcessor().Undo());
            ASSERT_EQ(itemtest::Snapshot(doc->GetProject()), snapshots[k - 1]) << "undo to " << k - 1;
        }
        for (size_t k = 1; k <= entries; ++k) {
            ASSERT_TRUE(doc->GetCmdProcessor().Redo());
            ASSERT_EQ(itemtest::Snapshot(doc->GetProject()), snapshots[k]) << "redo to " << k;
        }

        // lvtool: the same calls, then undo and redo one by one, then all at once through
        // the lists.
        for (size_t k = 0; k < entries; ++k)
            script += "undo\ndump\n";
        for (size_t k = 0; k < entries; ++k)
            script += "redo\ndump\n";
        // The until commands count from 0, so entries - 1 reaches the farthest entry and each
        // command walks the whole history at once. Without entries the unsigned subtraction would
        // wrap round, hence the condition.
        if (entries > 0)
            script += "undo-until " + std::to_string(entries - 1) + "\ndump\nredo-until " +
                      std::to_string(entries - 1) + "\ndump\n";
        const std::filesystem::path scriptFile = dir / ("script" + std::to_string(seed));
        lvtest::WriteFileBytes(scriptFile, script);
        std::string output;
        ASSERT_EQ(lvtest::RunCommand(lvtest::LvtoolPath() + " doc " + scriptFile.string(), &output), 0)
            << output;
        const std::vector<std::string> dumps = Dumps(output);
        const size_t callCount = m_lines.size();
        // One dump after loading, one for each call, one for each single undo and redo, and two
        // for the jumps. With 25 calls and 20 entries that makes 1 + 25 + 40 + 2 = 68.
        ASSERT_EQ(dumps.size(), 1 + callCount + 2 * entries + (entries > 0 ? 2 : 0));
        // The dump of each history state as the calls reached it.
        std::vector<std::string> forward{dumps[0]};
        // The depths noted here tell which of lvtool's dumps began a new state. For depths 1, 1, 2
        // the first and third calls add their dumps, while the second must repeat the first one's.
        // Text alone could not decide this, as two states may differ in something a dump leaves
        // out.
        for (size_t c = 0; c < callCount; ++c) {
            if (m_states[c] == forward.size())
                forward.push_back(dumps[1 + c]);
            else
                ASSERT_EQ(dumps[1 + c], forward.back()) << "lvtool: " << m_lines[c];
        }
        ASSERT_EQ(forward.size(), entries + 1) << "lvtool kept another history";
        // Index of the first dump after the calls. It moves on through the undos, the redos and
        // the two jumps in the order in which the script asked for them.
        size_t at = 1 + callCount;
        for (size_t k = entries; k > 0; --k)
            ASSERT_EQ(dumps[at++], forward[k - 1]) << "lvtool undo to " << k - 1;
        for (size_t k = 1; k <= entries; ++k)
            ASSERT_EQ(dumps[at++], forward[k]) << "lvtool redo to " << k;
        if (entries > 0) {
            EXPECT_EQ(dumps[at++], forward[0]) << "undo-until";
            EXPECT_EQ(dumps[at++], forward[entries]) << "redo-until";
        }
        // The next run must start with empty records; `m_entries` is left to add up.
        m_lines.clear();
        m_states.clear();
    }

    std::vector<std::string> m_lines;
    std::vector<size_t> m_states;
    size_t m_entries = 0; // history entries over all runs
};

// A random project of a few routes and tracks (some segments empty), as a GPX file.
std::filesystem::path RandomProject(const std::filesystem::path& folder, unsigned seed)
{
    // The project has a generator of its own, so the calls that Run later draws from the same seed
    // do not depend on how many numbers were used here.
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    ProjectData project;
    project.m_name = L"random";
    itemtest::AddPoints(project.m_waypoints, L"w", pick(0, 5), pick(0, 50));
    // Names count down, so three routes are added as R3, R2, R1. There may be no route at all, and
    // a route may have no points, which gives the calls empty containers to meet.
    for (int r = pick(0, 3); r > 0; --r)
        itemtest::AddRoute(project, L"R" + std::to_wstring(r), pick(0, 6));
    for (int t = pick(0, 3); t > 0; --t) {
        std::vector<int> segments;
        for (int s = pick(1, 3); s > 0; --s)
            segments.push_back(pick(1, 6));
        itemtest::AddTrack(project, L"T" + std::to_wstring(t), segments);
    }
    const std::filesystem::path file = folder / ("random" + std::to_string(seed) + ".gpx");
    // Going through a file lets the document and lvtool load the same input, so anything the
    // format does not keep is absent from both.
    FilterGPX gpx;
    // EXPECT is used because ASSERT works only in functions that return void.
    EXPECT_TRUE(gpx.Export(file.wstring(), project));
    return file;
}

TEST_F(DocCtrlRandomTest, UndoAllAndRedoAllOnRandomProjects)
{
    // The seed picks both the project and its calls. Twelve runs of 25 steps can give 300 history
    // entries at most, and more than 150 are wanted at the end.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Run(RandomProject(dir.Path(), seed), seed, 25);
        if (HasFatalFailure())
            return;
    }
    // Most calls must have done something, or the walk proves little.
    EXPECT_GT(m_entries, 12u * 25 / 2);
}

TEST_F(DocCtrlRandomTest, UndoAllAndRedoAllOnTheGpxFixtures)
{
    // The directory is listed in no fixed order, so a fixture may meet another seed on another
    // machine. The trace in Run names file and seed together, and both are needed to repeat a
    // failure.
    unsigned seed = 100;
    for (const auto& entry : std::filesystem::directory_iterator(lvtest::DataPath("gpx"))) {
        if (entry.path().extension() != ".gpx")
            continue;
        Run(entry.path(), seed++, 20);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
