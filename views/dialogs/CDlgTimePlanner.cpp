/*
 * Shows the planner form in a window and passes its values both ways. ShowValues fills the
 * controls from m_form.values, ReadValues copies them back without checking, and accept() lets the
 * form check them before the window closes. Edits to speed, speed unit or profile refresh the info
 * line at once, and three of the check boxes switch the fields that depend on them. The m_showing
 * flag keeps these reactions quiet while ShowValues is filling the controls.
 */
#include "views/dialogs/CDlgTimePlanner.h"

#include <ctime>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/IElevationProvider.h"
#include "model/text/SpeedUnitTable.h"
#include "platform/qt/QtText.h"
#include "views/dialogs/DialogKit.h"

namespace {

constexpr uint32_t kHelpContext = 0x20000 + 285;

} // namespace

// The elevation provider is kept as a plain pointer and used again in accept(), so unless it is
// null it has to outlive the dialog's use. The item is held as a member of its own.
CDlgTimePlanner::CDlgTimePlanner(QWidget* parent, const MetaItem& item, const Settings&,
                                 IElevationProvider* elevations)
    : FormDialog(parent), m_item(item), m_elevations(elevations)
{
    setWindowTitle(QStringLiteral("Time Planner"));
    // accept() calls this function at each OK, so a replacement set after construction takes
    // effect. It must not be left empty, because calling an empty std::function throws.
    now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    // The loop variable is a reference to the pointer, so each new control is stored in the array
    // itself. The dialog is the parent and deletes them.
    for (QLineEdit*& edit : m_edits)
        edit = new QLineEdit(this);
    // The info line is output only: UpdateInfo writes it and ReadValues leaves it out.
    m_edits[kInfo]->setReadOnly(true);
    for (QComboBox*& combo : m_combos)
        combo = new QComboBox(this);
    // The combos store no item data. The form's values hold the bare list position, so the order
    // in which entries are added here is the meaning of speedUnit and profile.
    for (unsigned i = 0; i < SpeedUnitTable::GetCount(); ++i)
        m_combos[kSpeedUnit]->addItem(ToQString(SpeedUnitTable::GetListText(static_cast<int>(i))));
    for (int i = 0; i < TimePlannerForm::kProfileCount; ++i)
        m_combos[kProfile]->addItem(ToQString(TimePlannerForm::ProfileName(i)));
    FillLengthUnitCombo(m_combos[kRestDistanceUnit]);
    FillLengthUnitCombo(m_combos[kProximityUnit]);
    // The texts follow the order of the Check enum, since the loop below uses one index for both
    // arrays. A new check box needs its text at the matching place.
    const char* checkTexts[kCheckCount] = {"C&onsider Course Gradient", "P&eriodic Rest",
                                           "Rest at Poi&nts of Interest", "Add summary to &comments",
                                           "Ex&port as course on 'OK'"};
    for (int i = 0; i < kCheckCount; ++i)
        m_checks[i] = new QCheckBox(QString::fromUtf8(checkTexts[i]), this);

    // The buddy makes the letter after & in the label move the focus to that control, as an edit
    // or combo has no caption of its own.
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    // A disabled label is drawn greyed, which marks it as a format hint rather than a field name.
    auto note = [this](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setEnabled(false);
        return l;
    };

    auto* top = new QGridLayout;
    top->addWidget(label("&Start Time of Day", m_edits[kStartTime]), 0, 0);
    top->addWidget(m_edits[kStartTime], 0, 1);
    top->addWidget(note("hh:mm:ss"), 0, 2);
    top->addWidget(label("&Average Speed", m_edits[kSpeed]), 1, 0);
    top->addWidget(m_edits[kSpeed], 1, 1);
    top->addWidget(m_combos[kSpeedUnit], 1, 2);
    top->setColumnStretch(1, 1);

    auto* gradient = new QGridLayout;
    gradient->addWidget(m_checks[kGradient], 0, 0, 1, 2);
    gradient->addWidget(label("P&rofile", m_combos[kProfile]), 1, 0);
    gradient->addWidget(m_combos[kProfile], 1, 1);
    gradient->addWidget(label("In&fo", m_edits[kInfo]), 2, 0);
    gradient->addWidget(m_edits[kInfo], 2, 1);
    gradient->setColumnStretch(1, 1);

    auto* rest = new QGridLayout;
    rest->addWidget(m_checks[kPeriodic], 0, 0, 1, 3);
    rest->addWidget(label("Pa&use Time", m_edits[kPause]), 1, 0);
    rest->addWidget(m_edits[kPause], 1, 1);
    rest->addWidget(note("seconds or hh:mm:ss"), 1, 2);
    rest->addWidget(label("by D&istance", m_edits[kRestDistance]), 2, 0);
    rest->addWidget(m_edits[kRestDistance], 2, 1);
    rest->addWidget(m_combos[kRestDistanceUnit], 2, 2);
    rest->addWidget(label("b&y Time", m_edits[kRestPeriod]), 3, 0);
    rest->addWidget(m_edits[kRestPeriod], 3, 1);
    rest->addWidget(note("hh:mm:ss"), 3, 2);
    rest->addWidget(m_checks[kPoi], 4, 0, 1, 3);
    rest->addWidget(label("Pause &Time", m_edits[kPoiPause]), 5, 0);
    rest->addWidget(m_edits[kPoiPause], 5, 1);
    rest->addWidget(note("seconds or hh:mm:ss"), 5, 2);
    rest->addWidget(label("Pro&ximity", m_edits[kProximity]), 6, 0);
    rest->addWidget(m_edits[kProximity], 6, 1);
    rest->addWidget(m_combos[kProximityUnit], 6, 2);
    rest->addWidget(label("Mo&ve at least", m_edits[kMoveAtLeast]), 7, 0);
    rest->addWidget(m_edits[kMoveAtLeast], 7, 1);
    rest->addWidget(note("hh:mm:ss"), 7, 2);
    rest->setColumnStretch(1, 1);

    // The three grids were made without a parent; adding them to this layout hands them to the
    // dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(gradient);
    layout->addLayout(rest);
    layout->addWidget(m_checks[kAddSummary]);
    layout->addWidget(m_checks[kCourseWizard]);
    AddButtonRow(layout, kHelpContext);

    // Ties the form's field ids to the edits. m_host is passed to the form's Ok() in accept(), so
    // an edit whose text the form refers to by id needs an entry here. The info line has none
    // because it is not input.
    const std::pair<int, Edit> fields[] = {
        {TimePlannerForm::kFieldStartTime, kStartTime},
        {TimePlannerForm::kFieldAverageSpeed, kSpeed},
        {TimePlannerForm::kFieldPause, kPause},
        {TimePlannerForm::kFieldRestDistance, kRestDistance},
        {TimePlannerForm::kFieldRestPeriod, kRestPeriod},
        {TimePlannerForm::kFieldPoiPause, kPoiPause},
        {TimePlannerForm::kFieldProximity, kProximity},
        {TimePlannerForm::kFieldMoveAtLeast, kMoveAtLeast},
    };
    for (const auto& [id, edit] : fields)
        m_host.AddField(id, m_edits[edit]);

    // textChanged also fires when the program calls setText, unlike activated on the combos. This
    // is the connection that makes the m_showing check in UpdateInfo necessary.
    connect(m_edits[kSpeed], &QLineEdit::textChanged, this, [this] { UpdateInfo(); });
    connect(m_combos[kSpeedUnit], &QComboBox::activated, this, [this] { UpdateInfo(); });
    connect(m_combos[kProfile], &QComboBox::activated, this, [this] { UpdateInfo(); });
    // Only these three boxes have dependent fields. The summary and course boxes are simply read
    // by ReadValues.
    for (Check c : {kGradient, kPeriodic, kPoi})
        connect(m_checks[c], &QCheckBox::toggled, this, [this] { UpdateEnabling(); });

    // Comes after the controls, the host entries and the connections, so that whatever it triggers
    // finds them in place.
    Start();
    resize(440, sizeHint().height());
}

CDlgTimePlanner::~CDlgTimePlanner() = default;

// Without the flag, filling would destroy values. Setting the speed fires textChanged, UpdateInfo
// would call ReadValues, and that would write the still empty pause edit over v.pause before its
// turn came: a pause of "60" would become "".
void CDlgTimePlanner::ShowValues()
{
    m_showing = true;
    const TimePlannerForm::Values& v = m_form.values;
    m_edits[kStartTime]->setText(ToQString(v.startTime));
    m_edits[kSpeed]->setText(ToQString(v.averageSpeed));
    m_edits[kPause]->setText(ToQString(v.pause));
    m_edits[kRestDistance]->setText(ToQString(v.restDistance));
    m_edits[kRestPeriod]->setText(ToQString(v.restPeriod));
    m_edits[kPoiPause]->setText(ToQString(v.poiPause));
    m_edits[kProximity]->setText(ToQString(v.proximity));
    m_edits[kMoveAtLeast]->setText(ToQString(v.moveAtLeast));
    m_combos[kSpeedUnit]->setCurrentIndex(v.speedUnit);
    m_combos[kProfile]->setCurrentIndex(v.profile);
    m_combos[kRestDistanceUnit]->setCurrentIndex(v.restDistanceUnit);
    m_combos[kProximityUnit]->setCurrentIndex(v.proximityUnit);
    m_checks[kGradient]->setChecked(v.gradient);
    m_checks[kPeriodic]->setChecked(v.periodicRest);
    m_checks[kPoi]->setChecked(v.poiRest);
    m_checks[kAddSummary]->setChecked(v.addSummary);
    m_checks[kCourseWizard]->setChecked(v.courseWizard);
    // Cleared before the two updates, since both return at once while it is set. They are called
    // explicitly because the signals raised during filling were ignored, and toggled is not sent
    // for a box whose state did not change.
    m_showing = false;
    UpdateEnabling();
    UpdateInfo();
}

// Takes the controls as they stand, disabled ones included, so the settings of a switched-off
// group are kept in the values. A combo without a selection gives -1.
void CDlgTimePlanner::ReadValues()
{
    TimePlannerForm::Values& v = m_form.values;
    v.startTime = FromQString(m_edits[kStartTime]->text());
    v.averageSpeed = FromQString(m_edits[kSpeed]->text());
    v.pause = FromQString(m_edits[kPause]->text());
    v.restDistance = FromQString(m_edits[kRestDistance]->text());
    v.restPeriod = FromQString(m_edits[kRestPeriod]->text());
    v.poiPause = FromQString(m_edits[kPoiPause]->text());
    v.proximity = FromQString(m_edits[kProximity]->text());
    v.moveAtLeast = FromQString(m_edits[kMoveAtLeast]->text());
    v.speedUnit = m_combos[kSpeedUnit]->currentIndex();
    v.profile = m_combos[kProfile]->currentIndex();
    v.restDistanceUnit = m_combos[kRestDistanceUnit]->currentIndex();
    v.proximityUnit = m_combos[kProximityUnit]->currentIndex();
    v.gradient = m_checks[kGradient]->isChecked();
    v.periodicRest = m_checks[kPeriodic]->isChecked();
    v.poiRest = m_checks[kPoi]->isChecked();
    v.addSummary = m_checks[kAddSummary]->isChecked();
    v.courseWizard = m_checks[kCourseWizard]->isChecked();
}

void CDlgTimePlanner::UpdateInfo()
{
    if (m_showing)
        return;
    // The form computes the text from its own values, so they are brought up to date first.
    // Writing the info edit cannot call this method again, as its textChanged is not connected.
    ReadValues();
    m_edits[kInfo]->setText(ToQString(m_form.InfoText()));
}

// Disabling leaves the text in place, so switching a group off and on again brings back what was
// typed. The labels stay enabled.
void CDlgTimePlanner::UpdateEnabling()
{
    if (m_showing)
        return;
    const bool gradient = m_checks[kGradient]->isChecked();
    const bool periodic = m_checks[kPeriodic]->isChecked();
    const bool poi = m_checks[kPoi]->isChecked();
    m_combos[kProfile]->setEnabled(gradient);
    for (Edit e : {kPause, kRestDistance, kRestPeriod})
        m_edits[e]->setEnabled(periodic);
    m_combos[kRestDistanceUnit]->setEnabled(periodic);
    for (Edit e : {kPoiPause, kProximity, kMoveAtLeast})
        m_edits[e]->setEnabled(poi);
    m_combos[kProximityUnit]->setEnabled(poi);
}

void CDlgTimePlanner::accept()
{
    // Most edits have no signal that updates the form, so the values are read again here before
    // they are checked.
    ReadValues();
    // A missing provider counts as having no elevation source.
    const bool source = m_elevations && m_elevations->HasSource(false);
    // When the form refuses the values the dialog stays open with the input untouched, and the
    // user can correct it and press OK again.
    if (!m_form.Ok(m_item, source, now(), m_host))
        return;
    QDialog::accept();
}
