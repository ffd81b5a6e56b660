/*
 * Sorts a URL into a kind of link by its prefix; whatever matches nothing keeps the default kind,
 * Refused.
 */
#include "shell/help/HelpLink.h"

#include <algorithm>
#include <cwctype>

namespace {

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

} // namespace

HelpLink HelpLink::Parse(const std::wstring& url)
{
    HelpLink link;
    // Searching backwards from position 0 can match only at the start; unlike the prefixes below,
    // this one is case-sensitive.
    if (url.rfind(L"about:", 0) == 0) {
        const std::wstring rest = url.substr(6);
        const size_t hash = rest.find(L'#');
        // For "about:A#b" the topic is "A" and the anchor "b"; without a hash the count is npos
        // and takes the whole rest.
        link.topic = rest.substr(0, hash);
        if (hash != std::wstring::npos)
            link.anchor = rest.substr(hash + 1);
        if (link.topic == L"blank")
            link.topic.clear();
        // "about:" alone, or a trailing "#", is no help link; neither may leave the help.
        if ((link.topic.empty() && hash == std::wstring::npos && rest != L"blank") ||
            (hash != std::wstring::npos && link.anchor.empty())) {
            link = HelpLink();
            return link;
        }
        link.kind = !link.topic.empty() ? Kind::Topic : !link.anchor.empty() ? Kind::Anchor : Kind::Blank;
        return link;
    }
    if (StartsWithNoCase(url, L"http://") || StartsWithNoCase(url, L"https://") ||
        StartsWithNoCase(url, L"mailto:"))
        link.kind = Kind::External;
    return link;
}
