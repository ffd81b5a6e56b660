#include "platform/gui/WheelDelta.h"

int WheelDelta::Add(int angle, int pixels)
{
    m_rest += angle != 0 ? angle : pixels * 120 / kPixelsPerNotch;
    // Truncated towards zero, so that the rest keeps its sign.
    int whole = m_rest / 120 * 120;
    m_rest -= whole;
    return whole;
}
