// Number texts and the comma-separated lists the settings store keeps ("%i" numbers, or
// names from a fixed table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The decimal digits with `separator` before every group of three from the right.
std::wstring FormatThousands(uint64_t value, wchar_t separator);

// "%i" of each value, separated by ",".
std::wstring FormatIntList(const int* values, size_t count);
// True when the first `count` comma-separated items each read as "%i" (blanks before the
// number and anything after it are ignored, "0x" reads hexadecimal, a leading 0 octal).
// Items beyond `count` are ignored. On failure the values are unspecified.
bool ParseIntList(std::wstring_view text, int* values, size_t count);

// The texts at the given indexes, separated by ","; indexes outside the table are skipped.
std::wstring JoinIndexedTexts(const int* indexes, size_t count, const wchar_t* const* texts,
                              size_t tableSize);
// True when each of the first `count` comma-separated items equals a name of the table
// exactly; its index is stored. The names are texts, or ids of the string table.
bool ParseNamedIndexList(std::wstring_view text, int* indexes, size_t count, const wchar_t* const* names,
                         size_t tableSize);
bool ParseNamedIndexList(std::wstring_view text, int* indexes, size_t count, const int* nameIds,
                         size_t tableSize);

// True when the whole text is one finite number in the C locale's form (blanks may
// precede it); false for an empty text or when anything follows the number.
bool ParseDouble(std::wstring_view text, double& value);

// The number that ParseDouble reads from "%.<decimals>lf" of `value` (finite, decimals
// 0..3), found without the text: printf rounds the binary value exactly, a tie to the even
// digit, and the reading rounds that decimal to the nearest double. A value of 2^53 / 10^d
// or more comes back unchanged, as its text reads back. A negative value rounding to zero
// gives -0.
double RoundFixed(double value, int decimals);
