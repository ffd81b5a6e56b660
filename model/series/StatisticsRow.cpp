/*
 * Orders two rows by one column for a sort. Both public predicates hand the rows to the same
 * three-way comparison, which picks the field by column number, and they only test the sign of its
 * result. Rows equal in that column are therefore neither less nor greater, whichever direction is
 * sorted.
 */
#include "model/series/StatisticsRow.h"

#include <algorithm>

#include "model/items/TrackStatistics.h"

namespace {

// Orders code points as their UTF-16 encodings order: characters beyond U+FFFF (surrogate
// pairs, D800..DFFF) come before U+E000..U+FFFF.
uint32_t Utf16Key(wchar_t c)
{
    auto u = static_cast<uint32_t>(c);
    // The shift lifts these characters above the last code point, 10FFFF: U+FF01 becomes 11FF01
    // and sorts after U+1F600, which keeps its value.
    return u >= 0xE000 && u <= 0xFFFF ? u + 0x110000 : u;
}

int CompareTexts(const std::optional<std::wstring>& a, const std::optional<std::wstring>& b)
{
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    auto less = [](wchar_t x, wchar_t y) { return Utf16Key(x) < Utf16Key(y); };
    if (std::lexicographical_compare(a->begin(), a->end(), b->begin(), b->end(), less))
        return -1;
    if (std::lexicographical_compare(b->begin(), b->end(), a->begin(), a->end(), less))
        return 1;
    return 0;
}

int CompareRows(const StatisticsRow& a, const StatisticsRow& b, int column)
{
    switch (column) {
    case 0:
        return CompareTexts(a.m_name, b.m_name);
    case 1:
        return CompareTexts(a.m_comment, b.m_comment);
    case 2:
        return a.m_count == b.m_count ? 0 : (a.m_count < b.m_count ? -1 : 1);
    default:
        if (column < StatisticsRow::kFirstValueColumn || column >= StatisticsRow::kColumnCount)
            return 0;
        // Column 3 is index 0 and column 25 is index 22.
        auto index = static_cast<size_t>(column - StatisticsRow::kFirstValueColumn);
        return CompareOptional(a.m_values[index], b.m_values[index]);
    }
}

} // namespace

bool StatisticsRowLess(const StatisticsRow& a, const StatisticsRow& b, int column)
{
    return CompareRows(a, b, column) < 0;
}

bool StatisticsRowGreater(const StatisticsRow& a, const StatisticsRow& b, int column)
{
    return CompareRows(a, b, column) > 0;
}
