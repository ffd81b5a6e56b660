// The help window's own navigation history: the back list ends with the page on display,
// the forward list starts with the page Forward goes to.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

class HelpHistory {
public:
    static constexpr size_t kCapacity = 256;

    // An empty URL is refused. A new page empties the forward list; the page on display
    // again adds nothing.
    bool Push(const std::wstring& url);
    // "about:TOPIC", with "#ANCHOR" when the anchor is not empty.
    bool PushTopic(const std::wstring& topic, const std::wstring& anchor);
    std::wstring Current() const { return m_back.empty() ? std::wstring() : m_back.back(); }
    bool CanBack() const { return m_back.size() >= 2; }
    bool CanForward() const { return !m_forward.empty(); }
    bool Back();
    bool Forward();
    void Clear();

private:
    std::deque<std::wstring> m_back;
    std::deque<std::wstring> m_forward;
};
