/*
 * Lets the user choose the settings for a course, preview it and save it as FIT, GPX or TCX.
 * CourseWizard holds the values and does the work, while the dialog copies them between its fields
 * and the wizard with ReadValues and ShowValues. No field reports its edits, so a handler must
 * call ReadValues before a wizard call that depends on what was typed. The wizard calls back
 * through Host for message boxes, file names, the preview and the focus. However the dialog is
 * ended, done() hands the last values over and closes the wizard.
 */
#include "core/ui/CDlgCourseWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/CDlgMilestonesPreview.h"
#include "core/ui/WindowLayerFrame.h"
#include "model/text/LengthUnitTable.h"
#include "model/text/SpeedUnitTable.h"
#include "model/ui/PromptFileName.h"
#include "platform/gui/HelpContext.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"

namespace {

constexpr uint32_t kCourseWizardHelp = 0x20107; // the dialog's help context

// "&Average Speed" and the like: 0 unchecked, 1 checked, 2 partly (automatic).
int ModeOf(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// The inverse of ModeOf for 0, 1 and 2. Any other stored number shows as unchecked, so a 7 would
// be read back as 0.
Qt::CheckState StateOf(int mode)
{
    return mode == 1 ? Qt::Checked : mode == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

// The wizard's way back to the window. It keeps a plain reference, so it must not outlive the
// dialog, and it looks the widgets up at the time of each call because they do not exist yet when
// it is made.
class CDlgCourseWizard::Host : public ICourseWizardHost {
public:
    explicit Host(CDlgCourseWizard& dialog) : m_dialog(dialog) {}

    BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                         BoxButtons buttons) override
    {
        // The leading :: is needed: inside this class the plain name would find the member and not
        // the platform function. The icon and buttons are translated on the way in and the answer
        // on the way out.
        return WindowLayerFrame::AnswerOf(::MessageBox(HandleFromWidget(&m_dialog), text, caption,
                                                       WindowLayerFrame::BoxType(icon, buttons)));
    }
    std::wstring PromptFileName(const FilePrompt& prompt, const std::wstring& fileName) override
    {
        // The overwrite question is left to the file dialog through OFN_OVERWRITEPROMPT. Here too
        // the :: avoids a call to the member itself.
        return ::PromptFileName(prompt.open, prompt.defaultExtension, fileName,
                                OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, prompt.filter,
                                HandleFromWidget(&m_dialog), prompt.titleId, prompt.folderKey.c_str());
    }
    void ShowPreview(const Wpts& points, const std::wstring& caption) override
    {
        // The preview gets a pointer to the caller's points, not a copy. That holds because exec()
        // returns only after the preview is closed, while the caller's reference is still valid.
        CDlgMilestonesPreview preview(&m_dialog, &points, caption);
        preview.exec();
    }
    void FocusField(int field) override
    {
        // A field number other than the three tested here leads to the course name.
        QWidget* widget = field == CourseWizard::kFieldMaxTrackpoints     ? m_dialog.m_maxPoints
                          : field == CourseWizard::kFieldMaxSegmentLength ? m_dialog.m_maxLength
                          : field == CourseWizard::kFieldAverageSpeed     ? m_dialog.m_speed
                                                                          : m_dialog.m_name;
        widget->setFocus();
    }
    // Qt stacks override cursors, so each begin needs exactly one matching end; a missing one
    // would leave the wait cursor on for the whole program.
    void BeginWaitCursor() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void EndWaitCursor() override { QApplication::restoreOverrideCursor(); }
    void BringToFront() override
    {
        m_dialog.raise();
        m_dialog.activateWindow();
    }

private:
    CDlgCourseWizard& m_dialog;
};

// Members are initialised in the order of their declaration, so m_host must be declared ahead of
// m_wizard, which is given its pointer here.
CDlgCourseWizard::CDlgCourseWizard(QWidget* parent, const MetaItem& item, const Settings* settings,
                                   IElevationProvider* elevation)
    : QDialog(parent), m_host(std::make_unique<Host>(*this)),
      m_wizard(item, settings, elevation, m_host.get())
{
    setWindowTitle(QStringLiteral("Course Wizard - FIT/GPX/TCX File"));
    // A replaceable member, so the question can be answered without this input box. `name` is the
    // proposal on entry and the answer on return; after a cancel it comes back empty, so callers
    // must test the result first.
    askProfileName = [](QWidget* owner, std::wstring& name) {
        bool ok = false;
        const QString text = QInputDialog::getText(owner, QStringLiteral("Create Course Profile"),
                                                   QStringLiteral("Please insert a profile name"),
                                                   QLineEdit::Normal, ToQString(name), &ok);
        name = FromQString(text);
        return ok;
    };

    // Creates a button and files it under its index for the connections below. Auto-default is
    // switched off because otherwise Enter in a text field would press one of the buttons.
    auto button = [this](int index, const char* text) {
        m_buttons[index] = new QPushButton(QString::fromUtf8(text), this);
        m_buttons[index]->setAutoDefault(false);
        return m_buttons[index];
    };
    // The profile list keeps the map's order: the stored index names the same entry.
    m_profiles = new QComboBox(this);
    m_profiles->setMinimumContentsLength(20);
    auto* profileRow = new QHBoxLayout;
    auto* profileLabel = new QLabel(QStringLiteral("&Profile"), this);
    profileLabel->setBuddy(m_profiles);
    profileRow->addWidget(profileLabel);
    profileRow->addWidget(m_profiles, 1);
    profileRow->addWidget(button(kAdd, "+"));
    profileRow->addWidget(button(kDelete, "-"));
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setAutoDefault(false);
    // Without an installed help handler the button stays visible but greyed.
    help->setEnabled(HasHelpTopicHandler());
    help->setFixedWidth(28);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(kCourseWizardHelp); });
    profileRow->addWidget(help);
    m_buttons[kAdd]->setFixedWidth(28);
    m_buttons[kDelete]->setFixedWidth(28);

    m_name = new QLineEdit(this);
    auto* nameLabel = new QLabel(QStringLiteral("Course &Name"), this);
    nameLabel->setBuddy(m_name);
    m_maxPointsOn = new QCheckBox(QStringLiteral("&Max Trackpoints"), this);
    m_maxPoints = new QLineEdit(this);
    m_maxLengthOn = new QCheckBox(QStringLiteral("Max Segment &Length"), this);
    m_maxLength = new QLineEdit(this);
    m_lengthUnit = new QComboBox(this);
    // Filled in table order, since the profile stores the row number as its unit; sorting the list
    // would change the meaning of stored profiles. The speed units below follow the same rule.
    for (unsigned i = 0; i < LengthUnitTable::GetCount(); ++i)
        m_lengthUnit->addItem(ToQString(LengthUnitTable::GetListText(static_cast<int>(i))));
    m_speedMode = new QCheckBox(QStringLiteral("&Average Speed"), this);
    // The third state stands for mode 2, automatic; without it the user could not get back to that
    // mode by clicking.
    m_speedMode->setTristate(true);
    m_speed = new QLineEdit(this);
    m_speedUnit = new QComboBox(this);
    for (unsigned i = 0; i < SpeedUnitTable::GetCount(); ++i)
        m_speedUnit->addItem(ToQString(SpeedUnitTable::GetListText(static_cast<int>(i))));
    m_elevationMode = new QCheckBox(QStringLiteral("&Update Elevation"), this);
    m_elevationMode->setTristate(true);
    m_closeAfterSaving = new QCheckBox(QStringLiteral("Close this &wizard after saving"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(m_maxPointsOn, 1, 0);
    grid->addWidget(m_maxPoints, 1, 1);
    grid->addWidget(m_maxLengthOn, 2, 0);
    grid->addWidget(m_maxLength, 2, 1);
    grid->addWidget(m_lengthUnit, 2, 2);
    grid->addWidget(m_speedMode, 3, 0);
    grid->addWidget(m_speed, 3, 1);
    grid->addWidget(m_speedUnit, 3, 2);
    grid->addWidget(m_elevationMode, 4, 0);
    grid->setColumnStretch(1, 1);

    auto* actions = new QHBoxLayout;
    actions->addWidget(button(kDefault, "&Default"));
    actions->addWidget(button(kPreview, "&Preview"));
    actions->addStretch(1);
    auto* saves = new QHBoxLayout;
    saves->addWidget(button(kSaveFit, "Save &FIT ..."));
    saves->addWidget(button(kSaveGpx, "Save &GPX ..."));
    saves->addWidget(button(kSaveTcx, "Save &TCX ..."));
    saves->addStretch(1);
    saves->addWidget(button(kDone, "Done"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(profileRow);
    layout->addLayout(grid);
    layout->addLayout(actions);
    layout->addWidget(m_closeAfterSaving);
    layout->addLayout(saves);

    connect(m_profiles, &QComboBox::currentIndexChanged, this, &CDlgCourseWizard::OnProfileChosen);
    connect(m_buttons[kAdd], &QPushButton::clicked, this, &CDlgCourseWizard::OnAdd);
    connect(m_buttons[kDelete], &QPushButton::clicked, this, &CDlgCourseWizard::OnDelete);
    connect(m_buttons[kDefault], &QPushButton::clicked, this, &CDlgCourseWizard::OnDefault);
    // A preview writes no format of its own choice, yet MakeCourse wants one, so FIT is passed.
    connect(m_buttons[kPreview], &QPushButton::clicked, this,
            [this] { Run(true, CourseWizard::Format::Fit); });
    connect(m_buttons[kSaveFit], &QPushButton::clicked, this,
            [this] { Run(false, CourseWizard::Format::Fit); });
    connect(m_buttons[kSaveGpx], &QPushButton::clicked, this,
            [this] { Run(false, CourseWizard::Format::Gpx); });
    connect(m_buttons[kSaveTcx], &QPushButton::clicked, this,
            [this] { Run(false, CourseWizard::Format::Tcx); });
    // Done takes the same way out as Escape: reject() ends in done(), which stores the fields.
    connect(m_buttons[kDone], &QPushButton::clicked, this, &QDialog::reject);

    // Opened after all widgets exist, so a call back through Host finds them, and before the two
    // fills, which read from the wizard.
    m_wizard.Open();
    FillProfiles();
    ShowValues();
    m_name->setFocus();
}

// Defined here, where Host is a complete type, as the unique_ptr needs that to delete it.
CDlgCourseWizard::~CDlgCourseWizard() = default;

// Every regular end of the dialog comes through here, so the values are read while the fields
// still exist and before the wizard closes. The result is Rejected whatever was passed in, so
// exec() does not tell the caller whether a course was saved.
void CDlgCourseWizard::done(int)
{
    ReadValues();
    m_wizard.Close();
    QDialog::done(QDialog::Rejected);
}

void CDlgCourseWizard::ShowValues()
{
    const CourseProfile& v = m_wizard.Values();
    m_name->setText(ToQString(m_wizard.CourseName()));
    m_maxPointsOn->setChecked(v.maxTrackpointsEnabled != 0);
    m_maxPoints->setText(ToQString(v.maxTrackpoints));
    m_maxLengthOn->setChecked(v.maxSegmentLengthEnabled != 0);
    m_maxLength->setText(ToQString(v.maxSegmentLength));
    m_lengthUnit->setCurrentIndex(v.maxSegmentLengthUnit);
    m_speedMode->setCheckState(StateOf(v.averageSpeedMode));
    m_speed->setText(ToQString(v.averageSpeed));
    m_speedUnit->setCurrentIndex(v.averageSpeedUnit);
    m_elevationMode->setCheckState(StateOf(v.updateElevationMode));
    m_closeAfterSaving->setChecked(m_wizard.CloseAfterSaving());
}

// The texts are taken over as typed, without any check of the numbers here. Values() and
// CourseName() return references, so the assignments change the wizard directly.
void CDlgCourseWizard::ReadValues()
{
    CourseProfile& v = m_wizard.Values();
    m_wizard.CourseName() = FromQString(m_name->text());
    v.maxTrackpointsEnabled = m_maxPointsOn->isChecked() ? 1 : 0;
    v.maxTrackpoints = FromQString(m_maxPoints->text());
    v.maxSegmentLengthEnabled = m_maxLengthOn->isChecked() ? 1 : 0;
    v.maxSegmentLength = FromQString(m_maxLength->text());
    v.maxSegmentLengthUnit = m_lengthUnit->currentIndex();
    v.averageSpeedMode = ModeOf(m_speedMode);
    v.averageSpeed = FromQString(m_speed->text());
    v.averageSpeedUnit = m_speedUnit->currentIndex();
    v.updateElevationMode = ModeOf(m_elevationMode);
    m_wizard.CloseAfterSaving() = m_closeAfterSaving->isChecked();
}

void CDlgCourseWizard::FillProfiles()
{
    // Adding the first name to an empty combo box makes row 0 current and emits
    // currentIndexChanged. With profile 2 selected, an unguarded OnProfileChosen(0) would switch
    // the wizard to profile 0, and the line that restores the selection would then show 0 as well.
    m_filling = true;
    m_profiles->clear();
    for (const std::wstring& name : m_wizard.ProfileNames())
        m_profiles->addItem(ToQString(name));
    m_profiles->setCurrentIndex(m_wizard.GetSelectedProfile());
    m_filling = false;
}

void CDlgCourseWizard::OnProfileChosen(int index)
{
    if (m_filling || index == m_wizard.GetSelectedProfile())
        return;
    // The edits must reach the wizard before the switch; read afterwards, the old profile's fields
    // would overwrite the values of the new one.
    ReadValues();
    m_wizard.SelectProfile(index);
    ShowValues();
}

void CDlgCourseWizard::OnAdd()
{
    // The current profile's name is the proposal. A cancel leaves before anything is read or
    // created.
    std::wstring name = FromQString(m_profiles->currentText());
    if (!askProfileName(this, name))
        return;
    ReadValues();
    // When no profile was created the list is left as it is.
    if (m_wizard.CreateProfile(name))
        FillProfiles();
}

void CDlgCourseWizard::OnDelete()
{
    m_wizard.DeleteProfile();
    // The wizard decides which profile is selected after the deletion, and the refill shows that
    // choice.
    FillProfiles();
}

void CDlgCourseWizard::OnDefault()
{
    ReadValues();
    // Resetting the settings must not cost the user the course name. It is read from the field
    // first, kept as a copy, since CourseName() is a reference into the wizard, and put back after
    // SetDefaults.
    const std::wstring name = m_wizard.CourseName();
    m_wizard.SetDefaults();
    m_wizard.CourseName() = name;
    ShowValues();
}

void CDlgCourseWizard::Run(bool preview, CourseWizard::Format format)
{
    ReadValues();
    const CourseWizard::Outcome outcome = m_wizard.MakeCourse(preview, format);
    // The wizard may have proposed another course name.
    m_name->setText(ToQString(m_wizard.CourseName()));
    // The field has to show the wizard's name by now: reject() leads to done(), which reads the
    // fields once more and would otherwise put the old name back. An outcome other than Saved
    // keeps the dialog open, whatever the check box says.
    if (outcome == CourseWizard::Outcome::Saved && m_wizard.CloseAfterSaving())
        reject();
}
