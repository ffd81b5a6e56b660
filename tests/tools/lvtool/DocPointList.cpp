// `lvtool doc` verbs of the point list, the headless list of the program's point view:
//   view points          attaches the list to the document (stored layout loaded, saved
//                        when the document goes); "command" and "state" then ask the list's
//                        commands first
//   points               "header TITLE…", then "row N SELECTED FOCUSED CELL…" per row
//                        (SELECTED, FOCUSED 0 or 1)
//   pts-columns I,J,…    shows these columns (indexes 0..45)
//   pts-select ROWS      selects exactly these rows (comma-separated, "-" for none)
//   pts-focus ROW        the user focuses the row (broadcast as code 34)
//   pts-click POS [ctrl|shift|ctrl+shift]   a click on the header at display position POS
//   pts-csv              "csv TEXT": the text Copy CSV makes of the selected rows, escaped
//   wpt-edit MASK FIELD=TEXT…   the point editor over the first selected point, with the
//                        field mask MASK (decimal or 0x…) and the texts typed into fields
//                        (name comment position elevation time heart cadence power
//                        temperature); prints "mask M" and "point NAME LAT LON ELE TIME HR
//                        CAD PWR TEMP", or "box FIELD MESSAGE" when a check fails
#include <charconv>
#include <memory>
#include <sstream>

#include "DocTool.h"
#include "model/items/Waypoint.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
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
    if (!NeedDocument(s, error))
        return false;
    if (!g_points || !s.viewTarget) {
        error = "no point list: 'view points' first";
        return false;
    }
    return true;
}

bool View(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 2 || words[1] != "points")
        return false;
    s.viewTarget = nullptr;
    s.views.clear();
    auto view = std::make_shared<PointsView>(*s.doc);
    g_points = view.get();
    s.viewTarget = &view->target;
    s.views.push_back(std::shared_ptr<void>(nullptr, [](void*) { g_points = nullptr; }));
    s.views.push_back(view);
    return true;
}

std::string Escaped(const std::wstring& text)
{
    std::string out;
    AppendEscaped(out, WideToUtf8(text));
    return out;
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

bool WptEdit(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedPoints(s, error) || words.size() < 2)
        return false;
    unsigned mask = 0;
    try {
        mask = static_cast<unsigned>(std::stoul(words[1], nullptr, 0));
    } catch (const std::exception&) {
        error = "bad mask '" + words[1] + "'";
        return false;
    }
    PointList& list = g_points->list;
    const std::vector<int> rows = list.SelectedRows();
    if (rows.empty()) {
        error = "no point selected";
        return false;
    }
    const Waypoint point = *list.GetPoint(rows.front());
    const Settings& settings = s.doc->GetSettings();
    WptEditOptions options;
    options.latFormat = settings.m_UnitsLatFormat;
    options.lonFormat = settings.m_UnitsLonFormat;
    options.systemOfMeasurement = settings.m_SystemOfMeasurement;
    options.fieldMask = mask;
    const WptEditForm form(point, options);
    WptEditForm::Texts texts = form.GetShown();
    unsigned ticked = 0;
    for (size_t i = 2; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        const std::string field = words[i].substr(0, eq);
        const std::wstring text = eq == std::string::npos ? L"" : Utf8ToWide(words[i].substr(eq + 1));
        const struct {
            const char* name;
            unsigned bit;
            std::wstring* text;
        } fields[] = {{"name", WptEditForm::kName, &texts.name},
                      {"comment", WptEditForm::kComment, &texts.comment},
                      {"position", WptEditForm::kPosition, &texts.position},
                      {"elevation", WptEditForm::kElevation, &texts.elevation},
                      {"time", WptEditForm::kTime, &texts.time},
                      {"heart", WptEditForm::kHeartRate, &texts.heartRate},
                      {"cadence", WptEditForm::kCadence, &texts.cadence},
                      {"power", WptEditForm::kPower, &texts.power},
                      {"temperature", WptEditForm::kTemperature, &texts.temperature}};
        bool known = false;
        for (const auto& f : fields) {
            if (field == f.name) {
                *f.text = text;
                ticked |= f.bit;
                known = true;
            }
        }
        if (!known) {
            error = "unknown field '" + field + "'";
            return false;
        }
    }
    Waypoint out = point;
    unsigned result = 0, failed = 0;
    std::wstring message;
    if (!form.Read(texts, ticked, out, result, failed, message)) {
        DocSession::Print("box\t" + std::to_string(failed) + "\t" + Escaped(message));
        return true;
    }
    DocSession::Print("mask\t" + std::to_string(result));
    DocSession::Print(
        "point\t" + Escaped(out.Name()) + "\t" +
        WideToUtf8(StrFormat(L"%.9f\t%.9f\t%.3f\t%lld\t%u\t%u\t%u\t%.3f", out.m_lat, out.m_lon, out.m_ele,
                             static_cast<long long>(out.m_time), unsigned{out.m_heartRate},
                             unsigned{out.m_cadence}, unsigned{out.m_power}, out.m_temperature)));
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("view points", "view points", lvtool::View);
LV_DOC_VERB("points", "points", lvtool::Points);
LV_DOC_VERB("pts-columns", "pts-columns I,J,...   (column indexes 0..45)", lvtool::Columns);
LV_DOC_VERB("pts-select", "pts-select ROWS   (comma-separated rows, - for none)", lvtool::Select);
LV_DOC_VERB("pts-focus", "pts-focus ROW", lvtool::Focus);
LV_DOC_VERB("pts-click", "pts-click POS [ctrl|shift|ctrl+shift]", lvtool::Click);
LV_DOC_VERB("pts-csv", "pts-csv", lvtool::Csv);
LV_DOC_VERB("wpt-edit",
            "wpt-edit MASK FIELD=TEXT...   (name comment position elevation time heart cadence "
            "power temperature)",
            lvtool::WptEdit);
