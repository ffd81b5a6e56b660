// Label texts: 6-bit and 8-bit forms, code pages, and the shield, separator and
// capitalisation helpers.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminLabelHelpers.h"
#include "garmin/img/GarminLabelText.h"
#include "garmin/img/MapBuilder.h"

namespace {

std::wstring Decode6(const std::string& bytes, uint16_t codePage = 0)
{
    // The preset text exposes a decoder that reports success without writing its output. Failure
    // is turned into a marker, so one comparison covers both the result and the text.
    std::wstring out = L"unchanged";
    auto p = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!DecodeLabel6Bit(out, p, p + bytes.size(), codePage))
        return L"<fail>";
    return out;
}

std::wstring Decode8(const std::string& bytes, uint16_t codePage)
{
    std::wstring out = L"unchanged";
    auto p = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!DecodeLabel8Bit(out, p, p + bytes.size(), codePage))
        return L"<fail>";
    return out;
}

TEST(GarminLabelTest, SixBitCodes)
{
    using lvtest::SixBit;
    // The decoded text is also title-cased, which is why the codes for MAIN STREET give "Main
    // Street". In the case without an end code, the bytes 0x04 0x10 hold the bits 000001 000001
    // 0000: two codes of 1 and four bits left over, too few for another code.
    struct Case {
        std::string bytes;
        std::wstring want;
    } cases[] = {
        {SixBit({0x01, 0x1B, 0x02, 0x00, 0x03}), L"Ab C"},
        {SixBit({0x1C, 0x00, 0x2A}), L"@"},  // a shield code later in a label is dropped
        {SixBit({0x1B, 0x1C, 0x05}), L".E"}, // a shift applies to the very next code only
        {SixBit({0x2A, 0x21, 0x00, 0x02}), L"\x01"
                                           L"1 B"}, // shields 1..6, as in 8-bit labels
        {SixBit({0x2F, 0x01}), L"\x06"
                               L"A"},
        {SixBit({0x1C, 0x0F, 0x1C, 0x1A, 0x1C, 0x2B, 0x1C, 0x2F}), L"/:[_"},
        {SixBit({0x1B, 0x00, 0x1B, 0x20, 0x1D, 0x1E, 0x1F, 0x1B, 0x2A}), L"`0   ."},
        {SixBit({0x0D, 0x01, 0x09, 0x0E, 0x00, 0x13, 0x14, 0x12, 0x05, 0x05, 0x14}), L"Main Street"},
        {SixBit({}), L"<fail>"},             // nothing before the end code
        {SixBit({0x1B}), L"<fail>"},         // a shift alone produces nothing
        {std::string("\x04\x10", 2), L"Aa"}, // codes 1, 1, then 0 bits: no end code needed
        {std::string(), L"<fail>"},
    };
    for (const Case& c : cases) {
        // PrintToString keeps the unprintable bytes of a failing case readable.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Decode6(c.bytes), c.want);
    }
}

// Both forms of one map agree: the 6-bit shield codes 0x2A..0x2F give the shields 1..6
// that 8-bit labels store as the bytes 1..6.
TEST(GarminLabelTest, SixBitShieldsMatchEightBitOnes)
{
    for (uint8_t code = 0x2A; code <= 0x2F; ++code) {
        SCOPED_TRACE(code);
        // Code 0x2A becomes shield 1 and 0x2F becomes shield 6.
        const char shield = static_cast<char>(code - 0x29);
        const std::wstring six = Decode6(lvtest::SixBit({code, 0x21, 0x00, 0x01}));
        EXPECT_EQ(six, Decode8(std::string(1, shield) + "1 A", 1252));
        // Agreement alone would also hold if both decoders were wrong in the same way, so the text
        // itself is checked too.
        EXPECT_EQ(six, std::wstring(1, static_cast<wchar_t>(shield)) + L"1 A");
    }
}

TEST(GarminLabelTest, LabelsAreCutTo255Characters)
{
    EXPECT_EQ(Decode8(std::string(300, 'x'), 1252), std::wstring(255, L'x'));
    // Code 1 is the letter A. Title case keeps the first one and lowers the other 254, which makes
    // 255 characters in all.
    EXPECT_EQ(Decode6(lvtest::SixBit(std::vector<uint8_t>(300, 0x01))), L"A" + std::wstring(254, L'a'));
}

TEST(GarminLabelTest, EightBitTextInItsCodePage)
{
    // Case is changed after the conversion, so the byte 0xC9 becomes a small accented e. Text ends
    // at the first zero byte. An unknown code page counts as success with empty text, while a
    // label with no bytes before its end is a failure. Some literals are split because a hex
    // escape would swallow a following letter such as B.
    struct Case {
        std::string bytes;
        uint16_t codePage;
        std::wstring want;
    } cases[] = {
        {"CAF\xC9 Z\xDCRICH", 1252, L"Caf\u00e9 Z\u00fcrich"},
        {"CAF\xC9", 0, L"Caf\u00e9"}, // no code page: Windows-1252
        {"\x80 EURO", 1252, L"\u20ac Euro"},
        {"\xCF\xE5\xEA\xE0\xF0\xED\xFF \xCB\xCE\xCC", 1251,
         L"\u041f\u0435\u043a\u0430\u0440\u043d\u044f \u041b\u043e\u043c"},
        {"\xD0\x9F\xD0\x95\xD0\x9A", 65001, L"\u041f\u0435\u043a"},
        {"A\xFF"
         "B",
         65001, L"A\ufffdB"},           // not UTF-8: replaced, the rest kept
        {"Kr\xC3", 65001, L"Kr\ufffd"}, // cut inside a character
        {"\xA5\xB3\xC1", 1250, L"\u0104\u0142\u00e1"},
        {"ABC", 4711, L""}, // an unknown code page: empty text
        {std::string("ST. JOHN'S\0rest", 15), 1252, L"St. John's"},
        {"", 1252, L"<fail>"},
        {std::string("\0x", 2), 1252, L"<fail>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes + " / " + std::to_string(c.codePage));
        EXPECT_EQ(Decode8(c.bytes, c.codePage), c.want);
    }
    std::wstring out = L"x";
    // Even on failure the output is cleared, so no text of an earlier label stays behind.
    EXPECT_FALSE(ConvertLabelText(out, "", 0, 1252));
    EXPECT_TRUE(out.empty());
}

TEST(GarminLabelTest, TitleCase)
{
    // A space or the 0x1D separator starts a new word; an apostrophe, an underscore or a question
    // mark does not. Shield bytes and digits pass through unchanged.
    struct Case {
        std::wstring in, want;
    } cases[] = {
        {L"MAIN STREET", L"Main Street"},
        {L"O'NEIL", L"O'neil"},
        {L"A_B", L"A_b"},
        {L"ST. JOHN'S", L"St. John's"},
        {L"A9", L"A9"},
        {L"WHAT?NOW", L"What?now"},
        {L"\u00c4RGER \u00dcBER STRA\u00dfE", L"\u00c4rger \u00dcber Stra\u00dfe"},
        {L"\u041c\u041e\u0421\u041a\u0412\u0410", L"\u041c\u043e\u0441\u043a\u0432\u0430"},
        {L"\x04"
         L"A1 NORD",
         L"\x04"
         L"A1 Nord"},
        {L"COUNTRY\x1D"
         L"ABC",
         L"Country\x1D"
         L"Abc"},
        {L"", L""},
    };
    // Taken by value because the helper changes the text in place.
    for (Case c : cases) {
        TitleCaseLabel(c.in.data(), c.in.size());
        EXPECT_EQ(c.in, c.want);
    }
}

TEST(GarminLabelTest, ShieldAndSeparator)
{
    // Values that no successful call below returns, so that an output left untouched can be told
    // from one that was written.
    int code = -1;
    size_t start = 99, end = 99;
    ASSERT_TRUE(GetLabelShield(L"\x02"
                               L"A7 Main",
                               &code, &start, &end));
    EXPECT_EQ(code, 2);
    // The range covers the shield's text without its code: in the first label "A7" takes the
    // positions 1 and 2, and the end, 3, is the space after it.
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    ASSERT_TRUE(GetLabelShield(L"\x06"
                               L"B12",
                               &code, &start, &end));
    // With no space to stop at, the range ends at the length of the label, 4.
    EXPECT_EQ(end, 4u);
    // Callers may pass null for the outputs they do not need, and a shield code without any text
    // still counts as a shield.
    ASSERT_TRUE(GetLabelShield(L"\x01", nullptr, &start, nullptr));
    // Code 7 lies just past the last shield, 6. A failed call must leave all the outputs as they
    // were.
    for (const wchar_t* label : {L"\x07"
                                 L"A7",
                                 L"A7", L""}) {
        code = -1;
        start = end = 99;
        EXPECT_FALSE(GetLabelShield(label, &code, &start, &end));
        EXPECT_EQ(code, -1);
        EXPECT_EQ(start, 99u);
    }

    std::wstring after = L"x", before = L"x";
    EXPECT_FALSE(SplitLabelAtSeparator(L"Country Abc", &after, &before));
    EXPECT_FALSE(SplitLabelAtSeparator(L"", &after, &before));
    EXPECT_EQ(after, L"x");
    // The split is made at the first separator; a second one stays in the part after it.
    ASSERT_TRUE(SplitLabelAtSeparator(L"Country\x1D"
                                      L"Abc\x1D"
                                      L"X",
                                      &after, &before));
    EXPECT_EQ(before, L"Country");
    EXPECT_EQ(after, L"Abc\x1D"
                     L"X");
    // A separator alone still splits, into an empty part before it.
    EXPECT_TRUE(SplitLabelAtSeparator(L"\x1D", nullptr, &before));
    EXPECT_EQ(before, L"");
}

TEST(GarminLabelTest, Hash)
{
    // The hash starts at 5381, and each character multiplies it by 33 and adds the character's
    // value, keeping 16 bits. For "A" that is 5381 * 33 + 65 = 177638, which is stored as 46566.
    EXPECT_EQ(LabelHash16(L""), 5381);
    EXPECT_EQ(LabelHash16(L"A"), static_cast<uint16_t>(5381 * 33 + 65));
    EXPECT_EQ(LabelHash16(L"AB"), static_cast<uint16_t>((5381u * 33 + 65) * 33 + 66));
    // The full value of the character is added, not just its low byte: 177573 + 8364 = 185937,
    // stored as 54865.
    EXPECT_EQ(LabelHash16(L"\u20ac"), static_cast<uint16_t>(5381u * 33 + 0x20ac));
}

} // namespace
