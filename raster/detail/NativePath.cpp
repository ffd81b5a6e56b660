/*
 * Turns wide path names into native ones and finds files whose names differ from the wanted one
 * only in letter case, as happens on case-sensitive file systems. Case is folded for A to Z alone,
 * so other letters must match exactly.
 */
#include "raster/detail/NativePath.h"

#include <system_error>

#include "model/text/TextEncoding.h"

namespace raster::detail {
namespace {

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b)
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

std::filesystem::path NativePath(const std::wstring& path)
{
    return std::filesystem::path(WideToUtf8(path));
}

std::filesystem::path ResolveCase(const std::filesystem::path& path)
{
    std::error_code ec;
    // An exact match wins without reading the folder; a path with no file name has nothing to look
    // for.
    if (std::filesystem::exists(path, ec) || path.filename().empty())
        return path;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string wanted = path.filename().string();
    std::filesystem::directory_iterator it(folder, ec);
    // The first match in directory order is taken, and that order is unspecified. An unreadable
    // folder ends the loop through ec, and the path comes back as given.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only the file name is corrected; the folder part must already have the right case.
        if (EqualNoCase(name, wanted))
            return path.has_parent_path() ? path.parent_path() / name : std::filesystem::path(name);
    }
    return path;
}

bool EndsWithNoCase(const std::wstring& text, std::wstring_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    const std::size_t start = text.size() - suffix.size();
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        wchar_t a = text[start + i];
        wchar_t b = suffix[i];
        if (a >= L'A' && a <= L'Z')
            a = static_cast<wchar_t>(a - L'A' + L'a');
        if (b >= L'A' && b <= L'Z')
            b = static_cast<wchar_t>(b - L'A' + L'a');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace raster::detail
