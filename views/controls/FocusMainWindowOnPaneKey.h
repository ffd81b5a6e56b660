// The keys a docked pane hands back to the main window: Esc gives the focus to the main
// window; Ctrl+F4 hides the pane's docking bar and does the same. A pane whose dialog has
// an OK action that does nothing keeps Enter too. Every other key goes on.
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
// press, as a pane's message pre-translation does. The keys it acts on are claimed when Qt
// (or the main window) asks with a ShortcutOverride, so no shortcut of the window takes them.
enum class PaneEnter { GoesOn, DoesNothing };
void InstallPaneKeyFilter(QWidget* pane, PaneEnter enter = PaneEnter::GoesOn);
