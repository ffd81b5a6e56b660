// The elevation pane's window: the chart with a vertical zoom slider at its left, the
// horizontal zoom slider and the four toggles (smooth, ground model, ascent, gradient)
// below it. The logic is ElevationPane's.
#pragma once

#include <QDockWidget>
#include <QWidget>

#include "views/panes/ElevationPane.h"

class CAppDoc;
class CElevationCtrl;
class CRangeSlider;
class QToolButton;

class CDlgElevation : public QWidget, public ElevationPane {
public:
    explicit CDlgElevation(QWidget* parent = nullptr);
    ~CDlgElevation() override;

    CElevationCtrl* GetChartWindow() const { return m_chartWindow; }
    QToolButton* GetToggleButton(Toggle toggle) const { return m_toggles[toggle]; }
    CRangeSlider* GetHorizontalSliderWindow() const { return m_hSliderWindow; }
    CRangeSlider* GetVerticalSliderWindow() const { return m_vSliderWindow; }

private:
    void SyncState();

    CElevationCtrl* m_chartWindow = nullptr;
    CRangeSlider* m_hSliderWindow = nullptr;
    CRangeSlider* m_vSliderWindow = nullptr;
    QToolButton* m_toggles[4] = {};
};

// The docking bar holding the elevation pane.
class CElevationCtrlBar : public QDockWidget {
public:
    explicit CElevationCtrlBar(QWidget* parent = nullptr);
    void AttachDocument(CAppDoc* document);
    void DetachDocument();
    CDlgElevation* GetPane() const { return m_pane; }

private:
    CDlgElevation* m_pane;
};
