/*
 * Walks the filter text pair by pair, cuts out each description and pattern list, and reduces the
 * list's first pattern to a bare extension.
 */
#include "platform/FileDialogFilter.h"

#include <algorithm>

namespace {

std::wstring_view Trimmed(std::wstring_view text)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

std::wstring ExtensionOf(std::wstring_view patterns)
{
    // Without a ";" find gives npos, and substr then takes the whole list.
    const std::wstring_view first = Trimmed(patterns.substr(0, patterns.find(L';')));
    if (!first.starts_with(L"*."))
        return {};
    const std::wstring_view extension = first.substr(2);
    if (extension.empty() || extension.find_first_of(L"*?") != std::wstring_view::npos)
        return {};
    return std::wstring(extension);
}

} // namespace

std::vector<std::wstring> FilterExtensions(std::wstring_view filter)
{
    std::vector<std::wstring> extensions;
    size_t at = 0;
    while (at < filter.size()) {
        const size_t descriptionEnd = filter.find(L'|', at);
        if (descriptionEnd == std::wstring_view::npos ||
            Trimmed(filter.substr(at, descriptionEnd - at)).empty())
            break;
        // The last "|" may be missing, as the dialog forgives.
        const size_t patternsEnd = std::min(filter.find(L'|', descriptionEnd + 1), filter.size());
        // An empty extension is stored too, so that an entry's index stays the index of its pair.
        extensions.push_back(
            ExtensionOf(filter.substr(descriptionEnd + 1, patternsEnd - descriptionEnd - 1)));
        // When the last "|" is missing, patternsEnd is the text's size, so this steps past the end
        // and the loop stops.
        at = patternsEnd + 1;
    }
    return extensions;
}
