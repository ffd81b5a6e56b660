#include "garmin/img/GarminLabelText.h"

#include <algorithm>
#include <cstdint>

#include "garmin/img/GarminCodePage.h"
#include "garmin/img/GarminLabelHelpers.h"
#include "model/binary/BitReader.h"

namespace {

constexpr size_t kMaxLabel = 255;
constexpr uint32_t kLastCode = 0x2F;
constexpr uint32_t kLowerShift = 0x1B;
constexpr uint32_t kSymbolShift = 0x1C;
constexpr uint32_t kFirstShield = 0x2A;

struct SixBitTables {
    char base[48], lower[48], symbols[48];
};

constexpr SixBitTables MakeTables()
{
    SixBitTables t{};
    for (int c = 0; c < 48; ++c) {
        t.base[c] = t.lower[c] = t.symbols[c] = '.';
        if (c >= 32 && c <= 41)
            t.base[c] = t.lower[c] = static_cast<char>('0' + c - 32);
        if (c >= 1 && c <= 26) {
            t.base[c] = static_cast<char>('A' + c - 1);
            t.lower[c] = static_cast<char>('a' + c - 1);
        }
        if (c >= 1 && c <= 15)
            t.symbols[c] = static_cast<char>(0x21 + c - 1);
        if (c >= 26 && c <= 31)
            t.symbols[c] = static_cast<char>(0x3A + c - 26);
        if (c >= 43)
            t.symbols[c] = static_cast<char>(0x5B + c - 43);
    }
    t.base[0] = ' ';
    t.lower[0] = '`';
    t.symbols[0] = '@';
    return t;
}

constexpr SixBitTables kTables = MakeTables();

} // namespace

bool DecodeLabel6Bit(std::wstring& out, const uint8_t* start, const uint8_t* end, uint16_t codePage)
{
    out.clear();
    if (!start || !end || start >= end)
        return false;
    BitReader bits;
    bits.Init(start, static_cast<uint32_t>(std::min<size_t>(end - start, UINT32_MAX)));
    uint32_t code;
    if (!bits.ReadBits(code, 6))
        return false;

    char text[kMaxLabel];
    size_t length = 0;
    bool symbol = false, lower = false;
    while (length < kMaxLabel) {
        if (code > kLastCode)
            break;
        if (symbol) {
            text[length++] = kTables.symbols[code];
            symbol = false;
        } else if (lower) {
            text[length++] = kTables.lower[code];
            lower = false;
        } else if (code == kLowerShift) {
            lower = true;
        } else if (code == kSymbolShift) {
            symbol = true;
        } else if (code >= 0x1D && code <= 0x1F) {
            text[length++] = ' ';
        } else if (code >= kFirstShield) {
            // The shield codes of 8-bit labels, 1..6, so that both forms of a map agree.
            if (length == 0)
                text[length++] = static_cast<char>(code - kFirstShield + 1);
        } else {
            text[length++] = kTables.base[code];
        }
        if (!bits.ReadBits(code, 6))
            break;
    }
    if (length == 0)
        return false;
    return ConvertLabelText(out, text, length, codePage);
}

bool DecodeLabel8Bit(std::wstring& out, const uint8_t* start, const uint8_t* end, uint16_t codePage)
{
    out.clear();
    if (!start || !end || start >= end)
        return false;
    size_t length = 0;
    while (length < kMaxLabel && start + length < end && start[length] != 0)
        ++length;
    if (length == 0)
        return false;
    return ConvertLabelText(out, reinterpret_cast<const char*>(start), length, codePage);
}

bool ConvertLabelText(std::wstring& out, const char* bytes, size_t count, uint16_t codePage)
{
    out.clear();
    if (!bytes || count == 0)
        return false;
    if (!CodePageToWide(bytes, count, codePage, out) || out.empty()) {
        out.clear();
        return true;
    }
    TitleCaseLabel(out.data(), out.size());
    return true;
}

uint16_t LabelHash16(std::wstring_view text)
{
    uint16_t h = 5381;
    for (wchar_t c : text)
        h = static_cast<uint16_t>(h * 33u + static_cast<uint32_t>(c));
    return h;
}
