// "Create Milestones": the window of MilestonesForm over a route or track. OK generates
// the points into Points() and closes only when the values pass; Preview lists them.
#pragma once

#include <functional>

#include "model/items/MetaItem.h"
#include "model/items/Wpts.h"
#include "views/dialogs/FormDialog.h"
#include "views/dialogs/MilestonesForm.h"

class CComboBoxEx2;
class QComboBox;
class QLineEdit;
class QPushButton;
class Settings;

class CDlgMilestones : public FormDialog<MilestonesForm> {
public:
    CDlgMilestones(QWidget* parent, const MetaItem& item, const Settings& settings);
    ~CDlgMilestones() override;

    // The generated points after OK.
    Wpts& Points() { return m_points; }

    QLineEdit* Distance() const { return m_distance; }
    QComboBox* Unit() const { return m_unit; }
    QLineEdit* Label() const { return m_label; }
    QLineEdit* Offset() const { return m_offset; }
    QLineEdit* Length() const { return m_length; }
    CComboBoxEx2* Symbol() const { return m_symbol; }
    QPushButton* PreviewButton() const { return m_preview; }

    // Shows the preview list; tests put a script here.
    std::function<void(const Wpts& points)> showPreview;

    void accept() override;

private:
    void ShowValues() override;
    void ReadValues() override;
    void OnPreview();

    MetaItem m_item;
    int m_method;
    Wpts m_points;
    QLineEdit* m_distance;
    QComboBox* m_unit;
    QLineEdit* m_label;
    QLineEdit* m_offset;
    QLineEdit* m_length;
    CComboBoxEx2* m_symbol;
    QPushButton* m_preview;
};
