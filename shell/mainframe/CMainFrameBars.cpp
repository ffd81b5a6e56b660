// The main window's toolbars, its pane, bar and full-screen commands, and the bar layout it
// keeps between runs.
#include <algorithm>
#include <cwctype>

#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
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
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/mainframe/FrameCommands.h"
#include "views/CProjectView.h"
#include "views/panes/CDlgDiagrams.h"
#include "views/panes/CDlgElevation.h"
#include "views/pointlist/CPtsView.h"

using shell::mainframe::PaneView;

namespace {

constexpr wchar_t kSection[] = L"Appearance\\MainWnd";
constexpr wchar_t kBarSection[] = L"Appearance\\BarState";
constexpr int kBarStateVersion = 1;

constexpr unsigned kCmdProject = 33500;
constexpr unsigned kCmdNextPane = 33501;
constexpr unsigned kCmdWaypoints = 33502;
constexpr unsigned kCmdMap = 33503;
constexpr unsigned kCmdFullScreen = 33505;
constexpr unsigned kCmdToggleElevation = 33506;
constexpr unsigned kCmdMapStatus = 33509;
constexpr unsigned kCmdFirstToolbar = 33510;
constexpr unsigned kCmdShrink = 33516;
constexpr unsigned kCmdExpand = 33517;
constexpr unsigned kCmdToggleLayout = 33519;
constexpr unsigned kCmdToggleDiagrams = 33521;
constexpr unsigned kCmdUndo = 57643;
constexpr unsigned kCmdRedo = 57644;
constexpr unsigned kCmdGarminMap = 33344;

// Themed icons where the desktop has them.
const char* ThemeIcon(unsigned id)
{
    switch (id) {
    case 57600:
        return "document-new";
    case 57601:
        return "document-open";
    case 57603:
        return "document-save";
    case 57643:
        return "edit-undo";
    case 57644:
        return "edit-redo";
    case 57635:
        return "edit-cut";
    case 57634:
        return "edit-copy";
    case 57637:
        return "edit-paste";
    case 57607:
        return "document-print";
    case 33200:
        return "preferences-system";
    case 57664:
        return "help-about";
    case 33330:
        return "zoom-in";
    case 33331:
        return "zoom-out";
    case 33333:
        return "zoom-original";
    case 33336:
        return "view-refresh";
    case 33339:
        return "go-home";
    default:
        return nullptr;
    }
}

// Disabled buttons: grey by luminance, at half their alpha.
QImage GreyImage(const QImage& source)
{
    QImage grey = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = line[x];
            const int g = (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p)) / 1000;
            line[x] = qRgba(g, g, g, qAlpha(p) * 50 / 100);
        }
    }
    return grey;
}

// Our own button image: the command's initials on a tile in the bar's colour.
QImage DrawButton(const QString& name, QColor colour)
{
    using namespace shell::mainframe;
    QImage image(kButtonWidth, kButtonHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1.5, 4.5, kButtonWidth - 3, kButtonHeight - 9), 4, 4);
    QString initials;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word[0].isLetterOrNumber())
            initials += word[0].toUpper();
        if (initials.size() == 2)
            break;
    }
    QFont font = painter.font();
    font.setPixelSize(initials.size() > 1 ? 10 : 13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 4, kButtonWidth, kButtonHeight - 8), Qt::AlignCenter, initials);
    return image;
}

QIcon ButtonIcon(unsigned id, const QString& name, QColor colour)
{
    QImage image;
    if (const char* theme = ThemeIcon(id); theme && QIcon::hasThemeIcon(QString::fromLatin1(theme)))
        image = QIcon::fromTheme(QString::fromLatin1(theme)).pixmap(24, 24).toImage();
    if (image.isNull())
        image = DrawButton(name, colour);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(GreyImage(image)), QIcon::Disabled);
    return icon;
}

QString CommandName(const MenuCommandNames& names, unsigned id)
{
    std::wstring name = names.GetName(id);
    name.erase(std::remove(name.begin(), name.end(), L'&'), name.end());
    return ToQString(name);
}

} // namespace

void CMainFrame::CreateToolBars()
{
    using namespace shell::mainframe;
    const MenuCommandNames names(false, L" - ");
    static const QColor kColours[kToolbarCount] = {QColor(0x3a, 0x6e, 0xa5), QColor(0x2e, 0x8b, 0x57),
                                                   QColor(0x6a, 0x5a, 0xcd), QColor(0xb8, 0x6b, 0x1e),
                                                   QColor(0x70, 0x70, 0x70), QColor(0x8b, 0x45, 0x13)};
    const auto table = ToolbarTable();
    for (int row = 0; row < kToolbarCount; ++row) {
        auto* bar = new QToolBar(ToQString(table[row].title), this);
        bar->setObjectName(QString::number(table[row].id));
        bar->setIconSize(QSize(kButtonWidth, kButtonHeight));
        for (unsigned id : table[row].buttons) {
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            QAction* action = m_actions->Action(id);
            if (action->icon().isNull())
                action->setIcon(ButtonIcon(id, CommandName(names, id), kColours[row]));
            bar->addAction(action);
        }
        m_toolBars[static_cast<size_t>(row)] = bar;
    }
    // First start: Main and Navigation at the top, Management below them with Zoom and
    // Relief Shading beside it, Draw at the left.
    for (int row : ToolbarPlacementOrder()) {
        const ToolbarRow& entry = table[row];
        QToolBar* bar = m_toolBars[static_cast<size_t>(row)];
        if (entry.dy > 0)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(entry.side == DockSide::Left ? Qt::LeftToolBarArea : Qt::TopToolBarArea, bar);
        bar->setVisible(entry.visibleAtFirstStart);
    }
    // The Undo and Redo arrows list the steps under the button.
    for (unsigned id : {kCmdUndo, kCmdRedo}) {
        auto* button = qobject_cast<QToolButton*>(m_toolBars[0]->widgetForAction(m_actions->Action(id)));
        if (!button)
            continue;
        auto* arrow = new QMenu(button);
        button->setMenu(arrow);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        connect(arrow, &QMenu::aboutToShow, this, [this, arrow, button, id] {
            // The document's own list takes the place of the menu.
            QTimer::singleShot(0, arrow, &QMenu::close);
            if (m_document) {
                const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
                m_document->ShowCmdListDropDown(static_cast<int>(id), at.x(), at.y());
            }
        });
    }
    // The Garmin map button's arrow lists the saved map configurations.
    for (QToolBar* bar : m_toolBars) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(m_actions->Action(kCmdGarminMap)));
        if (!button)
            continue;
        auto* arrow = new QMenu(button);
        button->setMenu(arrow);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        connect(arrow, &QMenu::aboutToShow, this, [this, arrow, button] {
            QTimer::singleShot(0, arrow, &QMenu::close);
            if (m_document) {
                const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
                m_document->ShowMapListDropDown(at.x(), at.y());
            }
        });
    }
    UpdateToolTips();
}

QString CMainFrame::ToolTipOf(unsigned id) const
{
    const MenuCommandNames names(false, L" - ");
    std::wstring keys;
    if (m_document)
        m_document->GetShortcuts().GetCommandKeyText(id, keys);
    return ToQString(shell::mainframe::ComposeToolTip(CommandName(names, id).toStdWString(), keys));
}

void CMainFrame::UpdateToolTips()
{
    for (QToolBar* bar : m_toolBars) {
        if (!bar)
            continue;
        for (QAction* action : bar->actions()) {
            if (const unsigned id = action->data().toUInt())
                action->setToolTip(ToolTipOf(id));
        }
    }
}

PaneView CMainFrame::ActivePane() const
{
    const CommandTarget* view = m_router.GetTarget(CommandRouter::Slot::View);
    if (view == &m_tree->GetCommandTarget())
        return PaneView::Project;
    if (view == &m_points->GetCommandTarget())
        return PaneView::Points;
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

void CMainFrame::OnUpperMoved()
{
    const QList<int> sizes = m_outer->sizes();
    int height = sizes.value(0);
    const int snapped = shell::mainframe::SnapSplitterPosition(height, m_outer->handleWidth());
    if (snapped != height) {
        height = snapped;
        m_outer->setSizes({0, sizes.value(0) + sizes.value(1)});
    }
    if (m_upper.OnHeightChanged(height, m_inner->minimumSizeHint().height() > 0 ? 1 : 0) &&
        ActivePane() != PaneView::Map)
        ActivatePane(PaneView::Map);
}

void CMainFrame::CollapseUpper()
{
    const QList<int> sizes = m_outer->sizes();
    m_outer->setSizes({0, sizes.value(0) + sizes.value(1)});
    OnUpperMoved();
}

void CMainFrame::RestoreUpper()
{
    if (!m_upper.IsCollapsed())
        return;
    const QList<int> sizes = m_outer->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int height = m_upper.RestoreHeight(m_outer->height());
    m_outer->setSizes({height, std::max(0, total - height)});
    m_upper.OnHeightChanged(height, 1);
}

void CMainFrame::SetFullScreen(bool on)
{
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
        showFullScreen();
        return;
    }
    setWindowState(m_savedWindowState & ~Qt::WindowFullScreen);
    if (!(m_savedWindowState & (Qt::WindowMaximized | Qt::WindowFullScreen)) && m_savedGeometry.isValid())
        setGeometry(m_savedGeometry);
    for (size_t row = 0; row < m_toolBars.size(); ++row)
        m_toolBars[row]->setVisible(m_savedBarVisible[row]);
}

void CMainFrame::SaveBarState()
{
    QStringList bars;
    for (QToolBar* bar : findChildren<QToolBar*>())
        bars << bar->objectName();
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        bars << dock->objectName();
    const QByteArray state = saveState(kBarStateVersion);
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

void CMainFrame::RegisterFrameCommands()
{
    using namespace shell::mainframe;
    m_frameTarget.OnCommand(kCmdProject, [this](unsigned) {
        RestoreUpper();
        ActivatePane(PaneView::Project);
    });
    m_frameTarget.OnUpdate(kCmdProject, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetRadio(ActivePane() == PaneView::Project);
    });
    m_frameTarget.OnCommand(kCmdWaypoints, [this](unsigned) { ActivatePane(PaneView::Points); });
    m_frameTarget.OnUpdate(kCmdWaypoints, [this](CCmdUI& ui) {
        ui.Enable(!m_upper.IsCollapsed() && m_points->isEnabled());
        ui.SetRadio(ActivePane() == PaneView::Points);
    });
    m_frameTarget.OnCommand(kCmdMap, [this](unsigned) { ActivatePane(PaneView::Map); });
    m_frameTarget.OnUpdate(kCmdMap, [this](CCmdUI& ui) {
        ui.Enable(m_view != nullptr);
        ui.SetRadio(ActivePane() == PaneView::Map);
    });
    m_frameTarget.OnCommand(kCmdNextPane, [this](unsigned) {
        const bool enabled[3] = {m_tree->isEnabled(), m_points->isEnabled(), m_view && m_view->isEnabled()};
        PaneView next;
        if (NextPane(ActivePane(), m_upper.IsCollapsed(), enabled, next))
            ActivatePane(next);
    });
    m_frameTarget.OnUpdate(kCmdNextPane, [this](CCmdUI& ui) { ui.Enable(!m_upper.IsCollapsed()); });
    m_frameTarget.OnCommand(kCmdToggleLayout, [this](unsigned) {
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
    m_frameTarget.OnCommandRange(kCmdFirstToolbar, kCmdFirstToolbar + kToolbarCount - 1, [this](unsigned id) {
        QToolBar* bar = m_toolBars[id - kCmdFirstToolbar];
        bar->setVisible(!bar->isVisible());
    });
    m_frameTarget.OnUpdateRange(kCmdFirstToolbar, kCmdFirstToolbar + kToolbarCount - 1, [this](CCmdUI& ui) {
        ui.Enable(!m_fullScreen);
        ui.SetCheck(m_toolBars[ui.GetID() - kCmdFirstToolbar]->isVisible() ? 1 : 0);
    });
    m_frameTarget.OnCommand(kCmdMapStatus,
                            [this](unsigned) { statusBar()->setVisible(!statusBar()->isVisible()); });
    m_frameTarget.OnUpdate(kCmdMapStatus, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(statusBar()->isVisible() ? 1 : 0);
    });
    const struct {
        unsigned id;
        QDockWidget* bar;
    } toggles[] = {{kCmdToggleElevation, m_elevationBar}, {kCmdToggleDiagrams, m_diagramsBar}};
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
            if (printer.isNull() || !m_view || isMinimized() || isMaximized() || isFullScreen())
                return;
            const QSizeF paper = printer.defaultPageSize().size(QPageSize::Millimeter);
            if (paper.height() <= 0)
                return;
            const double ratio = paper.width() / paper.height();
            const QRect frame = frameGeometry();
            QRect target = frame;
            if (command == kCmdExpand && screen())
                target = screen()->availableGeometry();
            for (int pass = 0; pass < 2; ++pass) {
                const QSize pane = m_view->size();
                const QSize outer = frameGeometry().size();
                RECT result;
                if (!FitPaneToPaper(
                        ratio, RECT{target.left(), target.top(), target.right() + 1, target.bottom() + 1},
                        Extent{outer.width(), outer.height()}, Extent{pane.width(), pane.height()}, result))
                    return;
                const QSize margins = frameGeometry().size() - size();
                move(result.left, result.top);
                resize(result.right - result.left - margins.width(),
                       result.bottom - result.top - margins.height());
                QCoreApplication::processEvents();
                if (frameGeometry().size() - m_view->size() == outer - pane)
                    break;
            }
        });
        m_frameTarget.OnUpdate(id, [this](CCmdUI& ui) {
            ui.Enable(!isMinimized() && !isMaximized() && !isFullScreen() &&
                      !QPrinterInfo::availablePrinterNames().isEmpty());
        });
    }
}
