/*
 * Formats and parses numbers and comma-separated lists. The list parsers share ParseItems, which
 * cuts out one item at a time and hands it to a callback that converts or refuses it; the first
 * refusal ends the parse with earlier results already stored. Number items go through ScanInteger,
 * names through a linear search of a table. RoundFixed stands apart and rounds with integer
 * arithmetic on the parts of the double.
 */
#include "model/text/NumberTexts.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "model/text/NumberScan.h"
#include "resources/StringTable.h"

namespace {

// The next comma-separated item from `pos` on; false after the last one.
bool NextItem(std::wstring_view text, size_t& pos, std::wstring_view& item)
{
    // The position goes one past the size after the last item, so "1," gives "1" and then an empty
    // item, and an empty text gives one empty item.
    if (pos > text.size())
        return false;
    size_t comma = text.find(L',', pos);
    if (comma == std::wstring_view::npos)
        comma = text.size();
    item = text.substr(pos, comma - pos);
    pos = comma + 1;
    return true;
}

// Reads the first `count` comma-separated items into `values`; false when an item is
// missing or `read` refuses it.
template <class T, class Read> bool ParseItems(std::wstring_view text, T* values, size_t count, Read read)
{
    size_t pos = 0;
    for (size_t i = 0; i < count; ++i) {
        std::wstring_view item;
        if (!NextItem(text, pos, item) || !read(item, values[i]))
            return false;
    }
    return true;
}

bool ParseNamedItems(std::wstring_view text, int* indexes, size_t count, size_t tableSize,
                     const std::function<bool(size_t, std::wstring_view)>& isName)
{
    return ParseItems(text, indexes, count, [&](std::wstring_view item, int& index) {
        size_t k = 0;
        while (k < tableSize && !isName(k, item))
            ++k;
        // The first matching row wins. With no match the table size is stored, so the indexes are
        // usable only after a true result.
        index = static_cast<int>(k);
        return k < tableSize;
    });
}

} // namespace

std::wstring FormatThousands(uint64_t value, wchar_t separator)
{
    std::wstring digits = std::to_wstring(value);
    std::wstring out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // True when the digits from here on form whole groups: 1234567 gets a separator before the
        // 2 and before the 5. The test on i keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

std::wstring FormatIntList(const int* values, size_t count)
{
    std::wstring out;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += L',';
        out += std::to_wstring(values[i]);
    }
    return out;
}

bool ParseIntList(std::wstring_view text, int* values, size_t count)
{
    return ParseItems(text, values, count, [](std::wstring_view item, int& value) {
        size_t at = 0;
        int64_t v;
        if (!ScanInteger(item, at, 0, v))
            return false;
        value = ClampToInt(v);
        return true;
    });
}

std::wstring JoinIndexedTexts(const int* indexes, size_t count, const wchar_t* const* texts, size_t tableSize)
{
    std::wstring out;
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        if (indexes[i] < 0 || static_cast<size_t>(indexes[i]) >= tableSize)
            continue;
        // Depends on what was written, not on i, so a skipped index at the front leaves no leading
        // comma.
        if (!first)
            out += L',';
        out += texts[indexes[i]];
        first = false;
    }
    return out;
}

bool ParseNamedIndexList(std::wstring_view text, int* indexes, size_t count, const wchar_t* const* names,
                         size_t tableSize)
{
    return ParseNamedItems(text, indexes, count, tableSize,
                           [names](size_t k, std::wstring_view item) { return item == names[k]; });
}

bool ParseNamedIndexList(std::wstring_view text, int* indexes, size_t count, const int* nameIds,
                         size_t tableSize)
{
    return ParseNamedItems(text, indexes, count, tableSize, [nameIds](size_t k, std::wstring_view item) {
        std::wstring_view name;
        // An id without a text matches no item, not even an empty one.
        return FindStringResource(nameIds[k], name) && item == name;
    });
}

bool ParseDouble(std::wstring_view text, double& value)
{
    size_t pos = 0;
    return ScanDouble(text, pos, value) && pos == text.size();
}

double RoundFixed(double value, int decimals)
{
    static constexpr double kPow10[] = {1, 10, 100, 1000};
    static constexpr uint64_t kPow5[] = {1, 5, 25, 125};
    const int d = decimals < 0 ? 0 : decimals > 3 ? 3 : decimals;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent); // in [0.5, 1), or 0
    if (fraction == 0)
        return value;
    // |value| * 10^d = mantissa * 5^d * 2^-shift exactly; the product stays below 2^60.
    const uint64_t scaled = static_cast<uint64_t>(std::ldexp(fraction, 53)) * kPow5[d];
    // The factor 2^d of 10^d is taken off the shift instead of being multiplied in. For 0.125 with
    // two decimals the mantissa is 2^52 and the exponent -2, so scaled is 25 * 2^52 and the shift
    // 53, which stands for 12.5. That is a tie with k = 12 already even, so the result is 0.12;
    // 0.375 stands for 37.5 and goes up to 0.38.
    const int shift = 53 - exponent - d;
    if (shift <= 0)
        return value; // |value| * 10^d is a whole number: the text is exact
    uint64_t k = 0;
    // From a shift of 62 on, the quotient is below a quarter and k rightly stays 0; skipping also
    // keeps the shift counts below the 64 bits of the type.
    if (shift < 62) {
        const uint64_t half = uint64_t{1} << (shift - 1);
        const uint64_t rest = scaled & ((half << 1) - 1);
        k = scaled >> shift;
        if (rest > half || (rest == half && (k & 1) != 0))
            ++k;
    }
    // Above 2^53 the decimal lies within half a spacing of the value itself. Below, k and
    // 10^d are exact doubles and one division rounds k / 10^d as the reading does.
    if (k > (uint64_t{1} << 53))
        return value;
    return std::copysign(static_cast<double>(k) / kPow10[d], value);
}
