/*
 * Turns a gesture's directions and name into one text and back. Parsing goes through the text
 * number by number: ReadNumber reports where it stopped, and the character there decides whether
 * another number follows, the name begins or reading ends. Both outputs are cleared first, so
 * nothing from an earlier call survives.
 */
#include "model/ui/GestureText.h"

#include <charconv>
#include <cwctype>
#include <string>

#include "model/text/Format.h"

namespace {

// A number at `pos` in the manner of wcstod in the C locale: blanks skipped, an optional
// sign, then a decimal number. `end` is `pos` when none can be read.
double ReadNumber(const std::wstring& text, size_t pos, size_t& end)
{
    size_t i = pos;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    std::string ascii;
    size_t j = i;
    if (j < text.size() && (text[j] == L'+' || text[j] == L'-'))
        ascii.push_back(static_cast<char>(text[j++]));
    const size_t digits = j;
    // A sign is taken only right after an exponent letter, so "1-2" stops at the "-".
    while (j < text.size() && text[j] < 0x80 &&
           (std::iswdigit(static_cast<wint_t>(text[j])) || text[j] == L'.' || text[j] == L'e' ||
            text[j] == L'E' ||
            ((text[j] == L'+' || text[j] == L'-') && j > digits &&
             (text[j - 1] == L'e' || text[j - 1] == L'E'))))
        ascii.push_back(static_cast<char>(text[j++]));
    // std::from_chars reads a leading "-" but rejects a "+", so the plus is stepped over.
    const char* first = ascii.data() + (ascii.empty() || ascii[0] != '+' ? 0 : 1);
    double value = 0;
    const auto result = std::from_chars(first, ascii.data() + ascii.size(), value);
    if (result.ec != std::errc()) {
        end = pos;
        return 0;
    }
    // Each character in ascii stands for one in text, a skipped "+" included: for " +5|" i is 1
    // and two characters were used, so end is 3, the "|".
    end = i + static_cast<size_t>(result.ptr - ascii.data());
    return value;
}

} // namespace

std::wstring FormatGestureText(const std::vector<double>& directions, const std::wstring& name)
{
    std::wstring text;
    for (double d : directions)
        StrAppendFormat(text, L"%lf|", d);
    text += L'#';
    text += name;
    return text;
}

void ParseGestureText(const std::wstring& text, std::vector<double>& directions, std::wstring& name)
{
    directions.clear();
    name.clear();
    size_t pos = 0;
    for (;;) {
        size_t end;
        const double value = ReadNumber(text, pos, end);
        if (end >= text.size()) {
            directions.push_back(value);
            return;
        }
        if (text[end] == L'|') {
            directions.push_back(value);
            pos = end + 1;
            continue;
        }
        // The number just before "#" is dropped: "90|45#Undo" gives only 90.
        if (text[end] == L'#')
            name = text.substr(end + 1);
        return;
    }
}
