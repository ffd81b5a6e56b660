// "Time Planner": the window of TimePlannerForm over a route, track or track segment. OK
// checks every value and closes with the planner's settings in Form().Result().
#pragma once

#include <functional>

#include "model/items/MetaItem.h"
#include "views/dialogs/FormDialog.h"
#include "views/dialogs/TimePlannerForm.h"

class IElevationProvider;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Settings;

class CDlgTimePlanner : public FormDialog<TimePlannerForm> {
public:
    CDlgTimePlanner(QWidget* parent, const MetaItem& item, const Settings& settings,
                    IElevationProvider* elevations);
    ~CDlgTimePlanner() override;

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

    void accept() override;

private:
    void ShowValues() override;
    void ReadValues() override;
    void UpdateInfo();
    void UpdateEnabling();

    MetaItem m_item;
    IElevationProvider* m_elevations;
    QLineEdit* m_edits[kEditCount] = {};
    QComboBox* m_combos[kComboCount] = {};
    QCheckBox* m_checks[kCheckCount] = {};
    bool m_showing = false;
};
