/*
 * Both overloads store empty text as a null pointer and otherwise reuse the string already
 * allocated.
 */
#include "model/items/CompactText.h"

const std::wstring& CompactText::Empty()
{
    static const std::wstring empty;
    return empty;
}

CompactText& CompactText::Assign(std::wstring_view text)
{
    if (text.empty())
        clear();
    else if (m_text)
        m_text->assign(text); // `text` may be this text itself
    else
        m_text = new std::wstring(text);
    return *this;
}

CompactText& CompactText::Assign(std::wstring&& text)
{
    // An empty source must free the string, because empty() tests only the pointer.
    if (text.empty())
        clear();
    else if (m_text)
        *m_text = std::move(text);
    else
        m_text = new std::wstring(std::move(text));
    return *this;
}
