// The course wizard, its preview and the OSM XML wizard, driven on Qt's offscreen platform:
// fields filled with keys and clicks, files saved through a scripted file dialog and read
// back by gpsbabel, the XML copied, edited and saved. With LV_SHOTS set, each window is
// grabbed to a PNG there.
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "core/ui/CDlgCourseWizard.h"
#include "core/ui/CDlgMilestonesPreview.h"
#include "core/ui/CDlgOsmXmlWizard.h"
#include "formats/IsoTime.h"
#include "model/items/ProjectData.h"
#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/QtText.h"
#include "support/DeviceFakes.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"
#include "../../platform/qt/ModalHelper.h"

namespace {

// File dialogs answer with the queued paths; each request is kept.
class FileLayer : public lvtest::ScriptedWindowLayer {
public:
    FileDialogAnswer RunFileDialog(const FileDialogRequest& request) override
    {
        // Recorded before the queue is looked at, so a canceled dialog counts as a request too. An
        // empty list therefore proves that no file dialog was opened.
        requests.push_back(request);
        if (paths.empty())
            return {FileDialogEnd::Cancel, {}, 0};
        FileDialogAnswer answer{FileDialogEnd::Ok, paths.front(), 1};
        paths.pop_front();
        return answer;
    }
    // Used up from the front, one path per dialog; once it is empty, further dialogs answer
    // Cancel.
    std::deque<std::wstring> paths;
    std::vector<FileDialogRequest> requests;
};

// A click on the box itself: the middle of a wide check box may lie beyond its text.
void Click(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Does nothing unless LV_SHOTS is set, so ordinary runs write no pictures.
void Shot(QWidget* widget, const char* name)
{
    if (const char* shots = std::getenv("LV_SHOTS"))
        widget->grab().save(QString::fromUtf8(shots) + "/" + name);
}

// Supplies a project with one 40-point track and one waypoint, and replaces the profile store and
// the window layer. Dialogs thus take their file names from the queue and keep their settings in
// memory.
class CourseDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previousStore = SetActiveProfileStore(store);
        m_previousLayer = SetWindowLayer(layer);
        auto track = std::make_unique<Track>();
        track->m_name = L"Ridge Walk";
        // A quoted key and value pair; the OSM test expects it back as the tag highway=path.
        track->m_comment = L"\"highway\":\"path\"";
        auto segment = std::make_unique<TrkSeg>();
        // Each step north is 0.002 degrees, about 222 m, so all 39 legs are longer than the 0.2 km
        // limit set in the wizard test. The longitude zigzags, and the elevation climbs from 1500
        // m to 1500 + 39 * 3 = 1617 m.
        for (int i = 0; i < 40; ++i) {
            auto point = std::make_unique<Waypoint>();
            point->m_lat = 46.5 + i * 0.002;
            point->m_lon = 7.9 + (i % 3) * 0.001;
            point->m_ele = 1500 + i * 3;
            segment->m_points.Add(std::move(point));
        }
        track->m_segments.Add(std::move(segment));
        project.m_tracks.Add(std::move(track));
        auto waypoint = std::make_unique<Waypoint>();
        // Same position as the track's first point. The OSM report counts 40 nodes for 40 track
        // points and this waypoint, so the two have to share one node.
        waypoint->m_lat = 46.5;
        waypoint->m_lon = 7.9;
        // The umlaut tests the encoding, the ampersand and angle brackets test the XML escaping.
        waypoint->SetName(L"Hütte & <Bach>");
        project.m_waypoints.m_points.Add(std::move(waypoint));
    }
    void TearDown() override
    {
        // Puts the layer and the store back in the reverse order of SetUp.
        SetWindowLayer(m_previousLayer);
        SetActiveProfileStore(m_previousStore);
    }

    MetaItem TrackItem()
    {
        MetaItem item;
        // The item refers to the project's own track, so the project has to outlive the dialogs
        // that are built from it.
        item.SetTrack(project.m_tracks.GetAt(0));
        return item;
    }

    lvtest::TempDir dir;
    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();
    std::shared_ptr<FileLayer> layer = std::make_shared<FileLayer>();
    Settings settings;
    ProjectData project;

private:
    std::shared_ptr<ProfileStore> m_previousStore;
    std::shared_ptr<IWindowLayer> m_previousLayer;
};

// gpsbabel's reading of a course file: its track points, one CSV row each.
int GpsbabelPoints(const std::string& format, const std::filesystem::path& file)
{
    std::string out;
    // Reads tracks (-t) and writes CSV to standard output. The single quotes keep a path with
    // spaces in one piece.
    const std::string command =
        "gpsbabel -t -i " + format + " -f '" + file.string() + "' -o unicsv,utc=0 -F -";
    if (lvtest::RunCommand(command, &out) != 0)
        return -1;
    int lines = 0;
    // Adds one per line end: a file with 30 points gives a header and 30 rows, so 31 - 1 = 30.
    for (char c : out)
        lines += c == '\n';
    return lines - 1; // the header
}

} // namespace

TEST_F(CourseDialogsTest, WizardFillsSavesAndPreviews)
{
    LV_REQUIRE_TOOL("gpsbabel");
    CDlgCourseWizard dialog(nullptr, TrackItem(), &settings, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Course Wizard - FIT/GPX/TCX File");
    EXPECT_EQ(dialog.CourseName()->text(), "Ridge Walk");
    EXPECT_TRUE(dialog.CourseName()->hasFocus());
    // The defaults.
    EXPECT_FALSE(dialog.MaxTrackpointsCheck()->isChecked());
    EXPECT_EQ(dialog.MaxTrackpoints()->text(), "2000");
    EXPECT_EQ(dialog.LengthUnit()->currentText(), "meters (m)");
    // Speed and elevation are three-state boxes. isChecked would also be true for the half-checked
    // state, so the exact state is compared.
    EXPECT_EQ(dialog.SpeedCheck()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.SpeedUnit()->currentText(), "seconds per km (s/km)");
    EXPECT_EQ(dialog.ElevationCheck()->checkState(), Qt::PartiallyChecked);

    // 30 points at most, legs of at most 0.2 km, 12 km/h; stay open after saving.
    dialog.CourseName()->selectAll();
    QTest::keyClicks(dialog.CourseName(), "Ridge");
    Click(dialog.MaxTrackpointsCheck());
    dialog.MaxTrackpoints()->selectAll();
    QTest::keyClicks(dialog.MaxTrackpoints(), "30");
    dialog.MaxLength()->selectAll();
    QTest::keyClicks(dialog.MaxLength(), "0.2");
    // Units are chosen by position, so these lines depend on the order of the entries: position 3
    // is km for the length, position 1 is km/h for the speed.
    dialog.LengthUnit()->setCurrentIndex(3);
    dialog.SpeedUnit()->setCurrentIndex(1);
    dialog.Speed()->selectAll();
    QTest::keyClicks(dialog.Speed(), "12");
    // A click toggles, so this relies on the box being checked at first. Left checked, the first
    // save would close the dialog and the other two could not follow.
    Click(dialog.CloseAfterSavingCheck());
    EXPECT_FALSE(dialog.CloseAfterSavingCheck()->isChecked());
    Shot(&dialog, "course-wizard.png");

    const auto fit = dir / "ridge.fit", gpx = dir / "ridge.gpx", tcx = dir / "ridge.tcx";
    // Queued in the order in which the three buttons are pressed below.
    layer->paths = {fit.wstring(), gpx.wstring(), tcx.wstring()};
    // One OK for each save, because each of them raises the track point warning.
    ScriptedMessageBoxes boxes({IDOK, IDOK, IDOK});
    QTest::mouseClick(dialog.Button(CDlgCourseWizard::kSaveFit), Qt::LeftButton);
    QTest::mouseClick(dialog.Button(CDlgCourseWizard::kSaveGpx), Qt::LeftButton);
    QTest::mouseClick(dialog.Button(CDlgCourseWizard::kSaveTcx), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(layer->requests.size(), 3u);
    EXPECT_EQ(layer->requests[0].fileName, L"Ridge");
    EXPECT_EQ(layer->requests[0].filter, L"Flexible and Interoperable Data Transfer(*.fit)|*.fit||");
    EXPECT_EQ(layer->requests[2].filter, L"Training Center Course(*.tcx)|*.tcx||");
    // Each save names its file after the type's pattern, not its description's "(*.fit)".
    EXPECT_EQ(layer->requests[0].defaultExtension, L"fit");
    EXPECT_EQ(layer->requests[1].defaultExtension, L"gpx");
    EXPECT_EQ(layer->requests[2].defaultExtension, L"tcx");
    // The limit of 30 points hit the length limit: each warning was accepted (OK).
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    // The track's legs already exceed 0.2 km with 40 points, so 30 points cannot satisfy the
    // length limit. The point limit wins, and the warning says so.
    EXPECT_NE(boxes.Boxes()[0].text.find(L"trackpoint limit of 30"), std::wstring::npos);
    // An independent program reads the files back, so a mistake shared by a writer and a reader of
    // this program would not go unnoticed.
    EXPECT_EQ(GpsbabelPoints("garmin_fit", fit), 30);
    EXPECT_EQ(GpsbabelPoints("gpx", gpx), 30);
    EXPECT_EQ(GpsbabelPoints("gtrnctr", tcx), 30);

    // The preview lists the worked copy, its legs in the comments.
    Click(dialog.MaxTrackpointsCheck());
    // Set inside the callback; if no preview came up, its checks would be skipped silently and
    // only this flag would tell.
    bool shown = false;
    // Registered before the click, because the click returns only after the modal preview has
    // closed. The Escape at the end of the callback is what closes it.
    lvtest::WhenModal<QDialog>([&](QDialog* modal) {
        auto* preview = dynamic_cast<CDlgMilestonesPreview*>(modal);
        ASSERT_NE(preview, nullptr);
        shown = true;
        EXPECT_EQ(preview->windowTitle(), "Course Preview");
        QTreeWidget* list = preview->List();
        EXPECT_EQ(list->headerItem()->text(5), "Elevation [m]");
        // With the point limit switched off again, the 0.2 km limit alone applies. Legs of about
        // 222 m have to be split, which gives more entries than the 40 original points.
        EXPECT_GT(list->topLevelItemCount(), 40);
        EXPECT_EQ(list->topLevelItem(0)->text(2), "dist:0.0km, alt:1500.0m");
        EXPECT_EQ(list->topLevelItem(0)->text(3), "46.50000000");
        Shot(preview, "course-preview.png");
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    QTest::mouseClick(dialog.Button(CDlgCourseWizard::kPreview), Qt::LeftButton);
    EXPECT_TRUE(shown);

    // A profile from the values; Done stores it and the selection.
    dialog.askProfileName = [](QWidget*, std::wstring& name) {
        // Replaces the question for a name, so no further dialog opens. The semicolon in the name
        // has to survive storing and reading the profiles.
        name = L"Wandern; schnell";
        return true;
    };
    QTest::mouseClick(dialog.Button(CDlgCourseWizard::kAdd), Qt::LeftButton);
    EXPECT_EQ(dialog.Profiles()->currentText(), "Wandern; schnell");
    QTest::mouseClick(dialog.Button(CDlgCourseWizard::kDone), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Done ends this wizard with Rejected, so the result does not tell a caller that something was
    // saved.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The first profile has index 0; the fallback of -1 would mean that no selection was stored.
    EXPECT_EQ(ProfileGetInt(CourseWizard::kSection, L"CourseWizardProfilesCur", -1), 0);

    // Opened again: the profile and its values come back.
    CDlgCourseWizard again(nullptr, TrackItem(), &settings, nullptr);
    // This dialog shares only the profile store and the settings with the first one, so the values
    // it shows were read back.
    EXPECT_EQ(again.Profiles()->currentText(), "Wandern; schnell");
    EXPECT_EQ(again.MaxLength()->text(), "0.2");
    EXPECT_EQ(again.SpeedUnit()->currentIndex(), 1);
    EXPECT_FALSE(again.CloseAfterSavingCheck()->isChecked());
}

TEST_F(CourseDialogsTest, WizardClosesAfterSavingAndReportsBadFields)
{
    CDlgCourseWizard dialog(nullptr, TrackItem(), &settings, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Click(dialog.MaxTrackpointsCheck());
    dialog.MaxTrackpoints()->selectAll();
    QTest::keyClicks(dialog.MaxTrackpoints(), "1");
    // Takes the focus away from the bad field, so that finding it there afterwards shows that the
    // wizard moved it.
    dialog.CourseName()->setFocus();
    ScriptedMessageBoxes boxes;
    QTest::mouseClick(dialog.Button(CDlgCourseWizard::kSaveFit), Qt::LeftButton);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"'Max Trackpoints' must be greater 1.");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"Error");
    EXPECT_TRUE(dialog.MaxTrackpoints()->hasFocus());
    // The fields are checked before a file name is asked for, so the error leaves no file dialog
    // behind.
    EXPECT_TRUE(layer->requests.empty());

    // Restores the unticked limit, so the rejected value 1 no longer stands in the way and the
    // next save succeeds.
    QTest::mouseClick(dialog.Button(CDlgCourseWizard::kDefault), Qt::LeftButton);
    EXPECT_FALSE(dialog.MaxTrackpointsCheck()->isChecked());
    layer->paths = {(dir / "c.gpx").wstring()};
    QTest::mouseClick(dialog.Button(CDlgCourseWizard::kSaveGpx), Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(dir / "c.gpx"));
    EXPECT_FALSE(dialog.isVisible()); // closed after saving, as by Done
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(CourseDialogsTest, OsmWizardShowsCopiesAndSavesEdits)
{
    MetaItem item;
    // The conversion needs the whole project; the last part of this test passes a track to show
    // the refusal.
    item.SetProject(&project);
    CDlgOsmXmlWizard dialog(nullptr, item, &settings);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Osm XML Wizard");
    const QString xml = dialog.Xml()->toPlainText();
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\""));
    EXPECT_TRUE(xml.contains("<tag k=\"name\" v=\"Hütte &#38; &lt;Bach&gt;\"/>"));
    EXPECT_TRUE(xml.contains("<tag k=\"highway\" v=\"path\"/>"));
    EXPECT_TRUE(dialog.Report()->toPlainText().startsWith(
        "Lomvarendo project to OpenStreetMap xml conversion:\nNodes: 40\nWays:  1\nProblem report:\nno "
        "problems"));
    EXPECT_TRUE(dialog.Report()->isReadOnly());
    EXPECT_FALSE(dialog.Xml()->isReadOnly());
    EXPECT_TRUE(dialog.Xml()->hasFocus());
    Shot(&dialog, "osm-xml-wizard.png");

    QTest::mouseClick(dialog.CopyButton(), Qt::LeftButton);
    std::wstring copied;
    // Read from the scripted layer's clipboard, so the desktop's own clipboard is not involved.
    ASSERT_TRUE(layer->clipboard.GetUnicodeText(copied));
    EXPECT_EQ(ToQString(copied), xml);

    // The user's edit is what is saved; Reset brings the generated text back.
    dialog.Xml()->moveCursor(QTextCursor::End);
    // Typed at the end of the text, so the expected file is simply the generated XML followed by
    // the comment.
    QTest::keyClicks(dialog.Xml(), "<!-- edited -->");
    const auto path = dir / "map.osm";
    layer->paths = {path.wstring()};
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    ASSERT_EQ(layer->requests.size(), 1u);
    EXPECT_EQ(layer->requests[0].filter, L"OpenStreetMap (*.osm)|*.osm|all files(*.*)|*.*||");
    // Compares the file's bytes as UTF-8 with the text shown; a byte order mark or converted line
    // ends would make them differ.
    EXPECT_EQ(QString::fromStdString(lvtest::ReadFileBytes(path)), xml + "<!-- edited -->");
    QTest::mouseClick(dialog.ResetButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.Xml()->toPlainText(), xml);

    // A folder that does not exist: a warning titled with the caption, the old file kept.
    ScriptedMessageBoxes boxes;
    // Opening fails because the folder "missing" is not created by the save.
    layer->paths = {(dir / "missing" / "map.osm").wstring()};
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Unable to open file.");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"Osm XML Wizard");

    QTest::mouseClick(dialog.DoneButton(), Qt::LeftButton);
    // Unlike the course wizard, Done ends this dialog with Accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Another item than the project: the fatal report and no XML.
    CDlgOsmXmlWizard wrong(nullptr, TrackItem(), &settings);
    EXPECT_TRUE(wrong.Xml()->toPlainText().isEmpty());
    EXPECT_EQ(
        wrong.Report()->toPlainText(),
        "Fatal Error: Unable to convert 'Ridge Walk' - wrong map item type. A project type is expected");
}
