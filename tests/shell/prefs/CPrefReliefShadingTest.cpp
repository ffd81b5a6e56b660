/*
 * Drives the relief shading page through its controls and checks what reaches the Settings copy it
 * was built on. The page shows the copy's values when built and writes back in OnOK, so the tests
 * read the copy before and after that call. Of() cuts a Settings down to the shading group, which
 * lets one comparison show that a refused or pending edit stored nothing. The document test runs
 * the whole modal sheet instead: a timer queued beforehand edits and accepts it, and the result is
 * read from the document and a recording view.
 */
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "model/settings/Settings.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "shell/prefs/CPrefReliefShading.h"
#include "shell/prefs/CPrefSheet.h"
#include "support/DocTestFixture.h"
#include "support/TestSupport.h"

namespace {

// 40.5 and 1.25 are exact in binary, so both the displayed text and the exact comparisons of
// doubles hold without a tolerance.
Settings Changed()
{
    Settings s = DefaultSettings();
    s.m_ShadingEnable = true;
    s.m_ShadingMapEnable = false;
    s.m_ShadingAltitude = 40.5;
    s.m_ShadingAzimuth = 90;
    s.m_ShadingZFactor = 1.25;
    s.m_ShadingQuality = 7;
    return s;
}

struct Six {
    bool enable, map;
    double altitude, azimuth, z;
    int quality;
    bool operator==(const Six&) const = default;
};

// Filled by position, so the order must follow the members of Six: altitude and azimuth are both
// doubles, and swapping them would still compile.
Six Of(const Settings& s)
{
    return {s.m_ShadingEnable,  s.m_ShadingMapEnable, s.m_ShadingAltitude,
            s.m_ShadingAzimuth, s.m_ShadingZFactor,   s.m_ShadingQuality};
}

} // namespace

TEST(CPrefReliefShading, ShowsTheCopyAndDefaultRestoresSixValues)
{
    Settings copy = Changed();
    CPrefReliefShading page(copy);
    page.show();
    EXPECT_TRUE(page.GetEnable()->isChecked());
    EXPECT_FALSE(page.GetShowMap()->isChecked());
    EXPECT_EQ(page.GetAltitude()->text(), QStringLiteral("40.5"));
    EXPECT_EQ(page.GetZFactor()->text(), QStringLiteral("1.25"));
    EXPECT_EQ(page.GetQuality()->value(), 7);
    auto* defaults = qobject_cast<QPushButton*>(FindControl(&page, CPrefReliefShading::kIdDefault));
    ASSERT_NE(defaults, nullptr);
    QTest::mouseClick(defaults, Qt::LeftButton);
    // Shown only: the copy changes on OK.
    EXPECT_EQ(Of(copy), Of(Changed()));
    // The click changed the controls alone; this call carries them into the copy.
    ASSERT_TRUE(page.OnOK());
    EXPECT_EQ(Of(copy), Of(DefaultSettings()));
}

TEST(CPrefReliefShading, SliderRunsFromZeroToEight)
{
    Settings copy = DefaultSettings();
    CPrefReliefShading page(copy);
    page.show();
    QSlider* slider = page.GetQuality();
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 8);
    slider->setFocus();
    // Twelve presses are more than the eight steps of the range, so the surplus ones show that the
    // value stops at the maximum.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 8);
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(slider->value(), 0);
    QTest::keyClick(slider, Qt::Key_End);
    ASSERT_TRUE(page.OnOK());
    EXPECT_EQ(copy.m_ShadingQuality, 8);
}

// Finite numbers only: a refused field gets a box and the focus, and nothing is stored.
TEST(CPrefReliefShading, OkRefusesWhatIsNoFiniteNumber)
{
    // "inf" and "nan" name doubles that are not finite, and 1e400 lies beyond the largest double,
    // about 1.8e308.
    const struct {
        int field;
        const char* text;
    } rows[] = {{CPrefReliefShading::kIdZFactor, "abc"},
                {CPrefReliefShading::kIdAzimuth, "inf"},
                {CPrefReliefShading::kIdAltitude, "nan"},
                {CPrefReliefShading::kIdAltitude, ""},
                {CPrefReliefShading::kIdZFactor, "1e400"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        Settings copy = Changed();
        CPrefReliefShading page(copy);
        page.show();
        // A widget has the focus only in the active window, so the hasFocus check below depends on
        // this.
        QApplication::setActiveWindow(&page);
        auto* field = qobject_cast<QLineEdit*>(FindControl(&page, row.field));
        ASSERT_NE(field, nullptr);
        // A valid change beside the bad field: Changed() has enable set, so the final comparison
        // also fails if OnOK stores the good controls before it refuses the bad one.
        page.GetEnable()->setChecked(false);
        field->setText(QString::fromLatin1(row.text));
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(page.OnOK());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Please enter a number.");
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(Of(copy), Of(Changed()));
    }
}

// Through the document: the Preferences sheet stores the page's values, and the settings
// group's update code follows.
class PreferencesThroughDocument : public lvtest::DocFixture {};

TEST_F(PreferencesThroughDocument, OkStoresTheValuesAndCode17Follows)
{
    DocumentServices services = fakes.Services();
    // The factory has to be set before the services are moved into the document.
    services.createPreferencesSheet = [] { return shell::MakePreferencesSheet(nullptr); };
    doc = std::make_unique<CAppDoc>(std::move(services));
    lvtest::EventLog log;
    lvtest::RecordingView view(log);
    doc->AddView(&view);
    // The dialog is modal: change and accept it once it shows.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CPrefSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The page is made active before it is edited, because the sheet stores the pages that
        // were shown.
        ASSERT_TRUE(dialog->SetActivePage(16));
        CPrefReliefShading* page = nullptr;
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<CPrefReliefShading*>(w))
                page = found;
        ASSERT_NE(page, nullptr);
        page->GetEnable()->setChecked(true);
        page->GetAzimuth()->setText(QStringLiteral("270"));
        page->GetQuality()->setValue(6);
        QTest::keyClick(dialog, Qt::Key_Enter);
    });
    // Blocks until the dialog closes, so the timer above must already be queued; it fires inside
    // the dialog's own event loop.
    doc->OnPreferences(-1);
    EXPECT_TRUE(doc->GetSettings().m_ShadingEnable);
    EXPECT_EQ(doc->GetSettings().m_ShadingAzimuth, 270);
    EXPECT_EQ(doc->GetSettings().m_ShadingQuality, 6);
    EXPECT_EQ(std::count(log.begin(), log.end(), "update 17"), 1);
    // The document belongs to the fixture and outlives this function, while the view and its log
    // are locals.
    doc->RemoveView(&view);
}

// Writes a picture for the eye; the test checks only that saving it worked.
TEST(CPrefReliefShading, GrabForALook)
{
    Settings copy = DefaultSettings();
    CPrefReliefShading page(copy);
    page.resize(420, 300);
    page.show();
    const std::string path = (lvtest::BinaryDir() / "tests" / "pref_relief_shading.png").string();
    EXPECT_TRUE(page.grab().save(QString::fromStdString(path))) << path;
}
