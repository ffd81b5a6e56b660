// The profile operations: every key of the settings store, in any section, is read and
// written through these. They work on the active store (model/settings/ProfileStore.h) and add to
// its integers, texts and binary values: doubles as "%lf" text, byte strings, UTF-8 texts,
// sets of integers, and the splitting of binary values in an ini file into numbered parts
// of at most 1024 bytes ("%s.%u"), always ended by one empty part.
//
// No operation reports an error: a missing key gives the default (or an empty value), a
// write the store refuses is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

class ProfileStore;

int ProfileGetInt(std::wstring_view section, std::wstring_view key, int def);
void ProfileWriteInt(std::wstring_view section, std::wstring_view key, int value);
// The stored integer when minimum <= value <= maximum, else the default.
int ProfileGetIntInRange(std::wstring_view section, std::wstring_view key, int def, int minimum, int maximum);

std::wstring ProfileGetString(std::wstring_view section, std::wstring_view key, std::wstring_view def);
void ProfileWriteString(std::wstring_view section, std::wstring_view key, std::wstring_view text);

// The number at the start of the text ("%lf": blanks, sign, digits, exponent; what follows
// is ignored); the default when there is none, or when it is not finite.
double ProfileGetDouble(std::wstring_view section, std::wstring_view key, double def);
// "%lf": six decimals, a point whatever the locale.
void ProfileWriteDouble(std::wstring_view section, std::wstring_view key, double value);

// True and the bytes when at least one part was found; false with `bytes` unchanged.
bool ProfileGetBinary(std::wstring_view section, std::wstring_view key, std::string& bytes);
void ProfileWriteBinary(std::wstring_view section, std::wstring_view key, const void* bytes, size_t length);
// The ini form of a binary value, on a given store: parts "%s.%u" of at most 1024 bytes and
// one empty part after the last.
void ProfileWriteBinaryParts(ProfileStore& store, std::wstring_view section, std::wstring_view key,
                             std::string_view bytes);
// Clears `bytes`, then fills it when a value was found.
void ProfileGetBinaryString(std::wstring_view section, std::wstring_view key, std::string& bytes);
void ProfileWriteBinaryString(std::wstring_view section, std::wstring_view key, std::string_view bytes);

// A text kept as its UTF-8 bytes in a binary value; empty when missing.
std::wstring ProfileGetUtf8String(std::wstring_view section, std::wstring_view key);
void ProfileWriteUtf8String(std::wstring_view section, std::wstring_view key, std::wstring_view text);

// A set kept as its members in ascending order, 4 bytes little-endian each. Reading
// clears the set and ignores a remainder of 1 to 3 bytes.
void ProfileGetIntSet(std::wstring_view section, std::wstring_view key, std::set<int32_t>& set);
void ProfileWriteIntSet(std::wstring_view section, std::wstring_view key, const std::set<int32_t>& set);

// Deleting a key, or a section with all its keys.
void ProfileDeleteKey(std::wstring_view section, std::wstring_view key);
void ProfileDeleteSection(std::wstring_view section);

// Makes every write so far permanent (the ini file is written once, whole); false when
// the store could not be written.
bool ProfileFlush();

// One integer kept between sessions by a dialog: read when constructed, written back
// when destroyed.
class ProfileIntValue {
public:
    // A null section means "Settings".
    ProfileIntValue(const wchar_t* key, const wchar_t* section, int def);
    ~ProfileIntValue();
    ProfileIntValue(const ProfileIntValue&) = delete;
    ProfileIntValue& operator=(const ProfileIntValue&) = delete;

    std::wstring m_section;
    std::wstring m_key;
    int m_value;
};
