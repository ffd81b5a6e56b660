// The online search pane without its window: rows, sorting, buttons, the search over the
// enabled services, Show (code 38) and waypoints from rows, against scripted services.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/geo/FormatLatLon.h"
#include "model/items/ProjectData.h"
#include "support/DocTestFixture.h"
#include "views/panes/GeoSearchPane.h"

namespace geosearchtest {
namespace {

using Places = std::vector<GeoNameServer::Location::Fields>;

// Latitude comes before longitude. Country arguments left out stay empty, which gives a row
// without country texts.
GeoNameServer::Location::Fields Place(std::wstring name, double lat, double lon, std::wstring country = L"",
                                      std::wstring code = L"")
{
    GeoNameServer::Location::Fields fields;
    fields.name = std::move(name);
    fields.latitude = lat;
    fields.longitude = lon;
    fields.countryName = std::move(country);
    fields.countryCode = std::move(code);
    return fields;
}

// An empty list gives a result object without places, not null; the pane treats the first as an
// answer and the second as a failure. A new object is built on each call because the caller takes
// ownership.
std::unique_ptr<GeoNameServer::SearchResult> ResultOf(const Places& places)
{
    auto result = std::make_unique<GeoNameServer::SearchResult>();
    for (const auto& place : places)
        result->Add(place);
    return result;
}

// A service answering from a script: the places, or null for a failure.
class ScriptedService : public GeoNameWebServer {
public:
    // The log is held by reference, so its owner, here ScriptedServices, must outlive the service.
    // The address only satisfies the base constructor: Search is overridden and does not use it.
    ScriptedService(std::function<std::unique_ptr<SearchResult>()> answer, std::vector<std::wstring>& log,
                    std::wstring name)
        : GeoNameWebServer("http://127.0.0.1:1"), m_answer(std::move(answer)), m_log(log),
          m_name(std::move(name))
    {
    }
    std::wstring GetDisplayName() const override { return m_name; }
    std::unique_ptr<SearchResult> Search(const wchar_t* query, const wchar_t*, const wchar_t*, int,
                                         int) override
    {
        // Logged before the answer is made, so a failing service leaves an entry too. The query
        // Rom to the third service gives google:Rom.
        m_log.push_back(m_name + L":" + query);
        return m_answer();
    }

private:
    std::function<std::unique_ptr<SearchResult>()> m_answer;
    std::vector<std::wstring>& m_log;
    std::wstring m_name;
};

class ScriptedServices : public IGeoSearchServices {
public:
    // The value of the enum is both the index into kNames and the key into answers, so 0, 1 and 2
    // must stay nominatim, geonames and google. A new kind needs a name here, or the index runs
    // past the array.
    std::unique_ptr<GeoNameWebServer> Create(GeoSearchService kind, const GeoSearchOptions&) override
    {
        static const wchar_t* const kNames[] = {L"nominatim", L"geonames", L"google"};
        const int k = static_cast<int>(kind);
        auto it = answers.find(k);
        if (it == answers.end())
            return std::make_unique<ScriptedService>([] { return nullptr; }, log, kNames[k]);
        // The lambda keeps its own copy, so a test may change answers later without touching a
        // service already created. A key with an empty list gets here as well and answers with no
        // places, unlike a missing key.
        Places places = it->second;
        return std::make_unique<ScriptedService>([places] { return ResultOf(places); }, log, kNames[k]);
    }
    std::map<int, Places> answers; // by service; a missing one fails
    std::vector<std::wstring> log;
};

// Counts the updates the pane itself receives.
class CountingPane : public GeoSearchPane {
public:
    using GeoSearchPane::GeoSearchPane;
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override
    {
        // The entry appears with the first update of a code, so received.count(code) is 0 for a
        // code that has not arrived.
        ++received[code];
        GeoSearchPane::OnUpdate(sender, code, hint);
    }
    std::map<UpdateCode, int> received;
};

// A map view answering code 38.
class MapAnswer : public IAppView {
public:
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override
    {
        if (code != UpdateCode::ShowPosition || !hint)
            return;
        // X carries the latitude and Y the longitude: a place at 52.5, 13.4 is recorded as that
        // pair.
        shown.push_back({hint->GetX(), hint->GetY()});
        senders.push_back(sender);
        // The answer travels back in the sender's own hint: with covers true Show returns true,
        // with false it returns false and a box appears.
        hint->OrFlag(covers);
    }
    bool IsWindowVisible() const override { return true; }
    bool covers = true;
    std::vector<std::pair<double, double>> shown;
    std::vector<UpdateSender> senders;
};

// Runs the pane as an observer of the fixture's document. The pane is given a pointer to services,
// so services is declared before it and destroyed after it. A typical test fills services.answers,
// calls Search and reads the rows through Column.
class GeoSearchPaneTest : public lvtest::DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        pane = std::make_unique<CountingPane>(&services);
        // Observing is what ties the pane to a document; one that was not added answers
        // StartSearch with NoDocument, as NoServiceAndEmptyText shows.
        doc->AddObserver(pane.get());
        Enable(true, true, true);
    }
    void TearDown() override
    {
        // The pane goes before the base fixture takes down its part, the reverse of the order in
        // SetUp.
        pane.reset();
        DocFixture::TearDown();
    }
    void Enable(bool nominatim, bool geonames, bool google)
    {
        // Changes a copy of the whole settings, so the fields not named here keep their values
        // when the copy is applied.
        Settings copy = doc->GetSettings();
        copy.m_SearchNominatim = nominatim;
        copy.m_SearchGeonames = geonames;
        copy.m_SearchGoogleMaps = google;
        doc->ApplySettings(copy);
    }
    // Searches and waits for the worker, as the window's queued call does.
    void Search(const std::wstring& text)
    {
        // StartSearch only sets the worker going, so rows and log are read after FinishSearch. A
        // failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(pane->StartSearch(text), GeoSearchPane::SearchStart::Started);
        ASSERT_TRUE(pane->FinishSearch());
    }
    std::vector<std::wstring> Column(int column) const
    {
        std::vector<std::wstring> texts;
        for (size_t row = 0; row < pane->Results().GetRowCount(); ++row)
            texts.push_back(pane->Results().GetRow(row).texts[column]);
        return texts;
    }

    ScriptedServices services;
    std::unique_ptr<CountingPane> pane;
};

TEST_F(GeoSearchPaneTest, ServicesInOrderAndFailuresSkipped)
{
    // Nominatim fails; the others' places are numbered from 1 in service order.
    services.answers[1] = {Place(L"Berlin", 52.5, 13.4, L"Germany", L"DE"), Place(L"Berlin NH", 44.5, -71.2)};
    services.answers[2] = {Place(L"Berlin, Germany", 52.52, 13.40, L"Germany", L"DE")};
    Search(L"Berlin");
    // The failing first service is in the log as well: a failure does not stop the services after
    // it.
    EXPECT_EQ(services.log,
              (std::vector<std::wstring>{L"nominatim:Berlin", L"geonames:Berlin", L"google:Berlin"}));
    EXPECT_EQ(Column(GeoSearchResults::kNumber), (std::vector<std::wstring>{L"1", L"2", L"3"}));
    EXPECT_EQ(Column(GeoSearchResults::kName),
              (std::vector<std::wstring>{L"Berlin", L"Berlin NH", L"Berlin, Germany"}));
    // Texts the service did not give stay empty.
    EXPECT_EQ(Column(GeoSearchResults::kCountryName),
              (std::vector<std::wstring>{L"Germany", L"", L"Germany"}));
    // Two services answered, one with two places and one with a single place: this counts the
    // answers, not the three rows.
    EXPECT_EQ(pane->Results().GetResultCount(), 2u);

    // Only the enabled ones are asked; a new search drops the old rows.
    services.log.clear();
    // The geonames answer is still scripted, so its rows would turn up if a disabled service were
    // asked.
    Enable(false, false, true);
    Search(L"Rom");
    EXPECT_EQ(services.log, std::vector<std::wstring>{L"google:Rom"});
    EXPECT_EQ(Column(GeoSearchResults::kNumber), std::vector<std::wstring>{L"1"});
}

// A failing service among others stays silent; when every enabled service failed, an
// empty list is no answer, and a box says so. A service answering no places is an answer.
TEST_F(GeoSearchPaneTest, EveryServiceFailingIsSaid)
{
    // The first row has no key, so all three services fail. The second has key 2 with an empty
    // list: two services fail, but google answers with nothing, which is enough to keep the box
    // away. In the third, nominatim alone answers, with one place.
    const struct {
        std::map<int, Places> answers;
        bool said;
    } rows[] = {
        {{}, true},
        {{{2, {}}}, false},
        {{{0, {Place(L"Rom", 41.9, 12.5)}}}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answers.size());
        // The box from the first row would otherwise still be there and break the count of 0
        // expected for the second.
        fakes.frame.boxes.clear();
        services.answers = row.answers;
        Search(L"Nowhere");
        EXPECT_EQ(pane->AllServicesFailed(), row.said);
        ASSERT_EQ(fakes.frame.boxes.size(), row.said ? 1u : 0u);
        if (row.said) {
            EXPECT_EQ(fakes.frame.boxes[0].text, L"No search site could be reached.");
            EXPECT_EQ(fakes.frame.boxes[0].caption, L"Online Search");
        }
    }
}

TEST_F(GeoSearchPaneTest, NoServiceAndEmptyText)
{
    Enable(false, false, false);
    EXPECT_EQ(pane->StartSearch(L"Berlin"), GeoSearchPane::SearchStart::NoService);
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text, L"No search site selected in preferences.");
    EXPECT_EQ(fakes.frame.boxes[0].caption, L"Online Search");
    Enable(true, false, false);
    EXPECT_EQ(pane->StartSearch(L""), GeoSearchPane::SearchStart::EmptyText);
    EXPECT_FALSE(pane->IsSearching());
    EXPECT_TRUE(services.log.empty());
    // Still the one box from NoService: an empty text is refused without a message.
    EXPECT_EQ(fakes.frame.boxes.size(), 1u);

    GeoSearchPane detached(&services);
    EXPECT_EQ(detached.StartSearch(L"Berlin"), GeoSearchPane::SearchStart::NoDocument);
}

TEST_F(GeoSearchPaneTest, SortingAsTable)
{
    // The names in the order of
    //   python3 -c "print(sorted(NAMES, key=lambda s: s.encode('utf-16-be')))"
    // U+10400 sorts as its surrogates, below the full-width z (by code point it is above).
    const std::vector<std::wstring> sorted = {L"Zu",     L"Zurich",         L"ZÜRICH",     L"Zürich",
                                              L"Žilina", L"\U00010400rich", L"\uFF5Aurich"};
    // The places get the numbers 1 to 7 in this order. Numbers 2, 5 and 7 have no country and keep
    // that order when sorted by country; it is their search order and also their order in the
    // descending name sort just before.
    services.answers[0] = {Place(L"Zürich", 10, 5, L"Schweiz"),
                           Place(L"\uFF5Aurich", -9, 4),
                           Place(L"ZÜRICH", 47, 8, L"Suisse"),
                           Place(L"\U00010400rich", 1, -3, L"Aland"),
                           Place(L"Žilina", 49, 18.7, L""),
                           Place(L"Zurich", -45, 170, L"Zealand"),
                           Place(L"Zu", 0.5, 0, L"")};
    Search(L"z");
    GeoSearchResults& results = pane->Results();

    // Sorting by a new column starts ascending, and sorting by the same column again turns the
    // direction; Sort returns true for ascending. The cases work on the same results one after
    // another, so their order matters: name gives ascending, then descending, while number is
    // descending at first but ascending when it returns after longitude.
    const struct {
        int column;
        bool ascending;
        std::vector<std::wstring> names;
    } cases[] = {
        // Column 0 counts as ascending after a search: its first click sorts descending.
        {GeoSearchResults::kNumber,
         false,
         {L"Zu", L"Zurich", L"Žilina", L"\U00010400rich", L"ZÜRICH", L"\uFF5Aurich", L"Zürich"}},
        {GeoSearchResults::kName, true, sorted},
        {GeoSearchResults::kName, false, {sorted.rbegin(), sorted.rend()}},
        // Empty country names first.
        {GeoSearchResults::kCountryName,
         true,
         {L"\uFF5Aurich", L"Žilina", L"Zu", L"\U00010400rich", L"Zürich", L"ZÜRICH", L"Zurich"}},
        // Numerically: -9 before 10 (as texts "N10" would come before "S9").
        {GeoSearchResults::kLatitude,
         true,
         {L"Zurich", L"\uFF5Aurich", L"Zu", L"\U00010400rich", L"Zürich", L"ZÜRICH", L"Žilina"}},
        {GeoSearchResults::kLongitude,
         true,
         {L"\U00010400rich", L"Zu", L"\uFF5Aurich", L"Zürich", L"ZÜRICH", L"Žilina", L"Zurich"}},
        {GeoSearchResults::kNumber,
         true,
         {L"Zürich", L"\uFF5Aurich", L"ZÜRICH", L"\U00010400rich", L"Žilina", L"Zurich", L"Zu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(results.Sort(c.column), c.ascending);
        EXPECT_EQ(Column(GeoSearchResults::kName), c.names);
    }
    // U+10400 is D801 DC00 in UTF-16, and D801 is below FF5A, hence -1. Comparing the wide strings
    // directly would give the opposite where wchar_t has 32 bits, as on Linux.
    EXPECT_EQ(GeoSearchResults::CompareUtf16(L"\U00010400", L"\uFF5A"), -1);
    // Both start with D801, so the second unit decides: DC01 is above DC00.
    EXPECT_EQ(GeoSearchResults::CompareUtf16(L"\U00010401", L"\U00010400"), 1);
    EXPECT_EQ(GeoSearchResults::CompareUtf16(L"ab", L"ab"), 0);
}

TEST_F(GeoSearchPaneTest, FormatChangeRefillsInSearchOrder)
{
    services.answers[0] = {Place(L"B", 52.5, 13.25), Place(L"A", -33.875, 151.2)};
    Search(L"x");
    // Moves the rows away from the search order, so that the refill shows: A, B here becomes B, A
    // after the new formats.
    pane->Results().Sort(GeoSearchResults::kName);
    ASSERT_EQ(Column(GeoSearchResults::kName), (std::vector<std::wstring>{L"A", L"B"}));
    Settings copy = doc->GetSettings();
    copy.m_UnitsLatFormat = L"%H%02D %06.3m";
    copy.m_UnitsLonFormat = L"%c";
    doc->ApplySettings(copy);
    // Counted since SetUp, where the search switches went through ApplySettings too; a total of 1
    // means they sent no SettingsUnits.
    EXPECT_EQ(pane->received[UpdateCode::SettingsUnits], 1);
    EXPECT_EQ(Column(GeoSearchResults::kName), (std::vector<std::wstring>{L"B", L"A"}));
    EXPECT_EQ(Column(GeoSearchResults::kLatitude),
              (std::vector<std::wstring>{FormatLatitude(52.5, 13.25, copy.m_UnitsLatFormat),
                                         FormatLatitude(-33.875, 151.2, copy.m_UnitsLatFormat)}));
    EXPECT_EQ(Column(GeoSearchResults::kLongitude),
              (std::vector<std::wstring>{FormatLongitude(52.5, 13.25, L"%c"),
                                         FormatLongitude(-33.875, 151.2, L"%c")}));
    // 52.5 degrees are 52 whole degrees and 0.5 * 60 = 30 minutes, which %06.3m writes with three
    // decimals in six characters. This literal checks the text without relying on FormatLatitude
    // for the expected value.
    EXPECT_EQ(Column(GeoSearchResults::kLatitude)[0], L"N52 30.000");
    // The sorting starts over: column 0 sorts descending first again.
    EXPECT_FALSE(pane->Results().Sort(GeoSearchResults::kNumber));
}

TEST_F(GeoSearchPaneTest, ButtonStates)
{
    // The expected flags depend in turn on there being a row, a focused row and a selected row.
    // The third case has a selection without a focus, so the second flag stays off while the third
    // is on.
    const struct {
        size_t rows;
        bool focused;
        size_t selected;
        GeoSearchButtons expected;
    } cases[] = {
        {0, false, 0, {false, false, false}},
        {3, false, 0, {true, false, false}},
        {3, false, 2, {true, false, true}},
        {3, true, 1, {true, true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeoSearchButtons::For(c.rows, c.focused, c.selected), c.expected);
}

TEST_F(GeoSearchPaneTest, ShowAsksTheMapLatitudeFirst)
{
    MapAnswer map;
    doc->AddView(&map);
    services.answers[0] = {Place(L"Berlin", 52.5, 13.4), Place(L"Far", -80, 10)};
    Search(L"Berlin");
    EXPECT_TRUE(pane->Show(0));
    // From here the map denies the position. Show(1) still sends the update, as the second entry
    // in shown proves, but returns false and puts up the coverage message.
    map.covers = false;
    EXPECT_FALSE(pane->Show(1));
    EXPECT_EQ(map.shown, (std::vector<std::pair<double, double>>{{52.5, 13.4}, {-80, 10}}));
    ASSERT_EQ(map.senders.size(), 2u);
    EXPECT_TRUE(map.senders[0].Is(pane.get()) && map.senders[1].Is(pane.get()));
    // The pane is the sender: the update does not come back to it.
    EXPECT_EQ(pane->received.count(UpdateCode::ShowPosition), 0u);
    // One box for two calls: a position the map covers brings no message.
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text, doc->GetMapCoverageMessage());
    EXPECT_EQ(fakes.frame.boxes[0].caption, L"Online Search");
    // The search gave two rows, so index 5 is out of range and is refused.
    EXPECT_FALSE(pane->Show(5));
    // The document was given the address of a local object, so the view is taken out before that
    // object goes.
    doc->RemoveView(&map);
}

TEST_F(GeoSearchPaneTest, WaypointsFromRows)
{
    services.answers[0] = {Place(L"A", 1, 2), Place(L"B", 3, 4), Place(L"C", 5, 6), Place(L"D", 7, 8)};
    Search(L"x");
    Wpts& list = doc->GetProject().m_waypoints;

    // One row: the editor on the place, as the point editor's waypoint.
    fakes.dialogs.pointEdits.push_back([](Waypoint& point) {
        point.SetComment(L"seen");
        return 2u;
    });
    // Rows are indexed from 0, so 1 is B, the place with number 2.
    ASSERT_TRUE(pane->MakeWaypoints({1}));
    EXPECT_EQ(fakes.dialogs.editorCaptions.back(), 132u);
    EXPECT_EQ(fakes.dialogs.pointOptions.back().fieldMask, 2175u);
    ASSERT_EQ(list.m_points.GetCount(), 1u);
    EXPECT_EQ(list.m_points.GetAt(0)->Name(), L"B");
    EXPECT_EQ(list.m_points.GetAt(0)->Comment(), L"seen");
    EXPECT_EQ(list.m_points.GetAt(0)->m_lat, 3);

    // Several: a template for symbol and display mode, then one insertion at the end.
    fakes.dialogs.pointEdits.push_back([](Waypoint& pattern) {
        // This name belongs to the template alone: the inserted points have the names of their
        // rows and take symbol and display mode from here.
        EXPECT_EQ(pattern.Name(), L"<search result>");
        pattern.SetSymbol(18);
        pattern.SetDisplayMode(2);
        return 48u;
    });
    // Read after the first insertion, so the difference checked below belongs to the second alone.
    const size_t steps = lvtest::UndoNames(*doc).size();
    ASSERT_TRUE(pane->MakeWaypoints({0, 2, 3}));
    EXPECT_EQ(fakes.dialogs.pointOptions.back().fieldMask, 48u);
    EXPECT_EQ(fakes.dialogs.editorCaptions.back(), 132u);
    ASSERT_EQ(list.m_points.GetCount(), 4u);
    // Index 0 is still B from the first call, and the new points follow it. For i = 2 the expected
    // name is the second letter of ACD, which is C, from row 2.
    for (unsigned i = 1; i < 4; ++i) {
        const Waypoint& point = *list.m_points.GetAt(i);
        EXPECT_EQ(point.Name(), std::wstring(1, L"ACD"[i - 1]));
        EXPECT_EQ(point.Symbol(), 18);
        EXPECT_EQ(point.DisplayMode(), 2);
    }
    EXPECT_EQ(list.m_points.GetAt(3)->m_lon, 8);
    EXPECT_EQ(lvtest::UndoNames(*doc).size(), steps + 1);
    // The three points were one step, so a single undo removes them all and leaves B.
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(list.m_points.GetCount(), 1u);

    // Cancel inserts nothing.
    EXPECT_FALSE(pane->MakeWaypoints({0, 1}));
    EXPECT_EQ(list.m_points.GetCount(), 1u);
}

} // namespace
} // namespace geosearchtest
