/*
 * Keeps accelerator entries sorted by their key text and converts them to and from the stored byte
 * form. Add is the one way in: Load and LoadDefault clear the table and pass each entry through
 * it, so the text is computed and the sort order holds whatever the source. The searches walk the
 * list from the front, so the first match in text order wins. Entries are held by pointer, which
 * keeps an entry's address stable while others are inserted or removed around it.
 */
#include "model/settings/ShortcutTable.h"

#include <algorithm>
#include <span>

#include "model/binary/Endian.h"
#include "model/text/TextEncoding.h"
#include "model/text/WideChars.h"
#include "platform/KeyNames.h"
#include "resources/Accelerators.h"

using model::binary::AppendLe;
using model::binary::LoadU16Le;
using model::binary::LoadU32Le;

namespace {

constexpr int32_t kVersion = 1;
constexpr size_t kHeaderBytes = 8;
// One byte of flags, two of key and two of command. Three entries therefore make 8 + 3 * 5 = 23
// bytes.
constexpr size_t kEntryBytes = 5;

struct KeyName {
    unsigned code;
    const wchar_t* text;
};

// Names of keys the keyboard layout names poorly or not at all.
constexpr KeyName kKeyNames[] = {
    {1, L"Left mouse button"},
    {2, L"Right mouse button"},
    {3, L"Control-break processing"},
    {4, L"Middle mouse button"},
    {5, L"X1 mouse button"},
    {6, L"X2 mouse button"},
    {8, L"BACKSPACE"},
    {9, L"TAB"},
    {12, L"CLEAR"},
    {13, L"ENTER"},
    {16, L"SHIFT"},
    {17, L"CTRL"},
    {18, L"ALT"},
    {19, L"PAUSE"},
    {20, L"CAPS LOCK"},
    {27, L"ESC"},
    {32, L"SPACEBAR"},
    {33, L"PAGE UP"},
    {34, L"PAGE DOWN"},
    {35, L"END"},
    {36, L"HOME"},
    {37, L"LEFT ARROW"},
    {38, L"UP ARROW"},
    {39, L"RIGHT ARROW"},
    {40, L"DOWN ARROW"},
    {41, L"SELECT"},
    {42, L"PRINT"},
    {43, L"EXECUTE"},
    {44, L"PRINT SCREEN"},
    {45, L"INS"},
    {46, L"DEL"},
    {47, L"HELP"},
    {91, L"Left WINDOWS"},
    {92, L"Right WINDOWS"},
    {93, L"APPLICATIONS"},
    {95, L"Computer Sleep"},
    {96, L"Numeric keypad 0"},
    {97, L"Numeric keypad 1"},
    {98, L"Numeric keypad 2"},
    {99, L"Numeric keypad 3"},
    {100, L"Numeric keypad 4"},
    {101, L"Numeric keypad 5"},
    {102, L"Numeric keypad 6"},
    {103, L"Numeric keypad 7"},
    {104, L"Numeric keypad 8"},
    {105, L"Numeric keypad 9"},
    {106, L"Multiply"},
    {107, L"Add"},
    {108, L"Separator"},
    {109, L"Subtract"},
    {110, L"Decimal"},
    {111, L"Divide"},
    {144, L"NUM LOCK"},
    {145, L"SCROLL LOCK"},
    {160, L"Left SHIFT"},
    {161, L"Right SHIFT"},
    {162, L"Left CONTROL"},
    {163, L"Right CONTROL"},
    {164, L"Left MENU"},
    {165, L"Right MENU"},
};

// The order of UTF-16 code units: characters beyond U+FFFF (lead surrogates D800-DBFF)
// come before U+E000-U+FFFF.
uint32_t Utf16Weight(wchar_t c)
{
    auto u = static_cast<uint32_t>(c);
    // Lifts U+E000 to 0x11E000, above the last code point 0x10FFFF, so it sorts after every
    // character beyond U+FFFF, as it does in UTF-16. This matters where wchar_t holds whole code
    // points.
    return (u >= 0xE000 && u <= 0xFFFF) ? u + 0x110000 : u;
}

bool Utf16Less(const std::wstring& a, const std::wstring& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return Utf16Weight(x) < Utf16Weight(y); });
}

// Works on the whole string, not on each word: "PAGE UP" becomes "Page up".
std::wstring Capitalised(std::wstring s)
{
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = i == 0 ? UpperChar(s[i]) : LowerChar(s[i]);
    return s;
}

// The key's name, capitalised; empty when it has none.
std::wstring CapitalisedKeyName(unsigned virtualKey)
{
    // The result of the lookup can be ignored, since a failed one leaves the name empty.
    std::wstring name;
    ShortcutTable::GetVirtualKeyName(virtualKey, name);
    return Capitalised(name);
}

} // namespace

ShortcutTable::ShortcutTable(const ShortcutTable& other)
{
    *this = other;
}

ShortcutTable& ShortcutTable::operator=(const ShortcutTable& other)
{
    // Without this test the clear below would destroy the entries about to be copied.
    if (this == &other)
        return *this;
    m_entries.clear();
    m_entries.reserve(other.m_entries.size());
    // Each entry is cloned, so the two tables share nothing. Pointers handed out earlier by this
    // table are dead after the assignment; those of the other table stay good.
    for (const auto& e : other.m_entries)
        m_entries.push_back(std::make_unique<ShortcutEntry>(*e));
    return *this;
}

const ShortcutEntry* ShortcutTable::Add(const ACCEL& accel)
{
    auto entry = std::make_unique<ShortcutEntry>(ShortcutEntry{accel.fVirt, accel.key, accel.cmd, {}});
    GetKeyText(accel.key, accel.fVirt, entry->text);
    // The search relies on the list being sorted already. upper_bound gives the place behind equal
    // texts, which keeps them in the order they were added.
    auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry->text,
                               [](const std::wstring& text, const std::unique_ptr<ShortcutEntry>& e) {
                                   return Utf16Less(text, e->text);
                               });
    return m_entries.insert(at, std::move(entry))->get();
}

bool ShortcutTable::Remove(const ShortcutEntry* entry)
{
    // Compares addresses, not contents, so a second entry with the same key and command stays. A
    // pointer that is not in the list removes nothing, and the result is true all the same.
    std::erase_if(m_entries, [entry](const std::unique_ptr<ShortcutEntry>& e) { return e.get() == entry; });
    return true;
}

void ShortcutTable::Clear()
{
    m_entries.clear();
}

const ShortcutEntry* ShortcutTable::Find(const ACCEL& accel, bool anyCommand) const
{
    // FVIRTKEY is not among the compared flags: a character entry and a virtual key entry with the
    // same code and modifiers match each other.
    constexpr uint8_t kModifiers = FSHIFT | FCONTROL | FALT;
    for (const auto& e : m_entries) {
        if (e->key == accel.key && (e->fVirt & kModifiers) == (accel.fVirt & kModifiers) &&
            (anyCommand || e->cmd == accel.cmd))
            return e.get();
    }
    return nullptr;
}

const ShortcutEntry* ShortcutTable::FindByCommand(unsigned cmd) const
{
    for (const auto& e : m_entries) {
        if (e->cmd == cmd)
            return e.get();
    }
    return nullptr;
}

bool ShortcutTable::GetCommandKeyText(unsigned cmd, std::wstring& text) const
{
    std::wstring joined;
    bool found = false;
    for (const auto& e : m_entries) {
        // An entry without text is passed over before the separator is added, so no stray ";"
        // appears.
        if (e->cmd != cmd || e->text.empty())
            continue;
        if (found)
            joined += L';';
        joined += e->text;
        found = true;
    }
    if (found)
        text = std::move(joined);
    return found;
}

std::vector<ACCEL> ShortcutTable::GetAccelerators() const
{
    std::vector<ACCEL> out;
    out.reserve(m_entries.size());
    for (const auto& e : m_entries)
        out.push_back(ACCEL{e->fVirt, e->key, e->cmd});
    return out;
}

std::shared_ptr<AcceleratorTable> ShortcutTable::CreateAcceleratorTable() const
{
    if (m_entries.empty())
        return nullptr;
    return std::make_shared<AcceleratorTable>(GetAccelerators());
}

bool ShortcutTable::Save(std::string& bytes) const
{
    std::string out;
    out.reserve(kHeaderBytes + kEntryBytes * m_entries.size());
    AppendLe(out, static_cast<uint32_t>(kVersion), 4);
    AppendLe(out, static_cast<uint32_t>(m_entries.size()), 4);
    for (const auto& e : m_entries) {
        AppendLe(out, e->fVirt, 1);
        AppendLe(out, e->key, 2);
        AppendLe(out, e->cmd, 2);
    }
    bytes = std::move(out);
    return true;
}

bool ShortcutTable::Load(std::string_view bytes)
{
    Clear();
    // The length is tested first, because both header numbers are read without a further check.
    if (bytes.size() < kHeaderBytes || static_cast<int32_t>(LoadU32Le(bytes.data())) != kVersion)
        return false;
    auto count = static_cast<int32_t>(LoadU32Le(bytes.data() + 4));
    // Dividing the bytes present avoids an overflow from a huge count: 23 bytes hold (23 - 8) / 5
    // = 3 entries, so a count of 4 is refused. A negative count must be caught before the cast to
    // size_t. Bytes behind the last entry are ignored.
    if (count < 0 || (bytes.size() - kHeaderBytes) / kEntryBytes < static_cast<size_t>(count))
        return false;
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        const char* entry = bytes.data() + kHeaderBytes + i * kEntryBytes;
        // Add sorts again, so the stored order matters only between entries of equal text.
        Add(ACCEL{static_cast<uint8_t>(entry[0]), LoadU16Le(entry + 1), LoadU16Le(entry + 3)});
    }
    return true;
}

bool ShortcutTable::LoadDefault(int acceleratorId)
{
    // Cleared before the lookup, so an unknown id also leaves the table empty.
    Clear();
    std::span<const ACCEL> table;
    if (!FindAcceleratorTable(acceleratorId, table))
        return false;
    for (const ACCEL& accel : table)
        Add(accel);
    return true;
}

// The modifiers come in a fixed order whatever the flags' bit order: key 'Z' with FSHIFT, FCONTROL
// and FVIRTKEY gives "Shift", then "Shift+Ctrl", then "Shift+Ctrl+Z" where the layout names the
// key Z. Changing the order or the names changes the sort order of the table too.
bool ShortcutTable::GetKeyText(uint16_t key, uint8_t fVirt, std::wstring& text)
{
    std::wstring out;
    auto join = [&out](const std::wstring& part) {
        if (!out.empty())
            out += L'+';
        out += part;
    };
    if (fVirt & FSHIFT)
        join(CapitalisedKeyName(VK_SHIFT));
    if (fVirt & FCONTROL)
        join(CapitalisedKeyName(VK_CONTROL));
    if (fVirt & FALT)
        join(CapitalisedKeyName(VK_MENU));
    std::wstring keyName;
    if (fVirt & FVIRTKEY) {
        keyName = CapitalisedKeyName(key);
    } else {
        // Only the low byte counts, and the character keeps its case, unlike the key names.
        char c = static_cast<char>(key & 0xFF);
        keyName = AnsiToWideString(std::string_view(&c, 1));
    }
    // A key without a name still gets its "+" after the modifiers.
    join(keyName);
    text = std::move(out);
    return true;
}

bool ShortcutTable::GetVirtualKeyName(unsigned virtualKey, std::wstring& text)
{
    // The fixed names are tried before the layout's, so they win where both exist. When neither
    // has one, `text` is left untouched.
    for (const KeyName& k : kKeyNames) {
        if (k.code == virtualKey) {
            text = k.text;
            return true;
        }
    }
    std::wstring name = LayoutKeyName(virtualKey);
    if (name.empty())
        return false;
    text = std::move(name);
    return true;
}
