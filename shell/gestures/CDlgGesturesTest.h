// "Test Mouse Gestures": a stroke drawn with the right button is recognised with the
// page's set and the answer shown.
#pragma once

#include <QDialog>

class CMouseGestureCtrl;
class GestureSet;
class MenuCommandNames;
class QLabel;

class CDlgGesturesTest : public QDialog {
public:
    CDlgGesturesTest(GestureSet& set, const MenuCommandNames& names, QWidget* parent = nullptr);

    CMouseGestureCtrl* GetControl() const { return m_control; }
    QLabel* GetResultText() const { return m_text; }
    // The answer to a finished stroke.
    void OnStrokeEnded();

private:
    GestureSet& m_set;
    const MenuCommandNames& m_names;
    CMouseGestureCtrl* m_control;
    QLabel* m_text;
};
