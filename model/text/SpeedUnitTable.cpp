/*
 * Holds a constant table of speed and pace units and converts entered values to metres per second.
 * GetRow does the range check for both the list text and the conversion. The formula is chosen by
 * the sign of the factor, not by m_pace, so a new row must keep the two in agreement.
 */
#include "model/text/SpeedUnitTable.h"

#include <iterator>

namespace {

constexpr SpeedUnitTable::Row kRows[] = {
    {L"meter per second", L"m/s", 1.0, false},
    {L"kilometer per hour", L"km/h", 1000.0 / 3600.0, false},
    {L"seconds per 100m", L"s/100m", -100.0, true},
    {L"seconds per km", L"s/km", -1000.0, true},
    {L"yards per second", L"yd/s", 0.9144, false},
    {L"miles per hour", L"mi/h", 0.44704, false},
    {L"seconds per 100yd", L"s/100yd", -91.44, true},
    {L"seconds per mile", L"s/mi", -1609.344, true},
    {L"nautical miles per hour", L"nmi/h", 1852.0 / 3600.0, false},
};

} // namespace

unsigned SpeedUnitTable::GetCount()
{
    return static_cast<unsigned>(std::size(kRows));
}

const SpeedUnitTable::Row* SpeedUnitTable::GetRow(int index)
{
    return index >= 0 && static_cast<unsigned>(index) < GetCount() ? &kRows[index] : nullptr;
}

std::wstring SpeedUnitTable::GetListText(int index)
{
    const Row* row = GetRow(index);
    return row ? std::wstring(row->m_name) + L" (" + row->m_abbreviation + L")" : std::wstring();
}

double SpeedUnitTable::ToMetresPerSecond(int index, double value)
{
    const Row* row = GetRow(index);
    if (!row)
        return 0;
    if (row->m_factor > 0)
        return row->m_factor * value;
    // For 25 in "s/100m" the factor -100 gives 100 / 25 = 4 m/s; zero is caught before the
    // division.
    return value == 0 ? 0 : -row->m_factor / value;
}
