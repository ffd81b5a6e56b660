// The codec under model's Utf8ToWide and WideToUtf8 (whose tests pin malformed input):
// here the length boundaries and the wide values that have no UTF-8 form.
#include <gtest/gtest.h>

#include "platform/Utf8.h"

TEST(Utf8, EveryLengthBoundaryRoundTrips)
{
    const struct {
        wchar_t c;
        const char* utf8;
    } rows[] = {
        {L'\x7F', "\x7F"},
        {L'\x80', "\xC2\x80"},
        {L'\x7FF', "\xDF\xBF"},
        {L'\x800', "\xE0\xA0\x80"},
        {L'\xFFFF', "\xEF\xBF\xBF"},
        {static_cast<wchar_t>(0x10000), "\xF0\x90\x80\x80"},
        {static_cast<wchar_t>(0x10FFFF), "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<uint32_t>(row.c));
        EXPECT_EQ(EncodeUtf8(std::wstring(1, row.c)), row.utf8);
        EXPECT_EQ(DecodeUtf8(row.utf8), std::wstring(1, row.c));
    }
}

TEST(Utf8, WideValuesWithoutUtf8FormBecomeReplacement)
{
    const uint32_t invalid[] = {0xD800, 0xDFFF, 0x110000, 0x7FFFFFFF};
    for (uint32_t c : invalid) {
        SCOPED_TRACE(testing::Message() << std::hex << c);
        const std::wstring text = {L'a', static_cast<wchar_t>(c), L'b'};
        EXPECT_EQ(EncodeUtf8(text), "a\xEF\xBF\xBD"
                                    "b");
    }
}

// File names keep their bytes: each stray byte of a name that is not UTF-8 is one escape,
// and the escapes encode back to the same bytes. As text they show as U+FFFD.
TEST(Utf8, FileNamesKeepBytesThatAreNotUtf8)
{
    const struct {
        const char* bytes;
        std::wstring wide;
    } rows[] = {
        {"K\xE4se.gpx", L"K\xDCE4se.gpx"}, // Latin-1 ä
        {"Stra\xC3\x9F"
         "e",
         L"Stra\xDF"
         L"e"},                                            // valid UTF-8 stays text
        {"\xE2\x82", L"\xDCE2\xDC82"},                     // truncated sequence
        {"\xC0\xAF", L"\xDCC0\xDCAF"},                     // overlong '/'
        {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},           // encoded surrogate
        {"\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"}, // beyond U+10FFFF
        {"\xFF\x80"
         "a",
         L"\xDCFF\xDC80"
         L"a"}, // never a lead byte
        {"\xE2\x82"
         "\xAC\xE2",
         L"\x20AC\xDCE2"}, // € then a cut one
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::string(row.bytes)));
        EXPECT_EQ(DecodeFileName(row.bytes), row.wide);
        EXPECT_EQ(EncodeFileName(row.wide), row.bytes);
    }
    // Every pair of bytes, and a continuation byte after it, comes back unchanged.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string bytes = {static_cast<char>(a), static_cast<char>(b), '\xA9'};
            ASSERT_EQ(EncodeFileName(DecodeFileName(bytes)), bytes) << a << " " << b;
        }
    }
    // Shown as text, an escaped byte is a replacement character; text decoding is unchanged.
    EXPECT_EQ(EncodeUtf8(DecodeFileName("K\xE4se")), "K\xEF\xBF\xBDse");
    EXPECT_EQ(DecodeUtf8("K\xE4se"), L"K\xFFFDse");
    // Wide values that are no escape have no byte of their own.
    EXPECT_EQ(EncodeFileName(L"a\xD800\xDC41"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}
