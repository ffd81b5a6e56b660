// The main window's layout arithmetic, apart from any window: where a stored placement
// opens, how the map pane is fitted to the paper, and how the upper panes collapse and come
// back. The frame feeds it what the screens and splitters measure.
#pragma once

#include <vector>

#include "platform/gui/WindowTypes.h"

namespace shell::mainframe {

struct Extent {
    int cx = 0;
    int cy = 0;
};

// The screens as the frame sees them before it opens.
struct ScreenLayout {
    RECT workArea;              // the primary monitor's, without panels
    RECT virtualScreen;         // all monitors together
    std::vector<RECT> monitors; // each monitor's whole rectangle
    int iconWidth = 32;
    int iconHeight = 32;
};

// The rectangle a window stored as `normal` opens at: its size clamped to the work area
// (one monitor) or the virtual screen (more); when it no longer overlaps that area shrunk
// by an icon on every side, centred on the monitor nearest to it.
RECT PlaceStoredWindow(const RECT& normal, const ScreenLayout& screens);

// The window rectangle that gives the map pane the paper's aspect ratio (width / height)
// within `target`: `window` and `pane` are the window's and the pane's client sizes now.
// False for an empty pane or a ratio that is not positive.
bool FitPaneToPaper(double ratio, const RECT& target, const Extent& window, const Extent& pane, RECT& result);

// The upper row of the outer splitter: collapsed at height 0, restored at its last height.
class UpperPanes {
public:
    // The splitter's client height below which the default restore height is 50 pixels.
    static constexpr int kSmallSplitter = 153;

    // After a drag or a layout change: `height` of the upper row now, `minimum` its least
    // height. True when it just collapsed (the map view should become active).
    bool OnHeightChanged(int height, int minimum);
    // The height to restore to in a splitter `clientHeight` high.
    int RestoreHeight(int clientHeight) const;
    void SetLastHeight(int height) { m_lastHeight = height; }
    bool IsCollapsed() const { return m_collapsed; }
    int GetLastHeight() const { return m_lastHeight; }

private:
    bool m_collapsed = false;
    int m_lastHeight = 0;
};

// A splitter drag that ends within twice the handle of the first pane's edge collapses it.
int SnapSplitterPosition(int position, int handle);

// Where a splitter bar draws its edge line: a bar within twice its own thickness of the
// splitter's start (a collapsed first pane) or of its end gets a 2-pixel line on that side.
enum class SplitterEdge { None, Start, End };
// `position`: the bar's offset from the splitter's start; `extent`: the splitter's length.
SplitterEdge SplitterEdgeOf(int position, int handle, int extent);

// Where a splitter's divider stands when it is placed at `wanted` in a splitter `extent`
// long with a bar `handle` thick: the pane before it keeps at least `minBefore`, the pane
// after it at least `minAfter`; the pane before yields when the splitter is too short for
// both.
int PlaceDivider(int wanted, int extent, int handle, int minBefore, int minAfter);

// The three views in the order "Next Pane" cycles them.
enum class PaneView { Project, Points, Map };
// The view after `active`; `enabled` says which views take the focus. With the upper panes
// collapsed only the map view is a target. False when no view qualifies or nothing changes.
bool NextPane(PaneView active, bool collapsed, const bool (&enabled)[3], PaneView& next);

// F6 and Shift+F6 step through the window's panes in their order, wrapping round: the three
// views, then the docked panes. `takes` says which take the focus now and `active` is the
// one holding it (-1: none). The index of the next (or previous) one that takes it; -1 when
// no other does.
int StepPane(int active, const std::vector<bool>& takes, bool forward);

} // namespace shell::mainframe
