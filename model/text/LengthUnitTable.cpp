/*
 * Holds a constant table of length units with their size in metres and answers lookups by list
 * position. GetRow does the range check for the list text too, so a bad index gives a null row or
 * an empty text.
 */
#include "model/text/LengthUnitTable.h"

#include <iterator>

namespace {

constexpr LengthUnitTable::Row kRows[] = {
    {L"feet", L"ft", 0.3048},
    {L"meters", L"m", 1.0},
    {L"yards", L"yd", 0.9144},
    {L"kilometers", L"km", 1000.0},
    {L"internat. statue miles", L"mi", 1609.344},
    {L"internat. nautical miles", L"nmi", 1852.0},
};

} // namespace

unsigned LengthUnitTable::GetCount()
{
    return static_cast<unsigned>(std::size(kRows));
}

const LengthUnitTable::Row* LengthUnitTable::GetRow(int index)
{
    return index >= 0 && static_cast<unsigned>(index) < GetCount() ? &kRows[index] : nullptr;
}

std::wstring LengthUnitTable::GetListText(int index)
{
    const Row* row = GetRow(index);
    return row ? std::wstring(row->m_name) + L" (" + row->m_abbreviation + L")" : std::wstring();
}
