/*
 * Carries the window's placement, divider positions and full-screen mark from one run to the next,
 * and handles file drops and closing. RestorePlacement must run before ShowWindow, which applies
 * the maximized state it remembered. The first show event then restores the bars and sets the
 * dividers, as their sizes are known only from then on; closeEvent undoes full screen and writes
 * the state back.
 */
#include "shell/mainframe/CMainFrame.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "core/CAppDoc.h"
#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/ui/WindowPlacement.h"
#include "platform/NativePath.h"
#include "platform/qt/WindowPlacementQt.h"
#include "shell/mainframe/CSplitterWndEx2.h"
#include "shell/mainframe/FrameLayout.h"

namespace {

constexpr wchar_t kPlacementSection[] = L"Appearance\\MainWnd";
constexpr wchar_t kPlacementKey[] = L"WindowPos";
constexpr wchar_t kCrossbarKey[] = L"CrossbarPos";

// The screens now, as a stored placement is checked against them.
shell::mainframe::ScreenLayout CurrentScreens()
{
    shell::mainframe::ScreenLayout screens;
    // QRect's right() and bottom() name the last pixel inside, RECT's the first one outside: a
    // screen 1920 wide at 0 has right() 1919 and is stored as 1920.
    const auto toRect = [](const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; };
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.workArea = toRect(primary->availableGeometry());
        screens.virtualScreen = toRect(primary->virtualGeometry());
    }
    for (const QScreen* screen : QGuiApplication::screens())
        screens.monitors.push_back(toRect(screen->geometry()));
    return screens;
}

} // namespace

void CMainFrame::PlaceSplitters()
{
    using shell::mainframe::PlaceDivider;
    const QSize client = m_outer->size();
    // Without a stored pair both dividers aim at a third: a client of 1200 by 900 asks for 400 and
    // 300, which PlaceDivider then adjusts using the minimum sizes.
    const int treeWidth = m_crossbarStored ? m_storedTreeWidth : client.width() / 3;
    const int upperHeight = m_crossbarStored ? m_storedUpperHeight : client.height() / 3;
    const int mapHeight = m_view ? m_view->minimumSizeHint().height() : 0;
    const int upper = PlaceDivider(upperHeight, client.height(), m_outer->handleWidth(), 0, mapHeight);
    m_outer->setSizes({upper, std::max(0, client.height() - upper)});
    m_upper.SetLastHeight(upper);
    m_upper.OnHeightChanged(upper, 0);
    if (m_inner->count() > 1) {
        const int tree = PlaceDivider(treeWidth, client.width(), m_inner->handleWidth(),
                                      m_tree->minimumSizeHint().width(), m_points->minimumSizeHint().width());
        m_treeWidth = tree;
        // The handle takes its width from the panes, or the tree would lose a pixel.
        m_inner->setSizes({tree, std::max(0, client.width() - tree - m_inner->handleWidth())});
    } else {
        // With the tree alone in its row there is no divider to set; the width is only remembered,
        // for SaveWindowState to write.
        m_treeWidth = std::clamp(treeWidth, 0, std::max(0, client.width()));
    }
}

void CMainFrame::RestorePlacement()
{
    if (!m_document || !m_document->GetSettings().m_StartupRestoreWindow)
        return;
    WINDOWPLACEMENT placement;
    if (!ParseWindowPlacement(ProfileGetString(kPlacementSection, kPlacementKey, L""), placement))
        return;
    RECT r = placement.rcNormalPosition;
    // An empty or inverted rectangle is refused, leaving the geometry as it was.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    r = shell::mainframe::PlaceStoredWindow(r, CurrentScreens());
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    m_restoreMaximized = placement.showCmd == SW_SHOWMAXIMIZED;
}

void CMainFrame::ShowWindow(uint32_t showCmd)
{
    OnUpdateFrameTitle();
    switch (showCmd) {
    case SW_SHOWMINNOACTIVE:
        setAttribute(Qt::WA_ShowWithoutActivating);
        showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        showMaximized();
        break;
    default:
        // Only the default case looks at the remembered state; an explicit request for minimized
        // or maximized overrides it.
        if (m_restoreMaximized)
            showMaximized();
        else
            show();
        break;
    }
}

void CMainFrame::SaveWindowState()
{
    WINDOWPLACEMENT placement;
    GetWindowPlacement(this, placement);
    placement.flags = 0;
    ProfileWriteString(kPlacementSection, kPlacementKey, FormatWindowPlacement(placement));
    // Until the first show has placed the dividers, the stored pair is left alone, since the sizes
    // held before that are no layout to keep.
    if (m_splittersPlaced) {
        // While the tree is alone in its row, its column keeps the width it was given.
        if (m_inner->count() > 1)
            m_treeWidth = m_inner->sizes().value(0);
        ProfileWriteString(kPlacementSection, kCrossbarKey,
                           StrFormat(L"%i,%i", m_treeWidth, m_outer->sizes().value(0)));
    }
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Once, when the splitters first have their size.
    if (!m_splittersPlaced) {
        m_splittersPlaced = true;
        // The bars come first, as they take room from the area that PlaceSplitters divides.
        RestoreBarState();
        const std::wstring stored = ProfileGetString(kPlacementSection, kCrossbarKey, L"");
        // Both numbers must parse: "300" alone yields 1, and the defaults of a third apply.
        m_crossbarStored =
            std::swscanf(stored.c_str(), L"%i,%i", &m_storedTreeWidth, &m_storedUpperHeight) == 2;
        m_splittersFollow = true;
        PlaceSplitters();
        // Full screen comes at the first idle moment, once the window shows normally.
        if (ProfileGetInt(kPlacementSection, L"FullScreen", 0) != 0)
            QTimer::singleShot(0, this, [this] { SetFullScreen(true); });
    }
}

void CMainFrame::DropFiles(const std::vector<std::wstring>& paths, bool ctrl)
{
    activateWindow();
    raise();
    if (m_document)
        m_document->DropFiles(paths, ctrl);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only after the drag was accepted; which URLs are usable is sorted out in
    // dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    std::vector<std::wstring> paths;
    // Remote URLs and file URLs that name a host are skipped; if nothing is left, the drop is not
    // accepted.
    for (const QUrl& url : event->mimeData()->urls()) {
        // The name's own bytes, from the URL's percent escapes: decoding it as text first
        // would turn a name that is not UTF-8 into one no file has.
        if (url.isLocalFile() && url.host().isEmpty()) {
            // An escape such as %E9 reaches the path as the single byte 0xE9.
            const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
            paths.push_back(WidePath(std::filesystem::path(bytes.toStdString())));
        }
    }
    if (paths.empty())
        return;
    event->acceptProposedAction();
    DropFiles(paths, event->modifiers() & Qt::ControlModifier);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_document) {
        if (!m_document->CanCloseFrame()) {
            event->ignore();
            return;
        }
        // Asked once: nothing after this may ask again.
        m_document->SetModifiedFlag(false);
    }
    // Hidden first, so that the changes to geometry and bars below are not seen.
    hide();
    // Written while m_fullScreen still holds the mode; the block below clears it.
    ProfileWriteInt(kPlacementSection, L"FullScreen", m_fullScreen ? 1 : 0);
    // The normal placement is what is kept; the next start switches to full screen itself.
    if (m_fullScreen) {
        m_fullScreen = false;
        if (m_menuOnDemand)
            qApp->removeEventFilter(m_menuOnDemand);
        menuBar()->show();
        setWindowState(m_savedWindowState & ~Qt::WindowFullScreen);
        if (m_savedGeometry.isValid())
            setGeometry(m_savedGeometry);
        // m_savedBarVisible runs parallel to m_toolBars. The bars must have their normal
        // visibility back before SaveBarState records it.
        for (size_t row = 0; row < m_toolBars.size(); ++row)
            m_toolBars[row]->setVisible(m_savedBarVisible[row]);
    }
    // A frame that was never shown has not restored its bars, so saving here would overwrite the
    // stored layout with the initial one.
    if (m_splittersPlaced)
        SaveBarState();
    SaveWindowState();
    event->accept();
    // Called last, when the window state has been written and the event accepted.
    if (m_hooks.closed)
        m_hooks.closed();
}
