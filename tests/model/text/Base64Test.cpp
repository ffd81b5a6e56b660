/*
 * Checks the Base64 functions against literal texts and by decoding what was encoded. The two
 * flags switch off line breaks and padding separately. The text functions go through UTF-16LE
 * bytes, so they give other output than the byte functions for the same letters.
 */
#include <gtest/gtest.h>

#include "model/text/Base64.h"

using namespace std::string_literals;

TEST(Base64, Encode)
{
    struct Row {
        std::string in;
        unsigned flags;
        const wchar_t* out;
    } rows[] = {
        {"abc", kBase64NoLineBreaks, L"YWJj"},
        {"ab", kBase64NoLineBreaks, L"YWI="},
        {"ab", kBase64NoLineBreaks | kBase64NoPadding, L"YWI"},
        {"a", kBase64NoLineBreaks, L"YQ=="},
        {"", 0, L""},
        {"\xff\x00\x10"s, 0, L"/wAQ"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Base64EncodeBytes(row.in.data(), row.in.size(), row.flags), row.out) << row.in;
}

TEST(Base64, LineBreaksEvery76Characters)
{
    std::string bytes(57 * 2, 'x'); // exactly two lines of 76
    std::wstring text = Base64EncodeBytes(bytes.data(), bytes.size(), 0);
    // 57 bytes are 19 groups of three, and 19 * 4 = 76 characters. The + 2 is the single "\r\n"
    // between the two lines, so no break follows the last one.
    ASSERT_EQ(text.size(), 76u * 2 + 2);
    EXPECT_EQ(text.substr(76, 2), L"\r\n");
    EXPECT_EQ(Base64EncodeBytes(bytes.data(), bytes.size(), kBase64NoLineBreaks).find(L'\r'),
              std::wstring::npos);
    EXPECT_EQ(Base64DecodeBytes(text), bytes);
}

TEST(Base64, DecodeSkipsForeignCharacters)
{
    EXPECT_EQ(Base64DecodeBytes(L"YW Jj\r\n"), "abc");
    EXPECT_EQ(Base64DecodeBytes(L"YWI="), "ab");
    EXPECT_EQ(Base64DecodeBytes(L"YWJjZ"), "abc"); // trailing single character: no byte
    EXPECT_EQ(Base64DecodeBytes(L"=Y=W=I"), "ab");
    EXPECT_EQ(Base64DecodeText(L""), L"");
}

TEST(Base64, TextIsUtf16Le)
{
    EXPECT_EQ(Base64EncodeText(L"", kBase64NoLineBreaks), L"");
    // The bytes encoded are 61 00 62 00, four of them, hence the two padding signs.
    EXPECT_EQ(Base64EncodeText(L"ab", kBase64NoLineBreaks), L"YQBiAA==");
    std::wstring password = L"Geheim ß €";
    EXPECT_EQ(Base64DecodeText(Base64EncodeText(password, kBase64NoLineBreaks)), password);
}
