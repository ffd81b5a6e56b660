/*
 * Holds a selection inside limits and maps values to track pixels and back. Both setters order and
 * clamp their values, and ScrollToShow moves through SetRange, so the selection stays ordered and
 * within the limits.
 */
#include "views/controls/RangeSliderModel.h"

#include <algorithm>
#include <cmath>

void RangeSliderModel::SetMinMax(double min, double max)
{
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    m_left = std::clamp(m_left, m_min, m_max);
    m_right = std::clamp(m_right, m_min, m_max);
}

void RangeSliderModel::SetRange(double left, double right, bool notify)
{
    if (left > right)
        std::swap(left, right);
    m_left = std::clamp(left, m_min, m_max);
    m_right = std::clamp(right, m_min, m_max);
    if (notify && onRangeChanged)
        onRangeChanged();
}

bool RangeSliderModel::ScrollToShow(double value)
{
    const double w = m_right - m_left;
    if (w <= 0 || (value >= m_left && value <= m_right))
        return false;
    // With 20..40 selected, w is 20 and the value 50 gives 45..65. SetRange then clamps ends
    // beyond the limits.
    if (value < m_left)
        SetRange(value - 3 * w / 4, value + w / 4);
    else
        SetRange(value - w / 4, value + 3 * w / 4);
    return true;
}

double RangeSliderModel::ValueAt(int pixel, int length) const
{
    if (length <= 0 || m_max == m_min)
        return m_min;
    double fraction = std::clamp(static_cast<double>(pixel) / length, 0.0, 1.0);
    if (m_inverted)
        fraction = 1 - fraction;
    return m_min + fraction * (m_max - m_min);
}

int RangeSliderModel::PixelOf(double value, int length) const
{
    if (length <= 0 || m_max == m_min)
        return m_inverted ? length : 0;
    // With limits 0..200 and a track of 100 pixels, 50 lies at pixel 25, or at 75 when inverted.
    double fraction = (value - m_min) / (m_max - m_min);
    if (m_inverted)
        fraction = 1 - fraction;
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * length));
}
