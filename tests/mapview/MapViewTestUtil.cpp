/*
 * Serves point lists as an outline with checked indexes, and keeps each stroke together with the
 * colour of the pen selected at that moment.
 */
#include "MapViewTestUtil.h"

namespace mapviewtest {

int PartsOutline::GetPartPointCount(int part) const
{
    // An invalid part counts as having no points, so the index check in GetPartPoint rejects it
    // too.
    return part >= 0 && part < GetPartCount() ? static_cast<int>(m_parts[size_t(part)].size()) : 0;
}

bool PartsOutline::GetPartPoint(int part, int index, double& lon, double& lat) const
{
    if (index < 0 || index >= GetPartPointCount(part))
        return false;
    lon = m_parts[size_t(part)][size_t(index)].first;
    lat = m_parts[size_t(part)][size_t(index)].second;
    return true;
}

CPoint RecordingDC::MoveTo(CPoint point)
{
    const CPoint previous = m_position;
    m_position = point;
    return previous;
}

bool RecordingDC::LineTo(CPoint point)
{
    // Stored as a polyline of two points from the current position, which then advances; Polyline
    // leaves the position alone.
    m_polylines.push_back({{m_position, point}, m_pen->GetColor()});
    m_position = point;
    return true;
}

CPen* RecordingDC::SelectObject(CPen* pen)
{
    CPen* previous = m_pen;
    m_pen = pen;
    return previous;
}

CBrush* RecordingDC::SelectObject(CBrush* brush)
{
    CBrush* previous = m_brush;
    m_brush = brush;
    return previous;
}

bool RecordingDC::Polyline(const CPoint* points, int count)
{
    m_polylines.push_back({std::vector<CPoint>(points, points + count), m_pen->GetColor()});
    return true;
}

} // namespace mapviewtest
