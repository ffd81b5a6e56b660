// The main window's toolbars, its pane, bar and full-screen commands, and the bar layout it
// keeps between runs.
#include <algorithm>
#include <cwctype>
#include <functional>
#include <initializer_list>
#include <vector>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "core/CAppDoc.h"
#include "mapview/ui/MapViewWidget.h"
#include "model/settings/Profile.h"
#include "model/settings/ShortcutTable.h"
#include "model/ui/MenuCommandNames.h"
#include "platform/qt/HeldKeys.h"
#include "platform/qt/QtText.h"
#include "platform/qt/StatusPanes.h"
#include "resources/CommandIds.h"
#include "resources/ToolbarStrips.h"
#include "shell/mainframe/CMainFrame.h"
#include "shell/mainframe/CSplitterWndEx2.h"
#include "shell/mainframe/FrameCommands.h"
#include "views/CProjectView.h"
#include "views/panes/CDlgDiagrams.h"
#include "views/panes/CDlgElevation.h"
#include "views/panes/CDlgGeoSearch.h"
#include "views/pointlist/CPtsView.h"

using shell::mainframe::PaneView;

namespace {

constexpr wchar_t kIdleMessage[] = L"Ready";

// Presses on a widget, told to a handler (true: the press is used up).
class PressWatch : public QObject {
public:
    // The parent owns the filter, so it lives as long as the widget it is made for.
    PressWatch(QObject* parent, std::function<bool()> pressed)
        : QObject(parent), m_pressed(std::move(pressed))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a left press reaches the handler, and its answer decides whether the widget still
        // gets that press. Other events take the normal path.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            return m_pressed();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_pressed;
};

} // namespace

// In full screen: a lone Alt, or F10, brings the hidden menu bar up with its first menu open;
// it goes again once no menu of it is open.
class CMainFrame::MenuOnDemand : public QObject {
public:
    // The bar is only borrowed. The parent must be the CMainFrame itself, as HideIfUnused() casts
    // it back to ask for the full-screen state.
    MenuOnDemand(QObject* parent, QMenuBar* bar) : QObject(parent), m_bar(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            // Set anew at every key press, so any other key clears it: in Alt+F the F arrives
            // before Alt is released, and the release then opens nothing. A repeat from a held Alt
            // clears it too.
            const auto* key = static_cast<QKeyEvent*>(event);
            // Alt held down is not a lone Alt.
            m_altAlone = key->key() == Qt::Key_Alt && !HeldKeys::Instance().IsRepeat(*key);
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier && !m_bar->isVisible()) {
                Show();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Alt && m_altAlone && !m_bar->isVisible()) {
                // The press that would tell a held Alt may still come.
                HeldKeys::Instance().AfterRelease(*key, this, [this] {
                    // Both conditions are tested again because this runs later than the release; a
                    // key or mouse press in between has cleared the flag and calls the opening
                    // off.
                    if (m_altAlone && !m_bar->isVisible()) {
                        m_altAlone = false;
                        Show();
                    }
                });
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A click made while Alt is down is not a lone Alt, so the coming release must not
            // open the menu.
            m_altAlone = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Show()
    {
        // The menus are made anew when the shortcuts change, so they are looked at each time.
        for (QAction* top : m_bar->actions()) {
            QMenu* menu = top->menu();
            // The property marks menus already connected; without it each showing would add
            // another connection to the same menu.
            if (!menu || menu->property("lvHidesBar").toBool())
                continue;
            menu->setProperty("lvHidesBar", true);
            // aboutToHide comes while the menu is still up, so the check waits for the next turn
            // of the event loop. By then a move to the neighbouring menu has its pop-up open, and
            // the bar stays.
            connect(menu, &QMenu::aboutToHide, this,
                    [this] { QTimer::singleShot(0, this, [this] { HideIfUnused(); }); });
        }
        m_bar->show();
        const QList<QAction*> actions = m_bar->actions();
        if (!actions.isEmpty())
            m_bar->setActiveAction(actions.front());
    }
    void HideIfUnused()
    {
        // A menu command may itself have left full screen; the bar then belongs to the normal
        // window and must stay.
        if (m_bar->isVisible() && !QApplication::activePopupWidget() &&
            static_cast<CMainFrame*>(parent())->IsFullScreen())
            m_bar->hide();
    }

    QMenuBar* m_bar;
    bool m_altAlone = false;
};

namespace {

// The pop-up reached through the titles of menus, from the menu bar down.
QMenu* FindPopup(QMenuBar* bar, std::initializer_list<const wchar_t*> path)
{
    // Each title must equal the action's text exactly, mnemonic ampersand included. Every step
    // searches only the menu found by the one before, and a title missing at any level gives null.
    QList<QAction*> actions = bar->actions();
    QMenu* found = nullptr;
    for (const wchar_t* title : path) {
        found = nullptr;
        for (QAction* action : actions) {
            if (action->menu() && action->text() == QString::fromWCharArray(title)) {
                found = action->menu();
                break;
            }
        }
        if (!found)
            return nullptr;
        actions = found->actions();
    }
    return found;
}

// Disabled buttons: grey by luminance, at half their alpha.
QImage GreyImage(const QImage& source)
{
    // ARGB32 lets each line be read as QRgb with colours not premultiplied by alpha. Writing
    // through scanLine() detaches the image, so the source keeps its pixels.
    QImage grey = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = line[x];
            // The weights add up to 1000, so white stays 255. Pure red gives 299 * 255 / 1000 =
            // 76, and an opaque alpha of 255 becomes 127.
            const int g = (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p)) / 1000;
            line[x] = qRgba(g, g, g, qAlpha(p) * 50 / 100);
        }
    }
    return grey;
}

// The toolbar's strip of button images; null when the program has none.
QImage LoadStrip(unsigned toolbarId)
{
    std::string_view png;
    QImage strip;
    // A strip that is not found and one that fails to decode end alike, in a null image; its
    // rectangle contains no button cell, so the caller needs no separate test.
    if (!FindToolbarStrip(static_cast<int>(toolbarId), png) ||
        !strip.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size())))
        return QImage();
    return strip.convertToFormat(QImage::Format_ARGB32);
}

QString CommandName(const MenuCommandNames& names, unsigned id)
{
    // The name comes with its menu mnemonic; every ampersand goes, so "&Undo" reads "Undo".
    std::wstring name = names.GetName(id);
    name.erase(std::remove(name.begin(), name.end(), L'&'), name.end());
    return ToQString(name);
}

} // namespace

// Makes all the bars first, then docks them in their own order, and last adds the arrows and tips,
// which need the finished buttons. Rows of the table, entries of m_toolBars and toolbar command
// ids share one numbering.
void CMainFrame::CreateToolBars()
{
    using namespace shell::mainframe;
    const auto table = ToolbarTable();
    for (int row = 0; row < kToolbarCount; ++row) {
        auto* bar = new QToolBar(ToQString(table[row].title), this);
        // Qt's saved window state finds a toolbar by its object name, so the name comes from the
        // fixed id and not from the title; changing it would lose the bar's stored place.
        bar->setObjectName(QString::number(table[row].id));
        bar->setIconSize(QSize(kButtonWidth, kButtonHeight));
        // One image per button, separators taking none; a missing strip leaves the buttons
        // without images.
        const QImage strip = LoadStrip(table[row].id);
        int image = 0;
        for (unsigned id : table[row].buttons) {
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            QAction* action = m_actions->Action(id);
            // The counter moves on for every button, even one that already has an icon, and never
            // for a separator. With buttons A, separator, B, the image of B is cell 1 and starts
            // at x = kButtonWidth.
            const QRect cell(image++ * kButtonWidth, 0, kButtonWidth, kButtonHeight);
            // An action that already has an icon keeps it. A cell reaching past the strip's end is
            // passed over, so a short strip leaves its last buttons without images.
            if (action->icon().isNull() && strip.rect().contains(cell)) {
                const QImage normal = strip.copy(cell);
                QIcon icon;
                icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
                icon.addPixmap(QPixmap::fromImage(GreyImage(normal)), QIcon::Disabled);
                action->setIcon(icon);
            }
            bar->addAction(action);
        }
        m_toolBars[static_cast<size_t>(row)] = bar;
    }
    // First start: Main and Navigation at the top, Management below them with Zoom and
    // Relief Shading beside it, Draw at the left.
    for (int row : ToolbarPlacementOrder()) {
        const ToolbarRow& entry = table[row];
        QToolBar* bar = m_toolBars[static_cast<size_t>(row)];
        // A row with a positive dy starts a new line in the top area; the bars after it join that
        // line until the next break. The placement order therefore decides which bars stand side
        // by side.
        if (entry.dy > 0)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(entry.side == DockSide::Left ? Qt::LeftToolBarArea : Qt::TopToolBarArea, bar);
        bar->setVisible(entry.visibleAtFirstStart);
    }
    // The Undo and Redo arrows list the steps under the button; the Garmin map's lists the
    // maps.
    const struct {
        int row;
        unsigned id;
    } arrows[] = {{0, kCmdUndo}, {0, kCmdRedo}, {3, kCmdGarminMap}};
    for (const auto& entry : arrows) {
        QToolBar* bar = m_toolBars[static_cast<size_t>(entry.row)];
        // The button exists only on a bar that holds the action; if there is none, or the widget
        // is of another kind, the entry is skipped.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(m_actions->Action(entry.id)));
        if (!button)
            continue;
        // The menu stays empty. It is there to make Qt draw the arrow part and to announce a press
        // on it through aboutToShow.
        auto* arrow = new QMenu(button);
        button->setMenu(arrow);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        const unsigned id = entry.id;
        // At aboutToShow the menu is not up yet, so its closing is queued. The id is captured by
        // value, since the table it comes from is local to this function.
        connect(arrow, &QMenu::aboutToShow, this, [this, arrow, button, id] {
            // The document's own list takes the place of the menu.
            QTimer::singleShot(0, arrow, &QMenu::close);
            OnDropDown(id, button);
        });
    }
    UpdateToolTips();
}

// The list opens at the button's lower left corner in screen coordinates: a button 24 pixels high
// at (200, 50) gives (200, 74). Without a document the arrow does nothing.
void CMainFrame::OnDropDown(unsigned id, QWidget* button)
{
    if (!m_document)
        return;
    const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
    if (id == kCmdGarminMap)
        m_document->ShowMapListDropDown(at.x(), at.y());
    else
        m_document->ShowCmdListDropDown(static_cast<int>(id), at.x(), at.y());
}

void CMainFrame::CreateStatusBars()
{
    // The main status bar at the bottom: the prompt and the size grip.
    QStatusBar* main = statusBar();
    main->setObjectName(QStringLiteral("59393"));
    // Must exist before the idle text is set on the next line, because SetMessageText() drops text
    // while there is no message pane.
    m_messagePane = std::make_unique<StatusPanes>(main);
    ShowIdleMessage();
    // The map status bar above it, below the docked panes: a fixed bottom bar holds it.
    m_mapStatusBar = new QStatusBar;
    m_mapStatusBar->setObjectName(QStringLiteral("59394"));
    m_mapStatusBar->setSizeGripEnabled(false);
    m_mapStatusBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Its panes' widths do not hold the window wider: panes beyond the edge are cut off.
    m_mapStatusBar->setMinimumWidth(1);
    m_panes = std::make_unique<StatusPanes>(m_mapStatusBar, false);
    bool first = true;
    for (const auto& pane : shell::mainframe::MapStatusPanes()) {
        m_panes->AddPane(pane.id, pane.widthText, shell::mainframe::PaneTip(pane.id), first);
        first = false;
        QLabel* label = m_panes->Pane(pane.id);
        // The lock pane's text is fixed; its update only shows or blanks it.
        if (pane.id == kPaneLock)
            m_panes->SetPaneText(pane.id, pane.widthText);
        if (pane.id == kPaneMapName || pane.id == kPaneProfile) {
            const unsigned id = pane.id;
            // The label owns the watcher, so both go together. The id is copied because the
            // handler runs long after this loop.
            label->installEventFilter(new PressWatch(label, [this, id] { return OnMapPaneClicked(id); }));
        }
    }
    // QMainWindow has room for one status bar, so the second sits in a toolbar of the bottom area.
    // It can't be moved, floated or docked elsewhere, and with its toggle action hidden it stays
    // out of the window's own list of bars.
    m_mapStatusDock = new QToolBar(QStringLiteral("Map Status"), this);
    m_mapStatusDock->setObjectName(QStringLiteral("59394"));
    m_mapStatusDock->setMovable(false);
    m_mapStatusDock->setFloatable(false);
    m_mapStatusDock->setAllowedAreas(Qt::BottomToolBarArea);
    m_mapStatusDock->setContextMenuPolicy(Qt::PreventContextMenu);
    m_mapStatusDock->toggleViewAction()->setVisible(false);
    m_mapStatusDock->setContentsMargins(0, 0, 0, 0);
    // Without margins and spacing the status bar fills the toolbar from edge to edge.
    if (QLayout* layout = m_mapStatusDock->layout()) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    m_mapStatusDock->addWidget(m_mapStatusBar);
    addToolBar(Qt::BottomToolBarArea, m_mapStatusDock);
}

QStatusBar* CMainFrame::GetMainStatusBar() const
{
    return const_cast<CMainFrame*>(this)->statusBar();
}

void CMainFrame::SetMessageText(std::wstring_view text)
{
    if (m_messagePane)
        m_messagePane->SetMessage(std::wstring(text));
}

void CMainFrame::ShowIdleMessage()
{
    SetMessageText(kIdleMessage);
}

std::wstring CMainFrame::GetMessageText() const
{
    return m_messagePane ? m_messagePane->GetMessage() : std::wstring();
}

// Called from the press filter on the map name and profile panes. Every path returns false, so the
// label also gets the press.
bool CMainFrame::OnMapPaneClicked(unsigned id)
{
    if (id == kPaneMapName) {
        // Queued so that the event filter returns before the command runs.
        QTimer::singleShot(0, this, [this] { SendCommand(kCmdMapInfo); });
        return false;
    }
    // The profiles open above the pane, their right edge at its right edge.
    QMenu* profiles = FindPopup(menuBar(), {L"&Options", L"&Routing Profile"});
    QLabel* pane = m_panes->Pane(id);
    if (!profiles || !pane)
        return false;
    // The pop-up position is the menu's top left corner, so its whole size is taken off the pane's
    // top right corner. With that corner at (900, 680) and a menu of 160 by 200, it opens at (740,
    // 480).
    const QPoint corner = pane->mapToGlobal(QPoint(pane->width(), 0));
    const QSize size = profiles->sizeHint();
    profiles->popup(corner - QPoint(size.width(), size.height()));
    return false;
}

QString CMainFrame::ToolTipOf(unsigned id) const
{
    const MenuCommandNames names(false, L" - ");
    // The first key alone, as the list keeps them sorted by their text.
    std::wstring keys;
    // Without a document, or for a command without a shortcut, the key text stays empty and the
    // tip is composed from the name alone.
    if (m_document) {
        if (const ShortcutEntry* entry = m_document->GetShortcuts().FindByCommand(id))
            keys = entry->text;
    }
    return ToQString(shell::mainframe::ComposeToolTip(CommandName(names, id).toStdWString(), keys));
}

void CMainFrame::UpdateToolTips()
{
    for (QToolBar* bar : m_toolBars) {
        if (!bar)
            continue;
        for (QAction* action : bar->actions()) {
            // An action's data holds its command id. Separators carry none, read as 0 and keep
            // their tip untouched.
            if (const unsigned id = action->data().toUInt())
                action->setToolTip(ToolTipOf(id));
        }
    }
}

// Entering stores the window state, the normal geometry and each toolbar's visibility before
// changing any of them; leaving puts them back from those members. The menu bar and the key filter
// are switched together with the window.
void CMainFrame::SetFullScreen(bool on)
{
    // Entering twice would overwrite the saved layout with the full-screen one, where the docked
    // bars are already hidden.
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
        m_savedWindowState = windowState();
        m_savedGeometry = normalGeometry();
        for (size_t row = 0; row < m_toolBars.size(); ++row) {
            m_savedBarVisible[row] = m_toolBars[row]->isVisible();
            // Floating bars stay where they are; docked ones make room.
            if (!m_toolBars[row]->isFloating())
                m_toolBars[row]->hide();
        }
        // The menu bar shows only while it is used (Alt or F10).
        menuBar()->hide();
        if (!m_menuOnDemand)
            m_menuOnDemand = new MenuOnDemand(this, menuBar());
        // Installed on the application so that Alt and F10 are seen whichever widget has the
        // focus. The filter object is made once and kept, but listens only during full screen.
        qApp->installEventFilter(m_menuOnDemand);
        showFullScreen();
        return;
    }
    if (m_menuOnDemand)
        qApp->removeEventFilter(m_menuOnDemand);
    menuBar()->show();
    // The full-screen flag is masked out, so leaving works even if the saved state carried it.
    setWindowState(m_savedWindowState & ~Qt::WindowFullScreen);
    // A maximised window gets its size from its state; only a normal one needs the saved
    // rectangle.
    if (!(m_savedWindowState & (Qt::WindowMaximized | Qt::WindowFullScreen)) && m_savedGeometry.isValid())
        setGeometry(m_savedGeometry);
    for (size_t row = 0; row < m_toolBars.size(); ++row)
        m_toolBars[row]->setVisible(m_savedBarVisible[row]);
}

// Several handlers capture pointers to bars as they are now, so the toolbars, status bars and
// docked panes must be made before this runs.
void CMainFrame::RegisterFrameCommands()
{
    using namespace shell::mainframe;
    m_frameTarget.OnCommand(kCmdProject, [this](unsigned) {
        // The upper row comes back first, since the tree can't show or take the focus in a
        // collapsed row.
        RestoreUpper();
        ActivatePane(PaneView::Project);
    });
    m_frameTarget.OnUpdate(kCmdProject, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetRadio(ActivePane() == PaneView::Project);
    });
    m_frameTarget.OnCommand(kCmdWaypoints, [this](unsigned) { ActivatePane(PaneView::Points); });
    m_frameTarget.OnUpdate(kCmdWaypoints, [this](CCmdUI& ui) {
        // Unlike the project command, this one does not bring a collapsed row back, so it is
        // greyed while the row is away.
        ui.Enable(!m_upper.IsCollapsed() && m_points->isEnabled());
        ui.SetRadio(ActivePane() == PaneView::Points);
    });
    m_frameTarget.OnCommand(kCmdMap, [this](unsigned) { ActivatePane(PaneView::Map); });
    m_frameTarget.OnUpdate(kCmdMap, [this](CCmdUI& ui) {
        ui.Enable(m_view != nullptr);
        ui.SetRadio(ActivePane() == PaneView::Map);
    });
    m_frameTarget.OnCommand(kCmdNextPane, [this](unsigned) {
        // Indexed by PaneView: project, points, map. The map counts as disabled while no map view
        // exists; if NextPane() finds no pane to go to, the focus stays where it is.
        const bool enabled[3] = {m_tree->isEnabled(), m_points->isEnabled(), m_view && m_view->isEnabled()};
        PaneView next;
        if (NextPane(ActivePane(), m_upper.IsCollapsed(), enabled, next))
            ActivatePane(next);
    });
    m_frameTarget.OnUpdate(kCmdNextPane, [this](CCmdUI& ui) { ui.Enable(!m_upper.IsCollapsed()); });
    // F6 and Shift+F6: through the views and then the docked panes that show.
    for (unsigned id : {kCmdNextPaneKey, kCmdPrevPaneKey}) {
        // One handler serves both keys; the id it is called with gives the direction.
        m_frameTarget.OnCommand(id, [this](unsigned command) { CyclePanes(command == kCmdNextPaneKey); });
        m_frameTarget.OnUpdate(id, [](CCmdUI& ui) { ui.Enable(true); });
    }
    m_frameTarget.OnCommand(kCmdToggleLayout, [this](unsigned) {
        // Coming back also activates the project tree, while collapsing leaves the choice of the
        // active pane to CollapseUpper().
        if (m_upper.IsCollapsed()) {
            RestoreUpper();
            ActivatePane(PaneView::Project);
        } else {
            CollapseUpper();
        }
    });
    m_frameTarget.OnCommand(kCmdFullScreen, [this](unsigned) { SetFullScreen(!m_fullScreen); });
    m_frameTarget.OnUpdate(kCmdFullScreen, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_fullScreen ? 1 : 0);
    });
    // The ids run on from kCmdToolbarMain in table order, so the difference is the row:
    // kCmdToolbarMain + 3 toggles row 3. The range includes its last id, hence the - 1.
    m_frameTarget.OnCommandRange(kCmdToolbarMain, kCmdToolbarMain + kToolbarCount - 1, [this](unsigned id) {
        QToolBar* bar = m_toolBars[id - kCmdToolbarMain];
        bar->setVisible(!bar->isVisible());
    });
    m_frameTarget.OnUpdateRange(kCmdToolbarMain, kCmdToolbarMain + kToolbarCount - 1, [this](CCmdUI& ui) {
        // Greyed in full screen because leaving it sets every bar from the saved visibility, which
        // would undo a change made meanwhile.
        ui.Enable(!m_fullScreen);
        ui.SetCheck(m_toolBars[ui.GetID() - kCmdToolbarMain]->isVisible() ? 1 : 0);
    });
    // The map status bar and the main one.
    for (unsigned id : {kCmdMapStatus, kCmdMainStatus}) {
        // The map status bar is toggled through the toolbar that holds it; hiding only the inner
        // bar would leave the toolbar in place.
        QWidget* bar = id == kCmdMapStatus ? static_cast<QWidget*>(m_mapStatusDock) : statusBar();
        m_frameTarget.OnCommand(id, [bar](unsigned) { bar->setVisible(!bar->isVisible()); });
        m_frameTarget.OnUpdate(id, [bar](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(bar->isVisible() ? 1 : 0);
        });
    }
    const struct {
        unsigned id;
        QDockWidget* bar;
    } toggles[] = {{kCmdToggleElevation, m_elevationBar},
                   {kCmdToggleGeoSearch, m_geoSearchBar},
                   {kCmdToggleDiagrams, m_diagramsBar}};
    for (const auto& toggle : toggles) {
        QDockWidget* bar = toggle.bar;
        m_frameTarget.OnCommand(toggle.id, [bar](unsigned) { bar->setVisible(!bar->isVisible()); });
        m_frameTarget.OnUpdate(toggle.id, [bar](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(bar->isVisible() ? 1 : 0);
        });
    }
    // Print layout: the map pane takes the paper's shape, within the monitor (Expand) or
    // within the window as it is (Shrink).
    for (unsigned id : {kCmdExpand, kCmdShrink}) {
        m_frameTarget.OnCommand(id, [this](unsigned command) {
            const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
            // The size of a minimised, maximised or full-screen window is not its own to choose,
            // and without a printer or a map view there is no shape to fit.
            if (printer.isNull() || !m_view || isMinimized() || isMaximized() || isFullScreen())
                return;
            const QSizeF paper = printer.defaultPageSize().size(QPageSize::Millimeter);
            // Keeps the division below from a zero height when the printer reports no usable page
            // size.
            if (paper.height() <= 0)
                return;
            // Width over height: A4 upright, 210 by 297 mm, gives about 0.707.
            const double ratio = paper.width() / paper.height();
            const QRect frame = frameGeometry();
            // Taken once before the passes, so the second one fits into the same bounds and not
            // into the result of the first.
            QRect target = frame;
            if (command == kCmdExpand && screen())
                target = screen()->availableGeometry();
            // The first pass assumes that all around the map pane keeps its size. If the layout
            // shifts with the new window size, the second pass computes again from the sizes then
            // in force.
            for (int pass = 0; pass < 2; ++pass) {
                const QSize pane = m_view->size();
                const QSize outer = frameGeometry().size();
                RECT result;
                // QRect::right() is the last pixel inside while a RECT ends one past it, so 1 is
                // added: a frame at 100 that is 1000 wide has right() 1099 and passes 1100.
                if (!FitPaneToPaper(
                        ratio, RECT{target.left(), target.top(), target.right() + 1, target.bottom() + 1},
                        Extent{outer.width(), outer.height()}, Extent{pane.width(), pane.height()}, result))
                    return;
                // move() places the outer frame but resize() sets the area inside it, so the
                // frame's share comes off. With an outer size of 1016 by 739 around 1000 by 700,
                // the margins are 16 by 39, and a result 900 by 800 becomes resize(884, 761).
                const QSize margins = frameGeometry().size() - size();
                move(result.left, result.top);
                resize(result.right - result.left - margins.width(),
                       result.bottom - result.top - margins.height());
                // Lets the pending resize and layout events run, so the pane's size read next is
                // the new one.
                QCoreApplication::processEvents();
                // Equal differences mean that the surroundings of the pane did not change, so the
                // first computation holds and a second pass would add nothing.
                if (frameGeometry().size() - m_view->size() == outer - pane)
                    break;
            }
        });
        m_frameTarget.OnUpdate(id, [this](CCmdUI& ui) {
            // Greyed in the same window states the command refuses, and when the system lists no
            // printer.
            ui.Enable(!isMinimized() && !isMaximized() && !isFullScreen() &&
                      !QPrinterInfo::availablePrinterNames().isEmpty());
        });
    }
}
