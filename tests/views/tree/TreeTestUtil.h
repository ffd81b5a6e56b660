// The project tree over a real document with fake services: a document that can record the
// IDocCtrl calls the tree makes instead of running them, a tree document that records the
// tools, items written as words, and a text dump of the rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "model/settings/ProfileStore.h"
#include "support/DeviceFakes.h"
#include "support/DocFakes.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"
#include "views/tree/AppDocTreeDocument.h"
#include "views/tree/ProjectTree.h"
#include "views/tree/ProjectTreeCommands.h"

namespace treetest {

// "project", "wpts", "rtes", "rte 1", "trks", "trk 0", "trk 0 seg 1"; "?" for another item.
std::string Words(const ProjectData& project, const MetaItem& item);

// The edits go to the log instead of the document while `record` is on.
class RecordingDoc : public CAppDoc {
public:
    explicit RecordingDoc(DocumentServices services) : CAppDoc(std::move(services)) {}

    void SelectItem(const MetaItem& item, UpdateSender sender) override;
    bool DeleteItems(const MetaItem& container, const IndexSet& indices, bool cut) override;
    bool CopyItems(const MetaItem& container, const IndexSet& indices) override;
    bool Paste(const MetaItem& target, int position) override;
    bool MergeItems(const MetaItem& container, const IndexSet& indices) override;
    bool ShiftItems(const MetaItem& container, const IndexSet& indices, int position) override;
    bool InvertOrder(const MetaItem& item) override;
    bool ReorderItems(const MetaItem& container, const std::vector<uint32_t>& order) override;
    bool Straighten(const MetaItem& item) override;
    bool ShowExclusively(const ItemSelectionList& selections) override;
    bool ClearElevation(const MetaItem& item, const IndexSet& indices) override;
    bool ObtainElevation(const MetaItem& item, const IndexSet& indices) override;
    bool SendToDevice(const MetaItem& container, const IndexSet& indices, bool convert) override;
    bool SetVisibleState(const MetaItem& item, bool visible) override;
    // Logged whole (with `recordMulti`) rather than as the single calls they make.
    bool CopySelections(const ItemSelectionList& selections) override;
    bool DeleteSelections(const ItemSelectionList& selections, bool cut) override;
    bool ClearElevationMulti(const ItemSelectionList& selections) override;
    bool SetItemsMulti(const ItemSelectionList& selections, const Waypoint& values, uint32_t mask) override;

    std::string Item(const MetaItem& item) const { return Words(GetProject(), item); }
    void Log(const std::string& line) { calls.push_back(line); }

    bool record = false;
    bool recordSelections = false; // SelectItem is logged, and still runs
    bool recordMulti = false;      // the selection calls above are logged, not run
    bool deleteSucceeds = true;    // what a logged DeleteSelections answers
    std::vector<std::string> calls;
};

class RecordingTreeDocument : public AppDocTreeDocument {
public:
    explicit RecordingTreeDocument(RecordingDoc& doc) : AppDocTreeDocument(doc), m_doc(doc) {}

    bool InsertItem(const MetaItem& container, int position) override;
    bool EditProperties(const MetaItem& item) override;
    bool ConvertToRoute(const MetaItem& source, const IndexSet& items, bool removeSources) override;
    bool ConvertToTrack(const MetaItem& source, const IndexSet& items, bool removeSources) override;
    bool RouteItem(const MetaItem& item) override;
    bool SmoothElevation(const std::vector<MetaItem>& items) override;
    bool CorrectTimeStamps(const ItemSelectionList& selection) override;
    bool RenamePoints(const MetaItem& item) override;
    int CreateMilestones(const MetaItem& item) override;
    bool SimplifyItems(const ItemSelectionList& selection) override;
    bool SplitItem(const ItemSelectionList& selection) override;
    bool RunCourseWizard(const MetaItem& item) override;
    bool PlanTimes(const MetaItem& item) override;
    bool OsmXmlWizard(const MetaItem& item) override;

private:
    std::string Selection(const ItemSelectionList& selection) const;
    RecordingDoc& m_doc;
};

// "{1,3}"
std::string Indices(const IndexSet& indices);

// One line a row: depth, item, box state, then the cells separated by "|".
std::string Dump(const ProjectTree& tree);

// A document over a settings store in memory and a scripted window layer (a clipboard in
// memory), with a project tree attached.
class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Dialogs of the tools to leave out before the document is made.
    virtual void AdjustServices(DocumentServices&) {}
    // False for fixtures that show the tree in a window of their own.
    virtual bool MakesTree() const { return true; }

    ProjectData& Project() { return doc->GetProject(); }
    MetaItem At(const std::string& words);
    // Replaces the project as opening a file does (code 0).
    void Open(ProjectData&& project);
    // The tree after a paint.
    std::string Shown();
    // A tree built afresh on the document as it stands now.
    std::string Fresh();
    // Track segments concatenated or not, as the settings dialog applies it (code 26).
    void SetConcat(bool on);
    // The layer's clipboard holding exactly these formats.
    void SetClipboard(const std::vector<const wchar_t*>& formats);

    lvtest::TempDir dir;
    lvtest::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();
    std::shared_ptr<lvtest::ScriptedWindowLayer> layer = std::make_shared<lvtest::ScriptedWindowLayer>();
    lvtest::DocFakes fakes;
    std::unique_ptr<RecordingDoc> doc;
    std::unique_ptr<RecordingTreeDocument> treeDoc;
    std::unique_ptr<ProjectTree> tree;
    std::unique_ptr<ProjectTreeCommands> commands;

private:
    std::shared_ptr<ProfileStore> m_previousStore;
    std::shared_ptr<IWindowLayer> m_previousLayer;
};

} // namespace treetest
