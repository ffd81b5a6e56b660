// CompactText: owns nothing while empty, holds what it is given, and copies, moves and
// compares as the string it stands for.
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "model/items/CompactText.h"

TEST(CompactText, HoldsWhatItIsGiven)
{
    const std::wstring owned = L"Gipfel";
    const struct {
        const char* what;
        CompactText text;
        std::wstring expected;
    } cases[] = {
        {"default", CompactText(), L""},
        {"wide literal", CompactText(L"Hütte"), L"Hütte"},
        {"string", CompactText(owned), L"Gipfel"},
        {"moved string", CompactText(std::wstring(L"Pass")), L"Pass"},
        {"view", CompactText(std::wstring_view(L"Joch, Sattel").substr(0, 4)), L"Joch"},
        {"empty literal", CompactText(L""), L""},
        {"empty string", CompactText(std::wstring()), L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring& read = c.text;
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(c.text.empty(), c.expected.empty());
        EXPECT_EQ(c.text.size(), c.expected.size());
        EXPECT_STREQ(c.text.c_str(), c.expected.c_str());
        EXPECT_TRUE(c.text == c.expected);
        EXPECT_TRUE(c.expected == c.text);
        EXPECT_TRUE(c.text == c.expected.c_str());
        EXPECT_TRUE(c.text == std::wstring_view(c.expected));
        EXPECT_FALSE(c.text != CompactText(c.expected));
        EXPECT_TRUE(c.text != L"other");
    }
    // Every empty text reads as one shared string.
    EXPECT_EQ(&CompactText().Get(), &CompactText(L"").Get());
}

TEST(CompactText, CopiesMovesAndReassigns)
{
    CompactText a = L"Alp";
    CompactText b = a;
    EXPECT_EQ(b, L"Alp");
    EXPECT_NE(a.c_str(), b.c_str()) << "a copy shares the characters";
    b = L"Berg";
    EXPECT_EQ(a, L"Alp") << "writing the copy changed the original";

    CompactText moved = std::move(b);
    EXPECT_EQ(moved, L"Berg");
    EXPECT_TRUE(b.empty()); // a moved-from text owns nothing
    b = moved;
    moved = std::move(a);
    EXPECT_EQ(moved, L"Alp");
    EXPECT_EQ(b, L"Berg");

    // Assigning itself, or a part of itself, keeps the text whole.
    const CompactText& same = moved;
    moved = same;
    EXPECT_EQ(moved, L"Alp");
    moved = std::wstring_view(moved.Get()).substr(1);
    EXPECT_EQ(moved, L"lp");

    // Back to empty from each kind of source owns nothing again.
    const std::wstring empty;
    for (int kind = 0; kind < 5; ++kind) {
        CompactText text = L"x";
        switch (kind) {
        case 0:
            text = L"";
            break;
        case 1:
            text = empty;
            break;
        case 2:
            text = std::wstring();
            break;
        case 3:
            text = CompactText();
            break;
        default:
            text.clear();
            break;
        }
        EXPECT_TRUE(text.empty()) << kind;
        EXPECT_EQ(text.size(), 0u) << kind;
        EXPECT_EQ(&text.Get(), &CompactText().Get()) << kind;
    }
}
