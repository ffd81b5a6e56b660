// Base64 with the standard alphabet and "=" padding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum Base64Flags : unsigned {
    kBase64NoPadding = 1,
    kBase64NoLineBreaks = 2, // without it, CR LF after every 76 characters of output
};

std::wstring Base64EncodeBytes(const void* bytes, size_t length, unsigned flags);
// Base64 of the text's UTF-16LE bytes.
std::wstring Base64EncodeText(std::wstring_view text, unsigned flags);
// Decodes to bytes; every character outside the alphabet ("=" and white space included)
// is skipped, and a trailing single character yields nothing.
std::string Base64DecodeBytes(std::wstring_view text);
// The decoded bytes read as UTF-16LE text.
std::wstring Base64DecodeText(std::wstring_view text);
