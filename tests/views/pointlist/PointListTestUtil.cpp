/*
 * Builds the point list and its commands on top of the tree fixture's document and turns what they
 * show and ask into strings a test can compare. Update broadcasts are passed on to the document,
 * while questions, renames and opened links are only logged and answered here. Cells, columns and
 * selected rows are read back from the list as text. Log() joins three separate logs one after the
 * other, so its text does not tell the order of calls between them.
 */
#include "PointListTestUtil.h"

#include "core/services/UpdateHint.h"
#include "model/settings/Settings.h"
#include "model/text/TextEncoding.h"

namespace ptstest {

void RecordingExtras::BroadcastUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint)
{
    // A focus update without a hint is passed on but leaves no entry, since the entry needs the
    // item and index from the hint.
    if (code == PointList::kFocusCode && hint)
        calls.push_back("focus " + m_doc.Item(hint->GetItem()) + " " + std::to_string(hint->GetIndex()));
    m_doc.BroadcastUpdate(sender, code, hint);
}

BoxAnswer RecordingExtras::AskYesNoCancel(std::wstring_view)
{
    calls.push_back("ask");
    return answer;
}

bool RecordingExtras::RenamePointsMulti(const ItemSelectionList& selection)
{
    std::string text = "RenamePointsMulti";
    for (const ItemSelection& s : selection)
        text += " " + m_doc.Item(s.m_container) + ":" + treetest::Indices(s.m_indexes);
    calls.push_back(text);
    return true;
}

bool RecordingExtras::OpenLink(const MetaItem& point)
{
    calls.push_back("OpenLink " + std::to_string(point.GetKind()));
    return true;
}

void PointListFixture::SetUp()
{
    TreeFixture::SetUp();
    extras = std::make_unique<RecordingExtras>(*doc);
    list = std::make_unique<PointList>(*treeDoc, *extras);
    commands = std::make_unique<PointListCommands>(*list);
    commands->SetClipboard([this] { return &layer->clipboard; });
    list->Attach();
}

void PointListFixture::TearDown()
{
    // Taken down in the reverse of SetUp, because the commands are built on the list, the list on
    // the extras, and the extras hold a reference to the document.
    commands.reset();
    list.reset();
    extras.reset();
    TreeFixture::TearDown();
}

void PointListFixture::SetUnits(int system)
{
    Settings s = doc->GetSettings();
    s.m_SystemOfMeasurement = system;
    // The new units are applied before the broadcast, so that whoever answers it by reading the
    // settings finds them.
    doc->ApplySettings(s);
    doc->BroadcastUpdate(nullptr, UpdateCode::SettingsUnits, nullptr);
}

void PointListFixture::Show(const std::string& words)
{
    doc->SelectItem(words == "none" ? MetaItem() : At(words), nullptr);
}

std::string PointListFixture::Cells()
{
    std::string out;
    for (int row = 0; row < list->GetRowCount(); ++row) {
        for (int position = 0; position < list->GetLayout().GetCount(); ++position)
            out += (position ? "|" : "") + WideToUtf8(list->CellText(row, position));
        out += "\n";
    }
    return out;
}

std::string PointListFixture::Column(int column)
{
    std::string out;
    for (int row = 0; row < list->GetRowCount(); ++row)
        out += (row ? "|" : "") + WideToUtf8(list->ColumnText(row, column));
    return out;
}

void PointListFixture::SelectRows(const std::vector<int>& rows)
{
    list->ClearSelection();
    for (int row : rows)
        list->SetSelected(row, true);
}

std::string PointListFixture::Selected() const
{
    std::string out;
    for (int row : list->SelectedRows())
        out += (out.empty() ? "" : ",") + std::to_string(row);
    return out;
}

void PointListFixture::ClearLogs()
{
    doc->calls.clear();
    extras->calls.clear();
    fakes.log.clear();
}

std::string PointListFixture::Log() const
{
    std::string out;
    for (const std::string& call : doc->calls)
        out += (out.empty() ? "" : "; ") + call;
    for (const std::string& call : extras->calls)
        out += (out.empty() ? "" : "; ") + call;
    // rfind with position 0 matches only at the start of a line; lines of this log without the
    // prefix are left out.
    for (const std::string& line : fakes.log)
        if (line.rfind("box ", 0) == 0)
            out += (out.empty() ? "" : "; ") + line;
    return out;
}

} // namespace ptstest
