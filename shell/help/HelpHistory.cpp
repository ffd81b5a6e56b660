/*
 * Moves URLs between two deques, so that a Back undone by Forward restores both: with A, B, C
 * visited, Back leaves A, B behind and C ahead.
 */
#include "shell/help/HelpHistory.h"

bool HelpHistory::Push(const std::wstring& url)
{
    if (url.empty())
        return false;
    m_forward.clear();
    if (!m_back.empty() && m_back.back() == url)
        return true;
    m_back.push_back(url);
    // One push adds one entry, so dropping one keeps the limit: the 257th page pushes out the
    // oldest.
    if (m_back.size() > kCapacity)
        m_back.pop_front();
    return true;
}

bool HelpHistory::PushTopic(const std::wstring& topic, const std::wstring& anchor)
{
    std::wstring url = L"about:" + topic;
    if (!anchor.empty())
        url += L"#" + anchor;
    return Push(url);
}

bool HelpHistory::Back()
{
    if (m_back.size() < 2)
        return false;
    m_forward.push_front(std::move(m_back.back()));
    m_back.pop_back();
    return true;
}

bool HelpHistory::Forward()
{
    if (m_forward.empty())
        return false;
    m_back.push_back(std::move(m_forward.front()));
    m_forward.pop_front();
    return true;
}

void HelpHistory::Clear()
{
    m_back.clear();
    m_forward.clear();
}
