// The text Copy CSV makes of a list view: every field followed by the separator, the last
// of a row too, rows ended by CR LF except the last. A field holding the separator, a
// quote, CR or LF is quoted with its quotes doubled, so that it keeps its column; numbers
// take the given decimal separator (the user's) without the process locale being touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class SeparatedTextBuffer {
public:
    SeparatedTextBuffer(std::wstring separator, std::wstring decimalSeparator);

    // The setting `CopyCsvSeparator` with "\t", "\r" and "\n" replaced by a tab, a carriage
    // return and a line feed, in that order.
    static std::wstring ExpandSeparator(std::wstring_view setting);
    // The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG); "." when the
    // environment names none or one this system lacks.
    static std::wstring UserDecimalSeparator();

    // The titles each followed by the separator, then the line end.
    void AddHeader(const std::vector<std::wstring>& titles);
    // A field of the row `row` (any key that tells rows apart): a line end comes first when
    // the last field written belonged to another row. In a number the decimal point
    // becomes the decimal separator.
    void AddField(const void* row, std::wstring_view text, bool number);

    const std::wstring& GetText() const { return m_text; }

private:
    void AppendQuoted(std::wstring_view text);

    std::wstring m_separator;
    std::wstring m_decimal;
    std::wstring m_text;
    const void* m_lastRow = nullptr;
};
