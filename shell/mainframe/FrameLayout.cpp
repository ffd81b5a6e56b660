/*
 * Works out positions from plain rectangles, sizes and indices. Only UpperPanes keeps state:
 * OnHeightChanged records the collapse and the last open height, and RestoreHeight reads that
 * height back. SnapSplitterPosition and SplitterEdgeOf share the limit of twice the handle, so a
 * bar that would snap to 0 is also one that draws its start line. Functions that return false
 * leave their output parameter untouched.
 */
#include "shell/mainframe/FrameLayout.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace shell::mainframe {

namespace {

bool Overlaps(const RECT& a, const RECT& b)
{
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Distance from a rectangle to a monitor: 0 when they overlap.
long long Distance(const RECT& r, const RECT& m)
{
    const long long dx = r.right <= m.left ? m.left - r.right : m.right <= r.left ? r.left - m.right : 0;
    const long long dy = r.bottom <= m.top ? m.top - r.bottom : m.bottom <= r.top ? r.top - m.bottom : 0;
    // This is the squared distance, which is enough for finding the nearest: gaps of 30 and 40
    // give 2500.
    return dx * dx + dy * dy;
}

} // namespace

RECT PlaceStoredWindow(const RECT& normal, const ScreenLayout& screens)
{
    const RECT area = screens.monitors.size() < 2 ? screens.workArea : screens.virtualScreen;
    const int cx = std::min(normal.right - normal.left, area.right - area.left);
    const int cy = std::min(normal.bottom - normal.top, area.bottom - area.top);
    RECT window{normal.left, normal.top, normal.left + cx, normal.top + cy};
    const RECT inner{area.left + screens.iconWidth, area.top + screens.iconHeight,
                     area.right - screens.iconWidth, area.bottom - screens.iconHeight};
    // Without monitors there is nothing to centre on, and front() below needs at least one entry.
    if (Overlaps(inner, window) || screens.monitors.empty())
        return window;
    const RECT* nearest = &screens.monitors.front();
    long long best = std::numeric_limits<long long>::max();
    for (const RECT& monitor : screens.monitors) {
        if (const long long d = Distance(normal, monitor); d < best) {
            best = d;
            nearest = &monitor;
        }
    }
    const int x = (nearest->left + nearest->right) / 2 - cx / 2;
    const int y = (nearest->top + nearest->bottom) / 2 - cy / 2;
    return RECT{x, y, x + cx, y + cy};
}

bool FitPaneToPaper(double ratio, const RECT& target, const Extent& window, const Extent& pane, RECT& result)
{
    // Written as a negation so that a NaN ratio is refused too.
    if (!(ratio > 0) || pane.cx <= 0 || pane.cy <= 0)
        return false;
    // What surrounds the pane keeps its size while the window changes. A window of 800x600 with a
    // pane of 780x500 has 20 and 100 around it; a target of 1000x900 leaves 980x800, ratio 2 makes
    // the pane 980x490, and the window becomes 1000x590.
    const int bx = window.cx - pane.cx;
    const int by = window.cy - pane.cy;
    const int cw = (target.right - target.left) - bx;
    const int ch = (target.bottom - target.top) - by;
    if (cw <= 0 || ch <= 0)
        return false;
    int width = cw;
    int height = ch;
    if (ratio > static_cast<double>(cw) / ch)
        height = static_cast<int>(cw / ratio);
    else
        width = static_cast<int>(ch * ratio);
    result = RECT{target.left, target.top, target.left + bx + width, target.top + by + height};
    return true;
}

bool UpperPanes::OnHeightChanged(int height, int minimum)
{
    const bool was = m_collapsed;
    m_collapsed = height <= 0;
    // A collapse leaves the last open height as it was, for RestoreHeight.
    if (!m_collapsed)
        m_lastHeight = std::max(height, minimum);
    return m_collapsed && !was;
}

int UpperPanes::RestoreHeight(int clientHeight) const
{
    // Used when no height is recorded or the recorded one would fill the splitter: a client height
    // of 300 gives 100.
    const int fallback = clientHeight < kSmallSplitter ? 50 : clientHeight / 3;
    return m_lastHeight >= clientHeight || m_lastHeight <= 0 ? fallback : m_lastHeight;
}

int SnapSplitterPosition(int position, int handle)
{
    return position < 2 * handle ? 0 : position;
}

SplitterEdge SplitterEdgeOf(int position, int handle, int extent)
{
    // Tested first, so in a splitter so short that both tests hold, the start wins.
    if (position < 2 * handle)
        return SplitterEdge::Start;
    if (position + handle > extent - 2 * handle)
        return SplitterEdge::End;
    return SplitterEdge::None;
}

int PlaceDivider(int wanted, int extent, int handle, int minBefore, int minAfter)
{
    // The upper limit is applied after minBefore and so overrides it. With handle 5, minBefore 50
    // and minAfter 100, an extent of 300 allows 50 to 195, while an extent of 120 gives 15.
    const int most = std::max(0, extent - handle - minAfter);
    return std::max(0, std::min(std::max(wanted, minBefore), most));
}

bool NextPane(PaneView active, bool collapsed, const bool (&enabled)[3], PaneView& next)
{
    if (collapsed) {
        if (active == PaneView::Map || !enabled[static_cast<int>(PaneView::Map)])
            return false;
        next = PaneView::Map;
        return true;
    }
    int at = static_cast<int>(active);
    // Two steps reach the other two views and stop short of the active one.
    for (int step = 0; step < 2; ++step) {
        at = (at + 1) % 3;
        if (enabled[at]) {
            next = static_cast<PaneView>(at);
            return true;
        }
    }
    return false;
}

int StepPane(int active, const std::vector<bool>& takes, bool forward)
{
    const int count = static_cast<int>(takes.size());
    // Without a valid active pane the search starts just outside the list, so the first step lands
    // on index 0 going forward or on the last index going back.
    const int start = active >= 0 && active < count ? active : (forward ? -1 : count);
    for (int step = 1; step <= count; ++step) {
        // The remainder of a negative number is negative in C++, hence the added count: with 5
        // panes, -1 becomes 4.
        const int at = ((start + (forward ? step : -step)) % count + count) % count;
        if (at != active && takes[static_cast<size_t>(at)])
            return at;
    }
    return -1;
}

} // namespace shell::mainframe
