// `lvtool doc` verbs of the online search pane, over the document's settings (which
// services are on, their time-out and proxy):
//   search-base nominatim|geonames|google URL   the service's address (a loopback server)
//   search-map 1|0        a map view that answers the pane's show request (code 38) with
//                         yes or no and prints "map LAT LON" (degrees)
//   search TEXT           searches the enabled services and prints each row
//   search-sort COL       sorts by the column (0 No … 6 Longitude), prints the direction and
//                         the rows
//   search-show ROW       shows the row's place (rows count from 0 in list order)
//   search-waypoint ROWS  makes waypoints of the rows (ROW,ROW,…), through the point
//                         editor that "dialog point" or "dialog point-symbol" answers
//   dialog point-symbol SYMBOL DISPLAY   the point editor's next OK sets the two
// Printed: "row N NAME CC COUNTRY DETAILS LAT LON" (texts "-" when empty, positions in
// degrees with 7 decimals), "search started|no-service|empty", "sorted COL
// ascending|descending", "show ROW 1|0", "opened point CAPTION MASK", "waypoints N".
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "DocText.h"
#include "DocTool.h"
#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/items/Waypoint.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "views/panes/GeoSearchPane.h"

namespace lvtool {
namespace {

// A map view that answers the show request as the script says.
class AnsweringMap : public IAppView {
public:
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint) override
    {
        if (code != UpdateCode::ShowPosition || !hint)
            return;
        DocSession::Print(StrFormatA("map\t%.7f\t%.7f", hint->GetX(), hint->GetY()));
        hint->OrFlag(covers);
    }
    bool IsWindowVisible() const override { return true; }
    bool covers = true;
};

struct SearchSession {
    explicit SearchSession(CAppDoc& document) : doc(document), pane(&services) { doc.AddObserver(&pane); }
    ~SearchSession()
    {
        if (mapAdded)
            doc.RemoveView(&map);
    }
    CAppDoc& doc;
    GeoSearchServiceFactory services;
    GeoSearchPane pane;
    AnsweringMap map;
    bool mapAdded = false;
};

// The session's pane, made on first use; it leaves with the views, before the document.
SearchSession& Session(DocSession& s)
{
    static std::weak_ptr<SearchSession> current;
    static const DocSession* owner = nullptr;
    std::shared_ptr<SearchSession> session = current.lock();
    if (!session || owner != &s) {
        session = std::make_shared<SearchSession>(*s.doc);
        s.views.push_back(session);
        current = session;
        owner = &s;
    }
    return *session;
}

void PrintRows(const GeoSearchPane& pane)
{
    const GeoSearchResults& results = pane.Results();
    for (size_t row = 0; row < results.GetRowCount(); ++row) {
        const auto& texts = results.GetRow(row).texts;
        const GeoNameServer::Location& place = results.GetLocation(row);
        std::string line = "row\t" + WideToUtf8(texts[GeoSearchResults::kNumber]);
        for (int column : {GeoSearchResults::kName, GeoSearchResults::kCountryCode,
                           GeoSearchResults::kCountryName, GeoSearchResults::kDetails})
            line += "\t" + EscapedOrDash(texts[column]);
        line += StrFormatA("\t%.7f\t%.7f", place.GetLatitude(), place.GetLongitude());
        DocSession::Print(line);
    }
}

bool ParseNumber(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ParseRow(const GeoSearchPane& pane, const std::string& text, size_t& row, std::string& error)
{
    int number = -1;
    if (!ParseNumber(text, number) || number < 0 ||
        static_cast<size_t>(number) >= pane.Results().GetRowCount()) {
        error = "no row '" + text + "'";
        return false;
    }
    row = static_cast<size_t>(number);
    return true;
}

bool SearchBase(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 3)
        return false;
    GeoSearchService kind;
    if (words[1] == "nominatim")
        kind = GeoSearchService::Nominatim;
    else if (words[1] == "geonames")
        kind = GeoSearchService::GeoNames;
    else if (words[1] == "google")
        kind = GeoSearchService::Google;
    else
        return false;
    Session(s).services.SetBaseUrl(kind, words[2]);
    return true;
}

bool SearchMap(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 2 || (words[1] != "0" && words[1] != "1"))
        return false;
    SearchSession& session = Session(s);
    session.map.covers = words[1] == "1";
    if (!session.mapAdded) {
        s.doc->AddView(&session.map);
        session.mapAdded = true;
    }
    return true;
}

bool Search(DocSession& s, const Words& words, const std::string& line, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    // The text is the rest of the line, blanks inside kept.
    std::string text = line.substr(line.find(words[0]) + words[0].size());
    text.erase(0, text.find_first_not_of(" \t"));
    SearchSession& session = Session(s);
    switch (session.pane.StartSearch(Utf8ToWide(text))) {
    case GeoSearchPane::SearchStart::Started:
        session.pane.FinishSearch();
        DocSession::Print("search\tdone\t" + std::to_string(session.pane.Results().GetRowCount()));
        PrintRows(session.pane);
        return true;
    case GeoSearchPane::SearchStart::NoService:
        DocSession::Print("search\tno-service");
        return true;
    case GeoSearchPane::SearchStart::EmptyText:
        DocSession::Print("search\tempty");
        return true;
    default:
        error = "the search could not start";
        return false;
    }
}

bool SearchSort(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    int column = -1;
    if (!NeedDocument(s, error) || words.size() != 2 || !ParseNumber(words[1], column) || column < 0 ||
        column >= GeoSearchResults::kColumnCount)
        return false;
    SearchSession& session = Session(s);
    const bool ascending = session.pane.Results().Sort(column);
    DocSession::Print("sorted\t" + words[1] + "\t" + (ascending ? "ascending" : "descending"));
    PrintRows(session.pane);
    return true;
}

bool SearchShow(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 2)
        return false;
    SearchSession& session = Session(s);
    size_t row = 0;
    if (!ParseRow(session.pane, words[1], row, error))
        return false;
    const bool shown = session.pane.Show(row);
    DocSession::Print("show\t" + words[1] + "\t" + (shown ? "1" : "0"));
    return true;
}

bool SearchWaypoint(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 2)
        return false;
    SearchSession& session = Session(s);
    std::vector<size_t> rows;
    for (size_t start = 0; start <= words[1].size();) {
        size_t comma = words[1].find(',', start);
        if (comma == std::string::npos)
            comma = words[1].size();
        size_t row = 0;
        if (!ParseRow(session.pane, words[1].substr(start, comma - start), row, error))
            return false;
        rows.push_back(row);
        start = comma + 1;
    }
    const lvtest::DialogScript& dialogs = s.fakes.dialogs;
    const size_t opened = dialogs.pointOptions.size();
    const size_t before = s.doc->GetProject().m_waypoints.m_points.GetCount();
    session.pane.MakeWaypoints(rows);
    for (size_t i = opened; i < dialogs.pointOptions.size(); ++i)
        DocSession::Print(
            "opened\tpoint\t" +
            std::to_string(
                dialogs.editorCaptions[dialogs.editorCaptions.size() - (dialogs.pointOptions.size() - i)]) +
            "\t" + std::to_string(dialogs.pointOptions[i].fieldMask));
    DocSession::Print("waypoints\t" +
                      std::to_string(s.doc->GetProject().m_waypoints.m_points.GetCount() - before));
    return true;
}

bool DialogPointSymbol(DocSession& s, const Words& words, const std::string&, std::string&)
{
    int symbol = 0, display = 0;
    if (words.size() != 4 || !ParseNumber(words[2], symbol) || !ParseNumber(words[3], display))
        return false;
    s.fakes.dialogs.pointEdits.push_back([symbol, display](Waypoint& point) {
        point.SetSymbol(static_cast<int16_t>(symbol));
        point.SetDisplayMode(static_cast<int16_t>(display));
        return 48u;
    });
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("search-base", "search-base nominatim|geonames|google URL", lvtool::SearchBase);
LV_DOC_VERB("search-map", "search-map 1|0", lvtool::SearchMap);
LV_DOC_VERB("search", "search TEXT", lvtool::Search);
LV_DOC_VERB("search-sort", "search-sort COL", lvtool::SearchSort);
LV_DOC_VERB("search-show", "search-show ROW", lvtool::SearchShow);
LV_DOC_VERB("search-waypoint", "search-waypoint ROW[,ROW...]", lvtool::SearchWaypoint);
LV_DOC_VERB("dialog point-symbol", "dialog point-symbol SYMBOL DISPLAY", lvtool::DialogPointSymbol);
