// "Add Mouse Gesture": a predefined gesture from the list, or one drawn with the right
// button; the result is its gesture text.
#pragma once

#include <string>

#include <QDialog>

class CMouseGestureCtrl;
class QComboBox;

class CDlgGesturesAdd : public QDialog {
public:
    explicit CDlgGesturesAdd(QWidget* parent = nullptr);

    // The gesture text of a dialog closed with OK; empty when cancelled.
    static std::wstring Ask(QWidget* parent);

    const std::wstring& GetResult() const { return m_result; }
    CMouseGestureCtrl* GetControl() const { return m_control; }
    QComboBox* GetList() const { return m_list; }
    // Shows the predefined gesture of that list row.
    void ChoosePredefined(int row);
    void accept() override;

private:
    QComboBox* m_list;
    CMouseGestureCtrl* m_control;
    std::wstring m_result;
};
