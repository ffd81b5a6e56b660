/*
 * Moves the application's settings between a Settings object and the profile, led by a table of
 * fields. Construction, loading, saving, comparing and dumping all walk that table, and the first
 * three and the dump switch on the field's type, so a new type needs a case in each of those
 * switches. Construction sets defaults first, and Load then uses the current member values as
 * fallbacks for many types. Secrets take their own path, which seals them before they reach the
 * store.
 */
#include "model/settings/Settings.h"

#include "model/text/Base64.h"
#include "model/text/Format.h"
#include "model/settings/Profile.h"
#include "model/settings/ShortcutTable.h"
#include "model/text/TextEncoding.h"
#include "model/settings/detail/SettingsTable.h"
#include "platform/DataProtection.h"
#include "resources/Accelerators.h"
#include "resources/BinaryData.h"

using model::detail::Clamp;
using model::detail::FieldEqual;
using model::detail::FieldType;
using model::detail::Member;
using model::detail::SettingsField;
using model::detail::SettingsFields;

namespace {

constexpr wchar_t kSection[] = L"Settings";
constexpr wchar_t kDiagnostic[] = L"Diagnostic";
// Where the update check looks while UpdateBaseUrl is empty.
constexpr wchar_t kUpdateBuiltinBase[] = L"https://lomvarendo.invalid/download/";

// Makes a stored integer acceptable by the field's rule. Only Range falls back to the current
// value; the other rules map a bad number to a fixed one or let it pass.
int ClampInt(const SettingsField& f, int stored, int current)
{
    switch (f.clamp) {
    case Clamp::None:
        return stored;
    // 1 and 2 are kept, and anything else, such as 3 or -1, becomes 0.
    case Clamp::Method:
        return stored == 1 || stored == 2 ? stored : 0;
    case Clamp::Range:
        return stored >= f.minimum && stored <= f.maximum ? stored : current;
    // Works like a switch: -3 gives 0 and 5 gives 1.
    case Clamp::ZeroOrOne:
        return stored < 1 ? 0 : 1;
    // 0 and 1 are kept, and anything else, such as -1 or 7, becomes 2.
    case Clamp::TrackLine:
        return stored == 0 || stored == 1 ? stored : 2;
    }
    return stored;
}

// A secret is kept as Base64 of the sealed UTF-16LE text. Older stores hold the password
// as Base64 of its UTF-16LE bytes (SecretUtf16) or the text itself (SecretText); both
// still load, and the next save seals them. Bytes that were sealed under a key that is
// gone read as empty rather than as garbage.
std::wstring LoadSecret(const SettingsField& f)
{
    std::wstring text = ProfileGetString(kSection, f.key, L"");
    if (text.empty())
        return {};
    std::string bytes = Base64DecodeBytes(text);
    std::string plain;
    // The sealed form is tried first, whatever the field's type, since both types are saved that
    // way.
    if (UnprotectData(bytes, plain))
        return Utf16LeToWide(plain);
    // This test must stand before the older forms, or sealed bytes that cannot be opened would be
    // taken for a password.
    if (IsProtectedData(bytes))
        return {};
    // SecretText returns the stored text rather than the decoded bytes, so an old password that
    // happens to look like Base64 comes back as it was typed.
    return f.type == FieldType::SecretUtf16 ? Utf16LeToWide(bytes) : text;
}

// Never in the clear: when no key is at hand the secret is not kept.
void SaveSecret(const SettingsField& f, const std::wstring& value)
{
    std::string sealed;
    // The empty string is written out rather than skipped, so that a secret saved earlier does not
    // stay behind. This covers both a cleared secret and a failed sealing.
    if (value.empty() || !ProtectData(WideToUtf16Le(value), sealed)) {
        ProfileWriteString(kSection, f.key, L"");
        return;
    }
    ProfileWriteString(kSection, f.key, Base64EncodeBytes(sealed.data(), sealed.size(), kBase64NoLineBreaks));
}

// Gives one member its default from the table row: number serves the numeric types, the switches
// and the colours, text the plain strings and the PROJ definition. Members of the other types
// start empty, except bytes with a built-in value.
void SetDefault(const SettingsField& f, Settings& s)
{
    switch (f.type) {
    case FieldType::Int:
        Member<int>(f, s) = static_cast<int>(f.number);
        break;
    case FieldType::Bool:
        Member<bool>(f, s) = f.number != 0;
        break;
    case FieldType::Colour:
        Member<uint32_t>(f, s) = static_cast<uint32_t>(f.number);
        break;
    case FieldType::Double:
        Member<double>(f, s) = f.number;
        break;
    case FieldType::String:
        // A String row must have a text, as a null pointer cannot be assigned to a wstring; a
        // Projection row may go without.
        Member<std::wstring>(f, s) = f.text;
        break;
    case FieldType::Utf8String:
    case FieldType::SecretUtf16:
    case FieldType::SecretText:
    case FieldType::Diagnostic:
        Member<std::wstring>(f, s).clear();
        break;
    case FieldType::Bytes:
        // An empty value means the built-in one: defaults and loading agree on it here.
        Member<std::string>(f, s).clear();
        if (f.builtin)
            f.builtin(Member<std::string>(f, s));
        break;
    case FieldType::IntSet:
        Member<std::set<int32_t>>(f, s).clear();
        break;
    case FieldType::Projection: {
        MapProjectionSettings& block = Member<MapProjectionSettings>(f, s);
        // The range and the switches come from the struct's own defaults; the row can replace the
        // definition alone.
        block = MapProjectionSettings();
        if (f.text)
            block.m_Parms = f.text;
        break;
    }
    }
}

// Reads one member from the store. Numbers, switches, colours, plain strings and projections keep
// their current value when the key is missing. UTF-8 texts, sets, secrets and diagnostics become
// empty instead, and bytes return to their default, so loading over a changed object does not
// leave it as it was.
void LoadField(const SettingsField& f, Settings& s)
{
    switch (f.type) {
    case FieldType::Int: {
        int& v = Member<int>(f, s);
        // The current value serves twice, as the default for a missing key and as the fallback for
        // Range. With limits 1 to 9 and a current 4, a stored 12 leaves 4.
        v = ClampInt(f, ProfileGetInt(kSection, f.key, v), v);
        break;
    }
    case FieldType::Bool: {
        bool& v = Member<bool>(f, s);
        v = ProfileGetInt(kSection, f.key, v) != 0;
        break;
    }
    case FieldType::Colour: {
        uint32_t& v = Member<uint32_t>(f, s);
        // Colours use all 32 bits but travel as a signed integer: 0xFF000000 is stored as
        // -16777216 and the casts bring it back unchanged.
        v = static_cast<uint32_t>(ProfileGetInt(kSection, f.key, static_cast<int>(v)));
        break;
    }
    case FieldType::Double: {
        double& v = Member<double>(f, s);
        v = ProfileGetDouble(kSection, f.key, v);
        break;
    }
    case FieldType::String: {
        std::wstring& v = Member<std::wstring>(f, s);
        v = ProfileGetString(kSection, f.key, v);
        break;
    }
    case FieldType::Utf8String:
        Member<std::wstring>(f, s) = ProfileGetUtf8String(kSection, f.key);
        break;
    case FieldType::Bytes: {
        std::string& v = Member<std::string>(f, s);
        ProfileGetBinaryString(kSection, f.key, v);
        // Missing and empty bytes are treated alike here, so a user cannot keep an empty value
        // where a built-in one exists.
        if (v.empty())
            SetDefault(f, s);
        break;
    }
    case FieldType::IntSet:
        ProfileGetIntSet(kSection, f.key, Member<std::set<int32_t>>(f, s));
        break;
    case FieldType::Projection: {
        MapProjectionSettings& v = Member<MapProjectionSettings>(f, s);
        // The field's key is the prefix of seven keys here, not a key itself.
        v = LoadMapProjectionSettings(f.key, v);
        break;
    }
    case FieldType::SecretUtf16:
    case FieldType::SecretText:
        Member<std::wstring>(f, s) = LoadSecret(f);
        break;
    case FieldType::Diagnostic:
        Member<std::wstring>(f, s) = ProfileGetString(kDiagnostic, f.key, L"");
        break;
    }
}

// Writes one member as it stands, defaults included. Integers are not checked here; their limits
// are applied when they are loaded again.
void SaveField(const SettingsField& f, const Settings& s)
{
    switch (f.type) {
    case FieldType::Int:
        ProfileWriteInt(kSection, f.key, Member<int>(f, s));
        break;
    case FieldType::Bool:
        ProfileWriteInt(kSection, f.key, Member<bool>(f, s));
        break;
    case FieldType::Colour:
        ProfileWriteInt(kSection, f.key, static_cast<int>(Member<uint32_t>(f, s)));
        break;
    case FieldType::Double:
        ProfileWriteDouble(kSection, f.key, Member<double>(f, s));
        break;
    case FieldType::String:
        ProfileWriteString(kSection, f.key, Member<std::wstring>(f, s));
        break;
    case FieldType::Utf8String:
        ProfileWriteUtf8String(kSection, f.key, Member<std::wstring>(f, s));
        break;
    case FieldType::Bytes:
        ProfileWriteBinaryString(kSection, f.key, Member<std::string>(f, s));
        break;
    case FieldType::IntSet:
        SettingsWriteIntSet(f.key, Member<std::set<int32_t>>(f, s));
        break;
    case FieldType::Projection:
        SaveMapProjectionSettings(f.key, Member<MapProjectionSettings>(f, s));
        break;
    case FieldType::SecretUtf16:
    case FieldType::SecretText:
        SaveSecret(f, Member<std::wstring>(f, s));
        break;
    case FieldType::Diagnostic:
        // Diagnostic values are read from their own section but not written back, so saving leaves
        // what the store holds there untouched.
        break;
    }
}

// Keeps a text on one line of the dump. Backslashes are doubled so the result stays unambiguous: a
// tab becomes \t, while a typed backslash followed by t becomes \\t.
std::wstring Escaped(std::wstring_view text)
{
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'\\':
            out += L"\\\\";
            break;
        case L'\t':
            out += L"\\t";
            break;
        case L'\r':
            out += L"\\r";
            break;
        case L'\n':
            out += L"\\n";
            break;
        // A wstring can hold a null character in its middle, which would cut the text short
        // wherever it is later used as a C string.
        case L'\0':
            out += L"\\0";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Adds one row for a field, or seven for a projection, with the value as readable text.
void DumpField(const SettingsField& f, const Settings& s,
               std::vector<std::pair<std::wstring, std::wstring>>& rows)
{
    std::wstring key = f.key;
    std::wstring value;
    switch (f.type) {
    case FieldType::Int:
        value = std::to_wstring(Member<int>(f, s));
        break;
    case FieldType::Bool:
        value = Member<bool>(f, s) ? L"1" : L"0";
        break;
    case FieldType::Colour:
        value = StrFormat(L"0x%08X", Member<uint32_t>(f, s));
        break;
    case FieldType::Double:
        value = StrFormat(L"%lf", Member<double>(f, s));
        break;
    case FieldType::String:
    case FieldType::Utf8String:
        value = Escaped(Member<std::wstring>(f, s));
        break;
    case FieldType::Bytes:
        // The unsigned type matters: byte 0xE9 prints as "e9", where a signed char would be
        // widened to a negative integer first.
        for (unsigned char b : Member<std::string>(f, s))
            StrAppendFormat(value, L"%02x", b);
        break;
    case FieldType::IntSet:
        // The comma goes before each member but the first, so the set 3, 5, 8 gives "3,5,8" and an
        // empty set gives an empty value.
        for (int32_t member : Member<std::set<int32_t>>(f, s))
            value += (value.empty() ? L"" : L",") + std::to_wstring(member);
        break;
    case FieldType::Projection: {
        const MapProjectionSettings& b = Member<MapProjectionSettings>(f, s);
        rows.emplace_back(key + L"_WorldProjParms", Escaped(b.m_Parms));
        rows.emplace_back(key + L"_WorldProjLonMin", StrFormat(L"%lf", b.m_LonMin));
        rows.emplace_back(key + L"_WorldProjLonMax", StrFormat(L"%lf", b.m_LonMax));
        rows.emplace_back(key + L"_WorldProjLatMin", StrFormat(L"%lf", b.m_LatMin));
        rows.emplace_back(key + L"_WorldProjLatMax", StrFormat(L"%lf", b.m_LatMax));
        rows.emplace_back(key + L"_WorldProjShorelines", b.m_Shorelines ? L"1" : L"0");
        rows.emplace_back(key + L"_WorldProjGraticule", b.m_Graticule ? L"1" : L"0");
        // Returns instead of breaking, since the shared line at the end would add an eighth row
        // with the bare prefix as its key.
        return;
    }
    case FieldType::SecretUtf16:
    case FieldType::SecretText:
        // The dump tells whether a secret is present without showing it.
        value = Member<std::wstring>(f, s).empty() ? L"" : L"(set)";
        break;
    case FieldType::Diagnostic:
        // The section name in front keeps these rows apart from a key of the same name in
        // "Settings".
        key = std::wstring(kDiagnostic) + L'\\' + key;
        value = Escaped(Member<std::wstring>(f, s));
        break;
    }
    rows.emplace_back(std::move(key), std::move(value));
}

} // namespace

Settings::Settings()
{
    for (const SettingsField& f : SettingsFields())
        SetDefault(f, *this);
    // Set after the loop, so these values stand even if a table row covers the same member.
    m_SmoothingRadius = 100.0;
    m_MinMovingSpeed = 1 / 3.6;
    m_UpdateBuiltinBase = kUpdateBuiltinBase;
}

void Settings::Load()
{
    // Members are loaded over their present values. A newly constructed object therefore falls
    // back to the defaults, a used one to what it held before.
    for (const SettingsField& f : SettingsFields())
        LoadField(f, *this);
}

void Settings::Save() const
{
    for (const SettingsField& f : SettingsFields())
        SaveField(f, *this);
    // One flush after the whole loop lets an ini file be written once instead of once per field.
    ProfileFlush();
}

std::wstring Settings::GetSearchGeonamesUsername() const
{
    // The user's own name wins; the shared default name steps in while it is empty.
    return m_SearchGeonamesUsername.empty() ? m_GeonamesDefaultUsername : m_SearchGeonamesUsername;
}

std::wstring Settings::GetElevGeonamesUsername() const
{
    return m_ElevGeonamesUsername.empty() ? m_GeonamesDefaultUsername : m_ElevGeonamesUsername;
}

// Appends the diagnostic values that are set, one "key=value" line each under a heading. When all
// are empty, the caller's text is left without even the heading.
void Settings::FormatDiagnostic(std::wstring& text) const
{
    std::wstring lines;
    for (const SettingsField& f : SettingsFields()) {
        if (f.type != FieldType::Diagnostic)
            continue;
        const std::wstring& value = Member<std::wstring>(f, *this);
        if (!value.empty())
            StrAppendFormat(lines, L"%s=%s\n", f.key, value.c_str());
    }
    if (!lines.empty())
        text += L"[Diagnostic]\n" + lines;
}

const Settings& DefaultSettings()
{
    // Built on the first call and shared from then on; C++ makes that first construction happen
    // once even when several threads arrive together.
    static const Settings defaults;
    return defaults;
}

bool SettingsGroupChanged(SettingsGroup group, const Settings& older, const Settings& newer)
{
    for (const SettingsField& f : SettingsFields()) {
        // A field with a condition counts only when the newer settings meet it, so swapping the
        // two arguments can change the answer.
        if (f.group != group || (f.comparedWhen && !f.comparedWhen(newer)))
            continue;
        if (!FieldEqual(f, older, newer))
            return true;
    }
    return false;
}

// Rows follow the order of the field table, so dumps of two settings objects can be compared row
// by row.
std::vector<std::pair<std::wstring, std::wstring>> DumpSettings(const Settings& settings)
{
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    for (const SettingsField& f : SettingsFields())
        DumpField(f, settings, rows);
    return rows;
}

int SettingsGetIntInRange(const wchar_t* key, int current, int minimum, int maximum)
{
    return ProfileGetIntInRange(kSection, key, current, minimum, maximum);
}

void SettingsWriteIntSet(const wchar_t* key, const std::set<int32_t>& set)
{
    ProfileWriteIntSet(kSection, key, set);
}

void LoadDefaultGestureBlob(std::string& bytes)
{
    std::string_view data;
    // When the resource is not found, bytes keeps what it held, so a caller that wants an empty
    // result must clear it first.
    if (FindBinaryData(kDefaultGestureSet, data))
        bytes.assign(data);
}

void LoadDefaultShortcutBlob(std::string& bytes)
{
    // Goes through a temporary table so that the built-in shortcuts end up in the same byte form
    // that ShortcutTable saves.
    ShortcutTable table;
    table.LoadDefault(kMainAcceleratorTable);
    table.Save(bytes);
}
