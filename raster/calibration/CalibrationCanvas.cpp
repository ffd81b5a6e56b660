/*
 * Keeps the reference points of the shown image and turns left-button input into adding, moving
 * and removing them. The mode follows from what lies under the mouse; LeftDown starts a drag on
 * m_dragCopy, DragUpdate changes that copy, and EndDrag changes the list and tells the owner.
 * Cancelling a drag therefore leaves the stored points as they were. m_georeferenced counts the
 * red points and has to be kept in step with the list, which the methods that add, replace or
 * remove points do.
 */
#include "raster/calibration/CalibrationCanvas.h"

#include <cmath>
#include <cstdlib>

#include "model/text/Format.h"

void CalibrationCanvas::SetImage(CalibrationImage* image)
{
    // Ends the drag while the point behind m_moved still exists; the list is cleared next.
    CancelDrag();
    m_image = image;
    m_points.clear();
    m_georeferenced = 0;
    if (image)
        ZoomedCanvas::SetImage(image->GetWidth(), image->GetHeight(), image->GetMinZoom(),
                               image->GetMaxZoom());
    else
        ZoomedCanvas::SetImage(0, 0, 0, 0);
}

int CalibrationCanvas::AddPoint(const CalibrationPoint& point)
{
    if (!m_image || point.x < 0 || point.y < 0 || point.x >= GetWidth() || point.y >= GetHeight())
        return -1;
    // Each point has its own allocation, so its address stays valid while the list grows; m_moved
    // and the pointers from GetPointPtr rely on that until the point is removed.
    m_points.push_back(std::make_unique<CalibrationPoint>(point));
    if (point.georeferenced)
        ++m_georeferenced;
    return GetPointCount() - 1;
}

int CalibrationCanvas::AddPoint(POINT at)
{
    CalibrationPoint point;
    point.x = at.x;
    point.y = at.y;
    return AddPoint(point);
}

bool CalibrationCanvas::RemovePoint(int index)
{
    if (index < 0 || index >= GetPointCount())
        return false;
    if (m_points[static_cast<std::size_t>(index)]->georeferenced)
        --m_georeferenced;
    m_points.erase(m_points.begin() + index);
    Redraw();
    return true;
}

bool CalibrationCanvas::SetPoint(const CalibrationPoint& point, int index)
{
    CalibrationPoint* stored = GetPointPtr(index);
    if (!stored)
        return false;
    // Blue to red adds 1, red to blue takes 1 away, no change adds 0. It needs the old flag, so it
    // comes before the copy.
    m_georeferenced += int(point.georeferenced) - int(stored->georeferenced);
    *stored = point;
    Redraw();
    return true;
}

// Writing georeferenced through this pointer would leave m_georeferenced behind; SetPoint is the
// way to change that flag.
CalibrationPoint* CalibrationCanvas::GetPointPtr(int index)
{
    return index < 0 || index >= GetPointCount() ? nullptr : m_points[static_cast<std::size_t>(index)].get();
}

const CalibrationPoint* CalibrationCanvas::GetPointPtr(int index) const
{
    return index < 0 || index >= GetPointCount() ? nullptr : m_points[static_cast<std::size_t>(index)].get();
}

bool CalibrationCanvas::GetPoint(CalibrationPoint& point, int index) const
{
    const CalibrationPoint* stored = GetPointPtr(index);
    if (stored)
        point = *stored;
    return stored != nullptr;
}

bool CalibrationCanvas::IsGeoreferenced(int index) const
{
    const CalibrationPoint* stored = GetPointPtr(index);
    return stored && stored->georeferenced;
}

void CalibrationCanvas::RemoveAllPoints()
{
    if (m_points.empty())
        return;
    CancelDrag();
    m_points.clear();
    m_georeferenced = 0;
    Redraw();
}

void CalibrationCanvas::RemoveUnreferencedPoints()
{
    if (m_points.empty())
        return;
    CancelDrag();
    std::erase_if(m_points, [](const auto& point) { return !point->georeferenced; });
    m_georeferenced = GetPointCount();
    Redraw();
}

void CalibrationCanvas::ClearSequenceNumbers()
{
    if (m_points.empty())
        return;
    for (auto& point : m_points)
        point->sequence = 0;
    Redraw();
}

int CalibrationCanvas::HitTest(int x, int y) const
{
    int best = -1;
    int bestDistance = kHitRadius;
    for (int i = 0; i < GetPointCount(); ++i) {
        POINT p{m_points[static_cast<std::size_t>(i)]->x, m_points[static_cast<std::size_t>(i)]->y};
        if (!ImageToClient(p))
            continue;
        const double dx = p.x - x, dy = p.y - y;
        // Cut to whole pixels before comparing: 9.9 counts as 9 and hits, 10 does not, and points
        // at 3.2 and 3.9 tie at 3. Distances are in client pixels, so the target keeps its size on
        // screen whatever the zoom.
        const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void CalibrationCanvas::UpdateMode(int x, int y)
{
    Mode mode = kIdle;
    // Off the image the mode is idle even with a marker in reach.
    if (IsInImage(x, y))
        mode = HitTest(x, y) >= 0 ? kOverPoint : kAdding;
    SetMode(mode);
}

void CalibrationCanvas::MouseMove(int x, int y)
{
    if (IsDragging())
        DragTo(x, y);
    else
        UpdateMode(x, y);
}

void CalibrationCanvas::LeftDown(int x, int y, bool hadFocus)
{
    if (!hadFocus || IsDragging())
        return;
    // The image may have scrolled or zoomed since the last mouse move, so the mode is worked out
    // again for this press.
    UpdateMode(x, y);
    POINT at{x, y};
    if (GetMode() == kAdding && ClientToImage(at)) {
        m_dragCopy = CalibrationPoint();
        m_dragCopy.x = at.x;
        m_dragCopy.y = at.y;
        m_moved = nullptr;
    } else if (const int index = HitTest(x, y); GetMode() == kOverPoint && index >= 0) {
        m_moved = m_points[static_cast<std::size_t>(index)].get();
        // The stored point stays untouched until EndDrag; Shown draws this copy in its place.
        m_dragCopy = *m_moved;
    } else {
        return;
    }
    m_leftThreshold = false;
    BeginDrag(x, y, GetMode());
    Redraw();
}

void CalibrationCanvas::LeftUp(int x, int y)
{
    if (IsDragging())
        EndDrag(x, y);
}

void CalibrationCanvas::LeftDoubleClick(int x, int y)
{
    if (IsDragging())
        return;
    UpdateMode(x, y);
    if (GetMode() != kOverPoint)
        return;
    const int index = HitTest(x, y);
    if (index >= 0 && m_events && m_events->PointEditRequested(index))
        Redraw();
}

void CalibrationCanvas::MiddleUp(int x, int y)
{
    // Tells a pan from a left drag: LeftDown starts its drag in the mode already set, so the saved
    // mode equals the current one, while MiddleDown refuses to start in panning mode and so saves
    // a different one.
    if (IsDragging() && CurrentMode() != SavedMode())
        EndDrag(x, y);
}

void CalibrationCanvas::DragUpdate(int x, int y)
{
    const POINT press = PressPoint();
    // A click that shakes by up to 3 pixels on both axes moves nothing. Once passed, the threshold
    // stays passed, so the point can also be dragged back close to where it was.
    if (!m_leftThreshold) {
        if (std::abs(x - press.x) <= kDragThreshold && std::abs(y - press.y) <= kDragThreshold)
            return;
        m_leftThreshold = true;
    }
    // -1 stands for no place on the image: the marker is not drawn, and a release then removes the
    // point or adds none.
    m_dragCopy.x = m_dragCopy.y = -1;
    const CRect client = GetClientRect();
    if (!client.PtInRect(CPoint(x, y))) {
        // Scrolls faster the farther the mouse is outside: 12 pixels left of the area gives -(12 /
        // 5 + 5) = -7, and the first pixel past the right edge gives 5.
        auto step = [](int v, int low, int high) {
            if (v < low)
                return -((low - v) / 5 + 5);
            if (v >= high)
                return (v - high) / 5 + 5;
            return 0;
        };
        ScrollBy(step(x, client.left, client.right), step(y, client.top, client.bottom));
    } else {
        POINT at{x, y};
        if (ClientToImage(at)) {
            m_dragCopy.x = at.x;
            m_dragCopy.y = at.y;
        }
    }
    Redraw();
}

void CalibrationCanvas::EndDrag(int x, int y)
{
    if (!IsDragging())
        return;
    if (GetMode() == kAdding) {
        POINT at{x, y};
        if (m_dragCopy.x >= 0 && ClientToImage(at)) {
            // Ends the drag first, so the capture is released and IsDragging is false when the
            // owner hears of the new point.
            CancelDrag();
            const int index = AddPoint(at);
            Redraw();
            if (m_events && index >= 0)
                m_events->PointAdded(index);
            return;
        }
    } else if (GetMode() == kOverPoint && m_moved) {
        const int index = IndexOf(m_moved);
        CalibrationPoint* moved = m_moved;
        // Copied, and m_moved cleared, before CancelDrag calls out to the owner.
        const CalibrationPoint copy = m_dragCopy;
        m_moved = nullptr;
        CancelDrag();
        if (copy.x < 0 || copy.y < 0) {
            if (m_events)
                m_events->PointRemoved(index);
            RemovePoint(index);
            if (m_events)
                m_events->PointRemoved(index);
            return;
        }
        // A plain click leaves the position equal, so it raises no event.
        if (copy.x != moved->x || copy.y != moved->y) {
            moved->x = copy.x;
            moved->y = copy.y;
            Redraw();
            if (m_events)
                m_events->PointMoved(index);
        }
        return;
    }
    CancelDrag();
}

int CalibrationCanvas::IndexOf(const CalibrationPoint* point) const
{
    for (int i = 0; i < GetPointCount(); ++i)
        if (m_points[static_cast<std::size_t>(i)].get() == point)
            return i;
    return -1;
}

const CalibrationPoint& CalibrationCanvas::Shown(std::size_t index) const
{
    const CalibrationPoint* point = m_points[index].get();
    return IsDragging() && point == m_moved ? m_dragCopy : *point;
}

std::wstring CalibrationCanvas::LabelText(const CalibrationPoint& point, int number)
{
    if (!point.georeferenced)
        return StrFormat(L"%i", number);
    if (point.label.empty())
        return StrFormat(L"%i (%.5lf,%.5lf)", number, point.latitude, point.longitude);
    return StrFormat(L"%i (%s)", number, point.label.c_str());
}

CRect CalibrationCanvas::LabelBox(const CRect& client, int cx, int cy, CSize text)
{
    const int w = text.cx + 8, h = text.cy + 4;
    const int spaceRight = client.right - cx - 12 - w, spaceLeft = cx - client.left - 12 - w;
    // With a client 300 wide, a marker at 250 and text 60 wide, w is 68; the right has -30 to
    // spare and the left 170, so the box starts at 250 - 12 - 68 = 170. If neither side has room,
    // the one with more space wins.
    const int left = spaceRight > 0 || spaceLeft < spaceRight ? cx + 12 : cx - 12 - w;
    const int spaceBelow = client.bottom - cy - 12 - h, spaceAbove = cy - client.top - 12 - h;
    const int top = spaceBelow > 0 || spaceAbove < spaceBelow ? cy + 12 : cy - 12 - h;
    return CRect(left, top, left + w, top + h);
}

void CalibrationCanvas::Draw(CDC& dc, bool focused)
{
    const CRect client = GetClientRect();
    DrawBackground(dc);
    if (m_image) {
        m_image->Draw(dc, client, GetScrollX(), GetScrollY(), GetZoom());
        CPen line(PS_SOLID, 3, RGB(0, 0, 255));
        CPen* old = dc.SelectObject(&line);
        int previous = 0;
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            const CalibrationPoint& point = Shown(i);
            POINT p{point.x, point.y};
            if (!ImageToClient(p)) {
                // A point off the image breaks the line, since the drawing position is still at
                // the point before it.
                previous = 0;
                continue;
            }
            // Joins runs of consecutive numbers: 1, 2, 4, 5 draws 1-2 and 4-5. The test for 0
            // keeps an unnumbered point from being joined to a following number 1.
            if (i > 0 && previous != 0 && point.sequence == previous + 1)
                dc.LineTo(CPoint(p.x, p.y));
            else
                dc.MoveTo(CPoint(p.x, p.y));
            previous = point.sequence;
        }
        dc.SelectObject(old);
        for (std::size_t i = 0; i < m_points.size(); ++i)
            DrawPoint(dc, Shown(i), static_cast<int>(i));
        if (IsDragging() && GetMode() == kAdding && m_dragCopy.x >= 0)
            DrawPoint(dc, m_dragCopy, GetPointCount());
    }
    if (focused)
        dc.DrawFocusRect(client);
}

void CalibrationCanvas::DrawPoint(CDC& dc, const CalibrationPoint& point, int number)
{
    POINT p{point.x, point.y};
    if (!ImageToClient(p))
        return;
    const int cx = p.x, cy = p.y;
    const std::wstring text = LabelText(point, number);
    const COLORREF colour = point.georeferenced ? RGB(255, 0, 0) : RGB(0, 0, 255);
    CBrush hollow;
    CBrush* oldBrush = dc.SelectObject(&hollow);
    // White at width 4 first, then the colour at width 2, leaving a white rim that sets the marker
    // off from the image.
    for (const auto& [width, penColour] : {std::pair{4, RGB(255, 255, 255)}, std::pair{2, colour}}) {
        CPen pen(PS_SOLID, width, penColour);
        CPen* old = dc.SelectObject(&pen);
        dc.Ellipse(CRect(cx - 10, cy - 10, cx + 10, cy + 10));
        dc.Ellipse(CRect(cx - 15, cy - 15, cx + 15, cy + 15));
        dc.MoveTo(CPoint(cx - 20, cy));
        dc.LineTo(CPoint(cx + 20, cy));
        dc.MoveTo(CPoint(cx, cy - 20));
        dc.LineTo(CPoint(cx, cy + 20));
        dc.SelectObject(old);
    }
    const CRect box = LabelBox(GetClientRect(), cx, cy, dc.GetTextExtent(text));
    CBrush white(RGB(255, 255, 255));
    CPen outline(PS_SOLID, 1, colour);
    dc.SelectObject(&white);
    CPen* oldPen = dc.SelectObject(&outline);
    dc.Rectangle(box);
    const COLORREF oldText = dc.SetTextColor(colour);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CRect inner = box;
    inner.DeflateRect(4, 2);
    // Without DT_NOPREFIX an ampersand in a label would turn into an underline.
    dc.DrawText(text, inner, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}
