/*
 * Moves the focus between the frame's panes, collapses and restores the upper row, and saves and
 * restores the layout of the bars. The active view is read from m_router's View slot, not from
 * Qt's focus, and activating a pane updates both. The upper row's state lives in m_upper, which is
 * told of the heights set here so that pane cycling can skip a collapsed row.
 */
#include "shell/mainframe/CMainFrame.h"

#include <vector>

#include <QApplication>
#include <QDockWidget>
#include <QStringList>
#include <QToolBar>

#include "mapview/ui/MapViewWidget.h"
#include "model/settings/Profile.h"
#include "platform/qt/QtText.h"
#include "shell/mainframe/CSplitterWndEx2.h"
#include "shell/mainframe/FrameCommands.h"
#include "views/CProjectView.h"
#include "views/panes/CDlgDiagrams.h"
#include "views/panes/CDlgElevation.h"
#include "views/panes/CDlgGeoSearch.h"
#include "views/pointlist/CPtsView.h"

using shell::mainframe::PaneView;

namespace {

constexpr wchar_t kBarSection[] = L"Appearance\\BarState";
// restoreState refuses a state saved under another version number, so changing this discards the
// layouts stored before.
constexpr int kBarStateVersion = 1;

} // namespace

PaneView CMainFrame::ActivePane() const
{
    const CommandTarget* view = m_router.GetTarget(CommandRouter::Slot::View);
    if (view == &m_tree->GetCommandTarget())
        return PaneView::Project;
    if (view == &m_points->GetCommandTarget())
        return PaneView::Points;
    // Map is also the answer when the slot is empty or holds some other target.
    return PaneView::Map;
}

void CMainFrame::ActivatePane(PaneView view)
{
    QWidget* target = view == PaneView::Project  ? static_cast<QWidget*>(m_tree)
                      : view == PaneView::Points ? static_cast<QWidget*>(m_points)
                                                 : static_cast<QWidget*>(m_view);
    if (!target)
        return;
    target->setFocus(Qt::OtherFocusReason);
    // The routing follows at once, not only when the focus event arrives.
    OnFocusChanged(target);
}

void CMainFrame::CyclePanes(bool forward)
{
    const bool upper = !m_upper.IsCollapsed();
    // The order must match the values of PaneView, as ActivePane's result serves as an index here
    // and the chosen index is cast back. The docked panes follow at 3, 4 and 5. m_view may be
    // null; its entry in takes is then false.
    std::vector<QWidget*> panes = {m_tree, m_points, m_view};
    std::vector<bool> takes = {upper && m_tree->isEnabled(), upper && m_points->isEnabled(),
                               m_view && m_view->isEnabled()};
    const int views = static_cast<int>(panes.size());
    for (QDockWidget* bar :
         {static_cast<QDockWidget*>(m_elevationBar), static_cast<QDockWidget*>(m_geoSearchBar),
          static_cast<QDockWidget*>(m_diagramsBar)}) {
        panes.push_back(bar);
        takes.push_back(bar->isVisible() && bar->widget() && bar->widget()->isEnabled());
    }
    // A docked pane holding the focus is the active one; else the active view is.
    int active = static_cast<int>(ActivePane());
    if (QWidget* focus = QApplication::focusWidget()) {
        for (int i = views; i < static_cast<int>(panes.size()); ++i) {
            if (panes[static_cast<size_t>(i)]->isAncestorOf(focus))
                active = i;
        }
    }
    const int next = shell::mainframe::StepPane(active, takes, forward);
    if (next < 0)
        return;
    if (next < views)
        ActivatePane(static_cast<PaneView>(next));
    else
        static_cast<QDockWidget*>(panes[static_cast<size_t>(next)])->widget()->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::OnUpperMoved()
{
    m_splittersFollow = false;
    const int height = m_outer->sizes().value(0);
    // When m_upper returns true while the tree or the points are active, activation passes to the
    // map.
    if (m_upper.OnHeightChanged(height, m_inner->minimumSizeHint().height() > 0 ? 1 : 0) &&
        ActivePane() != PaneView::Map)
        ActivatePane(PaneView::Map);
}

void CMainFrame::CollapseUpper()
{
    const QList<int> sizes = m_outer->sizes();
    // The map gets the whole height: 200 and 400 become 0 and 600.
    m_outer->setSizes({0, sizes.value(0) + sizes.value(1)});
    // setSizes emits no splitterMoved, so the handling of a move is called by hand.
    OnUpperMoved();
}

void CMainFrame::RestoreUpper()
{
    if (!m_upper.IsCollapsed())
        return;
    m_splittersFollow = false;
    const QList<int> sizes = m_outer->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int height = m_upper.RestoreHeight(m_outer->height());
    // The sum is kept: from 0 and 600, a restored height of 200 gives 200 and 400. The map's share
    // is held at 0 or more.
    m_outer->setSizes({height, std::max(0, total - height)});
    m_upper.OnHeightChanged(height, 1);
}

void CMainFrame::SaveBarState()
{
    QStringList bars;
    for (QToolBar* bar : findChildren<QToolBar*>())
        bars << bar->objectName();
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        bars << dock->objectName();
    const QByteArray state = saveState(kBarStateVersion);
    // The names go beside the state so that RestoreBarState can check them against the frame. They
    // are joined by commas, so an object name must not contain one.
    ProfileWriteString(kBarSection, L"Bars", bars.join(QLatin1Char(',')).toStdWString());
    ProfileWriteBinary(kBarSection, L"State", state.constData(), static_cast<size_t>(state.size()));
}

bool CMainFrame::RestoreBarState()
{
    std::string state;
    if (!ProfileGetBinary(kBarSection, L"State", state) || state.empty())
        return false;
    // Applied whole or not at all: a bar it names that this frame lacks voids it.
    const QStringList named =
        ToQString(ProfileGetString(kBarSection, L"Bars", L"")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (named.isEmpty())
        return false;
    for (const QString& name : named) {
        if (!findChild<QToolBar*>(name) && !findChild<QDockWidget*>(name))
            return false;
    }
    return restoreState(QByteArray(state.data(), static_cast<qsizetype>(state.size())), kBarStateVersion);
}
