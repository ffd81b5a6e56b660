// "Course Wizard - FIT/GPX/TCX File": the window of CourseWizard. It shows the values,
// forwards every button to the wizard and answers the wizard's questions with message
// boxes, the file dialog and the preview list. It always ends with IDCANCEL.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QDialog>

#include "core/CourseWizard.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CDlgCourseWizard : public QDialog {
public:
    CDlgCourseWizard(QWidget* parent, const MetaItem& item, const Settings* settings,
                     IElevationProvider* elevation);
    ~CDlgCourseWizard() override;

    // The name box of "+": the one-value input box by default; tests put a script here.
    // Returns false when the user cancels.
    std::function<bool(QWidget* parent, std::wstring& name)> askProfileName;

    CourseWizard& GetWizard() { return m_wizard; }
    QComboBox* Profiles() const { return m_profiles; }
    QLineEdit* CourseName() const { return m_name; }
    QCheckBox* MaxTrackpointsCheck() const { return m_maxPointsOn; }
    QLineEdit* MaxTrackpoints() const { return m_maxPoints; }
    QCheckBox* MaxLengthCheck() const { return m_maxLengthOn; }
    QLineEdit* MaxLength() const { return m_maxLength; }
    QComboBox* LengthUnit() const { return m_lengthUnit; }
    QCheckBox* SpeedCheck() const { return m_speedMode; }
    QLineEdit* Speed() const { return m_speed; }
    QComboBox* SpeedUnit() const { return m_speedUnit; }
    QCheckBox* ElevationCheck() const { return m_elevationMode; }
    QCheckBox* CloseAfterSavingCheck() const { return m_closeAfterSaving; }
    // The buttons by their captions' order: "+", "-", "&Default", "&Preview", "Save &FIT ...",
    // "Save &GPX ...", "Save &TCX ...", "Done".
    QPushButton* Button(int index) const { return m_buttons[index]; }
    enum ButtonIndex { kAdd, kDelete, kDefault, kPreview, kSaveFit, kSaveGpx, kSaveTcx, kDone, kButtonCount };

protected:
    void done(int result) override;

private:
    class Host;

    void ShowValues();
    void ReadValues();
    void FillProfiles();
    void OnProfileChosen(int index);
    void OnAdd();
    void OnDelete();
    void OnDefault();
    void Run(bool preview, CourseWizard::Format format);

    std::unique_ptr<Host> m_host;
    CourseWizard m_wizard;
    QComboBox* m_profiles;
    QLineEdit* m_name;
    QCheckBox* m_maxPointsOn;
    QLineEdit* m_maxPoints;
    QCheckBox* m_maxLengthOn;
    QLineEdit* m_maxLength;
    QComboBox* m_lengthUnit;
    QCheckBox* m_speedMode;
    QLineEdit* m_speed;
    QComboBox* m_speedUnit;
    QCheckBox* m_elevationMode;
    QCheckBox* m_closeAfterSaving;
    QPushButton* m_buttons[kButtonCount];
    bool m_filling = false;
};
