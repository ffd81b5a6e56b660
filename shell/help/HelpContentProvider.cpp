/*
 * Finds the Markdown of a topic in three places, the first match winning: pages stored at run
 * time, then generators, then the built-in pages. One mutex guards the maps, and both are keyed by
 * folded names, so SetContent, SetGenerator and GetContent must all fold alike.
 */
#include "shell/help/HelpContentProvider.h"

#include <cwctype>

#include "model/text/TextEncoding.h"
#include "resources/HelpPages.h"

namespace {

std::wstring Folded(const std::wstring& text)
{
    std::wstring folded = text;
    for (wchar_t& c : folded)
        c = static_cast<wchar_t>(std::towlower(c));
    return folded;
}

} // namespace

bool HelpContentProvider::GetDefaultTopic(std::wstring& topic) const
{
    std::lock_guard lock(m_mutex);
    topic = m_defaultTopic;
    return true;
}

bool HelpContentProvider::GetContent(std::string& bytes, const std::wstring& topic) const
{
    std::function<std::wstring()> generator;
    {
        std::lock_guard lock(m_mutex);
        const std::wstring folded = Folded(topic);
        if (const auto it = m_pages.find(folded); it != m_pages.end()) {
            bytes = it->second;
            return true;
        }
        // Copied, so that replacing or removing the entry meanwhile cannot destroy the function
        // being called.
        if (const auto it = m_generators.find(folded); it != m_generators.end())
            generator = it->second;
    }
    // Outside the lock: the generator may take long or ask for other pages.
    if (generator) {
        bytes = WideToUtf8(generator());
        return true;
    }
    std::string_view page;
    if (!FindHelpPage(WideToUtf8(topic), page))
        return false;
    // A page of just these three bytes becomes empty and still counts as found.
    if (page.size() > 2 && page.substr(0, 3) == "\xEF\xBB\xBF")
        page.remove_prefix(3);
    bytes.assign(page);
    return true;
}

bool HelpContentProvider::SetContent(const std::wstring& topic, const std::wstring& markdown)
{
    if (topic.empty())
        return false;
    std::lock_guard lock(m_mutex);
    // From now on this page hides a generator of the same topic.
    m_pages[Folded(topic)] = WideToUtf8(markdown);
    return true;
}

void HelpContentProvider::SetGenerator(const std::wstring& topic, std::function<std::wstring()> generator)
{
    std::lock_guard lock(m_mutex);
    if (generator)
        m_generators[Folded(topic)] = std::move(generator);
    else
        m_generators.erase(Folded(topic));
}
