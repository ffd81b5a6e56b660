#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "model/text/TransliterateToAscii.h"
#include "model/detail/TranslitTable.h"

namespace {

std::wstring Translit(const std::wstring& in, bool lower = false)
{
    std::wstring out = L"previous";
    EXPECT_TRUE(TransliterateToAscii(out, in, lower));
    return out;
}

} // namespace

// Each row alone between two ASCII letters, so that the whole entry shows.
TEST(TransliterateToAscii, TableRows)
{
    struct Row {
        uint32_t unit;
        const char* text;
    } rows[] = {
        {0x0080, ""},    {0x009F, ""},       {0x00A0, " "},         {0x00A2, "C/"},
        {0x00A9, "(c)"}, {0x00AE, "(r)"},    {0x00B0, "deg"},       {0x00B1, "+-"},
        {0x00BC, "1/4"}, {0x20AC, "EUR"},    {0x2026, "..."},       {0x2018, "'"},
        {0x00E9, "e"},   {0x0141, "L"},      {0x00C6, "AE"},        {0x00DF, "ss"},
        {0x00DE, "Th"},  {0x0152, "OE"},     {0x0401, "Io"},        {0x044F, "ia"},
        {0x040B, "Tsh"}, {0x0482, "*1000*"}, {0x0488, "*100.000*"}, {0x0489, "*1.000.000*"},
        {0xFF21, "A"},   {0x4E00, "Yi "},    {0x4E01, "Ding "},     {0xAC00, "ga"},
        {0x3042, "a"},   {0x05D0, ""},       {0x05EA, ""},          {0xFB2A, ""},
        {0x0628, ""},    {0x064A, ""},       {0xFEDF, ""},          {0xD800, ""},
        {0xDFFF, ""},    {0xE000, ""},       {0xF8FF, ""},          {0xFFFD, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unit);
        std::wstring expected =
            L"<" + std::wstring(row.text, row.text + std::char_traits<char>::length(row.text)) + L">";
        EXPECT_EQ(Translit(std::wstring(L"<") + static_cast<wchar_t>(row.unit) + L">"), expected);
    }
}

TEST(TransliterateToAscii, EveryEntryIsShortAscii)
{
    size_t empty = 0;
    for (uint32_t unit = 0x80; unit <= 0xFFFF; ++unit) {
        std::string_view text = model::detail::TranslitEntry(unit);
        ASSERT_LE(text.size(), 13u) << unit;
        for (char c : text)
            ASSERT_TRUE(static_cast<unsigned char>(c) <= 0x7F) << unit;
        empty += text.empty();
    }
    // Unidecode leaves about as many empty as the program's own rules need.
    EXPECT_GT(empty, 24000u);
    EXPECT_LT(empty, 26000u);
    EXPECT_TRUE(model::detail::TranslitEntry(0x7F).empty());
    EXPECT_TRUE(model::detail::TranslitEntry(0x10000).empty());
}

TEST(TransliterateToAscii, Texts)
{
    struct Row {
        const wchar_t* in;
        bool lower;
        const wchar_t* out;
    } rows[] = {
        {L"Stra\u00DFe", false, L"Strasse"},
        {L"\u00C6r\u00F8", true, L"aero"},
        {L"M\u00FCnchen ABC", true, L"munchen abc"},
        {L"plain ASCII, kept as is", false, L"plain ASCII, kept as is"},
        {L"", false, L""},
        // An ideograph's trailing blank swallows one following white-space character...
        {L"\u4E00\u4E01 x", false, L"Yi Ding x"},
        {L"\u4E00\t\u4E01\nx", false, L"Yi Ding x"},
        // ... only one, and only directly after it,
        {L"\u4E00  x", false, L"Yi  x"},
        {L"\u4E00x y", false, L"Yi x y"},
        // ... while a character that gives nothing does not stand between them,
        {L"\u4E00\u05D0 x", false, L"Yi x"},
        // ... and at the end of the text the blank goes.
        {L"\u4E00\u4E01", false, L"Yi Ding"},
        {L"\u4E00\u05D0", false, L"Yi"},
        // Characters beyond U+FFFF (two UTF-16 units: surrogates) give nothing.
        {L"a\U0001F600b", false, L"ab"},
        {L"\u0416\u0443\u043A", true, L"zhuk"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.in)));
        EXPECT_EQ(Translit(row.in, row.lower), row.out);
    }
}

TEST(TransliterateToAscii, ZeroCharactersInsideAreKept)
{
    std::wstring in(L"a\0\u00E9", 3);
    EXPECT_EQ(Translit(in), std::wstring(L"a\0e", 3));
}
