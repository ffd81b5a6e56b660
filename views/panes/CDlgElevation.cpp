/*
 * Builds the elevation pane from Qt widgets and keeps them in step with the state held by the
 * ElevationPane base. User input goes into the base: a toggle button calls SetToggle and the
 * chart's notifications go to OnChartNotify. Changes come back through onStateChanged, which runs
 * SyncState to refresh buttons, sliders and chart. The docking bar holds one such pane and makes
 * it an observer of a document.
 */
#include "views/panes/CDlgElevation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

#include "core/CAppDoc.h"
#include "views/controls/CElevationCtrl.h"
#include "views/controls/CRangeSlider.h"
#include "views/controls/FocusMainWindowOnPaneKey.h"
#include "views/panes/PaneIcons.h"
#include "views/panes/PaneMnemonics.h"

namespace {

// The shortcut is built from key alone, so the letter written in tip has to be kept equal to it by
// hand.
struct ToggleInfo {
    ElevationPane::Toggle toggle;
    int icon;
    const char* tip;
    Qt::Key key;
};

// In the order they sit below the chart.
const ToggleInfo kToggles[] = {
    {ElevationPane::kGroundModel, 283, "Digital Ground Model, DGM (Alt+D)", Qt::Key_D},
    {ElevationPane::kSmooth, 282, "Smooth Curves (Alt+S)", Qt::Key_S},
    {ElevationPane::kGradient, 281, "Gradient (Alt+G)", Qt::Key_G},
    {ElevationPane::kAscent, 284, "Accumulated Elevation Gain, Ascent (Alt+A)", Qt::Key_A},
};

} // namespace

CDlgElevation::CDlgElevation(QWidget* parent) : QWidget(parent)
{
    setObjectName("DlgElevation");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    m_vSliderWindow = new CRangeSlider(&VerticalSlider(), this);
    m_vSliderWindow->SetVerticalMode(true);
    m_vSliderWindow->SetInvertedMode(true);
    m_chartWindow = new CElevationCtrl(&Chart(), this);
    m_chartWindow->onNotify = [this](const ChartNotify& notify) { OnChartNotify(notify); };
    m_hSliderWindow = new CRangeSlider(&HorizontalSlider(), this);
    grid->addWidget(m_vSliderWindow, 0, 0);
    grid->addWidget(m_chartWindow, 0, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    row->addWidget(m_hSliderWindow, 1);
    for (const ToggleInfo& info : kToggles) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setIcon(PaneIcon(info.icon));
        button->setToolTip(QString::fromUtf8(info.tip));
        // Only while the pane has the focus: Alt+D is also the main menu's Device.
        AddPaneMnemonic(this, QKeySequence(Qt::ALT | info.key), button, [button] { button->click(); });
        button->setAutoRaise(true);
        Toggle toggle = info.toggle;
        // toggled also fires when code changes the button, so the pane's state is compared first
        // and a button that already agrees with it sends nothing back.
        QObject::connect(button, &QToolButton::toggled, this, [this, toggle](bool on) {
            if (GetToggle(toggle) != on)
                SetToggle(toggle, on);
        });
        // Stored by the toggle's value, not by its place in kToggles, so the table can be
        // reordered without upsetting SyncState.
        m_toggles[toggle] = button;
        row->addWidget(button);
    }
    grid->addLayout(row, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Set after all the widgets exist, because SyncState uses the buttons, both sliders and the
    // chart without null checks.
    onStateChanged = [this] { SyncState(); };
    SetWindowExists(true);
    InstallPaneKeyFilter(this, PaneEnter::DoesNothing);
    Rebuild(false);
}

CDlgElevation::~CDlgElevation()
{
    // Cleared first, so that nothing SetWindowExists sets off can reach SyncState during
    // destruction.
    onStateChanged = nullptr;
    SetWindowExists(false);
}

void CDlgElevation::SyncState()
{
    QToolButton* groundModel = m_toggles[kGroundModel];
    groundModel->setVisible(IsGroundModelAvailable());
    groundModel->setEnabled(IsGroundModelAvailable());
    // The cast relies on the Toggle values being 0 to 3, the same range that indexes m_toggles.
    for (int t = 0; t < 4; ++t) {
        // Without the blocker setChecked would emit toggled and run the handler that writes to the
        // pane.
        QSignalBlocker block(m_toggles[t]);
        m_toggles[t]->setChecked(GetToggle(static_cast<Toggle>(t)));
    }
    m_hSliderWindow->update();
    m_vSliderWindow->update();
    // The chart is a scroll area: its content is drawn on the viewport, so that is the widget to
    // repaint.
    m_chartWindow->viewport()->update();
}

CElevationCtrlBar::CElevationCtrlBar(QWidget* parent) : QDockWidget(QStringLiteral("Elevation"), parent)
{
    setObjectName("ElevationBar");
    m_pane = new CDlgElevation(this);
    setWidget(m_pane);
    setFocusProxy(m_pane);
    m_pane->setFocusPolicy(Qt::StrongFocus);
}

void CElevationCtrlBar::AttachDocument(CAppDoc* document)
{
    if (document)
        document->AddObserver(m_pane);
}

void CElevationCtrlBar::DetachDocument()
{
    // The pane itself is asked for its document, so a call with none attached does nothing.
    if (CAppDoc* doc = m_pane->GetDocument())
        doc->RemoveObserver(m_pane);
}
