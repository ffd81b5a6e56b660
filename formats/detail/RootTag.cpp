#include "formats/detail/RootTag.h"

#include "formats/Filter.h"
#include "platform/FileBytes.h"

namespace formats::detail {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The position after the first `close` at or after `from`, or npos.
size_t After(std::string_view text, size_t from, std::string_view close)
{
    size_t at = text.find(close, from);
    return at == std::string_view::npos ? at : at + close.size();
}

// The position after the '>' that ends a tag or declaration starting at `from`, skipping
// quoted values and, in a declaration, its bracketed internal subset; npos when none.
size_t AfterTag(std::string_view text, size_t from, bool declaration)
{
    int depth = 0;
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            i = text.find(c, i + 1);
            if (i == std::string_view::npos)
                return i;
        } else if (declaration && c == '[') {
            ++depth;
        } else if (declaration && c == ']' && depth > 0) {
            --depth;
        } else if (c == '>' && depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::string_view FindRootStartTag(std::string_view text, bool& cut)
{
    cut = false;
    size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i == text.size()) {
            cut = true;
            return {};
        }
        if (text[i] != '<')
            return {};
        std::string_view rest = text.substr(i);
        size_t next;
        if (rest.starts_with("<?"))
            next = After(text, i + 2, "?>");
        else if (rest.starts_with("<!--"))
            next = After(text, i + 4, "-->");
        else if (rest.starts_with("<!"))
            next = AfterTag(text, i + 2, true);
        else if (rest.size() < 2)
            next = std::string_view::npos;
        else {
            next = AfterTag(text, i + 1, false);
            if (next != std::string_view::npos)
                return text.substr(i, next - i);
        }
        if (next == std::string_view::npos) {
            cut = true;
            return {};
        }
        i = next;
    }
}

bool ReadRootStartTag(const std::filesystem::path& path, std::string& tag)
{
    // The head of the file is almost always enough; a long comment or document type
    // declaration before the root element makes the whole file necessary.
    constexpr uint64_t kHead = 64 * 1024;
    FileBytes file;
    for (uint64_t limit = kHead;; limit = FileBytes::kWholeFile) {
        if (!file.Read(path, limit))
            return false;
        const std::string_view bytes = file.GetBytes();
        if (!StartsWithTag(bytes.data(), bytes.data() + bytes.size()))
            return false;
        bool cut = false;
        std::string_view found = FindRootStartTag(bytes, cut);
        if (found.data()) {
            tag.assign(found);
            return true;
        }
        if (!cut || file.IsWhole())
            return false;
    }
}

} // namespace formats::detail
