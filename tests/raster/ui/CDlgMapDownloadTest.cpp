// The download dialog and the server editor driven by keys and clicks over tiles of a fake
// server: the query, the zoom buttons, the map save and the test tile.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/IMapTileServer.h"
#include "model/settings/Settings.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/QtText.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/ui/CDlgMapDownload.h"
#include "raster/ui/CDlgServerNameEdit.h"
#include "support/TestSupport.h"
#include "tests/raster/RasterTestUtil.h"

namespace {

// Runs the two dialogs without a network. Tiles takes the place of the real tile client: the
// dialogs ask it for a server by URL template, and the server paints its tiles from their numbers
// or refuses them all. Its request counter shows whether a click got as far as fetching, which
// matters where input must be refused first. TestSettings offers one working and one failing
// server, in that order, and the tests pick them by combo index. Results are read from the
// dialogs' stores, labels and message boxes, and from the log of the map update.
void Shoot(QWidget& window, const char* name)
{
    // The folder comes from the environment; when the variable is unset getenv returns null and
    // the test runs on without a picture.
    if (const char* shots = std::getenv("LV_SHOTS"))
        window.grab().save(QString::fromUtf8(shots) + "/" + name + ".png");
}

// Tiles in the colour (x, y, z); a template holding "bad" fails every tile.
class Tiles : public IMapTileServerFactory {
public:
    // The server keeps a bare pointer to this factory, so the factory has to outlive the servers
    // it hands out. In the tests it is declared before the dialog and so destroyed after it.
    std::unique_ptr<IMapTileServer> CreateTileServer(const std::wstring& url,
                                                     const TileServerOptions&) override
    {
        struct Server : IMapTileServer {
            Tiles* owner;
            bool bad;
            Server(Tiles* o, bool b) : owner(o), bad(b) {}
            bool GetTile(TileBitmap& tile, int x, int y, int z) override
            {
                // Counted before the failure check, so refused tiles count as requests too.
                ++owner->requests;
                // The caller's bitmap stays untouched on failure.
                if (bad)
                    return false;
                tile.width = tile.height = 256;
                tile.bgr.assign(256 * 256 * 3, 0);
                // Three bytes to a pixel: blue from z, green from y, red from x. The casts keep
                // the low 8 bits, so x = 7 gives 280 - 256 = 24 and colours are distinct only for
                // small numbers.
                for (std::size_t i = 0; i < tile.bgr.size(); i += 3) {
                    tile.bgr[i] = static_cast<std::uint8_t>(z * 12);
                    tile.bgr[i + 1] = static_cast<std::uint8_t>(y * 40);
                    tile.bgr[i + 2] = static_cast<std::uint8_t>(x * 40);
                }
                return true;
            }
            // The hook is dropped, so a query over these tiles cannot be cancelled from inside a
            // tile.
            void SetCancelHook(std::function<bool()>) override {}
        };
        // Decided once, from the template and not the tile, and "bad" may stand anywhere in it.
        return std::make_unique<Server>(this, url.find(L"bad") != std::wstring::npos);
    }
    // Shared by all servers of this factory, so it keeps growing when the user changes the server.
    int requests = 0;
};

using Update = rastertest::MapUpdateLog;

Settings TestSettings()
{
    Settings settings;
    // Title and URL alternate with commas, so a URL in this list holds none. The "&" in the first
    // one is there for the label check below.
    settings.m_DownloadServers =
        L"Good,http://good/{{z}}/{{x}}/{{y}}?a=1&b=2,Bad,http://bad/{{z}}/{{x}}/{{y}},";
    settings.m_DownloadFairUseTileLimit = 50;
    settings.m_DownloadBitsPerPixel = 24;
    settings.m_DownloadGotoMap = true;
    return settings;
}

TEST(CDlgMapDownloadTest, QueryAndSaveMapByClicks)
{
    const Settings settings = TestSettings();
    Tiles tiles;
    Update update;
    MapArea area;
    area.Set(1, 1, 500, 300, 3);
    CDlgMapDownload dialog(nullptr, settings, &tiles, &area, &update);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* width = static_cast<QLineEdit*>(dialog.Control(CDlgMapDownload::kWidthEdit));
    auto* scale = static_cast<QComboBox*>(dialog.Control(CDlgMapDownload::kScaleCombo));
    auto* size = static_cast<QLabel*>(dialog.Control(CDlgMapDownload::kSizeStatic));
    EXPECT_EQ(width->text(), QStringLiteral("500"));
    // The combo index equals the zoom level: index 3 is zoom 3, item 16 reads z=16, and 19 entries
    // cover zooms 0 to 18.
    EXPECT_EQ(scale->currentIndex(), 3);
    EXPECT_EQ(scale->count(), 19);
    EXPECT_EQ(scale->itemText(16), QStringLiteral("1:6400 (z=16)"));
    // 9 is 3 x 3, the most tiles of 256 that 500 and 300 pixels can touch. The label is filled
    // before anything is fetched.
    EXPECT_EQ(size->text(), QStringLiteral("500x300 px, 9 tiles"));
    // The template as it stands, its "&" no mnemonic.
    auto* url = static_cast<QLabel*>(dialog.Control(CDlgMapDownload::kUrlStatic));
    EXPECT_EQ(url->text(), QStringLiteral("http://good/{{z}}/{{x}}/{{y}}?a=1&b=2"));

    QTest::mouseClick(static_cast<QPushButton*>(dialog.Control(CDlgMapDownload::kZoomIn)), Qt::LeftButton);
    // One zoom level up doubles the scale, so the same ground takes 2 x 500 pixels and the combo
    // moves from 3 to 4.
    EXPECT_EQ(width->text(), QStringLiteral("1000"));
    EXPECT_EQ(scale->currentIndex(), 4);

    // Letters after the width: refused with the field's label, the focus on it.
    width->setFocus();
    // Selecting all makes the typed text replace the old 1000 instead of joining it.
    width->selectAll();
    QTest::keyClicks(width, "12ab");
    {
        ScriptedMessageBoxes boxes;
        QTest::mouseClick(static_cast<QPushButton*>(dialog.Control(CDlgMapDownload::kQueryButton)),
                          Qt::LeftButton);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Width/height [px]: Invalid value");
        // The check comes before the download: "12ab" is not read as 12, and no tile is asked for.
        EXPECT_EQ(tiles.requests, 0);
    }
    width->selectAll();
    QTest::keyClicks(width, "600");
    {
        ScriptedMessageBoxes boxes;
        QTest::mouseClick(static_cast<QPushButton*>(dialog.Control(CDlgMapDownload::kQueryButton)),
                          Qt::LeftButton);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    EXPECT_GT(tiles.requests, 0);
    // The store has the width as typed, not rounded up to whole tiles.
    EXPECT_EQ(dialog.GetLogic().GetStore().GetWidth(), 600);
    static_cast<QLineEdit*>(dialog.Control(CDlgMapDownload::kTitleEdit))
        ->setText(QStringLiteral("Test area"));
    Shoot(dialog, "map-download");

    lvtest::TempDir dir;
    const std::wstring path = (dir / "area.mph").wstring();
    // Set before the click, since this is the path that Save writes to.
    dialog.SetSavePath(path);
    QTest::mouseClick(static_cast<QPushButton*>(dialog.Control(CDlgMapDownload::kSaveMapButton)),
                      Qt::LeftButton);
    EXPECT_TRUE(Top50MapFiles::Exists(path));
    EXPECT_EQ(update.log, L"begin " + path + L"\nend " + path + L" show\n");
    // The logic remembers where the map went, for the caller to ask after the dialog.
    EXPECT_EQ(dialog.GetLogic().GetSavedPath(), path);

    // The other server fails every tile: the map can still be saved.
    static_cast<QComboBox*>(dialog.Control(CDlgMapDownload::kServerCombo))->setCurrentIndex(1);
    // The label follows the combo at once, without a query.
    EXPECT_EQ(static_cast<QLabel*>(dialog.Control(CDlgMapDownload::kUrlStatic))->text(),
              QStringLiteral("http://bad/{{z}}/{{x}}/{{y}}"));
    {
        ScriptedMessageBoxes boxes;
        QTest::mouseClick(static_cast<QPushButton*>(dialog.Control(CDlgMapDownload::kQueryButton)),
                          Qt::LeftButton);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Not all tiles could be downloaded.");
    }
    // An empty answer means that nothing speaks against saving.
    EXPECT_TRUE(dialog.GetLogic().CheckSaveMap().IsEmpty());
}

TEST(CDlgMapDownloadTest, MouseEndsTheDialogWithItsCode)
{
    const Settings settings = TestSettings();
    Tiles tiles;
    // Without an area and an update the dialog must still open and close.
    CDlgMapDownload dialog(nullptr, settings, &tiles, nullptr, nullptr);
    dialog.show();
    QTest::mouseClick(static_cast<QPushButton*>(dialog.Control(CDlgMapDownload::kMouseButton)),
                      Qt::LeftButton);
    // The caller sees the dialog's result as an IMapDownload code, while the dialog ends with the
    // button's id. Both constants must therefore keep the same value.
    EXPECT_EQ(dialog.result(), IMapDownload::kDrawArea);
    EXPECT_EQ(dialog.result(), CDlgMapDownload::kMouseButton);
}

TEST(CDlgServerNameEditTest, TestTileAndValidation)
{
    const Settings settings = TestSettings();
    Tiles tiles;
    CDlgServerNameEdit dialog(nullptr, settings, &tiles, CDlgServerNameEdit::kNewCaption);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Download Server"));
    {
        ScriptedMessageBoxes boxes;
        QTest::mouseClick(dialog.TestButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        // Title and URL are both empty here, and one box names the title: it is checked first.
        EXPECT_EQ(boxes.Boxes()[0].text, L"The title must not be empty.");
        // Focus can be asked for only in an active window; where the platform does not activate
        // it, the second half lets the check pass.
        EXPECT_TRUE(dialog.TitleEdit()->hasFocus() || !dialog.isActiveWindow());
    }
    QTest::keyClicks(dialog.TitleEdit(), "Mine");
    {
        ScriptedMessageBoxes boxes;
        // OK runs the same checks as the test button, and a refusal leaves the dialog open with
        // its input.
        dialog.accept();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"The URL must not be empty.");
        EXPECT_TRUE(dialog.isVisible());
    }
    // The "bad" in the host makes the fake server refuse the test tile.
    QTest::keyClicks(dialog.UrlEdit(), "http://bad/{{z}}");
    {
        ScriptedMessageBoxes boxes;
        QTest::mouseClick(dialog.TestButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Unable to download a test tile.");
    }
    dialog.UrlEdit()->setText(QStringLiteral("http://good/{{z}}/{{x}}/{{y}}"));
    QTest::mouseClick(dialog.TestButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.GetStore().GetTileCount(), 1);
    EXPECT_EQ(dialog.GetStore().GetWidth(), 256);
    Shoot(dialog, "server-edit");
    dialog.accept();
    // What was accepted comes back exactly as typed, with the placeholders still in it.
    EXPECT_EQ(dialog.GetServer(), (TileServer{L"Mine", L"http://good/{{z}}/{{x}}/{{y}}"}));
}

} // namespace
