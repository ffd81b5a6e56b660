/*
 * Checks the conversions between wide text and URL escapes, UTF-8, Windows-1252 and UTF-16LE.
 * Well-formed text must survive the way there and back, while malformed input gives U+FFFD and
 * characters that Windows-1252 lacks give a question mark. Escaped bytes of file names are the
 * exception that UTF-16LE passes through.
 */
#include <gtest/gtest.h>

#include "model/text/TextEncoding.h"
#include "platform/Utf8.h"

using namespace std::string_literals;

TEST(TextEncoding, UrlEncode)
{
    struct Row {
        const wchar_t* in;
        const char* out;
    } rows[] = {
        {L"München Hbf", "M%c3%bcnchen%20Hbf"}, {L"a+b=c", "a%2bb%3dc"},
        {L"-_.~AZaz09", "-_.~AZaz09"},          {L"", ""},
        {L"\U0001F600", "%f0%9f%98%80"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.out);
        EXPECT_EQ(UrlEncode(row.in), row.out);
    }
    // A null pointer counts as empty text; the cast gives it the pointer type of a wide string.
    EXPECT_EQ(UrlEncode(static_cast<const wchar_t*>(nullptr)), "");
}

TEST(TextEncoding, Utf8RoundTripKeepsEmbeddedZeros)
{
    // The s suffix keeps the length of the literal; without it the text would end at the embedded
    // zero.
    std::wstring text = L"Straße\0Köln \u20AC \U0001D11E"s;
    std::string utf8 = WideToUtf8(text);
    // The literal is split because the "e" would otherwise be read as a further hex digit of \x9f.
    EXPECT_EQ(utf8, "Stra\xc3\x9f"
                    "e\0K\xc3\xb6ln \xe2\x82\xac \xf0\x9d\x84\x9e"s);
    EXPECT_EQ(Utf8ToWide(utf8), text);
}

TEST(TextEncoding, MalformedUtf8BecomesReplacement)
{
    struct Row {
        std::string in;
        std::wstring out;
    } rows[] = {
        {"a\xff"
         "b",
         L"a\uFFFDb"},
        {"\xc3", L"\uFFFD"},             // truncated at the end
        {"\xc3(", L"\uFFFD("},           // broken continuation starts the next char
        {"\xc0\xaf", L"\uFFFD"},         // overlong
        {"\xed\xa0\x80", L"\uFFFD"},     // encoded surrogate
        {"\xf4\x90\x80\x80", L"\uFFFD"}, // beyond U+10FFFF
    };
    for (const auto& row : rows)
        EXPECT_EQ(Utf8ToWide(row.in), row.out) << row.in;
}

TEST(TextEncoding, Windows1252)
{
    std::wstring wide;
    EXPECT_TRUE(AnsiToWide("", wide));
    EXPECT_TRUE(wide.empty());
    std::string narrow = "x";
    EXPECT_TRUE(WideToAnsi(L"", narrow));
    EXPECT_TRUE(narrow.empty());

    // All 256 bytes survive the round trip, the five undefined ones included.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(WideToAnsiString(AnsiToWideString(all)), all);

    EXPECT_EQ(AnsiToWideString("\x80\x9f\xe4\x81"), L"\u20AC\u0178\u00E4\u0081");
    EXPECT_EQ(WideToAnsiString(L"\u20AC\u2122\u0100\u4E2D"), "\x80\x99??");
}

TEST(TextEncoding, Utf16Le)
{
    std::wstring text = L"A\u00e9\U0001F600";
    std::string bytes = WideToUtf16Le(text);
    // U+1F600 becomes the surrogates D83D and DE00, each written low byte first: 3d d8 00 de.
    EXPECT_EQ(bytes, "A\0\xe9\0\x3d\xd8\x00\xde"s);
    EXPECT_EQ(Utf16LeToWide(bytes), text);
    EXPECT_EQ(Utf16LeToWide("\x00\xd8"
                            "A\0"s),
              L"\uFFFDA");                   // unpaired high surrogate
    EXPECT_EQ(Utf16LeToWide("A\0B"s), L"A"); // odd byte dropped
    // A file name's escaped byte passes both ways; other lone surrogates do not.
    const std::wstring latin1 = DecodeFileName("caf\xe9");
    // The byte e9 is held as U+DCE9, that is 0xDC00 + 0xE9, and is written as that single unit.
    // U+DC00 stands for no such byte and becomes U+FFFD below.
    EXPECT_EQ(WideToUtf16Le(latin1), "c\0a\0f\0\xe9\xdc"s);
    EXPECT_EQ(Utf16LeToWide(WideToUtf16Le(latin1)), latin1);
    EXPECT_EQ(WideToUtf16Le(std::wstring(1, wchar_t(0xDC00))), "\xfd\xff"s);
    EXPECT_EQ(Utf16LeToWide("\x00\xdc"s), L"\uFFFD");
}
