// The diagrams pane's window: four kind combos side by side at the top, the charts of the
// slots with a kind stacked below, each with its vertical zoom slider, and at the bottom
// the "+" button (another item to compare) beside the shared horizontal slider. The logic
// is DiagramsPane's.
#pragma once

#include <QDockWidget>
#include <QWidget>

#include "views/panes/DiagramsPane.h"

class CAppDoc;
class CElevationCtrl;
class CRangeSlider;
class QComboBox;
class QToolButton;
class QVBoxLayout;

class CDlgDiagrams : public QWidget, public DiagramsPane {
public:
    explicit CDlgDiagrams(QWidget* parent = nullptr);
    ~CDlgDiagrams() override;

    QComboBox* GetCombo(int slot) const { return m_combos[slot]; }
    CElevationCtrl* GetChartWindow(int slot) const { return m_charts[slot]; }
    QToolButton* GetAddButton() const { return m_add; }
    // The "+" button: picks an item of the project and adds it.
    void OnAddItem();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillCombos();
    void SyncState();
    void SyncLayout();

    QComboBox* m_combos[kSlots] = {};
    CElevationCtrl* m_charts[kSlots] = {};
    CRangeSlider* m_vSliders[kSlots] = {};
    QWidget* m_rows[kSlots] = {};
    CRangeSlider* m_hSliderWindow = nullptr;
    QToolButton* m_add = nullptr;
    int m_filledSystem = -1;
};

// The docking bar holding the diagrams pane.
class CDiagramsCtrlBar : public QDockWidget {
public:
    explicit CDiagramsCtrlBar(QWidget* parent = nullptr);
    void AttachDocument(CAppDoc* document);
    void DetachDocument();
    CDlgDiagrams* GetPane() const { return m_pane; }

private:
    CDlgDiagrams* m_pane;
};
