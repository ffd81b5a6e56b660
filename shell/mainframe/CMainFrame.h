// The main window: the menu bar of the main menu, the document's keyboard accelerators,
// command routing (view, document, frame, application), the title with the modified mark,
// its placement kept as "WindowPos" under "Appearance\MainWnd", dropped files and closing
// through the document's consent. Two splitters put the project tree (and later the point
// list beside it) above the map view; the view holding the focus is the active one, whose
// commands come first in the routing. The map view and its status panes exist while the
// frame has a document.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QMainWindow>
#include <QMenu>

#include "core/services/IFrameMessages.h"
#include "core/ui/WindowLayerFrame.h"
#include "platform/gui/CommandRouter.h"
#include "platform/gui/Menu.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/MainWindowKeys.h"
#include "shell/CPrintable.h"
#include "shell/mainframe/FrameLayout.h"
#include "shell/mainframe/ToolbarTable.h"

class CAppDoc;
class IMapDownload;
class IMapTileServerFactory;
class CDiagramsCtrlBar;
class CElevationCtrlBar;
class CGeoSearchCtrlBar;
class CProjectView;
class CPtsView;
class CRouteMapView;
class MapPrintPane;
class MapViewWidget;
class PrintJob;
class CSplitterWndEx2;
class QStatusBar;
class QToolBar;
class StatusPanes;

class CMainFrame : public QMainWindow, public WindowLayerFrame, public IFrameMessages, public CPrintable {
public:
    // How many ids the recent-file entries may use from kCmdRecentFile on.
    static constexpr unsigned kRecentFileIds = 16;

    // What the application gives the frame.
    struct Hooks {
        // The number of recent files shown in "Recent &Documents".
        std::function<int()> recentFileCount;
        // The window closed for good (after the placement was saved).
        std::function<void()> closed;
        // The web-map tile servers of the download dialog; none greys Download.
        IMapTileServerFactory* tileServers = nullptr;
    };

    // `application`: the application's commands, the last target of the routing.
    CMainFrame(CommandTarget* application, Hooks hooks);
    ~CMainFrame() override;

    // The document whose title, accelerators and file commands the frame shows; it also
    // becomes a view's document. Null detaches it.
    void SetDocument(CAppDoc* document);
    CAppDoc* GetDocument() const { return m_document; }

    // Takes the stored placement when the setting `StartupRestoreWindow` is on.
    void RestorePlacement();
    // SW_SHOWMINNOACTIVE: minimised, not activated; SW_SHOWMAXIMIZED: maximised; any other
    // command shows the window normally, maximised when it was closed maximised.
    void ShowWindow(uint32_t showCmd);
    void DragAcceptFiles(bool accept) { setAcceptDrops(accept); }
    // Writes the placement as "WindowPos" (flags 0).
    void SaveWindowState();

    // Files dropped on the window, in drop order: the frame comes to the front and the
    // document takes them.
    void DropFiles(const std::vector<std::wstring>& paths, bool ctrl);

    // IMainFrame (the rest comes from WindowLayerFrame).
    void OnUpdateFrameTitle() override;
    bool UpdateMenuTexts(const ShortcutTable& shortcuts) override;
    void SetAcceleratorTable(std::shared_ptr<const AcceleratorTable> table) override;
    void SendCommand(unsigned id) override;
    void UpdateMenuStates(CMenu& menu) override;
    void RedrawNow() override;

    CommandRouter& GetRouter() { return m_router; }
    CommandActions& GetActions() { return *m_actions; }
    const CMenu& GetMenu() const { return *m_menu; }
    // The "Recent &Documents" pop-up; null when the menu has none.
    QMenu* GetRecentMenu() const { return m_recentMenu; }
    // The map view's window and the view itself; null without a document.
    MapViewWidget* GetView() const { return m_view; }
    CRouteMapView* GetMapView() const { return m_mapView.get(); }
    CProjectView* GetProjectView() const { return m_tree; }
    CPtsView* GetPointsView() const { return m_points; }
    // The map status bar's panes (59394), and the main status bar (59393) whose message
    // pane shows prompts and the idle text.
    StatusPanes& GetPanes() const { return *m_panes; }
    QStatusBar* GetMapStatusBar() const { return m_mapStatusBar; }
    QStatusBar* GetMainStatusBar() const;
    // IFrameMessages.
    void SetMessageText(std::wstring_view text) override;
    void ShowIdleMessage() override;
    std::wstring GetMessageText() const;
    // The docked panes, hidden at the bottom until View shows them.
    CElevationCtrlBar* GetElevationBar() const { return m_elevationBar; }
    CDiagramsCtrlBar* GetDiagramsBar() const { return m_diagramsBar; }
    CGeoSearchCtrlBar* GetGeoSearchBar() const { return m_geoSearchBar; }
    // Takes the map view's pane states (text, lock, profile icon) now.
    void UpdatePanes();

    // The toolbar of a table row (0 Main .. 5 Relief Shading).
    QToolBar* GetToolBar(int row) const { return m_toolBars[static_cast<size_t>(row)]; }
    bool IsFullScreen() const { return m_fullScreen; }
    // Full screen: no frame, no docked toolbars, maximised; leaving restores all three.
    void SetFullScreen(bool on);
    // The project tree and the point list above the map: collapsed to height 0, or back.
    bool IsUpperCollapsed() const { return m_upper.IsCollapsed(); }
    void CollapseUpper();
    void RestoreUpper();
    // The bars as Qt's state, stored whole; a state naming a bar the frame lacks is ignored.
    void SaveBarState();
    bool RestoreBarState();
    // The tip a toolbar button shows: its name and its first shortcut.
    QString ToolTipOf(unsigned id) const;

    // The print job: the map, then the elevation and diagrams panes (when their bars show).
    void BeginPrinting(CDC& dc, CPrintInfo& info) override;
    void PrintPage(CDC& dc, CPrintInfo& info) override;
    void EndPrinting(CDC& dc, CPrintInfo& info) override;

    // "Lomvarendo - Untitled", with "* " before the document title when it is modified.
    static std::wstring ComposeTitle(std::wstring_view appTitle, std::wstring_view docTitle, bool modified);

protected:
    QWidget* GetPrintableWindow() override { return this; }
    void SetThreadMainWindow(QWidget* window) override;
    void OnPreviewPrint() override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class MenuOnDemand;

    // The frame's own bars and commands (shell/mainframe/CMainFrameBars.cpp).
    void CreateToolBars();
    void RegisterFrameCommands();
    void UpdateToolTips();
    void OnUpperMoved();
    void CreateStatusBars();
    // A press on a map status pane: Map Info, or the routing profiles under the pane.
    bool OnMapPaneClicked(unsigned id);
    // The arrow beside a toolbar button: the list under the button.
    void OnDropDown(unsigned id, QWidget* button);
    // Makes the view active and gives it the focus: 0 project, 1 points, 2 map.
    void ActivatePane(shell::mainframe::PaneView view);
    shell::mainframe::PaneView ActivePane() const;
    // F6 (forward) and Shift+F6: the focus to the next view or docked pane that shows.
    void CyclePanes(bool forward);

    void BuildMenuBar();
    // Puts one entry per recent file (at least the greyed placeholder) into the pop-up.
    void FillRecentMenu();
    void UpdateRecentPopup();
    // The view holding the focus widget becomes the active one: its commands come first.
    void OnFocusChanged(QWidget* now);
    // Makes the map view over the document, or drops it (its map context saved first).
    void CreateMapView(CAppDoc* document);
    // The tree's column width and the upper row's height: stored "CrossbarPos", else a
    // third of the window's each; each pane keeps at least its minimum.
    void PlaceSplitters();

    CommandRouter m_router;
    CommandTarget m_frameTarget;
    CommandTarget m_documentTarget;
    Hooks m_hooks;
    MenuPtr m_menu;
    std::unique_ptr<CommandActions> m_actions;
    MainWindowKeys* m_keys = nullptr;
    QMenu* m_recentMenu = nullptr;
    std::unique_ptr<CRouteMapView> m_mapView;
    MapViewWidget* m_view = nullptr;
    CProjectView* m_tree = nullptr;
    CPtsView* m_points = nullptr;
    CSplitterWndEx2* m_outer = nullptr;   // the upper panes above the map view
    CSplitterWndEx2* m_inner = nullptr;   // the project tree, left in the upper row
    QMetaObject::Connection m_focusWatch; // cut before the widgets go
    bool m_splittersPlaced = false;
    // From the first show until a divider is moved, the dividers are placed again at every
    // size the window takes: a maximised window gets its size only after it shows.
    bool m_splittersFollow = false;
    bool m_crossbarStored = false;
    int m_storedTreeWidth = 0;
    int m_storedUpperHeight = 0;
    int m_treeWidth = 0;                        // the tree's column, kept while the tree is alone in its row
    std::unique_ptr<StatusPanes> m_messagePane; // the main status bar's
    std::unique_ptr<StatusPanes> m_panes;       // the map status bar's
    QStatusBar* m_mapStatusBar = nullptr;
    QToolBar* m_mapStatusDock = nullptr; // holds the map status bar above the main one
    int m_profileIcon = -2;              // the icon pane 35005 shows, -1 for none
    CAppDoc* m_document = nullptr;
    bool m_restoreMaximized = false;
    std::unique_ptr<MapPrintPane> m_mapPrint;
    std::unique_ptr<IMapDownload> m_mapDownload;
    std::unique_ptr<PrintJob> m_printJob; // while a job runs
    CElevationCtrlBar* m_elevationBar = nullptr;
    CDiagramsCtrlBar* m_diagramsBar = nullptr;
    CGeoSearchCtrlBar* m_geoSearchBar = nullptr;
    std::array<QToolBar*, shell::mainframe::kToolbarCount> m_toolBars{};
    shell::mainframe::UpperPanes m_upper;
    bool m_fullScreen = false;
    QObject* m_menuOnDemand = nullptr; // a MenuOnDemand, owned by the frame as a child
    bool m_enterFullScreen = false;    // at the first idle moment after showing
    std::array<bool, shell::mainframe::kToolbarCount> m_savedBarVisible{};
    Qt::WindowStates m_savedWindowState;
    QRect m_savedGeometry;
};
