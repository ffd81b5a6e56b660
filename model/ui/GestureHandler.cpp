/*
 * Records a stroke between BeginStroke and EndStroke or Cancel, then reduces it to evenly spaced
 * directions for the gesture set to recognise.
 */
#include "model/ui/GestureHandler.h"

#include <cstdlib>

#include "model/ui/GestureGeometry.h"

GestureHandler::GestureHandler() : m_set(kPointsPerStroke), m_names(true, L" - ") {}

void GestureHandler::BeginStroke(CPoint point)
{
    m_points.assign(1, point);
    m_strokeActive = true;
}

void GestureHandler::AddPoint(CPoint point)
{
    if (!m_strokeActive)
        return;
    // Distance is measured from the last stored point, not the last cursor position, so slow
    // movement adds up until it exceeds the limit.
    const CPoint& last = m_points.back();
    if (std::abs(point.x - last.x) <= kJitter && std::abs(point.y - last.y) <= kJitter)
        return;
    m_points.push_back(point);
}

int GestureHandler::EndStroke(CPoint)
{
    if (!m_strokeActive)
        return GestureSet::kNotRecognized;
    std::vector<double> angles;
    const int result = ResampleStroke(m_points, kPointsPerStroke, angles) ? m_set.Recognize(angles)
                                                                          : GestureSet::kNotRecognized;
    Cancel();
    return result;
}

void GestureHandler::Cancel()
{
    m_strokeActive = false;
    m_points.clear();
}
