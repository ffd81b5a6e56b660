// The keys a docked pane hands back to the main window: Esc gives the focus to the main
// window; Ctrl+F4 hides the pane's docking bar and does the same. Every other key goes on.
#pragma once

class QKeyEvent;
class QObject;
class QWidget;

enum class PaneKeyAction { None, FocusMainWindow, HideBarAndFocusMainWindow };

// The decision alone, on a virtual-key code and the modifier keys.
PaneKeyAction PaneKeyActionFor(int virtualKey, bool ctrl, bool alt, bool shift);

// Acts on a key press that reached `window` (a pane or one of its children); true when
// it was handled. Ctrl+F4 outside a docking bar is not handled.
bool FocusMainWindowOnPaneKey(QWidget* window, const QKeyEvent& event);

// Runs FocusMainWindowOnPaneKey before `pane` and each of its present children see a key
// press, as a pane's message pre-translation does.
void InstallPaneKeyFilter(QWidget* pane);
