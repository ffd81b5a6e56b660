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
