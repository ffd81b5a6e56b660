// The up and down arrows beside a number field: each press, or Up and Down in the field,
// steps the field's whole number by one within the range. The field stays a plain text
// field, so the page that reads it still checks what the user typed.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class CSpinButtonCtrl : public QWidget {
public:
    CSpinButtonCtrl(QLineEdit* buddy, int lower, int upper, QWidget* parent = nullptr);

    // One step up (+1) or down (-1); a field that does not hold a number starts from the
    // lower bound.
    void Step(int delta);
    QToolButton* GetUpButton() const { return m_up; }
    QToolButton* GetDownButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy;
    int m_lower;
    int m_upper;
    QToolButton* m_up;
    QToolButton* m_down;
};
