/*
 * Carries typed reads and writes to whichever store is active at the time of the call. Integers
 * and strings pass straight through; doubles are built on strings, while UTF-8 texts and integer
 * sets are built on byte strings, which rest on binary values. A binary value is whole in registry
 * mode and split into numbered parts otherwise, so its reader and writer must agree on the part
 * keys and on the empty part that ends them.
 */
#include "model/settings/Profile.h"

#include <cmath>

#include "model/binary/Endian.h"
#include "model/text/Format.h"
#include "model/text/NumberScan.h"
#include "model/settings/ProfileStore.h"
#include "model/text/TextEncoding.h"

namespace {

constexpr size_t kPartBytes = 1024;

// Part 0 of the key "Blob" is "Blob.0", part 1 is "Blob.1".
std::wstring PartKey(std::wstring_view key, unsigned part)
{
    return std::wstring(key) + L'.' + std::to_wstring(part);
}

// What "%lf" converts: blanks, a sign, then a decimal or "0x" hexadecimal number. Read by
// our own scanner rather than the C library, whose decimal point follows the locale.
bool ParseLeadingDouble(std::wstring_view text, double& value)
{
    // The position after the number is dropped, which is why "12.5 km" reads as 12.5.
    size_t pos = 0;
    return ScanDouble(text, pos, value);
}

} // namespace

int ProfileGetInt(std::wstring_view section, std::wstring_view key, int def)
{
    return ActiveProfileStore()->GetInt(section, key, def);
}

void ProfileWriteInt(std::wstring_view section, std::wstring_view key, int value)
{
    ActiveProfileStore()->WriteInt(section, key, value);
}

int ProfileGetIntInRange(std::wstring_view section, std::wstring_view key, int def, int minimum, int maximum)
{
    int value = ProfileGetInt(section, key, def);
    // A value out of range is replaced, not moved to the nearest limit: with 0 to 10 and a default
    // of 5, a stored 11 gives 5. The default itself is not checked.
    return value >= minimum && value <= maximum ? value : def;
}

std::wstring ProfileGetString(std::wstring_view section, std::wstring_view key, std::wstring_view def)
{
    return ActiveProfileStore()->GetString(section, key, def);
}

void ProfileWriteString(std::wstring_view section, std::wstring_view key, std::wstring_view text)
{
    ActiveProfileStore()->WriteString(section, key, text);
}

double ProfileGetDouble(std::wstring_view section, std::wstring_view key, double def)
{
    double value;
    // The empty default turns a missing key into a text without a number. The scan has to come
    // first, since value is not set until it succeeds.
    if (!ParseLeadingDouble(ProfileGetString(section, key, L""), value) || !std::isfinite(value))
        return def;
    return value;
}

void ProfileWriteDouble(std::wstring_view section, std::wstring_view key, double value)
{
    ProfileWriteString(section, key, StrFormat(L"%lf", value));
}

bool ProfileGetBinary(std::wstring_view section, std::wstring_view key, std::string& bytes)
{
    // Holding this pointer keeps one store for the whole loop, even if another thread makes a
    // different store active meanwhile.
    std::shared_ptr<ProfileStore> store = ActiveProfileStore();
    if (store->IsRegistry())
        return store->GetBinary(section, key, bytes);
    // The first missing or empty part ends the value, so parts of an older, longer value
    // that are still in the file do not count.
    std::string all, part;
    // Parts are gathered aside so that the caller's bytes stay as they were when not even part 0
    // is found.
    bool found = false;
    for (unsigned n = 0; store->GetBinary(section, PartKey(key, n), part); ++n) {
        all += part;
        found = true;
    }
    if (found)
        bytes = std::move(all);
    return found;
}

void ProfileWriteBinary(std::wstring_view section, std::wstring_view key, const void* bytes, size_t length)
{
    std::string_view data(static_cast<const char*>(bytes), length);
    std::shared_ptr<ProfileStore> store = ActiveProfileStore();
    if (store->IsRegistry()) {
        store->WriteBinary(section, key, data);
        return;
    }
    ProfileWriteBinaryParts(*store, section, key, data);
}

void ProfileWriteBinaryParts(ProfileStore& store, std::wstring_view section, std::wstring_view key,
                             std::string_view bytes)
{
    unsigned n = 0;
    // 2500 bytes become parts 0 and 1 of 1024 bytes, part 2 of 452 and an empty part 3. Exactly
    // 1024 bytes still need an empty part 1, and an empty value is just an empty part 0. Without
    // that last part, a shorter value saved over a longer one would be read with the old tail
    // attached.
    for (;;) {
        std::string_view part = bytes.substr(0, kPartBytes);
        store.WriteBinary(section, PartKey(key, n++), part);
        if (part.empty())
            break;
        bytes.remove_prefix(part.size());
    }
}

void ProfileGetBinaryString(std::wstring_view section, std::wstring_view key, std::string& bytes)
{
    // ProfileGetBinary leaves its argument alone when nothing is found, so old contents must go
    // first.
    bytes.clear();
    ProfileGetBinary(section, key, bytes);
}

void ProfileWriteBinaryString(std::wstring_view section, std::wstring_view key, std::string_view bytes)
{
    ProfileWriteBinary(section, key, bytes.data(), bytes.size());
}

std::wstring ProfileGetUtf8String(std::wstring_view section, std::wstring_view key)
{
    std::string bytes;
    ProfileGetBinaryString(section, key, bytes);
    return Utf8ToWide(bytes);
}

void ProfileWriteUtf8String(std::wstring_view section, std::wstring_view key, std::wstring_view text)
{
    ProfileWriteBinaryString(section, key, WideToUtf8(text));
}

void ProfileGetIntSet(std::wstring_view section, std::wstring_view key, std::set<int32_t>& set)
{
    set.clear();
    std::string bytes;
    ProfileGetBinaryString(section, key, bytes);
    // Ten bytes give two members and leave two bytes unread; a repeated member is kept once by the
    // set.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        set.insert(static_cast<int32_t>(model::binary::LoadU32Le(bytes.data() + i)));
    }
}

void ProfileWriteIntSet(std::wstring_view section, std::wstring_view key, const std::set<int32_t>& set)
{
    std::string bytes;
    bytes.reserve(set.size() * 4);
    // The cast keeps the bit pattern, so -1 is stored as four FF bytes and comes back as -1.
    for (int32_t member : set)
        model::binary::AppendLe(bytes, static_cast<uint32_t>(member), 4);
    ProfileWriteBinaryString(section, key, bytes);
}

void ProfileDeleteKey(std::wstring_view section, std::wstring_view key)
{
    ActiveProfileStore()->DeleteKey(section, key);
}

void ProfileDeleteSection(std::wstring_view section)
{
    ActiveProfileStore()->DeleteSection(section);
}

bool ProfileFlush()
{
    return ActiveProfileStore()->Flush();
}

// m_value is read using m_section and m_key, so it must stay declared after them in the class. The
// key must not be null.
ProfileIntValue::ProfileIntValue(const wchar_t* key, const wchar_t* section, int def)
    : m_section(section ? section : L"Settings"), m_key(key), m_value(ProfileGetInt(m_section, m_key, def))
{
}

ProfileIntValue::~ProfileIntValue()
{
    // The write goes to the store active at this moment and happens even if m_value did not
    // change, so a key that was missing is created.
    ProfileWriteInt(m_section, m_key, m_value);
}
