// What the project tree sorts routes and tracks by: one record per item with the value of
// every column, and the stable order of a list of them by one column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/tree/ListSortState.h"

struct ProjectRowFigures;

struct ItemSortRecord {
    // The doubles in column order after the point count; speeds in m/s, paces in s/m, the
    // rates per second. kNoValue where a quotient has none (SafeDivide).
    enum Value {
        kDistance,
        kDuration,
        kSpeed,
        kPace,
        kAscent,
        kDescent,
        kTracedDistance,
        kTracedDuration,
        kTracedSpeed,
        kTracedPace,
        kMovingDistance,
        kMovingTime,
        kMovingSpeed,
        kMovingPace,
        kHeartRate,
        kCadence,
        kPower,
        kValueCount
    };

    static ItemSortRecord Make(const std::wstring& name, const std::wstring& comment,
                               const ProjectRowFigures& figures);

    std::wstring name;
    std::wstring comment;
    int pointCount = 0;
    double values[kValueCount] = {};
};

// -1, 0 or 1 by the field column `column` (0..25) sorts on: texts by UTF-16 code units
// (case-sensitive, a prefix first), the count as an integer, the doubles with no value
// before every value.
int CompareSortRecords(const ItemSortRecord& a, const ItemSortRecord& b, int column);

// Entry k is the position of the record that goes to place k: a stable sort, so records
// with equal keys keep their order in both directions.
std::vector<uint32_t> SortOrder(const std::vector<ItemSortRecord>& records, const ListSortState& state);
