// The calibration view and the import dialogs driven as a user would, on the offscreen
// platform: clicks that place points, the reference point and rotate dialogs' refusals,
// and the import window's life as the document holds it.
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "model/settings/Settings.h"
#include "platform/gui/DlgPumpProgress.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ModalHelper.h"
#include "platform/qt/QtProgressWindow.h"
#include "raster/calibration/CalibrationSession.h"
#include "raster/ImageFileExport.h"
#include "raster/ui/CCalibrationCtrl.h"
#include "raster/ui/CDlgMapImport.h"
#include "raster/ui/CDlgRefPtEdit.h"
#include "raster/ui/CDlgRotate.h"
#include "raster/ui/CTileCtrl.h"
#include "raster/ui/MapImportWindow.h"
#include "support/TestSupport.h"
#include "tests/raster/calibration/CalibrationTestUtil.h"
#include "tests/raster/RasterTestUtil.h"

namespace {

// Exercises the calibration view, the tile view, the small input dialogs and the import window
// with Qt events and direct calls. The views report through callbacks, which the tests write as
// text into a list, so one comparison checks what was reported and in which order. Expected pixels
// follow from zoom and scroll, and are read from the canvas or from a grabbed picture. The import
// tests go through real image files in a temporary folder. Clicks that place points need the view
// focused first, and a box or editor that will block must have its answer ready before the call
// that opens it.
void Shoot(QWidget& window, const char* name)
{
    // The pictures are for people to look at: without the variable this does nothing, and no check
    // depends on it.
    if (const char* shots = std::getenv("LV_SHOTS"))
        window.grab().save(QString::fromUtf8(shots) + "/" + name + ".png");
}

using GreyImage = rastertest::PlainImage;
using NoMapUpdate = rastertest::MapUpdateLog;

TEST(CalibrationView, AClickAddsOnePointAndADoubleClickAsksToEdit)
{
    CCalibrationCtrl view;
    GreyImage image;
    view.resize(300, 200);
    view.show();
    view.SetImage(&image);
    // Declared before the callbacks that write to it by reference; the order of the entries is the
    // order of the calls.
    std::vector<std::string> heard;
    view.onPointAdded = [&heard](int i) { heard.push_back("added " + std::to_string(i)); };
    view.onPointMoved = [&heard](int i) { heard.push_back("moved " + std::to_string(i)); };
    view.SetEditHandler([&heard](int i) {
        heard.push_back("edit " + std::to_string(i));
        return true;
    });
    // A press on a view without focus merely takes the focus, and no point would be placed.
    view.setFocus();
    QTest::mouseMove(view.viewport(), QPoint(60, 50));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(60, 50));
    // A click without movement reports an added point and no move.
    EXPECT_EQ(heard, (std::vector<std::string>{"added 0"}));
    // One pixel beside the point still hits it. A double click carries ordinary presses with it,
    // so the count below makes sure that they add no second point.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(61, 50));
    EXPECT_EQ(heard.back(), "edit 0");
    EXPECT_EQ(view.Canvas().GetPointCount(), 1);
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view.GetZoom(), 1.3);
    const QImage shot = view.Grab();
    // The point (60, 50) is drawn at 1.3 times its place, (78, 65). The test looks 20 pixels
    // higher, at (78, 45): the marker keeps its size at any zoom.
    EXPECT_EQ(shot.pixelColor(60 * 13 / 10, 50 * 13 / 10 - 20), QColor(0, 0, 255)); // the blue marker's cross
}

// Drags as the mouse makes them: the threshold, the overshoot scroll outside the view and
// the removal on a drop outside; the wheel zooms about the cursor.
TEST(CalibrationView, DragsMoveAndRemovePointsAndTheWheelZoomsAboutTheCursor)
{
    CCalibrationCtrl view;
    GreyImage image;
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.SetImage(&image);
    std::vector<std::string> heard;
    view.onPointMoved = [&heard](int i) { heard.push_back("moved " + std::to_string(i)); };
    view.onPointRemoved = [&heard](int i) { heard.push_back("removed " + std::to_string(i)); };
    view.setFocus();
    QWidget* area = view.viewport();
    CalibrationCanvas& canvas = view.Canvas();
    ASSERT_EQ(canvas.AddPoint(POINT{50, 40}), 0);
    // Presses at the first position, moves through the others and releases at the last. The path
    // must not be empty; a single position makes a plain click.
    auto drag = [area](const std::vector<POINT>& path) {
        auto at = [](POINT p) { return QPoint(p.x, p.y); };
        QTest::mousePress(area, Qt::LeftButton, {}, at(path.front()));
        for (std::size_t i = 1; i < path.size(); ++i)
            QTest::mouseMove(area, at(path[i]));
        QTest::mouseRelease(area, Qt::LeftButton, {}, at(path.back()));
    };
    // The cases come from the shared test helpers, so other tests can hold their code to the same
    // behaviour.
    for (const rastertest::PointDragCase& c : rastertest::PointDragCases()) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // Put back through the pointer, which calls no callback, so that a case starts at (50, 40)
        // whatever the one before did.
        canvas.GetPointPtr(0)->x = 50;
        canvas.GetPointPtr(0)->y = 40;
        drag(c.path);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(canvas.GetPointPtr(0)->x, c.x);
        // A drag still open after the release would carry over into the next case.
        EXPECT_FALSE(canvas.IsDragging());
    }

    // 30 px beyond the right edge scrolls by 30 / 5 + 5; the drop there removes the point.
    heard.clear();
    canvas.GetPointPtr(0)->x = 50;
    const int right = area->width();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(50, 40));
    QTest::mouseMove(area, QPoint(right + 30, 40));
    EXPECT_EQ(view.horizontalScrollBar()->value(), 11);
    // Scroll bar and canvas each keep a position; they must agree, or drawing and hit tests would
    // drift apart.
    EXPECT_EQ(canvas.GetScrollX(), 11);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(right + 30, 40));
    EXPECT_EQ(heard, (std::vector<std::string>{"removed 0", "removed 0"}));
    EXPECT_EQ(canvas.GetPointCount(), 0);

    // Two notches in one turn: 2 x 1.3, the image pixel under the cursor stays.
    POINT before{100, 80};
    // Converts the point in place: from here on it holds the image pixel that lay under the
    // cursor.
    ASSERT_TRUE(canvas.ClientToImage(before));
    QWheelEvent wheel(QPointF(100, 80), area->mapToGlobal(QPointF(100, 80)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    // The notches add up within one event: 2 x 1.3 = 2.6, where two events of one notch could give
    // 1.3 x 1.3 = 1.69.
    EXPECT_DOUBLE_EQ(view.GetZoom(), 2.6);
    POINT after{100, 80};
    ASSERT_TRUE(canvas.ClientToImage(after));
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(view.horizontalScrollBar()->value(), canvas.GetScrollX());
}

// A click queued while an image loads was aimed at the old picture: it is dropped.
TEST(MapImportDialog, InputQueuedDuringALoadIsDropped)
{
    lvtest::TempDir dir;
    TileBitmap picture;
    picture.width = 400;
    picture.height = 300;
    picture.bgr.assign(400 * 300 * 3, 0x90);
    const std::wstring path = (dir / "scan.png").wstring();
    ASSERT_TRUE(SaveImageFile(picture, path));
    Settings settings;
    NoMapUpdate update;
    // QPointer turns null if the dialog is deleted elsewhere, and deleting null at the end does
    // nothing.
    QPointer<CDlgMapImport> dialog = new CDlgMapImport(settings, update);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.data()));
    CCalibrationCtrl& view = dialog->View();
    view.setFocus();
    ASSERT_TRUE(view.hasFocus()); // else a press only focuses and the test shows nothing
    QWidget* area = view.viewport();
    // A click that places a point opens its editor; count the editors and close them.
    int edits = 0;
    // Has to be armed before the click, because the editor is modal and the click does not return
    // until it is closed.
    const auto closeEditor = [&] {
        lvtest::WhenModal<QDialog>([&](QDialog* editor) {
            ++edits;
            editor->reject();
        });
    };
    closeEditor();
    // Posted and not sent, so both events are still waiting in the queue when the load begins.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            area, new QMouseEvent(type, QPointF(60, 50), area->mapToGlobal(QPointF(60, 50)), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier));
    ASSERT_TRUE(dialog->LoadImage(path));
    // Gives anything that outlived the load its chance to arrive; without this the checks below
    // would pass too early.
    QApplication::processEvents();
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(view.Canvas().GetPointCount(), 0);
    // The same click after the load counts.
    if (edits != 0)
        closeEditor();
    view.setFocus();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(60, 50));
    // The closer armed before the load is still waiting, as no editor has come up, and it serves
    // this click.
    EXPECT_EQ(edits, 1);
    dialog->Session().SetModified(false);
    delete dialog.data();
}

// The field labels' underlined letters move the focus to their fields.
TEST(MapImportDialog, LabelLettersFocusTheirFields)
{
    Settings settings;
    NoMapUpdate update;
    QPointer<CDlgMapImport> dialog = new CDlgMapImport(settings, update);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.data()));
    // The fields are told apart by their object names, so renaming one breaks this test though the
    // dialog works.
    for (auto [key, name] : {std::pair{Qt::Key_T, "title"}, std::pair{Qt::Key_L, "scale"}}) {
        QTest::keyClick(dialog.data(), key, Qt::AltModifier);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
    }
    // Here the kind of the field is checked, not its name.
    QTest::keyClick(dialog.data(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(qobject_cast<QComboBox*>(QApplication::focusWidget()));
    delete dialog.data();
}

// Cancel while a map is written asks first; "Cancel" there goes on without asking again at
// the next tile, OK stops the writing.
TEST(MapImportDialog, CancelDuringASaveAsksAndGoesOnUnlessConfirmed)
{
    CDlgPumpProgress progress(0);
    progress.SetWindowFactory([] { return std::make_unique<QtProgressWindow>(); });
    ASSERT_TRUE(progress.Start(nullptr, L"Save Map", 0));
    // This is what the save hands to ReportSave at each step: the progress window, the map's path
    // and the owner of the boxes, here none.
    CDlgMapImport::SaveProgress state{&progress, L"/maps/sheet", nullptr};
    ASSERT_TRUE(CDlgMapImport::ReportSave(0, 4, &state)); // shows the window
    ASSERT_TRUE(progress.IsShown());
    // The answers are used in turn: the first question gets Cancel, the second OK.
    ScriptedMessageBoxes boxes({IDCANCEL, IDOK});
    // Stands for a press of the progress window's Cancel button.
    progress.m_bCancel = true;
    EXPECT_TRUE(CDlgMapImport::ReportSave(1, 4, &state));
    // The flag has to be cleared when the user goes on, or the next tile would ask the same
    // question again.
    EXPECT_FALSE(progress.m_bCancel);
    EXPECT_TRUE(CDlgMapImport::ReportSave(2, 4, &state));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    progress.m_bCancel = true;
    // False tells the writer to stop; true, as above, means carry on.
    EXPECT_FALSE(CDlgMapImport::ReportSave(3, 4, &state));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(
        boxes.Boxes()[0].text,
        L"Cancel the write process may corrupt the map to be calibrated.\nPress OK to cancel operation.");
    EXPECT_EQ(boxes.Boxes()[0].Buttons(), unsigned(MB_OKCANCEL));
    progress.Stop();
}

TEST(TileView, DrawsTheTilesMeetingTheViewScaledOverGrey)
{
    CTileCtrl view;
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(view.SetSize(512, 512, 0.05, 4));
    TileBitmap tile;
    tile.width = tile.height = 256;
    tile.bgr.assign(256 * 256 * 3, 0);
    // Pixels are stored blue, green, red, so red is the third byte, at 2, 5, 8 and so on.
    for (std::size_t i = 2; i < tile.bgr.size(); i += 3)
        tile.bgr[i] = 255; // red
    // Covers the upper right quarter of the 512 x 512 picture; the rest has no tile.
    view.AddTile(tile, 256, 0);
    QImage shot = view.Grab();
    // Inside the picture but without a tile: the grey ground shows.
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(235, 235, 235));
    EXPECT_EQ(shot.pixelColor(260, 100), QColor(255, 0, 0));
    view.SetZoom(0.333); // 256 x 333 / 1000 = 85: the tile starts at 85
    shot = view.Grab();
    // One pixel to each side of the edge at 85 shows that the tile's start is cut off and not
    // rounded up.
    EXPECT_EQ(shot.pixelColor(84, 50), QColor(235, 235, 235));
    EXPECT_EQ(shot.pixelColor(86, 50), QColor(255, 0, 0));
    // The picture ends at 512 x 333 / 1000 = 170, so 175 to 184 lie outside it. Ten pixels in a
    // row are tested because a hatch has no single colour.
    for (int x = 175; x < 185; ++x) { // beyond the picture: the hatch, no tile
        EXPECT_NE(shot.pixelColor(x, 50), QColor(255, 0, 0));
        EXPECT_NE(shot.pixelColor(x, 50), QColor(235, 235, 235));
    }
}

TEST(ReferencePointDialog, RefusesPixelsOutsideTheImageAndBadPositions)
{
    // For a width of 1000 the pixels run from 0 to 999, so 1000 is the first value refused and 999
    // the last one taken. A null box means that no message may appear.
    struct Case {
        const char* x;
        const char* position;
        bool accepted;
        const wchar_t* box;
    } cases[] = {
        {"1000", "47.5, 8.25", false, L"The x position (1000) must be between 0 and the image width (1000)."},
        {"999", "47.5, 8.25", true, nullptr},
        {"5", "no place", false, L"Invalid position value."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ScriptedMessageBoxes boxes;
        // Opened without a position, as for a new point; the size 1000 x 500 sets the limits.
        CDlgRefPtEdit dialog(nullptr, L"Add Reference Point 0", 0, 0, 1000, 500, CalibrationPoint::kUnset,
                             CalibrationPoint::kUnset, L"%.6c", L"%.6c");
        dialog.show();
        // The fields are found by object name. A renamed field gives null here and the test
        // crashes instead of failing.
        dialog.findChild<QLineEdit*>("x")->setText(QString::fromLatin1(c.x));
        dialog.findChild<QLineEdit*>("position")->setText(QString::fromLatin1(c.position));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.box) {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, c.box);
        } else {
            EXPECT_EQ(dialog.GetX(), 999);
            EXPECT_DOUBLE_EQ(dialog.GetLatitude(), 47.5);
        }
    }
    CDlgRefPtEdit dialog(nullptr, L"Edit", 3, 4, 1000, 500, 47.5, 8.25, L"%.6c", L"%.6c");
    // The button enters the last valid pixel, width - 1 = 999, not the width.
    QTest::mouseClick(dialog.findChild<QPushButton*>("maxX"), Qt::LeftButton);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("x")->text(), QStringLiteral("999"));
    Shoot(dialog, "DlgRefPtEdit");
}

TEST(RotateDialog, TakesFixedTurnsAndCheckedUserAngles)
{
    const std::pair<const char*, double> good[] = {{"45.5", 45.5}, {"-90", -90}};
    for (const auto& [text, angle] : good) {
        CDlgRotate dialog(nullptr);
        // The fourth choice is the free angle; its field is disabled until this choice is made.
        dialog.findChild<QRadioButton*>("choice3")->setChecked(true);
        dialog.findChild<QLineEdit*>("angle")->setText(QString::fromLatin1(text));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dialog.GetAngle(), angle);
    }
    ScriptedMessageBoxes boxes;
    CDlgRotate dialog(nullptr);
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("angle")->isEnabled());
    dialog.findChild<QRadioButton*>("choice3")->setChecked(true);
    // Begins like a number, but the whole text has to be one: "4x" must not pass as 4.
    dialog.findChild<QLineEdit*>("angle")->setText(QStringLiteral("4x"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Invalid angle value");
    Shoot(dialog, "DlgRotate");
}

TEST(MapImportWindow, ShowsAnImageWithPointsAndOutlivesItsWindow)
{
    lvtest::TempDir dir;
    TileBitmap picture;
    picture.width = 640;
    picture.height = 480;
    picture.bgr.resize(640 * 480 * 3);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint8_t* p = picture.Row(y) + x * 3;
            // A pattern of 40-pixel squares by integer division: at x = 50, 50 / 40 = 1 is odd and
            // blue is 200; at x = 90 it is 2 and blue is 120. Green steps the same way with y.
            p[0] = static_cast<std::uint8_t>(120 + (x / 40 % 2) * 80);
            p[1] = static_cast<std::uint8_t>(180 + (y / 40 % 2) * 40);
            p[2] = 200;
        }
    const std::wstring path = (dir / "scan.png").wstring();
    ASSERT_TRUE(SaveImageFile(picture, path));

    Settings settings;
    NoMapUpdate update;
    int closed = 0;
    // The callback writes to closed by reference, so the counter is declared before the window and
    // outlives it.
    MapImportWindow window(settings, update, [&closed] { ++closed; });
    CDlgMapImport* dialog = window.Dialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->LoadImage(path));
    CalibrationCanvas& canvas = dialog->View().Canvas();
    CalibrationSession& session = dialog->Session();
    const int pixels[][2] = {{60, 60}, {560, 70}, {80, 400}};
    for (const auto& p : pixels) {
        const int index = canvas.AddPoint(POINT{p[0], p[1]});
        // 0.0001 degrees to a pixel, with latitude falling as y grows: pixel (560, 70) becomes
        // 46.993, 8.056.
        session.ApplyPoint(index, p[0], p[1], 47.0 - p[1] * 0.0001, 8.0 + p[0] * 0.0001);
    }
    std::vector<CalibrationPoint> gps(3);
    for (int i = 0; i < 3; ++i) {
        // By the same scale these fall inside the image: the first at pixel (300, 250), the others
        // 40 pixels further right and 20 higher each time.
        gps[i].latitude = 46.975 + i * 0.002;
        gps[i].longitude = 8.03 + i * 0.004;
        gps[i].sequence = i + 1;
    }
    EXPECT_EQ(session.AddRefinePoints(gps, 0), 3);
    // The points went straight into canvas and session, past the dialog's own handling, so it has
    // to be told to refresh.
    dialog->RefreshStatus();
    dialog->resize(900, 640);
    QApplication::processEvents();
    Shoot(*dialog, "DlgMapImport");
    EXPECT_FALSE(window.OpenImageFile(path)); // an image is shown already
    EXPECT_TRUE(dialog->findChild<QPushButton*>("cleanUp")->isEnabled());
    // Cleared before the close, as no answer to a question is scripted here.
    session.SetModified(false);
    dialog->close();
    // Qt puts off a deleteLater until control is back in the event loop, which a test does not
    // reach. Sending these events by hand deletes the dialog now.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, 1);
    // The window object lives on without its dialog and has to report null, not an old pointer.
    EXPECT_FALSE(window.Dialog());
    EXPECT_FALSE(window.OpenImageFile(path));
    // Both calls must cope with the dialog being gone, since the owner may still make them after
    // the user has closed it.
    window.Activate();
    window.Destroy();
}

} // namespace
