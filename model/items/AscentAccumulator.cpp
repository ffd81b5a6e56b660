/*
 * Adds up ascent and descent from a stream of elevations, counting a reversal only once it reaches
 * the threshold.
 */
#include "model/items/AscentAccumulator.h"

void AscentAccumulator::Add(double x)
{
    ++m_samples;
    if (!HasValue(x))
        return;
    if (m_first) {
        m_reference = x;
        m_lower = x - m_threshold;
        m_upper = x + m_threshold;
        m_first = false;
        if (!HasValue(m_ascent))
            m_ascent = 0;
        if (!HasValue(m_descent))
            m_descent = 0;
    } else if (x >= m_upper) {
        m_ascent += x - m_reference;
        m_reference = x;
        // The near edge follows the reference, so a continuing climb counts at once: with
        // threshold 10, the elevations 100, 112, 115 add 12 and 3, and then only 105 or less
        // counts as descent.
        m_upper = x;
        m_lower = x - m_threshold;
    } else if (x <= m_lower) {
        m_descent += x - m_reference;
        m_reference = x;
        m_lower = x;
        m_upper = x + m_threshold;
    }
    if (m_valid == 0) {
        m_minimum = x;
        m_maximum = x;
    } else if (x > m_maximum) {
        m_maximum = x;
    } else if (x < m_minimum) {
        m_minimum = x;
    }
    ++m_valid;
}

void AscentAccumulator::Reset()
{
    *this = AscentAccumulator(m_threshold);
}
