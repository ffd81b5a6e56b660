// The TYP image importer's window driven with QTest: its buttons and mnemonics, a paste
// through a clipboard of the test's own (an image, none), a file through the file dialog,
// and the read-only monospace output.
#include <cstdlib>
#include <memory>

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "garmin/ui/CDlgGarminTypImageImporter.h"
#include "garmin/ui/DialogTestUtil.h"
#include "model/FakeWindowLayer.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/Clipboard.h"
#include "support/TestSupport.h"

namespace {

// Returns the pane's whole text. The tests compare it exactly or from its first character, so they
// also notice an action that appends to the earlier output instead of replacing it.
std::wstring Shown(const CDlgGarminTypImageImporter& dialog)
{
    return dialog.Output()->toPlainText().toStdWString();
}

TEST(CDlgGarminTypImageImporterTest, PasteFromTheClipboard)
{
    MemoryClipboard clipboard;
    // Built after the clipboard whose address it takes, so it is destroyed before it.
    CDlgGarminTypImageImporter dialog(nullptr, &clipboard);
    dialog.show();
    dialog.activateWindow();
    // Qt matches mnemonics only in the active window, so the key presses below would be lost
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Garmin Typ Image Importer");
    EXPECT_TRUE(dialog.Output()->isReadOnly());
    // QFontInfo reports the font actually in use, while QFont::fixedPitch would only repeat what
    // was asked for.
    EXPECT_TRUE(QFontInfo(dialog.Output()->font()).fixedPitch());
    EXPECT_TRUE(Shown(dialog).empty());

    QTest::mouseClick(dialog.PasteButton(), Qt::LeftButton);
    EXPECT_EQ(Shown(dialog), L"Error: Clipboard does not contain a valid bitmap format.");

    // A 12 x 8 red image with a green pixel, as a drawing program would copy it.
    ClipboardImage picture;
    picture.width = 12;
    picture.height = 8;
    picture.pixels.assign(12 * 8, 0xFFFF0000);
    // Pixels are stored row by row, so index 4 * 12 + 3 = 51 is row 4, column 3, counted from
    // zero.
    picture.pixels[4 * 12 + 3] = 0xFF00FF00;
    ASSERT_TRUE(SetClipboardImage(clipboard, nullptr, picture));
    lvtest::PressMnemonic(&dialog, dialog.PasteButton(), Qt::Key_P);
    const std::wstring text = Shown(dialog);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the
    // failure message shows the text that came instead.
    EXPECT_EQ(text.rfind(L"Paste image from clipboard.\nImage size: 12x8\n\n-- XPM (mkgmap) --\n", 0), 0u)
        << WideToUtf8(text);
    // The XPM header gives width, height, number of colours and characters per pixel; red becomes
    // character 0 and green 1.
    EXPECT_NE(text.find(L"Xpm=\"12 8 2 1\"\n\"0 c #ff0000\"\n\"1 c #00ff00\"\n"), std::wstring::npos);
    // Row 4 holds the green pixel in column 3 and is followed by rows 5 to 7, so the picture is
    // not flipped. The last line is a ruler of column digits.
    EXPECT_NE(
        text.find(L"\"000100000000\"\n\"000000000000\"\n\"000000000000\"\n\"000000000000\"\n;012345678901\n"),
        std::wstring::npos);
    EXPECT_NE(text.find(L"Line=000100000000\n"), std::wstring::npos);
    lvtest::Shoot(dialog, "typ-image-importer");

    lvtest::PressMnemonic(&dialog, dialog.HelpButton(), Qt::Key_H);
    EXPECT_EQ(Shown(dialog).rfind(L"The Garmin Typ Image Importer allows the import", 0), 0u);
    QTest::mouseClick(dialog.DoneButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(CDlgGarminTypImageImporterTest, FromFile)
{
    lvtest::TempDir dir;
    const std::string png = (dir / "icon.png").string();
    {
        FIBITMAP* image = FreeImage_Allocate(2, 2, 24);
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, image, png.c_str(), 0));
        FreeImage_Unload(image);
    }
    auto layer = std::make_shared<lvtest::FakeWindowLayer>();
    lvtest::WindowLayerScope scope(layer);
    // A single answer is queued: the first file dialog returns the PNG, and the second finds none
    // left and ends as cancelled.
    layer->answers.push_back({FileDialogEnd::Ok, Utf8ToWide(png), 1});
    CDlgGarminTypImageImporter dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    lvtest::PressMnemonic(&dialog, dialog.FromFileButton(), Qt::Key_F);
    EXPECT_EQ(Shown(dialog).rfind(L"Import image from \"" + Utf8ToWide(png) + L"\".\nImage size: 2x2\n", 0),
              0u);
    ASSERT_EQ(layer->requests.size(), 1u);
    EXPECT_EQ(layer->requests[0].title, L"Load Image");
    // The cast to QWidget* comes first because reinterpret_cast does not adjust a pointer to the
    // base class part.
    EXPECT_EQ(layer->requests[0].owner, reinterpret_cast<HWND>(static_cast<QWidget*>(&dialog)));

    // Cancelled; then "Paste" reads the layer's clipboard, which holds nothing.
    QTest::mouseClick(dialog.FromFileButton(), Qt::LeftButton);
    EXPECT_EQ(Shown(dialog), L"Error: No image file selected.");
    QTest::mouseClick(dialog.PasteButton(), Qt::LeftButton);
    EXPECT_EQ(Shown(dialog), L"Error: Clipboard does not contain a valid bitmap format.");
}

} // namespace
