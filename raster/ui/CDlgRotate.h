// Asking for a clockwise rotation of the image: a quarter, half or three-quarter turn, or
// an angle of the user's.
#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;

class CDlgRotate : public QDialog {
public:
    explicit CDlgRotate(QWidget* owner);
    double GetAngle() const { return m_angle; }
    void accept() override;

private:
    double m_angle = 0;
    QRadioButton* m_choices[4];
    QLineEdit* m_edit;
};
