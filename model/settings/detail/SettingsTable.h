// The field table of the settings record: one row per stored field, walked by the
// constructor, Load, Save, the group comparison and the dump.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "model/settings/Settings.h"

namespace model::detail {

enum class FieldType {
    Int,
    Bool,   // stored as an integer; anything but 0 reads as 1
    Colour, // stored as the integer of the same bits
    Double, // "%lf" text
    String,
    Utf8String,  // a binary value holding UTF-8; replaced on load
    Bytes,       // a binary value; replaced on load, then the built-in value when empty
    IntSet,      // a binary value of 4-byte integers; replaced on load
    Projection,  // seven keys "<key>_WorldProj..."
    SecretUtf16, // sealed; older stores hold Base64 of the UTF-16LE text
    SecretText,  // sealed; older stores hold the text itself
    Diagnostic,  // a text of the section "Diagnostic": read, never written
};

// How a loaded integer is brought into its range.
enum class Clamp {
    None,
    Method,    // 1 and 2 are taken, anything else gives 0
    Range,     // outside [minimum, maximum] the current value stays
    ZeroOrOne, // below 1 gives 0, anything else 1
    TrackLine, // 0 and 1 are taken, anything else gives 2
};

using IntRef = int& (*)(Settings&);
using BoolRef = bool& (*)(Settings&);
using ColourRef = uint32_t& (*)(Settings&);
using DoubleRef = double& (*)(Settings&);
using TextRef = std::wstring& (*)(Settings&);
using BytesRef = std::string& (*)(Settings&);
using SetRef = std::set<int32_t>& (*)(Settings&);
using ProjectionRef = MapProjectionSettings& (*)(Settings&);
using FieldRef =
    std::variant<IntRef, BoolRef, ColourRef, DoubleRef, TextRef, BytesRef, SetRef, ProjectionRef>;

struct SettingsField {
    const wchar_t* key;
    FieldType type;
    SettingsGroup group;
    FieldRef ref;
    double number = 0;             // default of Int, Bool, Colour and Double
    const wchar_t* text = nullptr; // default of String; PROJ definition of Projection
    Clamp clamp = Clamp::None;
    int minimum = 0, maximum = 0;                    // of Clamp::Range
    void (*builtin)(std::string&) = nullptr;         // Bytes: the value when none is stored
    bool (*comparedWhen)(const Settings&) = nullptr; // asked of the newer record
};

std::span<const SettingsField> SettingsFields();

// Whether the field holds the same value in both records.
bool FieldEqual(const SettingsField& field, const Settings& a, const Settings& b);

// The field's member in a record. The table's accessors take a mutable record; reading
// through them from a const one changes nothing.
template <class T> T& Member(const SettingsField& field, Settings& s)
{
    return std::get<T& (*)(Settings&)>(field.ref)(s);
}
template <class T> const T& Member(const SettingsField& field, const Settings& s)
{
    return std::get<T& (*)(Settings&)>(field.ref)(const_cast<Settings&>(s));
}

} // namespace model::detail
