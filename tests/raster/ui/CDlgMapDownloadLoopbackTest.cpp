// The download dialog and the server editor over the program's own tile client, fetching
// from the loopback server: what the user sees when the network answers, and when it
// answers with errors.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "model/settings/Settings.h"
#include "online/GeoMapTileServer.h"
#include "online/LoopbackServerTestUtil.h"
#include "platform/gui/MessageBox.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/ui/CDlgMapDownload.h"
#include "raster/ui/CDlgServerNameEdit.h"
#include "raster/ui/CTileCtrl.h"
#include "support/TestSupport.h"
#include "tests/raster/RasterTestUtil.h"

namespace {

using onlinetest::LoopbackServer;

// Drives both dialogs over real HTTP to a server on the same machine. A test starts a
// LoopbackServer and builds its tile URLs from the port, so the server has to run before the
// settings or the URL field are filled. A click then goes through the dialog and the
// GeoMapTileServerFactory's client to the server, and the tiles come back into the dialog's store,
// where the test reads pixels and counts. CountTiles looks at the same traffic from the server's
// side. ScriptedMessageBoxes sit in blocks of their own, so that the boxes they list belong to the
// one click inside.
void Shoot(QWidget& window, const char* name)
{
    // Without LV_SHOTS getenv gives null and nothing is drawn or written; the result of the save
    // is not looked at, so pictures never decide a test.
    if (const char* shots = std::getenv("LV_SHOTS"))
        window.grab().save(QString::fromUtf8(shots) + "/" + name + ".png");
}

int CountTiles(const LoopbackServer& server)
{
    const auto requests = server.Requests();
    // rfind from position 0 can match just at the start, which makes it a prefix test:
    // "/tile/3/2/3.png" counts, "/status/404/3/2/3" and "/garbage/0" do not.
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [](const auto& r) { return r.target.rfind("/tile/", 0) == 0; }));
}

using Update = rastertest::MapUpdateLog;

void Click(CDlgMapDownload& dialog, int id)
{
    // The cast is unchecked, so id has to be that of a push button.
    QTest::mouseClick(static_cast<QPushButton*>(dialog.Control(id)), Qt::LeftButton);
}

TEST(CDlgMapDownloadLoopbackTest, QueryAndSaveMapFromTheServer)
{
    LoopbackServer loopback;
    ASSERT_TRUE(loopback.IsRunning());
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(loopback.Port());
    Settings settings;
    // Title and URL alternate, with a comma after each, the last one too. The order here is the
    // order in the server combo: index 0 answers with tiles, index 1 with status 404.
    settings.m_DownloadServers = L"Loopback," + base + L"/tile/{{z}}/{{x}}/{{y}}.png,Missing," + base +
                                 L"/status/404/{{z}}/{{x}}/{{y}},";
    settings.m_DownloadFairUseTileLimit = 50;
    settings.m_DownloadBitsPerPixel = 24;
    settings.m_DownloadGotoMap = true;
    GeoMapTileServerFactory factory;
    Update update;
    // Centre 0, 0 at zoom 3: the world is 2048 pixels, the area starts at (724, 824).
    MapArea area;
    area.Set(0, 0, 600, 400, 3);
    CDlgMapDownload dialog(nullptr, settings, &factory, &area, &update);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    {
        ScriptedMessageBoxes boxes;
        Click(dialog, CDlgMapDownload::kQueryButton);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    // The area spans x 724 to 1323 and y 824 to 1223. Divided by 256 that is columns 2 to 5 and
    // rows 3 to 4, so 4 x 2 = 8 requests, with none sent twice.
    EXPECT_EQ(CountTiles(loopback), 8);
    EXPECT_EQ(static_cast<QLabel*>(dialog.Control(CDlgMapDownload::kSizeStatic))->text(),
              QStringLiteral("600x400 px, 8 tiles"));
    TileBitmap corner;
    // One pixel is enough: it lies in the top left tile and the server colours a tile by its
    // numbers.
    const ITiledImage::Area topLeft{0, 0, 1, 1};
    ASSERT_EQ(dialog.GetLogic().GetStore().ComposeImage(corner, &topLeft, nullptr, nullptr), 0);
    // Tile (2, 3) of zoom 3 in blue, green, red.
    EXPECT_EQ(corner.bgr, (std::vector<std::uint8_t>{3, 3, 2}));
    static_cast<QLineEdit*>(dialog.Control(CDlgMapDownload::kTitleEdit))->setText(QStringLiteral("Equator"));
    Shoot(dialog, "map-download-loopback");

    // The tiles in the tile view: the wheel zooms about the pixel under the mouse within
    // 0.05 and 20, the middle button drags the picture.
    CTileCtrl* view = dialog.findChild<CTileCtrl*>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetWidth(), 600);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
    QWidget* port = view->viewport();
    const QPoint at(120, 90);
    // ClientToImage converts the point in place, so it works on a copy; a point outside the
    // picture fails the test here.
    const auto imageAt = [&](QPoint p) {
        POINT q{p.x(), p.y()};
        EXPECT_TRUE(view->Canvas().ClientToImage(q));
        return std::pair{q.x, q.y};
    };
    const auto before = imageAt(at);
    // A delta of 120 is one notch of a usual wheel. sendEvent delivers at once, so the zoom can be
    // read on the next line.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(at), port->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(port, &event);
    };
    wheel(120);
    EXPECT_GT(view->GetZoom(), 1.0);
    const auto after = imageAt(at);
    // One pixel of play, since the scroll position is whole pixels and the zoom is not.
    EXPECT_NEAR(after.first, before.first, 1);
    EXPECT_NEAR(after.second, before.second, 1);
    // Far more notches than needed: the zoom has to stop at exactly 20, not at the last step below
    // it.
    for (int i = 0; i < 60; ++i)
        wheel(120);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 20.0);
    Shoot(dialog, "map-download-zoomed");
    // The way down covers a factor of 20 / 0.05 = 400, hence twice as many notches.
    for (int i = 0; i < 120; ++i)
        wheel(-120);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 0.05);
    // At 0.05 the picture is 600 x 0.05 = 30 pixels wide and leaves nothing to scroll; at 2 it is
    // 1200.
    view->SetZoom(2.0);
    const int scrollX = view->Canvas().GetScrollX();
    QTest::mousePress(port, Qt::MiddleButton, {}, QPoint(200, 150));
    // A move has no button of its own, so the middle one goes into the set of held buttons, which
    // marks this as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 150), port->mapToGlobal(QPointF(150, 150)), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::MiddleButton, {}, QPoint(150, 150));
    // The mouse went from x 200 to 150. The picture follows it to the left, so the scroll position
    // grows by 50.
    EXPECT_EQ(view->Canvas().GetScrollX(), scrollX + 50);

    lvtest::TempDir dir;
    const std::wstring path = (dir / "equator.mph").wstring();
    dialog.SetSavePath(path);
    Click(dialog, CDlgMapDownload::kSaveMapButton);
    // The update has to hear of the path before the writing and again after it, in this order.
    EXPECT_EQ(update.log, L"begin " + path + L"\nend " + path + L" show\n");
    Top50Map saved;
    ASSERT_TRUE(saved.Open(path));
    // The picture is 600 wide, but the header says 768 = 3 x 256, the next full multiple of 256.
    EXPECT_EQ(saved.Header().width, 768u);
    EXPECT_EQ(saved.Header().projection, Top50Header::WEBMERCATOR_LVPRIV);
    EXPECT_EQ(saved.Header().Title(), "Equator");

    // HTTP errors only count as missed tiles.
    static_cast<QComboBox*>(dialog.Control(CDlgMapDownload::kServerCombo))->setCurrentIndex(1);
    {
        ScriptedMessageBoxes boxes;
        Click(dialog, CDlgMapDownload::kQueryButton);
        // One box for the whole query, however many tiles failed.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Not all tiles could be downloaded.");
    }
    // The 8 tiles of the first query are gone as well: a new query does not keep the old picture.
    EXPECT_EQ(dialog.GetLogic().GetStore().GetTileCount(), 0);
}

TEST(CDlgMapDownloadLoopbackTest, EditServerFetchesItsTestTile)
{
    LoopbackServer loopback;
    ASSERT_TRUE(loopback.IsRunning());
    const std::string base = loopback.Url();
    Settings settings;
    GeoMapTileServerFactory factory;
    CDlgServerNameEdit dialog(nullptr, settings, &factory, CDlgServerNameEdit::kNewCaption);
    dialog.show();
    QTest::keyClicks(dialog.TitleEdit(), "Loopback");
    // The server answers this path with something that is no tile, which the editor must report
    // like a failed download.
    QTest::keyClicks(dialog.UrlEdit(), QString::fromStdString(base + "/garbage/{{z}}"));
    {
        ScriptedMessageBoxes boxes;
        QTest::mouseClick(dialog.TestButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Unable to download a test tile.");
    }
    // setText replaces the whole field, where keyClicks would add to the first URL.
    dialog.UrlEdit()->setText(QString::fromStdString(base + "/tile/{{z}}/{{x}}/{{y}}.png"));
    {
        ScriptedMessageBoxes boxes;
        QTest::mouseClick(dialog.TestButton(), Qt::LeftButton);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    ASSERT_EQ(dialog.GetStore().GetTileCount(), 1);
    CTileCtrl* view = dialog.findChild<CTileCtrl*>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetWidth(), 256);
    EXPECT_DOUBLE_EQ(view->Canvas().GetMaxZoom(), 20.0);
    int x = -1, y = -1;
    const TileBitmap& tile = dialog.GetStore().GetTile(0, x, y);
    EXPECT_EQ(tile.width, 256);
    EXPECT_EQ(tile.bgr[0] + tile.bgr[1] + tile.bgr[2], 0); // tile (0, 0, 0) is black
    // The failed attempt went to "/garbage/", so the count is that of the second click alone.
    EXPECT_EQ(CountTiles(loopback), 1);
    Shoot(dialog, "server-edit-loopback");
}

} // namespace
