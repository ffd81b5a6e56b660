/*
 * Builds the text in one growing string, field by field. The caller adds the header first, then
 * the fields row by row; a change of row key is what ends a line, so the fields of a row must come
 * together. Each field passes through the quoting step before its separator is appended.
 */
#include "views/tree/SeparatedTextBuffer.h"

#include <locale>
#include <stdexcept>

namespace {

constexpr wchar_t kLineEnd[] = L"\r\n";

void ReplaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to)
{
    // The search resumes behind the inserted text, so a replacement is not replaced again. `from`
    // must not be empty, or the search would match without end.
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

SeparatedTextBuffer::SeparatedTextBuffer(std::wstring separator, std::wstring decimalSeparator)
    : m_separator(std::move(separator)), m_decimal(std::move(decimalSeparator))
{
}

std::wstring SeparatedTextBuffer::ExpandSeparator(std::wstring_view setting)
{
    std::wstring separator(setting);
    ReplaceAll(separator, L"\\t", L"\t");
    ReplaceAll(separator, L"\\r", L"\r");
    ReplaceAll(separator, L"\\n", L"\n");
    return separator;
}

std::wstring SeparatedTextBuffer::UserDecimalSeparator()
{
    try {
        // A locale object of its own: setlocale would switch the whole process, and a
        // worker writing a file meanwhile would write decimal commas.
        const std::locale user("");
        return std::wstring(1, std::use_facet<std::numpunct<wchar_t>>(user).decimal_point());
    } catch (const std::runtime_error&) {
        return L".";
    }
}

void SeparatedTextBuffer::AddHeader(const std::vector<std::wstring>& titles)
{
    for (const std::wstring& title : titles) {
        AppendQuoted(title);
        m_text += m_separator;
    }
    m_text += kLineEnd;
    // The header has already ended its line, so the first field after it must not add another line
    // end.
    m_lastRow = nullptr;
}

void SeparatedTextBuffer::AddField(const void* row, std::wstring_view text, bool number)
{
    // Null means no row yet, so a row key must not be null.
    if (m_lastRow && m_lastRow != row)
        m_text += kLineEnd;
    m_lastRow = row;
    // The decimal point is replaced before the quoting test: with "," as both separators, 1.5
    // becomes 1,5 and is written as "1,5" in quotes.
    if (number && m_decimal != L"." && text.find(L'.') != std::wstring_view::npos) {
        std::wstring localised(text);
        ReplaceAll(localised, L".", m_decimal);
        AppendQuoted(localised);
    } else {
        AppendQuoted(text);
    }
    m_text += m_separator;
}

void SeparatedTextBuffer::AppendQuoted(std::wstring_view text)
{
    // An empty separator is found in every text, so without the first test every field would be
    // quoted.
    const bool quote = (!m_separator.empty() && text.find(m_separator) != std::wstring_view::npos) ||
                       text.find_first_of(L"\"\r\n") != std::wstring_view::npos;
    if (!quote) {
        m_text += text;
        return;
    }
    m_text += L'"';
    for (wchar_t c : text) {
        if (c == L'"')
            m_text += L'"';
        m_text += c;
    }
    m_text += L'"';
}
