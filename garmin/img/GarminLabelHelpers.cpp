#include "garmin/img/GarminLabelHelpers.h"

#include <locale>

#include "model/text/UnicodeCtype.h"

namespace {

constexpr wchar_t kSeparator = 0x1D;
constexpr wchar_t kShieldLimit = 7;

} // namespace

bool GetLabelShield(std::wstring_view label, int* code, size_t* textStart, size_t* textEnd)
{
    if (label.empty() || static_cast<unsigned long>(label[0]) >= kShieldLimit)
        return false;
    if (code)
        *code = static_cast<int>(label[0]);
    if (textStart) {
        *textStart = 1;
        if (textEnd) {
            size_t blank = label.find(L' ', 1);
            *textEnd = blank == std::wstring_view::npos ? label.size() : blank;
        }
    }
    return true;
}

bool SplitLabelAtSeparator(std::wstring_view label, std::wstring* after, std::wstring* before)
{
    size_t at = label.find(kSeparator);
    if (at == std::wstring_view::npos)
        return false;
    if (after)
        after->assign(label.substr(at + 1));
    if (before)
        before->assign(label.substr(0, at));
    return true;
}

void TitleCaseLabel(wchar_t* chars, size_t count)
{
    const std::ctype<wchar_t>& ctype = UnicodeCtype();
    bool wordStarts = true;
    for (size_t i = 0; i < count; ++i) {
        wchar_t c = chars[i];
        bool letter =
            c < 0x80 ? ((c | 0x20) >= L'a' && (c | 0x20) <= L'z') : ctype.is(std::ctype_base::alpha, c);
        if (letter || c == L'_') {
            if (!wordStarts)
                chars[i] = c < 0x80 ? ((c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c | 0x20) : c)
                                    : ctype.tolower(c);
            wordStarts = false;
        } else if (c == L'\'' || c == L'?') {
            wordStarts = false;
        } else {
            wordStarts = true;
        }
    }
}
