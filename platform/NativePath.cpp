/*
 * Converts between wide paths and file-system paths, and finds names whose ASCII case differs from
 * the one asked for. Both comparisons, of folder entries and of suffixes, go through the same
 * template, once on bytes and once on wide characters.
 */
#include "platform/NativePath.h"

#include <string>
#include <system_error>

#include "platform/Utf8.h"

namespace {

// Bytes of multi-byte UTF-8 characters lie outside A to Z and pass unchanged.
template <typename Char> Char AsciiLower(Char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char> bool EqualNoCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::filesystem::path NativePath(std::wstring_view path)
{
    return std::filesystem::path(EncodeFileName(path));
}

std::wstring WidePath(const std::filesystem::path& path)
{
    return DecodeFileName(path.native());
}

std::filesystem::path ResolveCase(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || path.filename().empty())
        return path;
    // A bare name is searched in the current folder, and the match is returned bare too, without a
    // "./" in front.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string wanted = path.filename().native();
    std::filesystem::directory_iterator it(folder, ec);
    // An error while opening or walking the folder ends the loop, and the path comes back
    // unchanged.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (EqualNoCase<char>(name, wanted))
            return path.has_parent_path() ? path.parent_path() / name : std::filesystem::path(name);
    }
    return path;
}

bool EndsWithNoCase(std::wstring_view text, std::wstring_view suffix)
{
    return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}
