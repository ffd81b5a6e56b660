/*
 * Checks lists in which each item ends with a semicolon and a semicolon inside an item is escaped
 * by a backslash. The append functions add to the end of one string; the read functions take a
 * position by reference and move it past what they read, so items must be read in the order in
 * which they were written. Since an item does not record its type, the caller has to know whether
 * a text or an integer comes next. The last test repeats this round trip with random items.
 */
#include <climits>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/SeparatedList.h"

namespace {

// Holds the moving read position and the fixed end. Both point into the caller's string, which
// must outlive the Reader and must not change while it is being read.
struct Reader {
    explicit Reader(const std::wstring& text) : pos(text.data()), end(text.data() + text.size()) {}
    const wchar_t* pos;
    const wchar_t* end;
};

} // namespace

TEST(SeparatedList, StringsAndIntegersBothWays)
{
    std::wstring list;
    AppendListItem(list, L"a;b");
    AppendListItem(list, L"");
    AppendListInt(list, 7);
    // The empty item still writes its semicolon, which is why two stand in a row and why it can be
    // read back as an item.
    EXPECT_EQ(list, L"a\\;b;;7;");

    Reader r(list);
    std::wstring item;
    int value = 0;
    ASSERT_TRUE(ReadListString(item, r.pos, r.end));
    EXPECT_EQ(item, L"a;b");
    ASSERT_TRUE(ReadListItem(item, r.pos, r.end));
    EXPECT_EQ(item, L"");
    ASSERT_TRUE(ReadListInt(value, r.pos, r.end));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(r.pos, r.end);
    // Past the last item: false, and the position stays at the end.
    EXPECT_FALSE(ReadListItem(item, r.pos, r.end));
    EXPECT_FALSE(ReadListInt(value, r.pos, r.end));
    EXPECT_EQ(r.pos, r.end);
}

TEST(SeparatedList, UnterminatedItemReadsToTheEndAndFails)
{
    // The only semicolon here is escaped, so it belongs to the text and the item has no end.
    const std::wstring text = L"abc\\;def";
    Reader r(text);
    // The start value shows that a failed read leaves the output untouched, even though the
    // position moves to the end.
    std::wstring item = L"kept";
    EXPECT_FALSE(ReadListItem(item, r.pos, r.end));
    EXPECT_EQ(r.pos, r.end);
    EXPECT_EQ(item, L"kept");
}

TEST(SeparatedList, IntegerItems)
{
    struct Case {
        const wchar_t* text;
        int value;
    };
    // An item without digits reads as 0 and still succeeds. Characters after the number are
    // skipped up to the semicolon, and numbers outside the range of int stop at its nearest limit.
    const Case cases[] = {
        {L"42;", 42},
        {L"  -17x;", -17},
        {L"+5;", 5},
        {L"abc;", 0},
        {L";", 0},
        {L"99999999999;", INT_MAX},
        {L"-99999999999;", INT_MIN},
        {L"2147483647;", INT_MAX},
        {L"-2147483648;", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        const std::wstring text = c.text;
        Reader r(text);
        // Starts at -1, which no row expects, so that a result of 0 must have been written by the
        // call.
        int value = -1;
        ASSERT_TRUE(ReadListInt(value, r.pos, r.end));
        EXPECT_EQ(value, c.value);
    }
    std::wstring list;
    AppendListInt(list, INT_MIN);
    EXPECT_EQ(list, L"-2147483648;");
}

TEST(SeparatedList, ReadListCharsTakesExactlyCountOrNothing)
{
    const std::wstring text = L"ab\\;c;rest";
    Reader r(text);
    std::wstring chars;
    // The text has 10 characters, one fewer than asked for. The position stays where it was, so
    // the caller can try something else.
    EXPECT_FALSE(ReadListChars(chars, 11, r.pos, r.end));
    EXPECT_EQ(r.pos, text.data());
    EXPECT_FALSE(ReadListChars(chars, -1, r.pos, r.end));
    EXPECT_EQ(r.pos, text.data());
    // The count covers raw characters, the backslash and both semicolons included, and leaves
    // exactly the four of "rest".
    ASSERT_TRUE(ReadListChars(chars, 6, r.pos, r.end));
    EXPECT_EQ(chars, L"ab\\;c;"); // no unescaping
    ASSERT_TRUE(ReadListChars(chars, 4, r.pos, r.end));
    EXPECT_EQ(chars, L"rest");
    // A count of 0 succeeds even at the end and empties the output.
    EXPECT_TRUE(ReadListChars(chars, 0, r.pos, r.end));
    EXPECT_EQ(chars, L"");
}

TEST(SeparatedList, TrailingBackslashesReadBack)
{
    // Written with a guard blank; texts without a trailing backslash are written as is.
    struct Case {
        const wchar_t* item;
        const wchar_t* written;
    };
    // Without the blank, a final backslash and the closing semicolon would read as an escaped
    // semicolon, and the next item would be joined on. A text that already ends in a backslash and
    // a blank gets a second blank, since reading removes one. Backslashes are not doubled: in the
    // last row the first one is text and the second escapes the semicolon.
    const Case cases[] = {
        {L"dir\\", L"dir\\ ;"}, {L"\\", L"\\ ;"}, {L"a\\ ", L"a\\  ;"}, {L"a\\b", L"a\\b;"},
        {L"a;\\", L"a\\;\\ ;"}, {L"x ", L"x ;"},  {L"\\;", L"\\\\;;"},
    };
    for (const Case& c : cases) {
        const std::wstring item = c.item;
        SCOPED_TRACE(std::string(item.begin(), item.end()));
        std::wstring list;
        AppendListItem(list, item);
        // The integer behind the text shows that reading stopped at the right semicolon.
        AppendListInt(list, 3);
        EXPECT_EQ(list, std::wstring(c.written) + L"3;");
        Reader r(list);
        std::wstring read;
        int value = 0;
        ASSERT_TRUE(ReadListItem(read, r.pos, r.end));
        EXPECT_EQ(read, item);
        ASSERT_TRUE(ReadListInt(value, r.pos, r.end));
        EXPECT_EQ(value, 3);
    }
}

TEST(SeparatedList, RandomListsRoundTrip)
{
    std::mt19937 random(20261215);
    // Semicolon, backslash and blank are the characters that matter to escaping and the guard
    // blank; the digit and the minus sign make texts that look like integers.
    const wchar_t alphabet[] = {L'a', L'Z', L';', L'\\', L' ', L'7', L'\u00e9', L'-'};
    std::uniform_int_distribution<int> letter(0, static_cast<int>(std::size(alphabet)) - 1);
    std::uniform_int_distribution<int> length(0, 8);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<int> number(INT_MIN, INT_MAX);
    for (int round = 0; round < 500; ++round) {
        // Keeps each value with its type, which then decides the function that reads it back.
        std::vector<std::variant<std::wstring, int>> items;
        std::wstring list;
        const int count = length(random);
        for (int i = 0; i < count; ++i) {
            if (kind(random) == 0) {
                const int value = number(random);
                items.emplace_back(value);
                AppendListInt(list, value);
                continue;
            }
            std::wstring text;
            for (int n = length(random); n > 0; --n)
                text += alphabet[letter(random)];
            // About a third of the texts get a final backslash, so that the guard blank is tested
            // often.
            if (kind(random) == 0)
                text += L'\\';
            items.emplace_back(text);
            AppendListItem(list, text);
        }
        SCOPED_TRACE(round);
        Reader r(list);
        for (const auto& expected : items) {
            if (const int* value = std::get_if<int>(&expected)) {
                int read = 0;
                ASSERT_TRUE(ReadListInt(read, r.pos, r.end));
                EXPECT_EQ(read, *value);
            } else {
                std::wstring read;
                ASSERT_TRUE(ReadListString(read, r.pos, r.end));
                EXPECT_EQ(read, std::get<std::wstring>(expected));
            }
        }
        std::wstring rest;
        // Nothing may be left over; a round with a count of 0 tests the empty list here.
        EXPECT_FALSE(ReadListItem(rest, r.pos, r.end));
    }
}
