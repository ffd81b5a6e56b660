/*
 * Builds the diagrams pane and keeps its widgets in step with the slots' state; the dock bar at
 * the end wraps the pane and registers it as the document's observer. Sliders and charts are given
 * pointers to that state. Choosing a kind goes through SetKind, and changes come back through
 * onStateChanged and onLayoutChanged to SyncState and SyncLayout, which refresh the widgets.
 * Resizing runs the other way and tells the state how much room the charts have.
 */
#include "views/panes/CDlgDiagrams.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CAppDoc.h"
#include "views/controls/CElevationCtrl.h"
#include "views/controls/CRangeSlider.h"
#include "views/dialogs/CDlgProjectItemSelect.h"
#include "views/controls/FocusMainWindowOnPaneKey.h"
#include "views/panes/PaneMnemonics.h"

namespace {

// String-table ids of the item picker's caption and prompt.
constexpr int kAddCaption = 165;
constexpr int kAddPrompt = 404;

} // namespace

CDlgDiagrams::CDlgDiagrams(QWidget* parent) : QWidget(parent)
{
    setObjectName("DlgDiagrams");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* combos = new QHBoxLayout;
    combos->setSpacing(1);
    for (int i = 0; i < kSlots; ++i) {
        m_combos[i] = new QComboBox(this);
        m_combos[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_combos[i]->setMinimumContentsLength(6);
        combos->addWidget(m_combos[i], 1);
    }
    column->addLayout(combos);
    for (int i = 0; i < kSlots; ++i) {
        m_rows[i] = new QWidget(this);
        auto* row = new QHBoxLayout(m_rows[i]);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        m_vSliders[i] = new CRangeSlider(&GetSlot(i).vSlider, m_rows[i]);
        m_vSliders[i]->SetVerticalMode(true);
        m_vSliders[i]->SetInvertedMode(true);
        m_charts[i] = new CElevationCtrl(&GetSlot(i).chart, m_rows[i]);
        // `i` is captured by value, so the callback keeps its slot number after the loop ends.
        m_charts[i]->onNotify = [this, i](const ChartNotify& notify) { OnChartNotify(i, notify); };
        row->addWidget(m_vSliders[i]);
        row->addWidget(m_charts[i], 1);
        column->addWidget(m_rows[i], 1);
    }
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(1);
    m_add = new QToolButton(this);
    m_add->setText(QStringLiteral("+"));
    m_add->setToolTip(QStringLiteral("Add Curve - Item Selection"));
    m_add->setAutoRaise(true);
    QObject::connect(m_add, &QToolButton::clicked, this, [this] { OnAddItem(); });
    m_hSliderWindow = new CRangeSlider(&HorizontalSlider(), this);
    bottom->addWidget(m_add);
    bottom->addWidget(m_hSliderWindow, 1);
    column->addLayout(bottom);

    // The kinds are loaded before the combos are filled, because FillCombos selects each slot's
    // current kind.
    LoadKinds();
    FillCombos();
    for (int i = 0; i < kSlots; ++i)
        QObject::connect(m_combos[i], &QComboBox::activated, this, [this, i](int index) {
            m_combos[i]->setToolTip(m_combos[i]->currentText());
            SetKind(i, m_combos[i]->itemData(index).toInt());
        });
    // Set only now because SyncState and SyncLayout use the widgets created above; changes
    // reported by the calls below can then reach them.
    onStateChanged = [this] { SyncState(); };
    onLayoutChanged = [this] { SyncLayout(); };
    SetWindowExists(true);
    InstallPaneKeyFilter(this, PaneEnter::DoesNothing);
    InstallPaneMnemonics(this);
    UpdateUnits();
    Layout();
    Rebuild(false, false);
}

CDlgDiagrams::~CDlgDiagrams()
{
    SaveKinds();
    // The callbacks are cleared before SetWindowExists, so a change reported during teardown
    // cannot reach widgets that are going away.
    onStateChanged = nullptr;
    onLayoutChanged = nullptr;
    SetWindowExists(false);
}

void CDlgDiagrams::FillCombos()
{
    const auto& kinds = Kinds();
    for (int i = 0; i < kSlots; ++i) {
        QSignalBlocker block(m_combos[i]);
        m_combos[i]->clear();
        // A row's position equals its index in Kinds(), and a slot's kind is that index; an extra
        // or sorted row would break setCurrentIndex below.
        for (size_t k = 0; k < kinds.size(); ++k)
            m_combos[i]->addItem(QString::fromStdWString(kinds[k].title), static_cast<int>(k));
        m_combos[i]->setCurrentIndex(GetSlot(i).kind);
        m_combos[i]->setToolTip(m_combos[i]->currentText());
    }
    m_filledSystem = GetSystem();
}

void CDlgDiagrams::SyncState()
{
    // The titles were filled for one unit system, so a change of system refills them all.
    if (m_filledSystem != GetSystem())
        FillCombos();
    for (int i = 0; i < kSlots; ++i)
        if (m_combos[i]->currentIndex() != GetSlot(i).kind) {
            QSignalBlocker block(m_combos[i]);
            m_combos[i]->setCurrentIndex(GetSlot(i).kind);
            m_combos[i]->setToolTip(m_combos[i]->currentText());
        }
    m_add->setEnabled(GetItem().GetKind() != MetaItem::kNone);
    m_hSliderWindow->update();
    for (int i = 0; i < kSlots; ++i) {
        m_vSliders[i]->update();
        m_charts[i]->viewport()->update();
    }
}

void CDlgDiagrams::SyncLayout()
{
    // Only the chart row hides, leaving its share of the height to the others; the combo stays
    // visible so that a kind can be chosen again.
    for (int i = 0; i < kSlots; ++i)
        m_rows[i]->setVisible(GetSlot(i).kind != DiagramKind::kNone);
}

void CDlgDiagrams::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // This is the room for all charts together: a pane 400 high with hints of 24 and 20 leaves
    // 356. A pane smaller than its controls would go negative, hence the clamp to 0.
    int height =
        event->size().height() - m_combos[0]->sizeHint().height() - m_hSliderWindow->sizeHint().height();
    int width = event->size().width() - m_vSliders[0]->sizeHint().width();
    SetChartArea(CSize(std::max(width, 0), std::max(height, 0)));
}

void CDlgDiagrams::OnAddItem()
{
    CAppDoc* doc = GetDocument();
    if (!doc || GetItem().GetKind() == MetaItem::kNone)
        return;
    CDlgProjectItemSelect dialog(this, kAddCaption, kAddPrompt, doc->GetProject(),
                                 !doc->GetSettings().m_ConcatTrkSeg);
    if (dialog.exec() == QDialog::Accepted)
        AddItem(dialog.GetResult());
}

CDiagramsCtrlBar::CDiagramsCtrlBar(QWidget* parent) : QDockWidget(QStringLiteral("Diagrams"), parent)
{
    setObjectName("DiagramsBar");
    m_pane = new CDlgDiagrams(this);
    setWidget(m_pane);
    setFocusProxy(m_pane);
}

void CDiagramsCtrlBar::AttachDocument(CAppDoc* document)
{
    if (document)
        document->AddObserver(m_pane);
}

void CDiagramsCtrlBar::DetachDocument()
{
    // The pane knows its document, so none is passed in; without one nothing happens.
    if (CAppDoc* doc = m_pane->GetDocument())
        doc->RemoveObserver(m_pane);
}
