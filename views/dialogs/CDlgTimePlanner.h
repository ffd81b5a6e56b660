// "Time Planner": the window of TimePlannerForm over a route, track or track segment. OK
// checks every value and closes with the planner's settings in Form().Result().
#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "model/items/MetaItem.h"
#include "views/dialogs/TimePlannerForm.h"

class DialogFormHost;
class IElevationProvider;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Settings;

class CDlgTimePlanner : public QDialog {
public:
    CDlgTimePlanner(QWidget* parent, const MetaItem& item, const Settings& settings,
                    IElevationProvider* elevations);
    ~CDlgTimePlanner() override;

    TimePlannerForm& Form() { return m_form; }
    // The time OK takes "today" from; tests fix it.
    std::function<int64_t()> now;

    enum Edit {
        kStartTime,
        kSpeed,
        kPause,
        kRestDistance,
        kRestPeriod,
        kPoiPause,
        kProximity,
        kMoveAtLeast,
        kInfo,
        kEditCount
    };
    enum Combo { kSpeedUnit, kProfile, kRestDistanceUnit, kProximityUnit, kComboCount };
    enum Check { kGradient, kPeriodic, kPoi, kAddSummary, kCourseWizard, kCheckCount };
    QLineEdit* EditField(Edit e) const { return m_edits[e]; }
    QComboBox* ComboField(Combo c) const { return m_combos[c]; }
    QCheckBox* CheckField(Check c) const { return m_checks[c]; }
    QPushButton* DefaultButton() const { return m_default; }

    void accept() override;

protected:
    void done(int result) override;

private:
    void ShowValues();
    void ReadValues();
    void UpdateInfo();
    void UpdateEnabling();

    MetaItem m_item;
    IElevationProvider* m_elevations;
    TimePlannerForm m_form;
    std::unique_ptr<DialogFormHost> m_host;
    QLineEdit* m_edits[kEditCount] = {};
    QComboBox* m_combos[kComboCount] = {};
    QCheckBox* m_checks[kCheckCount] = {};
    QPushButton* m_default = nullptr;
    bool m_showing = false;
};
