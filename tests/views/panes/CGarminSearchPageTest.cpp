// The Garmin map search page in the place-search pane, in a document whose map view has
// the town map (compiled by mkgmap) loaded: search from the map centre, column sorts, Show
// (code 38 to the map view), waypoints from hits as one undo step, a cancelled search that
// keeps its hits, the failures told in boxes, and the updates for the map configuration
// and the coordinate formats.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/render/GarminMapServer.h"
#include "garmin/ui/CDlgGarminSearch.h"
#include "garmin/ui/DialogTestUtil.h"
#include "model/geo/FormatLatLon.h"
#include "model/items/ProjectData.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/items/Waypoint.h"
#include "platform/qt/ModalHelper.h"
#include "platform/NativePath.h"
#include "platform/gui/HelpContext.h"
#include "support/DocTestFixture.h"
#include "views/controls/CTabPropertySheet.h"
#include "views/dialogs/CDlgProjectItemSelect.h"
#include "views/panes/CDlgGeoSearch.h"

namespace garminsearchtest {
namespace {

constexpr double kCentreLat = 47.51, kCentreLon = 8.515;

// The map view as the page asks it: the map set (42), the centre (41), the marker (38).
class MapView : public IAppView {
public:
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override
    {
        if (!hint)
            return;
        if (code == UpdateCode::AskRoutableMap && server) {
            hint->SetValue(reinterpret_cast<intptr_t>(server));
            hint->SetFlag(true);
        } else if (code == UpdateCode::AskPosition && knowsCentre) {
            hint->SetPosition(kCentreLat, kCentreLon);
            hint->OrFlag(true);
        } else if (code == UpdateCode::ShowPosition) {
            shown.push_back({hint->GetX(), hint->GetY()});
            senders.push_back(sender);
            hint->OrFlag(covers);
        }
    }
    bool IsWindowVisible() const override { return true; }

    IMapServer* server = nullptr;
    bool knowsCentre = true;
    bool covers = true;
    std::vector<std::pair<double, double>> shown;
    std::vector<UpdateSender> senders;
};

// A progress dialog that records what it is told and answers Cancel when asked to.
struct ProgressLog {
    std::vector<std::wstring> titles, keys, messages;
    int pumps = 0, stops = 0;
    std::function<bool()> cancel;
};

class RecordingProgress : public IPumpProgress {
public:
    explicit RecordingProgress(ProgressLog& log) : m_log(log) {}
    bool Start(std::wstring_view caption, std::wstring_view key, unsigned) override
    {
        m_log.titles.emplace_back(caption);
        m_log.keys.emplace_back(key);
        return true;
    }
    void SetText(std::wstring_view text, int) override { m_log.messages.emplace_back(text); }
    void SetMessage(std::wstring_view text) override { m_log.messages.emplace_back(text); }
    bool Pump() override
    {
        ++m_log.pumps;
        return m_log.cancel && m_log.cancel();
    }
    void Stop() override { ++m_log.stops; }

private:
    ProgressLog& m_log;
};

class CGarminSearchPageTest : public lvtest::DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        doc->AddView(&view);
        SetHelpTopicHandler([this](uint32_t context) { helpContexts.push_back(context); });
        window = std::make_unique<QMainWindow>();
        bar = new CGeoSearchCtrlBar(window.get());
        window->addDockWidget(Qt::BottomDockWidgetArea, bar);
        bar->AttachDocument(doc.get());
        pane = bar->GetGarminPage();
        page = pane->GetPage();
        bar->GetSheet()->setCurrentWidget(pane);
        window->resize(900, 460);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        SetHelpTopicHandler({});
        doc->RemoveView(&view);
        DocFixture::TearDown();
    }
    // Loads the town map into the map view's Garmin server.
    bool LoadTown(const lvtest::GarminFixtureFiles& fixture)
    {
        if (!server.LoadMaps(WidePath(fixture.img), L"", false))
            return false;
        view.server = &server;
        return true;
    }
    void Search(const char* text, int category = 1)
    {
        page->Category()->setCurrentIndex(category);
        page->FindText()->setText(QString::fromUtf8(text));
        QTest::mouseClick(page->SearchButton(), Qt::LeftButton);
    }
    int Rows() const { return page->Model().rowCount(); }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTableView* table = page->Hits();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                          table->visualRect(page->Model().index(row, 1)).center());
    }
    std::vector<std::wstring> Boxes() const
    {
        std::vector<std::wstring> texts;
        for (const auto& box : fakes.frame.boxes)
            texts.push_back(box.text);
        return texts;
    }

    MapView view;
    GarminMapServer server;
    std::unique_ptr<QMainWindow> window;
    CGeoSearchCtrlBar* bar = nullptr;
    CGarminSearchPage* pane = nullptr;
    CDlgGarminSearch* page = nullptr;
    std::vector<uint32_t> helpContexts;
};

// The fields' hints are their labels: each field is wide enough to show its hint whole.
TEST_F(CGarminSearchPageTest, FieldsShowTheirHintsWhole)
{
    // A narrow window: the pane gives way, a field does not.
    window->resize(320, 460);
    QApplication::processEvents();
    int fields = 0;
    for (QLineEdit* field : page->findChildren<QLineEdit*>()) {
        if (field->placeholderText().isEmpty())
            continue;
        ++fields;
        SCOPED_TRACE(field->placeholderText().toStdString());
        EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->placeholderText()));
    }
    EXPECT_GE(fields, 2);
}

TEST_F(CGarminSearchPageTest, SearchSortShowAndWaypoints)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Routable);
    ASSERT_TRUE(LoadTown(fixture));
    // The second tab of the pane is the search page, attached to the document.
    ASSERT_EQ(bar->GetSheet()->count(), 2);
    EXPECT_EQ(bar->GetSheet()->widget(1), pane);
    EXPECT_EQ(bar->GetSheet()->tabText(1), "Garmin Map Search");
    EXPECT_EQ(pane->GetDocument(), doc.get());
    QTest::mouseClick(page->HelpButton(), Qt::LeftButton);
    EXPECT_EQ(helpContexts, std::vector<uint32_t>{0x200E2});

    // An empty reference is the map centre; hits come nearest first.
    page->Reference()->clear();
    Search("");
    const int rows = Rows();
    ASSERT_GE(rows, 5);
    EXPECT_EQ(page->Model().HitAt(0).label, L"Zum Hirschen");
    for (int r = 1; r < rows; ++r)
        EXPECT_LE(page->Model().HitAt(r - 1).distance, page->Model().HitAt(r).distance);
    EXPECT_TRUE(page->Hits()->hasFocus());
    EXPECT_TRUE(Boxes().empty());
    // Latitudes in the user's format.
    const GarminSearchHit& first = page->Model().HitAt(0);
    EXPECT_EQ(page->Model().index(0, 5).data().toString().toStdWString(),
              FormatLatitude(first.latitude, first.longitude, doc->GetSettings().m_UnitsLatFormat));
    lvtest::Shoot(*window, "garmin-search-pane");

    // Sorts: "No" ascending first, the others descending first; equal names stay nearest
    // first in both directions.
    QHeaderView* header = page->Hits()->horizontalHeader();
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    const std::wstring focusedLabel = page->Model().HitAt(2).label;
    const std::vector<std::wstring> selectedLabels = {page->Model().HitAt(0).label,
                                                      page->Model().HitAt(2).label};
    auto sortedBy = [&](int column, bool ascending) {
        for (int r = 1; r < rows; ++r) {
            const GarminSearchHit& a = page->Model().HitAt(r - 1);
            const GarminSearchHit& b = page->Model().HitAt(r);
            if (column == 1 && a.label == b.label)
                EXPECT_LE(a.distance, b.distance) << r;
            else if (column == 1)
                EXPECT_EQ(a.label < b.label, ascending) << r;
            else if (ascending)
                EXPECT_LE(a.distance, b.distance) << r;
            else
                EXPECT_GE(a.distance, b.distance) << r;
        }
    };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, {header->sectionViewportPosition(4) + 5, 5});
    sortedBy(4, false);
    // The selection and the focus stay on their hits.
    std::vector<std::wstring> stillSelected;
    for (const QModelIndex& index : page->Hits()->selectionModel()->selectedRows())
        stillSelected.push_back(page->Model().HitAt(index.row()).label);
    std::sort(stillSelected.begin(), stillSelected.end());
    std::vector<std::wstring> expected = selectedLabels;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stillSelected, expected);
    EXPECT_EQ(page->Model().HitAt(page->Hits()->currentIndex().row()).label, focusedLabel);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, {header->sectionViewportPosition(1) + 5, 5});
    sortedBy(1, false);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, {header->sectionViewportPosition(1) + 5, 5});
    sortedBy(1, true);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, {header->sectionViewportPosition(0) + 5, 5});
    EXPECT_EQ(page->Model().index(0, 0).data().toInt(), 1);
    EXPECT_EQ(page->Model().HitAt(0).label, L"Zum Hirschen");

    // Show hands the focused hit to the map view, the page as sender.
    ClickRow(2);
    QTest::mouseClick(page->ShowButton(), Qt::LeftButton);
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].first, page->Model().HitAt(2).latitude);
    EXPECT_EQ(view.shown[0].second, page->Model().HitAt(2).longitude);
    EXPECT_TRUE(view.senders[0].Is(static_cast<const CExView*>(pane)));
    // Enter in the list does the same.
    QTest::keyClick(page->Hits(), Qt::Key_Return);
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown[1], view.shown[0]);

    // One hit: the point editor on it with every field.
    Wpts& list = doc->GetProject().m_waypoints;
    const size_t before = list.m_points.GetCount();
    fakes.dialogs.pointEdits.push_back([](Waypoint&) { return 1u; });
    ASSERT_TRUE(page->WaypointButton()->isEnabled());
    QTest::mouseClick(page->WaypointButton(), Qt::LeftButton);
    EXPECT_EQ(fakes.dialogs.pointOptions.back().fieldMask, 0x87Fu);
    EXPECT_EQ(fakes.dialogs.editorCaptions.back(), 132u);
    ASSERT_EQ(list.m_points.GetCount(), before + 1);
    EXPECT_EQ(list.m_points.GetAt(before)->Name(), page->Model().HitAt(2).label);

    // Three hits: a template for symbol and display mode, then one edit that one Undo
    // takes back whole.
    ClickRow(0);
    ClickRow(1, Qt::ControlModifier);
    ClickRow(3, Qt::ControlModifier);
    fakes.dialogs.pointEdits.push_back([](Waypoint& pattern) {
        EXPECT_EQ(pattern.Name(), L"<search result>");
        pattern.SetSymbol(18);
        pattern.SetDisplayMode(2);
        return 0x30u;
    });
    const size_t steps = lvtest::UndoNames(*doc).size();
    QTest::mouseClick(page->WaypointButton(), Qt::LeftButton);
    EXPECT_EQ(fakes.dialogs.pointOptions.back().fieldMask, 0x30u);
    ASSERT_EQ(list.m_points.GetCount(), before + 4);
    for (int i = 0; i < 3; ++i) {
        const Waypoint& point = *list.m_points.GetAt(before + 1 + i);
        const GarminSearchHit& hit = page->Model().HitAt(i == 2 ? 3 : i);
        EXPECT_EQ(point.Name(), hit.label);
        EXPECT_EQ(point.m_lat, hit.latitude);
        EXPECT_EQ(point.m_lon, hit.longitude);
        EXPECT_EQ(point.Symbol(), 18);
        EXPECT_EQ(point.DisplayMode(), 2);
    }
    EXPECT_EQ(lvtest::UndoNames(*doc).size(), steps + 1);
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(list.m_points.GetCount(), before + 1);

    // The editor's Cancel adds nothing.
    QTest::mouseClick(page->WaypointButton(), Qt::LeftButton);
    EXPECT_EQ(list.m_points.GetCount(), before + 1);
    EXPECT_EQ(lvtest::UndoNames(*doc).size(), steps);
}

TEST_F(CGarminSearchPageTest, CancelKeepsTheHitsFound)
{
    // Two tiles, the reference in the western one: the search asks for Cancel before each
    // of them.
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::TwoTiles);
    ASSERT_TRUE(LoadTown(fixture));
    ProgressLog log;
    pane->SetProgressFactory([&log] { return std::make_unique<RecordingProgress>(log); });
    page->Reference()->setText(QStringLiteral("47.483, 8.459"));

    Search("");
    const int all = Rows();
    ASSERT_GE(all, 4);
    std::vector<std::wstring> labels;
    for (int r = 0; r < all; ++r)
        labels.push_back(page->Model().HitAt(r).label);
    ASSERT_EQ(log.titles, std::vector<std::wstring>{L"Garmin Map Search - Text Search"});
    EXPECT_EQ(log.keys[0], L"Appearance\\DlgProgress");
    EXPECT_GT(log.pumps, 0);
    EXPECT_EQ(log.stops, 1);
    EXPECT_EQ(log.messages.front(), L"Hits: 0");
    EXPECT_EQ(log.messages.back().rfind(L"Hits: " + std::to_wstring(all) + L"\nDistance: ", 0), 0u);

    // Cancel the last time the search asks: it ends there, and the hits found before stay,
    // nearest first.
    const int asks = log.pumps;
    log.cancel = [&log, asks] { return log.pumps >= 2 * asks; };
    Search("");
    const int kept = Rows();
    ASSERT_GE(kept, 1);
    EXPECT_LT(kept, all);
    for (int r = 0; r < kept; ++r) {
        EXPECT_NE(std::find(labels.begin(), labels.end(), page->Model().HitAt(r).label), labels.end()) << r;
        if (r > 0) {
            EXPECT_LE(page->Model().HitAt(r - 1).distance, page->Model().HitAt(r).distance) << r;
        }
    }
    EXPECT_EQ(log.stops, 2);
    EXPECT_TRUE(page->SearchButton()->isEnabled());
    EXPECT_TRUE(page->Hits()->hasFocus());

    // A type search says so in the progress title.
    log.cancel = nullptr;
    Search("0x2a00", 0);
    EXPECT_EQ(log.titles.back(), L"Garmin Map Search - Hex Search");
}

TEST_F(CGarminSearchPageTest, FailuresAreToldInBoxes)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Routable);
    struct Row {
        const char* name;
        bool mapLoaded;
        bool knowsCentre;
        const char* reference;
        const char* text;
        std::wstring box;
    };
    const std::wstring noMap =
        L"The Garmin map is not available.\nPlease proceed to preferences and enter a valid Garmin map path.";
    const Row rows[] = {
        {"no map set", false, true, "", "", noMap},
        {"no centre", true, false, "", "", L"Unable to determine map center position."},
        {"bad reference", true, true, "north", "", L"Invalid position value."},
        {"a decimal point makes a position", true, true, "250.5", "", L"Invalid position value."},
        {"address without index", true, true, "47.51, 8.515", "Deu, 'Musterstadt', Bahn 4",
         L"The Garmin map does not contain address information."},
        {"zip without index", true, true, "47.51, 8.515", "zip: 8400",
         L"The Garmin map does not contain address information."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.server = nullptr;
        if (row.mapLoaded) {
            ASSERT_TRUE(LoadTown(fixture));
        }
        view.knowsCentre = row.knowsCentre;
        fakes.frame.boxes.clear();
        page->Reference()->setText(QString::fromUtf8(row.reference));
        Search(row.text);
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{row.box});
        EXPECT_EQ(fakes.frame.boxes.back().caption, L"Garmin Map Search");
        EXPECT_EQ(Rows(), 0);
    }

    // A hit outside every map: the document's coverage message.
    view.knowsCentre = true;
    page->Reference()->clear();
    Search("");
    ASSERT_GT(Rows(), 0);
    view.covers = false;
    fakes.frame.boxes.clear();
    page->OnShow();
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{doc->GetMapCoverageMessage()});
}

// A track through the town, its points `lat, lon` pairs.
Track* AddTownTrack(CAppDoc& doc, std::initializer_list<std::pair<double, double>> points)
{
    auto track = std::make_unique<Track>();
    track->m_name = L"Through";
    auto* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
    for (const auto& [lat, lon] : points) {
        auto point = std::make_unique<Waypoint>();
        point->m_lat = lat;
        point->m_lon = lon;
        segment->m_points.Add(std::move(point));
    }
    return doc.GetProject().m_tracks.Add(std::move(track));
}

// Picks `track` in the item picker once it opens (null: cancels it).
void PickWhenAsked(Track* track)
{
    lvtest::WhenModal<QDialog>([track](QDialog* modal) {
        auto* picker = dynamic_cast<CDlgProjectItemSelect*>(modal);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), "Corridor search - Item selection");
        if (!track) {
            picker->reject();
            return;
        }
        MetaItem item;
        item.SetTrack(track);
        picker->GetTree()->setCurrentItem(picker->FindItem(item));
        picker->accept();
    });
}

TEST_F(CGarminSearchPageTest, CorridorAlongATrack)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Routable);
    ASSERT_TRUE(LoadTown(fixture));
    page->Reference()->setText(QStringLiteral("150"));

    // Without routes and tracks there is nothing to pick.
    Search("");
    EXPECT_EQ(Boxes(),
              std::vector<std::wstring>{L"You selected the corridor search function but there are no "
                                        L"routes or tracks to create a corridor."});

    Track* one = AddTownTrack(*doc, {{47.51, 8.51}});
    Track* through = AddTownTrack(*doc, {{47.505, 8.505}, {47.5075, 8.51}, {47.51, 8.515}, {47.515, 8.525}});
    fakes.frame.boxes.clear();
    PickWhenAsked(one);
    Search("");
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{
                           L"The selected route/track contains not enough points to define a corridor."});
    fakes.frame.boxes.clear();
    PickWhenAsked(nullptr);
    Search("");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Rows(), 0);

    // Every hit lies within the width of the track; the first ones near its start are
    // not cut off at 50 as a point search would be.
    PickWhenAsked(through);
    Search("", 0);
    ASSERT_GT(Rows(), 0);
    EXPECT_TRUE(Boxes().empty());
    for (int r = 0; r < Rows(); ++r)
        EXPECT_LE(page->Model().HitAt(r).distance, 150.0) << r;
    // The picked project stays as it was: the corridor simplified a copy.
    EXPECT_EQ(through->m_segments.GetAt(0)->m_points.GetCount(), 4u);
    lvtest::Shoot(*window, "garmin-search-corridor");
}

TEST_F(CGarminSearchPageTest, MapConfigurationAndFormatsRedraw)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Routable);
    ASSERT_TRUE(LoadTown(fixture));
    page->Reference()->clear();
    Search("", 2); // Points - Cities: one class, so types are listed
    ASSERT_GT(page->Subcategory()->count(), 2);
    page->Subcategory()->setCurrentIndex(2);
    const bool idsShown = doc->GetSettings().m_GarminMap.m_LabelFlags & 8;
    EXPECT_EQ(page->Subcategory()->itemText(2).contains(" (0x"), idsShown);

    // Code 6: the subcategories follow the type-id flag and keep their selection.
    Settings copy = doc->GetSettings();
    copy.m_GarminMap.m_LabelFlags ^= 8;
    doc->ApplySettings(copy);
    EXPECT_EQ(page->Subcategory()->itemText(2).contains(" (0x"), !idsShown);
    EXPECT_EQ(page->Subcategory()->currentIndex(), 2);

    // Code 23: the rows in the new coordinate formats.
    page->Subcategory()->setCurrentIndex(0);
    Search("", 1);
    ASSERT_GT(Rows(), 0);
    copy = doc->GetSettings();
    copy.m_UnitsLatFormat = L"%.5c";
    copy.m_UnitsLonFormat = L"%H %.2d";
    doc->ApplySettings(copy);
    const GarminSearchHit& hit = page->Model().HitAt(0);
    EXPECT_EQ(page->Model().index(0, 5).data().toString().toStdWString(),
              FormatLatitude(hit.latitude, hit.longitude, L"%.5c"));
    EXPECT_EQ(page->Model().index(0, 6).data().toString().toStdWString(),
              FormatLongitude(hit.latitude, hit.longitude, L"%H %.2d"));

    // The map centre button writes the centre in those formats, and it reads back.
    page->Reference()->clear();
    QTest::mouseClick(page->GetReferenceButton(), Qt::LeftButton);
    EXPECT_EQ(page->Reference()->text().toStdWString(),
              FormatLatLon(kCentreLat, kCentreLon, false, L"%.5c", L"%H %.2d"));
}

} // namespace
} // namespace garminsearchtest
