/*
 * Runs the project tree against a live document and turns what happens into strings a test can
 * compare. An edit asked of RecordingDoc or RecordingTreeDocument either becomes a line in the
 * document's `calls` or goes on to the base class, as the record flags say; both classes write to
 * that one log, so the order between them is kept. Words and TreeFixture::At are the two
 * directions of one notation, so a logged line names an item the way a test does.
 * TreeFixture::SetUp has to run before the fixture's helpers, since it makes the document and the
 * tree they work on, and TearDown takes everything down in reverse.
 */
#include "TreeTestUtil.h"

#include <sstream>

#include "core/services/UpdateCode.h"
#include "model/settings/Settings.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/Clipboard.h"
#include "views/tree/ProjectTreeRow.h"

namespace treetest {

namespace {

// Finds the object by address, not by content, so two equal routes keep their own numbers. An
// object that is not in the list gives -1, which then shows in the text as "rte -1".
int IndexIn(const auto& array, const void* object)
{
    for (unsigned i = 0; i < array.GetCount(); ++i)
        if (array.GetAt(i) == object)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// The numbers are positions in the project at the time of the call, from 0. The same route can
// thus have another name after an insertion or a deletion before it.
std::string Words(const ProjectData& project, const MetaItem& item)
{
    switch (item.GetKind()) {
    case MetaItem::kNone:
        return "none";
    case MetaItem::kProject:
        return "project";
    case MetaItem::kWaypointList:
        return "wpts";
    case MetaItem::kRouteList:
        return "rtes";
    case MetaItem::kTrackList:
        return "trks";
    case MetaItem::kRoute:
        return "rte " + std::to_string(IndexIn(project.m_routes, item.GetRoute()));
    case MetaItem::kTrack:
        return "trk " + std::to_string(IndexIn(project.m_tracks, item.GetTrack()));
    // A segment is numbered within its track, so the item must carry its parent: it is used both
    // for the track's number and for the list to search.
    case MetaItem::kTrackSegment:
        return "trk " + std::to_string(IndexIn(project.m_tracks, item.GetParent())) + " seg " +
               std::to_string(IndexIn(item.GetParent()->m_segments, item.GetTrackSegment()));
    default:
        return "?";
    }
}

// The text starts with the brace, so a size above 1 means that an index is already there and a
// comma is due. An empty set gives "{}".
std::string Indices(const IndexSet& indices)
{
    std::string out = "{";
    for (int32_t i : indices)
        out += (out.size() > 1 ? "," : "") + std::to_string(i);
    return out + "}";
}

// A macro rather than a function, so that only one of the two arguments is evaluated: no text is
// built when the edit runs, and the document is not touched when it is logged. It returns from the
// method that uses it, and a logged edit answers true as if it had succeeded. The calls name
// CAppDoc explicitly, as a plain virtual call would come back to the override.
#define LV_RECORD(line, call)                                                                                \
    do {                                                                                                     \
        if (record) {                                                                                        \
            Log(line);                                                                                       \
            return true;                                                                                     \
        }                                                                                                    \
        return call;                                                                                         \
    } while (0)

// Unlike the edits, a selection is not held back by `record`: it is logged and still runs. The
// line is written first, so anything logged during the selection follows it. The last word tells
// whether a sender was given.
void RecordingDoc::SelectItem(const MetaItem& item, UpdateSender sender)
{
    if (record || recordSelections)
        Log("SelectItem " + Item(item) + (sender ? " view" : " all"));
    CAppDoc::SelectItem(item, sender);
}

// Cutting routes 0 and 2 logs "DeleteItems rtes {0,2} cut".
bool RecordingDoc::DeleteItems(const MetaItem& container, const IndexSet& indices, bool cut)
{
    LV_RECORD("DeleteItems " + Item(container) + " " + Indices(indices) + (cut ? " cut" : " delete"),
              CAppDoc::DeleteItems(container, indices, cut));
}

bool RecordingDoc::CopyItems(const MetaItem& container, const IndexSet& indices)
{
    LV_RECORD("CopyItems " + Item(container) + " " + Indices(indices),
              CAppDoc::CopyItems(container, indices));
}

bool RecordingDoc::Paste(const MetaItem& target, int position)
{
    LV_RECORD("Paste " + Item(target) + " " + std::to_string(position), CAppDoc::Paste(target, position));
}

bool RecordingDoc::MergeItems(const MetaItem& container, const IndexSet& indices)
{
    LV_RECORD("MergeItems " + Item(container) + " " + Indices(indices),
              CAppDoc::MergeItems(container, indices));
}

bool RecordingDoc::ShiftItems(const MetaItem& container, const IndexSet& indices, int position)
{
    LV_RECORD("ShiftItems " + Item(container) + " " + Indices(indices) + " " + std::to_string(position),
              CAppDoc::ShiftItems(container, indices, position));
}

bool RecordingDoc::InvertOrder(const MetaItem& item)
{
    LV_RECORD("InvertOrder " + Item(item), CAppDoc::InvertOrder(item));
}

// The order is a sequence, not a set, so it is written without braces in the order given: 2, 0, 1
// on the routes logs "ReorderItems rtes 2,0,1". This text is built before the macro and so also
// when the edit runs.
bool RecordingDoc::ReorderItems(const MetaItem& container, const std::vector<uint32_t>& order)
{
    std::string text;
    for (uint32_t k : order)
        text += (text.empty() ? "" : ",") + std::to_string(k);
    LV_RECORD("ReorderItems " + Item(container) + " " + text, CAppDoc::ReorderItems(container, order));
}

bool RecordingDoc::Straighten(const MetaItem& item)
{
    LV_RECORD("Straighten " + Item(item), CAppDoc::Straighten(item));
}

// Each selection brings its own leading space, as in "ShowExclusively rtes:{0} trk 0:{1}"; an
// empty list leaves the bare name.
bool RecordingDoc::ShowExclusively(const ItemSelectionList& selections)
{
    std::string text;
    for (const ItemSelection& s : selections)
        text += " " + Item(s.m_container) + ":" + Indices(s.m_indexes);
    LV_RECORD("ShowExclusively" + text, CAppDoc::ShowExclusively(selections));
}

bool RecordingDoc::ClearElevation(const MetaItem& item, const IndexSet& indices)
{
    LV_RECORD("ClearElevation " + Item(item) + " " + Indices(indices),
              CAppDoc::ClearElevation(item, indices));
}

bool RecordingDoc::ObtainElevation(const MetaItem& item, const IndexSet& indices)
{
    LV_RECORD("ObtainElevation " + Item(item) + " " + Indices(indices),
              CAppDoc::ObtainElevation(item, indices));
}

bool RecordingDoc::SendToDevice(const MetaItem& container, const IndexSet& indices, bool convert)
{
    LV_RECORD("SendToDevice " + Item(container) + " " + Indices(indices) + (convert ? " convert" : ""),
              CAppDoc::SendToDevice(container, indices, convert));
}

namespace {

std::string SelectionWords(const RecordingDoc& doc, const ItemSelectionList& selections)
{
    std::string text;
    for (const ItemSelection& s : selections)
        text += " " + doc.Item(s.m_container) + ":" + Indices(s.m_indexes);
    return text;
}

} // namespace

// Looks at `recordMulti` alone. With only `record` on, the base class runs and the single calls it
// makes are logged instead.
bool RecordingDoc::CopySelections(const ItemSelectionList& selections)
{
    if (!recordMulti)
        return CAppDoc::CopySelections(selections);
    Log("CopySelections" + SelectionWords(*this, selections));
    return true;
}

// The answer can be set to false, so a test can see what the caller does after a failed deletion
// without touching the project.
bool RecordingDoc::DeleteSelections(const ItemSelectionList& selections, bool cut)
{
    if (!recordMulti)
        return CAppDoc::DeleteSelections(selections, cut);
    Log("DeleteSelections" + SelectionWords(*this, selections) + (cut ? " cut" : " delete"));
    return deleteSucceeds;
}

bool RecordingDoc::ClearElevationMulti(const ItemSelectionList& selections)
{
    if (!recordMulti)
        return CAppDoc::ClearElevationMulti(selections);
    Log("ClearElevationMulti" + SelectionWords(*this, selections));
    return true;
}

// Of the values only the name reaches the log; the mask follows as a decimal number.
bool RecordingDoc::SetItemsMulti(const ItemSelectionList& selections, const Waypoint& values, uint32_t mask)
{
    if (!recordMulti)
        return CAppDoc::SetItemsMulti(selections, values, mask);
    Log("SetItemsMulti" + SelectionWords(*this, selections) + " " + WideToUtf8(values.Name()) + " " +
        std::to_string(mask));
    return true;
}

// Back to `record`. The last digit is the new state, not an index: hiding the first track logs
// "SetVisibleState trk 0 0".
bool RecordingDoc::SetVisibleState(const MetaItem& item, bool visible)
{
    LV_RECORD("SetVisibleState " + Item(item) + (visible ? " 1" : " 0"),
              CAppDoc::SetVisibleState(item, visible));
}

#undef LV_RECORD

// The counterpart of LV_RECORD for the tools, with the flag and the log taken from the document.
// One switch therefore covers both edits and tools.
#define LV_RECORD_TOOL(line, call)                                                                           \
    do {                                                                                                     \
        if (m_doc.record) {                                                                                  \
            m_doc.Log(line);                                                                                 \
            return true;                                                                                     \
        }                                                                                                    \
        return call;                                                                                         \
    } while (0)

// Writes selections in the same form as the document's own lines, for example " rtes:{0,2}", with
// the leading space that separates it from the tool's name.
std::string RecordingTreeDocument::Selection(const ItemSelectionList& selection) const
{
    std::string text;
    for (const ItemSelection& s : selection)
        text += " " + m_doc.Item(s.m_container) + ":" + Indices(s.m_indexes);
    return text;
}

bool RecordingTreeDocument::InsertItem(const MetaItem& container, int position)
{
    LV_RECORD_TOOL("InsertItem " + m_doc.Item(container) + " " + std::to_string(position),
                   AppDocTreeDocument::InsertItem(container, position));
}

bool RecordingTreeDocument::EditProperties(const MetaItem& item)
{
    LV_RECORD_TOOL("EditProperties " + m_doc.Item(item), AppDocTreeDocument::EditProperties(item));
}

// The last word tells whether the sources are removed: " move" if so, " copy" if they stay.
bool RecordingTreeDocument::ConvertToRoute(const MetaItem& source, const IndexSet& items, bool removeSources)
{
    LV_RECORD_TOOL("ConvertToRoute " + m_doc.Item(source) + " " + Indices(items) +
                       (removeSources ? " move" : " copy"),
                   AppDocTreeDocument::ConvertToRoute(source, items, removeSources));
}

bool RecordingTreeDocument::ConvertToTrack(const MetaItem& source, const IndexSet& items, bool removeSources)
{
    LV_RECORD_TOOL("ConvertToTrack " + m_doc.Item(source) + " " + Indices(items) +
                       (removeSources ? " move" : " copy"),
                   AppDocTreeDocument::ConvertToTrack(source, items, removeSources));
}

bool RecordingTreeDocument::RouteItem(const MetaItem& item)
{
    LV_RECORD_TOOL("RouteItem " + m_doc.Item(item), AppDocTreeDocument::RouteItem(item));
}

// The items are listed in the order given, each after a space. As the macro needs one finished
// text, the loop runs whether or not the call is logged.
bool RecordingTreeDocument::SmoothElevation(const std::vector<MetaItem>& items)
{
    std::string text;
    for (const MetaItem& item : items)
        text += " " + m_doc.Item(item);
    LV_RECORD_TOOL("SmoothElevation" + text, AppDocTreeDocument::SmoothElevation(items));
}

bool RecordingTreeDocument::CorrectTimeStamps(const ItemSelectionList& selection)
{
    LV_RECORD_TOOL("CorrectTimeStamps" + Selection(selection),
                   AppDocTreeDocument::CorrectTimeStamps(selection));
}

bool RecordingTreeDocument::RenamePoints(const MetaItem& item)
{
    LV_RECORD_TOOL("RenamePoints " + m_doc.Item(item), AppDocTreeDocument::RenamePoints(item));
}

// Returns a number, so the macro's true arrives at the caller as 1 when the call is logged.
int RecordingTreeDocument::CreateMilestones(const MetaItem& item)
{
    LV_RECORD_TOOL("CreateMilestones " + m_doc.Item(item), AppDocTreeDocument::CreateMilestones(item));
}

bool RecordingTreeDocument::SimplifyItems(const ItemSelectionList& selection)
{
    LV_RECORD_TOOL("SimplifyItems" + Selection(selection), AppDocTreeDocument::SimplifyItems(selection));
}

bool RecordingTreeDocument::SplitItem(const ItemSelectionList& selection)
{
    LV_RECORD_TOOL("SplitItem" + Selection(selection), AppDocTreeDocument::SplitItem(selection));
}

bool RecordingTreeDocument::RunCourseWizard(const MetaItem& item)
{
    LV_RECORD_TOOL("RunCourseWizard " + m_doc.Item(item), AppDocTreeDocument::RunCourseWizard(item));
}

bool RecordingTreeDocument::PlanTimes(const MetaItem& item)
{
    LV_RECORD_TOOL("PlanTimes " + m_doc.Item(item), AppDocTreeDocument::PlanTimes(item));
}

bool RecordingTreeDocument::OsmXmlWizard(const MetaItem& item)
{
    LV_RECORD_TOOL("OsmXmlWizard " + m_doc.Item(item), AppDocTreeDocument::OsmXmlWizard(item));
}

#undef LV_RECORD_TOOL

namespace {

// Writes a row before its children and the children in their order, so a change of nesting or of
// order shows in the text. Every cell has a "|" before it, which keeps empty cells visible: A,
// nothing and B give "|A||B".
void DumpRow(const ProjectData& project, const ProjectTreeRow& row, std::ostringstream& out)
{
    out << row.Depth() << " " << Words(project, row.item) << " " << row.state;
    for (const std::wstring& cell : row.cells)
        out << "|" << WideToUtf8(cell);
    out << "\n";
    for (const auto& child : row.children)
        DumpRow(project, *child, out);
}

} // namespace

// Reads the rows as they are and does not refresh them; Shown and Fresh do that first. The project
// is taken from the root's item, and a tree without a root gives an empty text.
std::string Dump(const ProjectTree& tree)
{
    std::ostringstream out;
    if (const ProjectTreeRow* root = tree.GetRoot())
        DumpRow(*root->item.GetProject(), *root, out);
    return out.str();
}

void TreeFixture::SetUp()
{
    // The store and the layer are put in place before the document is made, so that it already
    // finds them while it is being set up. The previous ones are kept for TearDown.
    m_previousStore = SetActiveProfileStore(store);
    m_previousLayer = SetWindowLayer(layer);
    DocumentServices services = fakes.Services();
    // The last chance to change the services: they are moved into the document next.
    AdjustServices(services);
    doc = std::make_unique<RecordingDoc>(std::move(services));
    doc->OnNewDocument();
    treeDoc = std::make_unique<RecordingTreeDocument>(*doc);
    // Without a tree, `tree` and `commands` stay null, so Shown and Fresh cannot be used until the
    // fixture has made a tree itself.
    if (!MakesTree())
        return;
    tree = std::make_unique<ProjectTree>(*treeDoc);
    commands = std::make_unique<ProjectTreeCommands>(*tree);
    tree->Attach();
}

void TreeFixture::TearDown()
{
    // Users go before what they use: the commands hold the tree, the tree holds the tree document,
    // and that holds the document.
    commands.reset();
    tree.reset();
    treeDoc.reset();
    // Work still running in the background may reach the document, so it has to end before the
    // document is destroyed.
    layer->WaitForWorkers();
    doc.reset();
    // Restored only now, so the document is destroyed with the layer and the store it was made
    // with.
    SetWindowLayer(m_previousLayer);
    SetActiveProfileStore(m_previousStore);
}

// Changes a copy of the settings, so the others keep their values. Applying stores the choice, and
// the update then tells the views about it.
void TreeFixture::SetConcat(bool on)
{
    Settings s = doc->GetSettings();
    s.m_ConcatTrkSeg = on;
    doc->ApplySettings(s);
    doc->BroadcastUpdate(nullptr, UpdateCode::ConcatTrackSegments, nullptr);
}

void TreeFixture::SetClipboard(const std::vector<const wchar_t*>& formats)
{
    MemoryClipboard& clipboard = layer->clipboard;
    // A failed ASSERT leaves only this helper, not the test that called it, and needs the helper
    // to return void.
    ASSERT_TRUE(clipboard.Open(nullptr));
    // Drops what earlier calls put there. Every format then gets the same short text, as it is the
    // presence of a format that is set up here.
    clipboard.Empty();
    for (const wchar_t* name : formats)
        clipboard.SetData(RegisterClipboardFormat(name), "<gpx/>");
    clipboard.Close();
}

// The item refers to objects of the project as it is now, so it has to be fetched again after
// Open. The numbers must exist in the project, and unknown words give an item that was not set.
MetaItem TreeFixture::At(const std::string& words)
{
    std::istringstream in(words);
    std::string kind, segment;
    // Words without numbers end the reading early and leave these at 0. "trk 1 seg 0" reads as
    // "trk", 1, "seg" and 0; the branch for segments comes before the one for tracks because both
    // begin with "trk".
    unsigned n = 0, m = 0;
    in >> kind >> n >> segment >> m;
    ProjectData& project = Project();
    MetaItem item;
    if (kind == "project")
        item.SetProject(&project);
    else if (kind == "wpts")
        item.SetWaypointList(&project.m_waypoints);
    else if (kind == "rtes")
        item.SetRouteList(&project.m_routes);
    else if (kind == "trks")
        item.SetTrackList(&project.m_tracks);
    else if (kind == "rte")
        item.SetRoute(project.m_routes.GetAt(n));
    else if (kind == "trk" && segment == "seg")
        item.SetTrackSegment(project.m_tracks.GetAt(n)->m_segments.GetAt(m), project.m_tracks.GetAt(n));
    else if (kind == "trk")
        item.SetTrack(project.m_tracks.GetAt(n));
    return item;
}

// The document keeps its own project object and takes over only the contents, so the views are
// told afterwards. The command processor is cleared last, so that a test does not start with
// commands from before the replacement.
void TreeFixture::Open(ProjectData&& project)
{
    doc->GetProject().MoveFrom(project);
    doc->BroadcastUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
    doc->GetCmdProcessor().Clear();
}

std::string TreeFixture::Shown()
{
    tree->Refresh();
    return Dump(*tree);
}

// Comparing this with Shown tells whether a tree that followed a series of updates ended up with
// the same rows as one built from nothing.
std::string TreeFixture::Fresh()
{
    // Not one of the document's views; its rebuild announces its root, which the tree under
    // test then follows, so its selection is put back.
    const MetaItem selected = tree->GetSelectedItem();
    // Not attached, so it is handed the update for a replaced project directly. It also takes over
    // the shown columns, as the cells in the two texts could not match otherwise.
    ProjectTree fresh(*treeDoc);
    fresh.OnUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
    fresh.SetColumns(tree->GetLayout().GetColumns(), nullptr);
    fresh.Refresh();
    tree->SelectItem(selected);
    return Dump(fresh);
}

} // namespace treetest
