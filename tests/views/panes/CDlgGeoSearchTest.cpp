// The online search page and its docking bar, driven with QTest against a loopback
// Nominatim: Enter in the edit and in the list, the buttons, a slow service that leaves the
// window answering and a close that does not wait for it, and "What" across a restart.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/items/ProjectData.h"
#include "model/settings/IniFile.h"
#include "online/LoopbackServerTestUtil.h"
#include "support/DocTestFixture.h"
#include "views/controls/CTabPropertySheet.h"
#include "views/panes/CDlgGeoSearch.h"
#include "views/panes/CGarminSearchPage.h"
#include "views/panes/PaneMnemonics.h"

namespace geosearchtest {
namespace {

const char kTwoPlaces[] = "<searchresults>"
                          "<place display_name=\"Berlin, Deutschland\" lat=\"52.517\" lon=\"13.389\" "
                          "class=\"boundary\" type=\"administrative\"/>"
                          "<place display_name=\"Berlin, New Hampshire\" lat=\"44.468\" lon=\"-71.185\" "
                          "class=\"place\" type=\"city\"/></searchresults>";

class MapAnswer : public IAppView {
public:
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint) override
    {
        if (code != UpdateCode::ShowPosition || !hint)
            return;
        ++asked;
        hint->OrFlag(covers);
    }
    bool IsWindowVisible() const override { return true; }
    bool covers = true;
    int asked = 0;
};

class CDlgGeoSearchTest : public lvtest::DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        ASSERT_TRUE(server.IsRunning());
        Settings copy = doc->GetSettings();
        copy.m_SearchNominatim = true;
        copy.m_SearchGeonames = false;
        copy.m_SearchGoogleMaps = false;
        copy.m_SearchTimeoutSecs = 10;
        doc->ApplySettings(copy);
        doc->AddView(&map);
        window = std::make_unique<QMainWindow>();
        bar = new CGeoSearchCtrlBar(window.get(), &services);
        window->addDockWidget(Qt::BottomDockWidgetArea, bar);
        bar->AttachDocument(doc.get());
        page = bar->GetPane();
        window->resize(800, 400);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        doc->RemoveView(&map);
        DocFixture::TearDown();
    }
    void Serve(const std::string& path)
    {
        services.SetBaseUrl(GeoSearchService::Nominatim, server.Url(path));
    }
    void TypeAndEnter(const char* text)
    {
        page->GetEdit()->setFocus();
        page->GetEdit()->clear();
        QTest::keyClicks(page->GetEdit(), text);
        QTest::keyClick(page->GetEdit(), Qt::Key_Return);
    }
    int Rows() const { return page->GetList()->model()->rowCount(); }

    onlinetest::LoopbackServer server;
    GeoSearchServiceFactory services;
    MapAnswer map;
    std::unique_ptr<QMainWindow> window;
    CGeoSearchCtrlBar* bar = nullptr;
    CDlgGeoSearch* page = nullptr;
};

TEST_F(CDlgGeoSearchTest, SheetAndPages)
{
    CTabPropertySheet* sheet = bar->GetSheet();
    ASSERT_EQ(sheet->count(), 2);
    EXPECT_EQ(sheet->widget(0), page);
    EXPECT_EQ(sheet->tabText(0), "Online Search");
    EXPECT_EQ(bar->windowTitle(), "Geo Search");
    EXPECT_EQ(page->GetSearchButton()->toolTip(), "Start search");
    EXPECT_EQ(page->GetAllButton()->toolTip(), "Select all results");
    EXPECT_EQ(page->GetShowButton()->toolTip(), "Show focused result in map");
    EXPECT_EQ(page->GetWaypointButton()->toolTip(), "Create waypoints from selected results");
    EXPECT_FALSE(page->GetSearchButton()->icon().isNull());
    EXPECT_EQ(page->GetList()->model()->columnCount(), 7);
    EXPECT_EQ(page->GetList()->model()->headerData(5, Qt::Horizontal).toString(), "Latitude");
    EXPECT_EQ(page->GetDocument(), doc.get());
    // The focus given to the sheet reaches the search text.
    window->activateWindow();
    sheet->setFocus();
    QTRY_VERIFY(page->GetEdit()->hasFocus());
    // The bar is as small as its sheet allows, and no smaller.
    EXPECT_GE(bar->minimumSizeHint().height(), sheet->minimumSizeHint().height());
}

// Alt+letter is the menu bar's outside the page and the page's inside it; a page's key
// whose control is disabled stays the menu's.
TEST_F(CDlgGeoSearchTest, MnemonicsActOnlyInsideThePage)
{
    auto* central = new QLineEdit(window.get());
    window->setCentralWidget(central);
    QMenu* file = window->menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New"));
    QMenu* options = window->menuBar()->addMenu(QStringLiteral("&Options"));
    options->addAction(QStringLiteral("&Preferences..."));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto opens = [this](QWidget* focus, Qt::Key key, QMenu* menu) {
        focus->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([focus] { return focus->hasFocus(); }, 2000));
        QTest::keyClick(focus, key, Qt::AltModifier);
        const bool shown = menu->isVisible();
        menu->close();
        window->menuBar()->setActiveAction(nullptr);
        return shown;
    };
    EXPECT_TRUE(opens(central, Qt::Key_F, file)) << "File from the central widget";
    EXPECT_FALSE(page->GetEdit()->hasFocus());
    EXPECT_FALSE(opens(page->GetList(), Qt::Key_F, file)) << "Find what inside the page";
    EXPECT_TRUE(page->GetEdit()->hasFocus());
    EXPECT_EQ(page->GetEdit()->selectedText(), page->GetEdit()->text());
    ASSERT_FALSE(page->GetShowButton()->isEnabled());
    EXPECT_TRUE(opens(page->GetEdit(), Qt::Key_O, options)) << "Sh&ow is disabled";

    // Typed after Alt+F, a letter goes into the menu, not the search text.
    page->GetEdit()->setText(QStringLiteral("Berlin"));
    central->setFocus();
    QTest::keyClick(central, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(file->isVisible());
    file->close();
    EXPECT_EQ(page->GetEdit()->text(), QStringLiteral("Berlin"));

    // Every mnemonic of both pages is the page's own; the labels keep the underline.
    for (QWidget* p : {static_cast<QWidget*>(page), static_cast<QWidget*>(bar->GetGarminPage())})
        for (QAbstractButton* button : p->findChildren<QAbstractButton*>())
            EXPECT_TRUE(button->shortcut().isEmpty()) << button->text().toStdString();
    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("<u>F</u>ind what:"));
    EXPECT_EQ(UnderlinedMnemonic(QStringLiteral("Fish && &Chips <b>")),
              QStringLiteral("Fish &amp; <u>C</u>hips &lt;b&gt;"));
    if (const char* shots = std::getenv("LV_SHOTS"))
        bar->grab().save(QString::fromUtf8(shots) + "/geo-search-pane.png");
}

TEST_F(CDlgGeoSearchTest, EnterSearchesInTheEditAndShowsInTheList)
{
    Serve(onlinetest::Say(kTwoPlaces));
    // No rows: only Search.
    EXPECT_TRUE(page->GetSearchButton()->isEnabled());
    EXPECT_FALSE(page->GetAllButton()->isEnabled());
    EXPECT_FALSE(page->GetShowButton()->isEnabled());
    EXPECT_FALSE(page->GetWaypointButton()->isEnabled());

    TypeAndEnter("Berlin");
    QTRY_COMPARE(Rows(), 2);
    // The first row is selected and focused, the list has the focus.
    QTRY_VERIFY(page->GetList()->hasFocus());
    EXPECT_EQ(page->FocusedRow(), 0);
    EXPECT_TRUE(page->GetAllButton()->isEnabled());
    EXPECT_TRUE(page->GetShowButton()->isEnabled());
    EXPECT_TRUE(page->GetWaypointButton()->isEnabled());
    EXPECT_EQ(page->GetList()->model()->index(1, 1).data().toString(), "Berlin, New Hampshire");
    // The docked pane's picture beside the test binary, for a person to look at.
    EXPECT_TRUE(window->grab().save(
        QString::fromStdString((lvtest::BinaryDir() / "tests" / "geo-search.png").string())));

    QTest::keyClick(page->GetList(), Qt::Key_Return);
    EXPECT_EQ(map.asked, 1);
    EXPECT_TRUE(fakes.frame.boxes.empty());
    // Off the map: the coverage box, and the list keeps the focus.
    map.covers = false;
    QTest::keyClick(page->GetList(), Qt::Key_Enter);
    EXPECT_EQ(map.asked, 2);
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text, doc->GetMapCoverageMessage());
    EXPECT_TRUE(page->GetList()->hasFocus());

    // No selection: Show and Waypoint go grey, All stays.
    page->GetList()->clearSelection();
    EXPECT_TRUE(page->GetAllButton()->isEnabled());
    EXPECT_FALSE(page->GetShowButton()->isEnabled());
    EXPECT_FALSE(page->GetWaypointButton()->isEnabled());
    QTest::mouseClick(page->GetAllButton(), Qt::LeftButton);
    EXPECT_EQ(page->SelectedRows().size(), 2u);
    EXPECT_TRUE(page->GetWaypointButton()->isEnabled());

    // Waypoint with both rows: the template, then two waypoints at the end of the list.
    fakes.dialogs.pointEdits.push_back([](Waypoint& pattern) {
        pattern.SetSymbol(7);
        return 48u;
    });
    QTest::mouseClick(page->GetWaypointButton(), Qt::LeftButton);
    const Wpts& list = doc->GetProject().m_waypoints;
    ASSERT_EQ(list.m_points.GetCount(), 2u);
    EXPECT_EQ(list.m_points.GetAt(1)->Name(), L"Berlin, New Hampshire");
    EXPECT_EQ(list.m_points.GetAt(1)->Symbol(), 7);

    // A click on a header sorts: Latitude ascending puts New Hampshire first.
    page->GetList()->horizontalHeader()->sectionClicked(GeoSearchResults::kLatitude);
    EXPECT_EQ(page->GetList()->model()->index(0, 1).data().toString(), "Berlin, New Hampshire");
    EXPECT_EQ(page->SelectedRows().size(), 2u);
}

TEST_F(CDlgGeoSearchTest, FailingRepliesListNothing)
{
    for (const char* path : {"/status/500", "/garbage"}) {
        SCOPED_TRACE(path);
        Serve(path);
        TypeAndEnter("Berlin");
        QTRY_VERIFY(page->GetSearchButton()->isEnabled());
        EXPECT_EQ(Rows(), 0);
        EXPECT_FALSE(page->GetAllButton()->isEnabled());
    }
}

TEST_F(CDlgGeoSearchTest, SlowServiceLeavesTheWindowAnswering)
{
    using Clock = std::chrono::steady_clock;
    Serve(onlinetest::Say(kTwoPlaces));
    TypeAndEnter("Berlin");
    QTRY_COMPARE(Rows(), 2);
    Serve("/sleep/3");
    TypeAndEnter("Berlin");
    // The old rows went, Search is grey and the pane shows it is busy.
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(page->GetSearchButton()->isEnabled());
    EXPECT_EQ(page->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(page->IsSearching());

    bool handled = false;
    const auto posted = Clock::now();
    QTimer::singleShot(0, window.get(), [&] { handled = true; });
    // The server holds its reply for 3 s; well under that means nothing waited for it,
    // with room for a loaded machine.
    while (!handled && Clock::now() - posted < std::chrono::seconds(2))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(handled);
    EXPECT_LT(Clock::now() - posted, std::chrono::milliseconds(1500));

    const auto closing = Clock::now();
    bar->close();
    EXPECT_LT(Clock::now() - closing, std::chrono::milliseconds(1500));
    EXPECT_FALSE(page->IsSearching());
    EXPECT_TRUE(page->GetSearchButton()->isEnabled());
    EXPECT_EQ(page->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CDlgGeoSearchTest, ReplacedProjectCancelsTheSearch)
{
    Serve("/sleep/3");
    TypeAndEnter("Berlin");
    ASSERT_TRUE(page->IsSearching());
    const auto start = std::chrono::steady_clock::now();
    doc->OnNewDocument();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_FALSE(page->IsSearching());
    QTest::qWait(50);
    EXPECT_EQ(Rows(), 0);
}

TEST_F(CDlgGeoSearchTest, WhatSurvivesARestart)
{
    LV_REQUIRE_TOOL("python3");
    const std::string path = (dir / "lomvarendo.ini").string();
    auto ini = std::make_shared<IniFile>(path);
    auto previous = SetActiveProfileStore(ini);
    window.reset();
    {
        CGeoSearchCtrlBar first(nullptr, &services);
        first.GetPane()->GetEdit()->setText(QString::fromUtf8("Zürich Hbf"));
    }
    ASSERT_TRUE(ini->Flush());
    std::string read;
    ASSERT_EQ(
        lvtest::RunCommand("python3 -c \"import configparser, sys; c = configparser.RawConfigParser(); "
                           "c.optionxform = str; c.read(sys.argv[1], encoding='utf-16'); "
                           "sys.stdout.buffer.write(c['Appearance\\\\DlgGeoSearch']['What'].encode())\" " +
                               path,
                           &read),
        0);
    EXPECT_EQ(read, "Zürich Hbf");
    SetActiveProfileStore(std::make_shared<IniFile>(path));
    {
        CGeoSearchCtrlBar second(nullptr, &services);
        EXPECT_EQ(second.GetPane()->GetEdit()->text(), QString::fromUtf8("Zürich Hbf"));
    }
    SetActiveProfileStore(previous);
}

} // namespace
} // namespace geosearchtest
