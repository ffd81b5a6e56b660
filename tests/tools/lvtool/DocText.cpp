/*
 * Turns wide texts and message box icons into the plain words of a record; the icon bits of a box
 * type are first mapped to a BoxIcon, so that both forms share one set of names.
 */
#include "DocText.h"

#include "Lvtool.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/MessageBox.h"

namespace lvtool {

std::string Escaped(std::wstring_view text)
{
    std::string out;
    AppendEscaped(out, WideToUtf8(text));
    return out;
}

std::string EscapedOrDash(std::wstring_view text)
{
    return text.empty() ? std::string("-") : Escaped(text);
}

const char* IconName(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Warning:
        return "warning";
    case BoxIcon::Information:
        return "information";
    case BoxIcon::Question:
        return "question";
    case BoxIcon::Error:
        return "error";
    }
    // Reached only by a value outside the listed enumerators.
    return "?";
}

const char* IconName(unsigned type)
{
    // The mask drops the button bits: MB_YESNO | MB_ICONWARNING gives "warning".
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return IconName(BoxIcon::Error);
    case MB_ICONQUESTION:
        return IconName(BoxIcon::Question);
    case MB_ICONWARNING:
        return IconName(BoxIcon::Warning);
    case MB_ICONINFORMATION:
        return IconName(BoxIcon::Information);
    default:
        return "none";
    }
}

} // namespace lvtool
