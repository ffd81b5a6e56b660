/*
 * Checks how the list of download servers is read from and written to one line of settings text.
 * Parse and ToText must undo each other even when names and URLs contain the separating comma or
 * the escapes themselves, and the built-in list has the short form "default". Two further tests
 * cover filling in a tile URL and the file type filter for the image dialogs.
 */
#include "raster/download/TileServerList.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "raster/ImageFormatFilter.h"

namespace {

TEST(TileServerListTest, TextFormReadsAsWritten)
{
    struct Row {
        const wchar_t* text;
        std::vector<TileServer> servers;
    } rows[] = {
        {L"", {}},
        {L"a,http://a,", {{L"a", L"http://a"}}},
        {L"a,http://a", {{L"a", L"http://a"}}},        // the URL may lack its comma
        {L"a,http://a,b", {{L"a", L"http://a"}}},      // a trailing name is dropped
        {L"Default", {}},                              // no match for "default"
        {L"a%2Cb,u%25v%252C,", {{L"a,b", L"u%v%2C"}}}, // "%2C" first, then "%25"
        {L"a,,b,c,", {{L"a", L""}, {L"b", L"c"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        TileServerList list;
        // An entry from before, which Parse must replace and not extend.
        list.Add({L"old", L"old"});
        // The decoding order matters for "%252C": it contains no "%2C", so the first pass leaves
        // it alone, and the second turns "%25" into "%", giving "%2C". The other way round it
        // would end as a comma.
        ASSERT_TRUE(list.Parse(row.text));
        ASSERT_EQ(list.GetCount(), row.servers.size());
        for (std::size_t i = 0; i < row.servers.size(); ++i)
            EXPECT_EQ(list.GetAt(i), row.servers[i]);
    }
    TileServerList kept;
    kept.Add({L"x", L"y"});
    // A null text is refused and leaves the list as it was, whereas an empty text is valid and
    // clears it.
    EXPECT_FALSE(kept.Parse(nullptr));
    EXPECT_EQ(kept.GetCount(), 1u);
}

TEST(TileServerListTest, BuiltinListIsWrittenAsDefault)
{
    TileServerList list;
    ASSERT_TRUE(list.Parse(L"default"));
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list.GetAt(0).name, L"Google Maps (normal, EN)");
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(list.GetAt(i).url.rfind(L"https://", 0), 0u) << "tiles over https";
    EXPECT_EQ(list.ToText(), L"default");
    // Entries taken from the built-in list but in another order are no longer the default, so they
    // have to be written out in full, with the commas in the names escaped.
    TileServerList reordered;
    reordered.Add(list.GetAt(1));
    reordered.Add(list.GetAt(0));
    const std::wstring text = reordered.ToText();
    EXPECT_EQ(text, L"Google Maps (satellite%2C EN)," + list.GetAt(1).url + L",Google Maps (normal%2C EN)," +
                        list.GetAt(0).url + L',');
    TileServerList back;
    back.Parse(text.c_str());
    EXPECT_EQ(back, reordered);
    EXPECT_EQ(TileServerList().ToText(), L"");
}

TEST(TileServerListTest, RandomNamesSurviveARoundTrip)
{
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(66);
    // Rich in commas, percent signs, 2 and C, so that real separators and accidental escapes come
    // up often.
    const std::wstring alphabet = L"ab,%2C{}x/:?&=ä ";
    auto make = [&] {
        std::wstring text;
        const int length = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < length; ++i)
            text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        return text;
    };
    for (int round = 0; round < 200; ++round) {
        TileServerList list;
        const int count = std::uniform_int_distribution<int>(0, 4)(random);
        for (int i = 0; i < count; ++i)
            list.Add({make(), make()});
        // Added in every round, so text that looks like an escape is tested whatever the random
        // names contain.
        list.Add({L"lit%2Ceral", L"a,%2C,%"});
        TileServerList back;
        ASSERT_TRUE(back.Parse(list.ToText().c_str()));
        ASSERT_EQ(back, list) << testing::PrintToString(list.ToText());
    }
}

TEST(TileServerListTest, ExpandReplacesEveryPlaceholder)
{
    // Both occurrences of {{x}} are replaced, and {{X}} stays because the match is case-sensitive.
    EXPECT_EQ(ExpandTileUrl(L"{{x}}/{{y}}/{{z}}-{{x}}{{X}}", 1, 22, 3), L"1/22/3-1{{X}}");
}

TEST(ImageFormatFilterTest, SaveFilterLeavesTop50Out)
{
    const std::wstring save = ImageFormatFilter(false);
    const std::wstring open = ImageFormatFilter(true);
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(
        open.rfind(L"all files (*.*)|*.*|Top50 Map (*.mpr *.mph)|*.mpr;*.mph|Windows or OS/2 Bitmap", 0), 0u);
    EXPECT_EQ(save.rfind(L"all files (*.*)|*.*|Windows or OS/2 Bitmap (*.bmp)|*.bmp|", 0), 0u);
    EXPECT_NE(save.find(L"|JPEG JFIF Compliant (*.jpg *.jif *.jpeg *.jpe)|*.jpg;*.jif;*.jpeg;*.jpe|"),
              std::wstring::npos);
    EXPECT_NE(save.find(L"|X11 Bitmap Format (*.xbm)|*.xbm|Multiple Network Graphics (*.mng)|"),
              std::wstring::npos);
    EXPECT_TRUE(save.ends_with(L"|X11 Pixmap Format (*.xpm)|*.xpm||"));
}

} // namespace
