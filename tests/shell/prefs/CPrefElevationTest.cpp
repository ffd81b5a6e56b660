/*
 * Exercises the page that ranks the elevation data sources: the order shown, the values OK stores,
 * the minimum distance, the default buttons and the report of the Test button. Pages ties the page
 * to the Proxy and Raster Map pages over one Settings copy, and the tests work its controls by id.
 * A source's stored value holds its rank times two, plus one when it is ticked, so order and tick
 * travel in a single number. Web sources are pointed at a loopback server, and a scripted window
 * layer cancels a stalled request.
 */
#include <algorithm>
#include <chrono>
#include <string>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "model/settings/Settings.h"
#include "online/ElevServerFactory.h"
#include "online/LoopbackServerTestUtil.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "raster/top50/Top50TestUtil.h"
#include "shell/prefs/CPrefElevation.h"
#include "shell/prefs/CPrefProxy.h"
#include "shell/prefs/CPrefTop50Map.h"
#include "support/DeviceFakes.h"
#include "support/TestSupport.h"

namespace {

using onlinetest::LoopbackServer;
using onlinetest::Say;

// Gives null when the control is not a T. The tests use the result unchecked, so id and widget
// type have to match.
template <class T> T* Find(QWidget* page, int id)
{
    return qobject_cast<T*>(FindControl(page, id));
}

// The page receives the addresses of the other two, so they are declared ahead of it: members are
// built in that order and destroyed in reverse. Just the elevation page is initialised here; a
// test that types into the Raster Map page has to initialise that one itself.
struct Pages {
    explicit Pages(Settings& copy) : proxy(copy), rasterMap(copy), page(copy, &proxy, &rasterMap)
    {
        page.EnsureInitialised();
    }
    QListWidget* List() { return Find<QListWidget>(&page, 1227); }
    std::vector<int> Rows()
    {
        // Reads the source number kept in each item's user data from top to bottom, so the result
        // does not depend on the texts shown.
        std::vector<int> rows;
        for (int i = 0; i < List()->count(); ++i)
            rows.push_back(List()->item(i)->data(Qt::UserRole).toInt());
        return rows;
    }
    // Puts the caret on `source` and returns its row.
    int Select(int source)
    {
        const std::vector<int> rows = Rows();
        // A source that is not listed gives the row count, which is one past the last row.
        const int row = static_cast<int>(std::find(rows.begin(), rows.end(), source) - rows.begin());
        List()->setCurrentRow(row);
        return row;
    }
    // The box catcher lives for this one call. No box or several boxes give the placeholder text,
    // so a comparison fails with something readable instead of indexing an empty list.
    std::wstring Test()
    {
        ScriptedMessageBoxes boxes;
        page.OnTest();
        return boxes.Boxes().size() == 1 ? boxes.Boxes()[0].text : L"(no single box)";
    }
    CPrefProxy proxy;
    CPrefTop50Map rasterMap;
    CPrefElevation page;
};

TEST(CPrefElevation, SourcesShowByRankAndStoreTheRowOrder)
{
    struct Row {
        ElevSourceValues values;
        std::array<int, kElevSourceCount> order;
    } rows[] = {
        {{0, 2, 4, 6, 8, 10, 12, 14}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{15, 13, 11, 9, 7, 5, 3, 1}, {7, 6, 5, 4, 3, 2, 1, 0}},
        // Equal ranks keep the source order among them.
        {{5, 4, 5, 0, 1, 4, 4, 2}, {3, 4, 7, 0, 1, 2, 5, 6}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ElevSourceOrder(row.values), row.order);

    Settings copy = DefaultSettings();
    const ElevSourceValues equal{5, 4, 5, 0, 1, 4, 4, 2};
    std::copy(equal.begin(), equal.end(), copy.m_ElevSources);
    Pages p(copy);
    EXPECT_EQ(p.Rows(), std::vector<int>({3, 4, 7, 0, 1, 2, 5, 6}));
    // Items 0 and 1 share rank 0 but hold the values 0 and 1, so the odd one alone is ticked.
    EXPECT_EQ(p.List()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(p.List()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(p.List()->item(2)->text(), QStringLiteral("SRTM1 offline data"));
    p.page.OnOK();
    // OK numbers the sources afresh by row, which removes the ties. Source 0 is ticked in row 3
    // and gets 2 * 3 + 1 = 7; source 7 is unticked in row 2 and gets 4.
    const int stored[] = {7, 8, 11, 0, 3, 12, 14, 4};
    EXPECT_TRUE(std::equal(std::begin(stored), std::end(stored), copy.m_ElevSources));
}

TEST(CPrefElevation, Srtm1ToTheTopShiftsTheOthersByTwo)
{
    Settings copy = DefaultSettings();
    // Puts source i in row i and ticks the odd ones: 0, 3, 4, 7, 8, 11, 12, 15.
    for (int i = 0; i < kElevSourceCount; ++i)
        copy.m_ElevSources[i] = 2 * i + (i % 2);
    Pages p(copy);
    const int from = p.Select(kElevSrtm1Local);
    ASSERT_EQ(from, 7);
    // Seven clicks bring the source from row 7 to row 0, and the other two must change nothing.
    for (int i = 0; i < 9; ++i) // past the top stays there
        Find<QPushButton>(&p.page, 1228)->click();
    EXPECT_EQ(p.List()->currentRow(), 0);
    EXPECT_EQ(p.Rows()[0], kElevSrtm1Local);
    // One step down and one up have to cancel out before the order is stored.
    Find<QPushButton>(&p.page, 1229)->click();
    Find<QPushButton>(&p.page, 1228)->click();
    p.page.OnOK();
    // Row 0 and ticked gives 1. Each of the others has moved down one row, which adds 2 and leaves
    // its tick alone.
    EXPECT_EQ(copy.m_ElevSources[kElevSrtm1Local], 1);
    for (int i = 0; i < kElevSrtm1Local; ++i)
        EXPECT_EQ(copy.m_ElevSources[i], 2 * i + (i % 2) + 2) << i;
}

TEST(CPrefElevation, MinimumDistanceIsTenAndDefaultsAreWholeNumbers)
{
    Settings copy = DefaultSettings();
    Pages p(copy);
    auto* distance = Find<QLineEdit>(&p.page, 1023);
    // Just under the limit, and a value that would pass if it were rounded first.
    distance->setText(QStringLiteral("9.5"));
    {
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(p.page.OnKillActive());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Minimum sample distance must be at least 10m.");
    }
    distance->setText(QStringLiteral("10"));
    ASSERT_TRUE(p.page.OnKillActive());
    p.page.OnOK();
    EXPECT_EQ(copy.m_AscDscDist, 10);
    // The button brings back the default distance, shown without decimals, which is why the
    // expected text goes through a whole number.
    Find<QPushButton>(&p.page, 1039)->click();
    EXPECT_EQ(distance->text().toStdWString(),
              std::to_wstring(static_cast<long long>(DefaultSettings().m_AscDscDist)));
    // The sources' default leaves the folders and clears the account.
    Find<QLineEdit>(&p.page, 1029)->setText(QStringLiteral("/srtm1"));
    Find<QLineEdit>(&p.page, 1157)->setText(QStringLiteral("me"));
    Find<QPushButton>(&p.page, 1041)->click();
    EXPECT_EQ(Find<QLineEdit>(&p.page, 1029)->text(), QStringLiteral("/srtm1"));
    EXPECT_TRUE(Find<QLineEdit>(&p.page, 1157)->text().isEmpty());
}

TEST(CPrefElevation, Top50TestLoadsTheRasterMapFolderAsTyped)
{
    lvtest::TempDir dir;
    // One tile of side 16, matching the 16 * 16 = 256 bytes written below.
    Top50Header h = top50test::SmallHeader(1, 1, 16);
    h.SetTitle("Grid");
    h.content = Top50Header::DHM;
    h.projection = Top50Header::POLYNOMIAL;
    h.polyRows = 4;
    h.polyTerms = 3;
    // Four rows of three numbers, as polyRows and polyTerms say. The factors 0.25 and 4 undo each
    // other.
    h.polynomial[0] = {0, 0, 0.25};
    h.polynomial[1] = {0, 0.25, 0};
    h.polynomial[2] = {0, 4, 0};
    h.polynomial[3] = {0, 0, 4};
    top50test::WriteMap(dir / "grid", h, {top50test::Bytes(256, 1)});
    Settings copy = DefaultSettings();
    copy.m_Top50Dir.clear();
    Pages p(copy);
    p.Select(kElevTop50);
    EXPECT_EQ(p.Test(), L"\"Top50 offline data\"\nTest failed\n\nNo base folder defined in \"Raster Map\" "
                        L"settings. The base folder is required to identify the Top50 elevation data.");
    // Up to here the Raster Map page was not initialised and the report named no folder; now its
    // field can take one.
    p.rasterMap.EnsureInitialised();
    Find<QLineEdit>(&p.rasterMap, 1015)->setText(QString::fromStdString(dir.Path().string()));
    EXPECT_EQ(p.Test(), L"\"Top50 offline data\"\nTest passed");
    // The test passed on the typed folder while the settings stayed empty, so it read the other
    // page and stored nothing.
    EXPECT_TRUE(copy.m_Top50Dir.empty());
    p.Select(kElevSrtm3Local);
    EXPECT_EQ(p.Test(),
              L"\"SRTM3 offline data\"\nTest failed\n\nNo SRTM3 data folder defined in this settings.");
}

TEST(CPrefElevation, WebSourceTestAnswersAndCancels)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    ElevServerFactory factory;
    Settings copy = DefaultSettings();
    Pages p(copy);
    p.page.SetElevServers(&factory);
    p.Select(kElevOpenElevation);
    factory.SetBaseUrl(
        kElevOpenElevation,
        server.Url(Say("{\"results\":[{\"latitude\":38.9,\"longitude\":-77.1,\"elevation\":12}]}")));
    EXPECT_EQ(p.Test(), L"\"Open-Elevation (open-elevation.com)\"\nTest passed");
    p.Select(kElevGeonamesSrtm3);
    // The reply is held back and the timeout is set high, so the scripted cancel after 300 ms is
    // what can end the test within ten seconds.
    factory.SetBaseUrl(kElevGeonamesSrtm3, server.Url("/sleep/30"));
    Find<QLineEdit>(&p.page, 1155)->setText(QStringLiteral("60"));
    auto layer = std::make_shared<lvtest::ScriptedWindowLayer>();
    layer->cancelAfterMs = 300;
    auto previous = SetWindowLayer(layer);
    const auto start = std::chrono::steady_clock::now();
    const std::wstring text = p.Test();
    const auto took = std::chrono::steady_clock::now() - start;
    SetWindowLayer(previous);
    // Waits for the cancelled request's worker while the server, factory and page still exist,
    // since they are destroyed when the test returns.
    layer->WaitForWorkers();
    EXPECT_LT(took, std::chrono::seconds(10));
    // Finding the text at position 0 makes this a check of the beginning alone; the reason that
    // follows is left open and is printed on failure.
    EXPECT_EQ(text.rfind(L"\"GeoNames (geonames.org), SRTM3, 90m - account necessary\"\nTest failed\n\n", 0),
              0u)
        << text;
    // The layer was put in after the Open-Elevation test, so it has seen one dialog.
    ASSERT_EQ(layer->dialogs->captions.size(), 1u);
    EXPECT_EQ(layer->dialogs->captions[0], L"Elevation Data Source Test");
}

} // namespace
