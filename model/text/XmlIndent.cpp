/*
 * Fills the string again only when the clamped level changes; Enter returns the indent as it was
 * before going deeper, so one Leave per Enter restores it.
 */
#include "model/text/XmlIndent.h"

XmlIndent::XmlIndent(int level, int width) : m_level(-1), m_width(width)
{
    SetLevel(level);
}

void XmlIndent::SetLevel(int n)
{
    if (n < 0)
        n = 0;
    if (n == m_level)
        return;
    if (m_width > 0)
        assign(static_cast<size_t>(n) * static_cast<size_t>(m_width), ' ');
    else
        assign(static_cast<size_t>(n), '\t');
    m_level = n;
}

XmlIndent XmlIndent::Enter()
{
    XmlIndent copy = *this;
    SetLevel(m_level + 1);
    return copy;
}

void XmlIndent::Leave()
{
    SetLevel(m_level - 1);
}
