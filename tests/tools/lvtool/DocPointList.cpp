// `lvtool doc` verbs of the point list, the headless list of the program's point view:
//   view points          attaches the list to the document (stored layout loaded, saved
//                        when the document goes); "command" and "state" then ask the list's
//                        commands first
//   points               "list ENABLED ITEM" (the item shown, "none"), "header TITLE…", then
//                        "row N SELECTED FOCUSED CELL…" per row (ENABLED, SELECTED, FOCUSED
//                        0 or 1)
//   pts-columns I,J,…    shows these columns (indexes 0..45)
//   pts-select ROWS      selects exactly these rows (comma-separated, "-" for none)
//   pts-focus ROW        the user focuses the row (broadcast as code 34)
//   focus-point ITEM INDEX   another view focuses the point (code 34, not from the list)
//   pts-click POS [ctrl|shift|ctrl+shift]   a click on the header at display position POS
//   pts-csv              "csv TEXT": the text Copy CSV makes of the selected rows, escaped
//   wpt-edit FIELD=TEXT…  the point editor over the selected points, as Properties opens
//                        it: the same as "dialog point FIELD=TEXT…" then "command 32902"
// "dialog point FIELD=TEXT…" answers the next point editor with its own form: the fields
// given (name comment position elevation symbol mode time heart cadence power temperature)
// are typed in and, for several points, ticked; it prints "mask M" and "point NAME LAT LON
// ELE TIME HR CAD PWR TEMP SYMBOL" of what OK gives, or the box its check shows, after which
// the editor takes the next answer of its kind (none: Cancel). Before them "editor CAPTION
// MASK": the caption's string id and the field mask the caller opened the editor with.
#include <charconv>
#include <memory>
#include <sstream>

#include "DocItems.h"
#include "DocText.h"
#include "DocTool.h"
#include "DocToolForms.h"
#include "core/services/UpdateHint.h"
#include "model/items/Waypoint.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "views/dialogs/WptEditForm.h"
#include "views/pointlist/AppDocPointListDocument.h"
#include "views/pointlist/PointList.h"
#include "views/pointlist/PointListCommands.h"
#include "views/tree/AppDocTreeDocument.h"
#include "views/tree/SeparatedTextBuffer.h"

namespace lvtool {
namespace {

struct PointsView {
    explicit PointsView(CAppDoc& doc) : document(doc), extras(doc), list(document, extras), commands(list)
    {
        commands.Register(target);
        list.Attach();
    }
    ~PointsView() { list.Detach(list.GetLayout().GetWidths()); }

    AppDocTreeDocument document;
    AppDocPointListDocument extras;
    PointList list;
    PointListCommands commands;
    CommandTarget target;
};

PointsView* g_points = nullptr;

bool NeedPoints(DocSession& s, std::string& error)
{
    return NeedView(s, g_points, "points", error);
}

bool View(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 2 || words[1] != "points")
        return false;
    AttachView(s, g_points);
    return true;
}

bool ParseNumber(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ParseList(const std::string& text, int maximum, std::vector<int>& out, std::string& error)
{
    if (text == "-")
        return true;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        int value = 0;
        if (!ParseNumber(part, value) || value < 0 || value > maximum) {
            error = "bad number '" + part + "' (0.." + std::to_string(maximum) + ")";
            return false;
        }
        out.push_back(value);
    }
    return true;
}

bool Points(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedPoints(s, error) || words.size() != 1)
        return false;
    PointList& list = g_points->list;
    list.Refresh();
    const MetaItem& current = list.GetCurrentItem();
    DocSession::Print(
        std::string("list\t") + (list.IsEnabled() ? "1" : "0") + "\t" +
        (current.GetKind() == MetaItem::kNone ? "none" : FormatItem(s.doc->GetProject(), current)));
    std::string header = "header";
    for (int position = 0; position < list.GetLayout().GetCount(); ++position)
        header += "\t" + Escaped(list.GetColumnTitle(position));
    DocSession::Print(header);
    for (int row = 0; row < list.GetRowCount(); ++row) {
        std::string line = "row\t" + std::to_string(row) + "\t" + (list.IsSelected(row) ? "1" : "0") + "\t" +
                           (list.GetFocusedRow() == row ? "1" : "0");
        for (int position = 0; position < list.GetLayout().GetCount(); ++position)
            line += "\t" + Escaped(list.CellText(row, position));
        DocSession::Print(line);
    }
    return true;
}

bool Columns(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    std::vector<int> columns;
    if (!NeedPoints(s, error) || words.size() != 2 ||
        !ParseList(words[1], kPtsViewColumnCount - 1, columns, error))
        return false;
    g_points->list.SetColumns(columns, nullptr);
    return true;
}

bool Select(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    std::vector<int> rows;
    if (!NeedPoints(s, error) || words.size() != 2 ||
        !ParseList(words[1], std::max(0, g_points->list.GetRowCount() - 1), rows, error))
        return false;
    PointList& list = g_points->list;
    list.ClearSelection();
    for (int row : rows)
        list.SetSelected(row, true);
    return true;
}

bool Focus(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    int row = 0;
    if (!NeedPoints(s, error) || words.size() != 2 || !ParseNumber(words[1], row))
        return false;
    g_points->list.OnUserFocus(row);
    return true;
}

bool Click(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    int position = 0;
    if (!NeedPoints(s, error) || words.size() < 2 || words.size() > 3 || !ParseNumber(words[1], position))
        return false;
    const std::string keys = words.size() == 3 ? words[2] : "";
    if (!keys.empty() && keys != "ctrl" && keys != "shift" && keys != "ctrl+shift")
        return false;
    g_points->list.OnHeaderClick(position, keys.find("ctrl") != std::string::npos,
                                 keys.find("shift") != std::string::npos);
    return true;
}

bool Csv(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedPoints(s, error) || words.size() != 1)
        return false;
    const Settings& settings = s.doc->GetSettings();
    DocSession::Print("csv\t" + Escaped(g_points->list.MakeCsvText(
                                    settings.m_CopyCsvHeader,
                                    SeparatedTextBuffer::ExpandSeparator(settings.m_CopyCsvSeparator),
                                    SeparatedTextBuffer::UserDecimalSeparator())));
    return true;
}

// Another view focuses a point: code 34 with the point's container and index, as a pane sends.
bool FocusPoint(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedPoints(s, error) || words.size() < 3)
        return false;
    size_t pos = 1;
    MetaItem item;
    int index = -1;
    if (!ParseItem(s.doc->GetProject(), words, pos, item, error) || pos + 1 != words.size() ||
        !ParseNumber(words[pos], index))
        return false;
    CUpdateHint hint(item, index);
    s.doc->BroadcastUpdate(nullptr, UpdateCode::Tracker, &hint);
    return true;
}

// The fields of the editor by name, with the bit that ticks each.
struct PointField {
    const char* name;
    unsigned bit;
    std::wstring WptEditForm::Texts::*text;
    int WptEditForm::Texts::*number;
};
constexpr PointField kPointFields[] = {
    {"name", WptEditForm::kName, &WptEditForm::Texts::name, nullptr},
    {"comment", WptEditForm::kComment, &WptEditForm::Texts::comment, nullptr},
    {"position", WptEditForm::kPosition, &WptEditForm::Texts::position, nullptr},
    {"elevation", WptEditForm::kElevation, &WptEditForm::Texts::elevation, nullptr},
    {"symbol", WptEditForm::kSymbol, nullptr, &WptEditForm::Texts::symbol},
    {"mode", WptEditForm::kDisplayMode, nullptr, &WptEditForm::Texts::displayMode},
    {"time", WptEditForm::kTime, &WptEditForm::Texts::time, nullptr},
    {"heart", WptEditForm::kHeartRate, &WptEditForm::Texts::heartRate, nullptr},
    {"cadence", WptEditForm::kCadence, &WptEditForm::Texts::cadence, nullptr},
    {"power", WptEditForm::kPower, &WptEditForm::Texts::power, nullptr},
    {"temperature", WptEditForm::kTemperature, &WptEditForm::Texts::temperature, nullptr},
};

// FIELD=TEXT words from `first` on; "\n" in a text is a line break, as the user types one.
bool ParsePointFields(const Words& words, size_t first,
                      std::vector<std::pair<const PointField*, std::wstring>>& out, std::string& error)
{
    for (size_t i = first; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        const std::string name = words[i].substr(0, eq);
        const PointField* field = nullptr;
        for (const PointField& f : kPointFields)
            field = name == f.name ? &f : field;
        if (eq == std::string::npos || !field) {
            error = "expected FIELD=TEXT with a field of the point editor, not '" + words[i] + "'";
            return false;
        }
        std::wstring text = Utf8ToWide(words[i].substr(eq + 1));
        for (size_t at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at + 1))
            text.replace(at, 2, L"\n");
        if (field->number) {
            int value = 0;
            if (!ParseNumber(WideToUtf8(text), value)) {
                error = "bad number for " + name;
                return false;
            }
        }
        out.emplace_back(field, std::move(text));
    }
    return true;
}

void PrintPoint(unsigned mask, const Waypoint& p)
{
    DocSession::Print("mask\t" + std::to_string(mask));
    DocSession::Print(
        "point\t" + Escaped(p.Name()) + "\t" +
        WideToUtf8(StrFormat(L"%.9f\t%.9f\t%.3f\t%lld\t%u\t%u\t%u\t%.3f\t%d", p.m_lat, p.m_lon, p.m_ele,
                             static_cast<long long>(p.m_time), unsigned{p.m_heartRate}, unsigned{p.m_cadence},
                             unsigned{p.m_power}, p.m_temperature, int{p.Symbol()})));
}

// Queues an answer that runs the editor's own form over the point and options the caller
// opens it with, as a user typing into the fields and pressing OK.
void QueuePointFields(lvtest::DialogScript& script,
                      std::vector<std::pair<const PointField*, std::wstring>> fields)
{
    script.pointEdits.push_back([fields, &script](Waypoint& copy) -> unsigned {
        const WptEditOptions options = script.pointOptions.back();
        const unsigned caption = script.editorCaptions.back();
        DocSession::Print("editor\t" + std::to_string(caption) + "\t" + std::to_string(options.fieldMask));
        const WptEditForm form(copy, options);
        WptEditForm::Texts texts = form.GetShown();
        unsigned ticked = 0;
        for (const auto& [field, text] : fields) {
            if (field->text)
                texts.*(field->text) = text;
            else
                ParseNumber(WideToUtf8(text), texts.*(field->number));
            ticked |= field->bit;
        }
        Waypoint out = copy;
        unsigned mask = 0, failed = 0;
        std::wstring message;
        if (!form.Read(texts, ticked, out, mask, failed, message)) {
            const std::wstring title = LoadStringResource(static_cast<int>(caption));
            if (!script.owner.onBox)
                DocSession::Print("box\twarning\t" + Escaped(title) + "\t" + Escaped(message));
            script.owner.MessageBox(message, title, BoxIcon::Warning, BoxButtons::Ok);
            // The editor stays open for the next answer; none left is Cancel, which changes nothing.
            std::optional<lvtest::DialogScript::PointEdit> next =
                lvtest::DialogScript::Next(script.pointEdits);
            return next && *next ? (*next)(copy) : 0;
        }
        PrintPoint(mask, out);
        copy = out;
        return mask;
    });
}

bool WptEdit(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    std::vector<std::pair<const PointField*, std::wstring>> fields;
    if (!NeedPoints(s, error) || !ParsePointFields(words, 1, fields, error))
        return false;
    if (g_points->list.SelectedRows().empty()) {
        error = "no point selected";
        return false;
    }
    const CommandTarget::Handler* properties = g_points->target.FindCommand(kCmdProperties);
    if (!properties) {
        error = "the list has no Properties command";
        return false;
    }
    QueuePointFields(s.fakes.dialogs, std::move(fields));
    (*properties)(kCmdProperties);
    return true;
}

} // namespace

bool QueuePointAnswer(DocSession& session, const Words& words, std::string& error)
{
    std::vector<std::pair<const PointField*, std::wstring>> fields;
    if (!ParsePointFields(words, 2, fields, error))
        return false;
    QueuePointFields(session.fakes.dialogs, std::move(fields));
    return true;
}

} // namespace lvtool

LV_DOC_VERB("view points", "view points", lvtool::View);
LV_DOC_VERB("points", "points", lvtool::Points);
LV_DOC_VERB("pts-columns", "pts-columns I,J,...   (column indexes 0..45)", lvtool::Columns);
LV_DOC_VERB("pts-select", "pts-select ROWS   (comma-separated rows, - for none)", lvtool::Select);
LV_DOC_VERB("pts-focus", "pts-focus ROW", lvtool::Focus);
LV_DOC_VERB("pts-click", "pts-click POS [ctrl|shift|ctrl+shift]", lvtool::Click);
LV_DOC_VERB("pts-csv", "pts-csv", lvtool::Csv);
LV_DOC_VERB("focus-point", "focus-point ITEM INDEX", lvtool::FocusPoint);
LV_DOC_VERB("wpt-edit",
            "wpt-edit FIELD=TEXT...   (name comment position elevation symbol mode time heart cadence "
            "power temperature)",
            lvtool::WptEdit);
