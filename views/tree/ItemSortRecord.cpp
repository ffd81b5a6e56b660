/*
 * Turns the name, comment and figures of an item into plain comparable values, compares two such
 * records by one column, and derives from that the order of a whole list. Make is run once per
 * item before sorting, so the comparisons read finished numbers and compute no statistics. The
 * result is a list of positions; the records themselves are never moved.
 */
#include "views/tree/ItemSortRecord.h"

#include <algorithm>
#include <numeric>

#include "model/items/TrackStatistics.h"
#include "views/tree/ProjectRowFigures.h"

namespace {

// A code point as its first UTF-16 code unit: a character beyond the basic plane sorts
// among the surrogates, below U+E000, as the text's UTF-16 form does.
uint32_t FirstUnit(wchar_t c)
{
    // U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D, its high surrogate. Where wchar_t has 16
    // bits the value is already a code unit and comes back as it is.
    const auto value = static_cast<uint32_t>(c);
    return value < 0x10000 ? value : 0xD800 + ((value - 0x10000) >> 10);
}

// The first differing character decides; the lengths count only when one text is the beginning of
// the other.
int CompareUtf16(const std::wstring& a, const std::wstring& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const uint32_t ua = FirstUnit(a[i]);
        const uint32_t ub = FirstUnit(b[i]);
        if (ua != ub)
            return ua < ub ? -1 : 1;
        // The same high surrogate: the low ones order as the code points do.
        return static_cast<uint32_t>(a[i]) < static_cast<uint32_t>(b[i]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The value each statistic column sorts by; -1 for the name, comment and count columns.
constexpr int kValueOfColumn[26] = {
    -1,
    -1,
    -1,
    ItemSortRecord::kDistance,
    ItemSortRecord::kDuration,
    ItemSortRecord::kSpeed,
    ItemSortRecord::kSpeed,
    ItemSortRecord::kPace,
    ItemSortRecord::kPace,
    ItemSortRecord::kAscent,
    ItemSortRecord::kDescent,
    ItemSortRecord::kTracedDistance,
    ItemSortRecord::kTracedDuration,
    ItemSortRecord::kTracedSpeed,
    ItemSortRecord::kTracedSpeed,
    ItemSortRecord::kTracedPace,
    ItemSortRecord::kTracedPace,
    ItemSortRecord::kMovingDistance,
    ItemSortRecord::kMovingTime,
    ItemSortRecord::kMovingSpeed,
    ItemSortRecord::kMovingSpeed,
    ItemSortRecord::kMovingPace,
    ItemSortRecord::kMovingPace,
    ItemSortRecord::kHeartRate,
    ItemSortRecord::kCadence,
    ItemSortRecord::kPower,
};

} // namespace

// Speeds and paces are quotients of the raw sums, without the unit factors of the columns. Total,
// traced and moving values keep their own distance and time, so a quotient never mixes two
// measures.
ItemSortRecord ItemSortRecord::Make(const std::wstring& name, const std::wstring& comment,
                                    const ProjectRowFigures& figures)
{
    ItemSortRecord r;
    r.name = name;
    r.comment = comment;
    r.pointCount = static_cast<int>(figures.points);
    const TrackStatistics& s = figures.stats;
    double* v = r.values;
    v[kDistance] = s.m_distance;
    v[kDuration] = s.m_duration;
    v[kSpeed] = SafeDivide(s.m_distance, s.m_duration);
    v[kPace] = SafeDivide(s.m_duration, s.m_distance);
    v[kAscent] = figures.ascent;
    v[kDescent] = figures.descent;
    v[kTracedDistance] = s.m_speedDistance;
    v[kTracedDuration] = s.m_speedTime;
    v[kTracedSpeed] = SafeDivide(s.m_speedDistance, s.m_speedTime);
    v[kTracedPace] = SafeDivide(s.m_speedTime, s.m_speedDistance);
    v[kMovingDistance] = s.m_movingDistance;
    v[kMovingTime] = s.m_movingTime;
    v[kMovingSpeed] = SafeDivide(s.m_movingDistance, s.m_movingTime);
    v[kMovingPace] = SafeDivide(s.m_movingTime, s.m_movingDistance);
    v[kHeartRate] = SafeDivide(s.m_heartbeats, s.m_heartRateTime);
    v[kCadence] = SafeDivide(s.m_revolutions, s.m_cadenceTime);
    v[kPower] = SafeDivide(s.m_energy, s.m_powerTime);
    return r;
}

int CompareSortRecords(const ItemSortRecord& a, const ItemSortRecord& b, int column)
{
    switch (column) {
    case 0:
        return CompareUtf16(a.name, b.name);
    case 1:
        return CompareUtf16(a.comment, b.comment);
    case 2:
        return a.pointCount == b.pointCount ? 0 : (a.pointCount < b.pointCount ? -1 : 1);
    default:
        break;
    }
    // A column outside the table makes every pair equal, which leaves a stable sort's input order
    // as it was. Columns 0 to 2 have returned above, so the -1 entries of the table never reach
    // the array access.
    if (column < 0 || column >= 26)
        return 0;
    const int value = kValueOfColumn[column];
    return CompareOptional(a.values[value], b.values[value]);
}

std::vector<uint32_t> SortOrder(const std::vector<ItemSortRecord>& records, const ListSortState& state)
{
    std::vector<uint32_t> order(records.size());
    std::iota(order.begin(), order.end(), 0u);
    // Descending turns the test round instead of reversing the result, so equal records keep their
    // order. Keys 5, 9, 5 give 0, 2, 1 ascending and 1, 0, 2 descending.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        const int c = CompareSortRecords(records[x], records[y], state.column);
        return state.descending ? c > 0 : c < 0;
    });
    return order;
}
