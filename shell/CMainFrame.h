// The main window: the menu bar of the main menu, the document's keyboard accelerators,
// command routing (view, document, frame, application), the title with the modified mark,
// its placement kept as "WindowPos" under "Appearance\MainWnd", dropped files and closing
// through the document's consent. The project tree sits above the map view's place, which
// holds a placeholder for now; the focused view's commands come first in the routing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QMainWindow>
#include <QMenu>

#include "core/ui/WindowLayerFrame.h"
#include "platform/gui/CommandRouter.h"
#include "platform/gui/Menu.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/MainWindowKeys.h"

class CAppDoc;
class CProjectView;
class MapViewPlaceholder;
class QSplitter;

class CMainFrame : public QMainWindow, public WindowLayerFrame {
public:
    // The first command of the recent-file entries and the number of ids they may use.
    static constexpr unsigned kFirstRecentFile = 57616;
    static constexpr unsigned kRecentFileIds = 16;

    // What the application gives the frame.
    struct Hooks {
        // The number of recent files shown in "Recent &Documents".
        std::function<int()> recentFileCount;
        // The window closed for good (after the placement was saved).
        std::function<void()> closed;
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
    void RedrawNow() override;

    CommandRouter& GetRouter() { return m_router; }
    CommandActions& GetActions() { return *m_actions; }
    const CMenu& GetMenu() const { return *m_menu; }
    // The "Recent &Documents" pop-up; null when the menu has none.
    QMenu* GetRecentMenu() const { return m_recentMenu; }
    MapViewPlaceholder* GetView() const { return m_view; }
    CProjectView* GetProjectView() const { return m_tree; }

    // "Lomvarendo - Untitled", with "* " before the document title when it is modified.
    static std::wstring ComposeTitle(std::wstring_view appTitle, std::wstring_view docTitle, bool modified);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenuBar();
    // Puts one entry per recent file (at least the greyed placeholder) into the pop-up.
    void FillRecentMenu();
    void UpdateRecentPopup();
    // The view holding the focus widget becomes the active one: its commands come first.
    void OnFocusChanged(QWidget* now);

    CommandRouter m_router;
    CommandTarget m_frameTarget;
    CommandTarget m_documentTarget;
    Hooks m_hooks;
    MenuPtr m_menu;
    std::unique_ptr<CommandActions> m_actions;
    MainWindowKeys* m_keys = nullptr;
    QMenu* m_recentMenu = nullptr;
    MapViewPlaceholder* m_view = nullptr;
    CProjectView* m_tree = nullptr;
    QSplitter* m_splitter = nullptr;
    QMetaObject::Connection m_focusWatch; // cut before the widgets go
    CAppDoc* m_document = nullptr;
    bool m_restoreMaximized = false;
};
