// "Arrange Fields": chooses and orders the columns of a list (the project tree, the point
// list). The combo offers every column; the list holds the chosen ones in display order.
#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "views/dialogs/HeaderSetupList.h"

class CUpDownListBox;
class QComboBox;
class QPushButton;

class CDlgHdrSetup : public QDialog {
public:
    CDlgHdrSetup(QWidget* parent, const HeaderSetupRequest& request);
    ~CDlgHdrSetup() override;

    // The chosen columns after OK.
    const std::vector<int>& GetResult() const { return m_result; }
    // The dialog as the lists' commands run it.
    static HeaderSetupDialog Runner(QWidget* parent);

    QComboBox* GetCombo() const { return m_combo; }
    CUpDownListBox* GetList() const { return m_list; }
    QPushButton* GetButton(const char* name) const;

    void accept() override;

private:
    void Render();
    void PullOrder();
    void UpdateButtons();
    void OnAdd();

    HeaderSetupList m_model;
    std::vector<int> m_result;
    QComboBox* m_combo;
    CUpDownListBox* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_default;
    QPushButton* m_all;
    int m_rendering = 0;
};
