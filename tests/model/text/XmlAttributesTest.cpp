/*
 * Checks that the ways of reading an attribute text agree. ParseAttributes gives a map of decoded
 * values, while FindRawAttribute and FindRawAttributes give views of the undecoded text. Each row
 * is parsed into the map first, and its names then drive both raw lookups, so a change to the
 * scanning rules must be made in all three.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/XmlAttributes.h"
#include "model/text/XmlTextCodec.h"

namespace {

// The pairs as "name=value;" in name order.
std::string Pairs(const AttributeMap& map)
{
    // The map iterates in name order, so "lat" comes before "lon" even where the text has them the
    // other way round.
    std::string out;
    for (const auto& [name, value] : map)
        out += name + "=" + value + ";";
    return out;
}

} // namespace

TEST(XmlAttributes, ParsesPairs)
{
    struct Row {
        const char* text;
        const char* pairs;
    } rows[] = {
        {"lon=\"8.5\" lat='47.1'", "lat=47.1;lon=8.5;"},
        {"  a = \"1\"\n\tb\t=\t'2'  ", "a=1;b=2;"},
        {"a=1 b=\"2\"", ""}, // an unquoted value ends the scan
        {"a=\"1\" b=2 c=\"3\"", "a=1;"},
        {"a=\"1\" b", "a=1;"},
        {"a=\"1\" b=\"open", "a=1;"},
        {"a=\"1\"b=\"2\"", "a=1;b=2;"},
        {"a=\"1\" a=\"2\"", "a=2;"}, // the last one wins
        {"t=\"say &quot;hi&quot;\" u='it&apos;s' v=\"x\"", "t=say \"hi\";u=it's;v=x;"},
        {"t=\"&#34;\" q=\"'\" r='\"'", "q=';r=\";t=\";"},
        {"href=\"a?b=1&amp;c=2\" gt=\"x>y\"", "gt=x>y;href=a?b=1&c=2;"},
        {"version=\"1.0\" encoding=\"UTF-8\" ", "encoding=UTF-8;version=1.0;"},
        {"", ""},
    };
    static const XmlTextCodec codec;
    for (const auto& row : rows) {
        const AttributeMap map = ParseAttributes(row.text);
        EXPECT_EQ(Pairs(map), row.pairs) << row.text;
        // The raw lookup finds the same values, undecoded, and nothing else.
        for (const auto& [name, value] : map) {
            std::string_view raw;
            ASSERT_TRUE(FindRawAttribute(row.text, name, raw)) << row.text << " " << name;
            // The views are still encoded, so the value must pass through the codec before it
            // equals the one in the map.
            EXPECT_EQ(codec.Decode(raw), value) << row.text << " " << name;
        }
        std::string_view raw;
        // Where the scan breaks off, as at the unquoted b=2, the raw lookup must not find the name
        // either.
        EXPECT_FALSE(FindRawAttribute(row.text, "b", raw) && !map.Find("b")) << row.text;
        EXPECT_FALSE(FindRawAttribute(row.text, "zz", raw)) << row.text;
        // All names in one scan find what each lookup finds, and null views for the absent.
        std::vector<std::string_view> names{"zz"};
        for (const auto& [name, value] : map)
            names.push_back(name);
        // The prefilled value reveals an entry that the call leaves untouched. Entry 0 belongs to
        // the absent "zz" and must be reset to a null view.
        std::vector<std::string_view> values(names.size(), "stale");
        FindRawAttributes(row.text, names, values);
        EXPECT_EQ(values[0].data(), nullptr) << row.text;
        for (size_t k = 1; k < names.size(); ++k) {
            ASSERT_TRUE(FindRawAttribute(row.text, names[k], raw)) << row.text << " " << names[k];
            // Comparing pointers proves that both lookups hit the same place in the text, which
            // matters when a name occurs twice with equal values.
            EXPECT_EQ(values[k].data(), raw.data()) << row.text << " " << names[k];
            EXPECT_EQ(values[k].size(), raw.size()) << row.text << " " << names[k];
        }
    }
}

TEST(XmlAttributes, GetGivesEmptyForAbsentNames)
{
    AttributeMap map = ParseAttributes("lat=\"47\" empty=\"\"");
    EXPECT_EQ(map.Get("lat"), "47");
    EXPECT_EQ(map.Get("lon"), "");
    // Find tells an absent attribute from an empty one, while Get returns an empty string for
    // both.
    EXPECT_EQ(map.Find("lon"), nullptr);
    ASSERT_NE(map.Find("empty"), nullptr);
    EXPECT_EQ(*map.Find("empty"), "");
    EXPECT_EQ(map.size(), 2u);
}
