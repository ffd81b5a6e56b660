// The point list over a real document with the project tree's recording fakes, and a
// recorder of what the list asks beyond them (the focus broadcasts, renaming, the editor).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/services/DocDialogs.h"
#include "views/pointlist/IPointListDocument.h"
#include "views/pointlist/PointList.h"
#include "views/pointlist/PointListCommands.h"
#include "views/tree/TreeTestUtil.h"

namespace ptstest {

class RecordingExtras : public IPointListDocument {
public:
    explicit RecordingExtras(treetest::RecordingDoc& doc) : m_doc(doc) {}

    void BroadcastUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override;
    BoxAnswer AskYesNoCancel(std::wstring_view text) override;
    bool RenamePointsMulti(const ItemSelectionList& selection) override;
    bool HasPointEditor() const override { return static_cast<bool>(editor); }
    std::unique_ptr<IDlgWptEdit> MakePointEditor() override { return editor ? editor() : nullptr; }
    bool OpenLink(const MetaItem& point) override;

    BoxAnswer answer = BoxAnswer::Cancel;
    std::function<std::unique_ptr<IDlgWptEdit>()> editor;
    // "focus ITEM INDEX" per code 34 the list sent; "ask" per question; tool calls.
    std::vector<std::string> calls;

private:
    treetest::RecordingDoc& m_doc;
};

class PointListFixture : public treetest::TreeFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    bool MakesTree() const override { return false; }

    void SetUnits(int system);
    // Selects the item as the tree does (code 27).
    void Show(const std::string& words);
    // The cells of every row, "|" between them, one line a row.
    std::string Cells();
    std::string Column(int column);
    // Selects exactly these rows.
    void SelectRows(const std::vector<int>& rows);
    std::string Selected() const;
    void ClearLogs();
    std::string Log() const;

    std::unique_ptr<RecordingExtras> extras;
    std::unique_ptr<PointList> list;
    std::unique_ptr<PointListCommands> commands;
};

} // namespace ptstest
