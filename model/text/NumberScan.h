// Reading numbers at a position of a text as the C library's scanf conversions read them
// ("%d", "%u", "%i", "%lf"), without its dependence on the process locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Skips blanks and line breaks, reads an optional sign and digits, and moves `pos` past
// them. Base 10, or 0 for "%i": "0x" starts hexadecimal, another leading "0" octal. The
// value saturates at the limits of int64_t. False, with `pos` unchanged, when no digit
// was read.
bool ScanInteger(std::wstring_view text, size_t& pos, int base, int64_t& value);

// `value` clamped into int's range.
int ClampToInt(int64_t value);
// What "%u" stores: negative values wrap as unsigned arithmetic does, larger ones saturate.
uint32_t WrapToUnsigned(int64_t value);

// "%lf": blanks, an optional sign, then a decimal number with optional exponent or a "0x"
// hexadecimal one. "inf" and "nan" are not read. False, with `pos` unchanged, when there
// is no number.
bool ScanDouble(std::wstring_view text, size_t& pos, double& value);
