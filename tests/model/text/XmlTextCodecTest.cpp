/*
 * Checks both directions of the XML text codec with tables of input and expected output, then the
 * round trip through the base interface. Text that Decode cannot read as a reference is expected
 * back unchanged, not as an error.
 */
#include <string>

#include <gtest/gtest.h>

#include "model/text/XmlTextCodec.h"

using namespace std::string_literals;

TEST(XmlTextCodec, Encode)
{
    const XmlTextCodec codec;
    struct Row {
        std::string in, out;
    } rows[] = {
        {"a<b & \"c\"", "a&lt;b &#38; &#34;c&#34;"},
        {"x>y", "x&gt;y"},
        {"line\r\nnext\ttab", "line&#13;&#10;next&#9;tab"},
        {"it's", "it's"},
        {"Zürich €", "Zürich €"},
        {"&amp;", "&#38;amp;"},
        {"", ""},
        // Controls XML 1.0 cannot hold are left out; DEL and C1 (as UTF-8) are characters.
        {"a\0b\x07"
         "c\x1f"s,
         "abc"},
        {"\x7f\xc2\x85", "\x7f\xc2\x85"},
    };
    // The s suffix keeps the characters after the NUL in the row above. That literal is split
    // because "\x07c" would be read as a single hex escape.
    for (const auto& row : rows)
        EXPECT_EQ(codec.Encode(row.in), row.out) << row.in;
}

TEST(XmlTextCodec, Decode)
{
    const XmlTextCodec codec;
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"&amp; &lt; &gt; &quot; &apos;", "& < > \" '"},
        {"a&amp;amp;b", "a&amp;b"}, // one level only
        {"&#60;&#62;&#38;&#34;&#13;&#10;&#9;", "<>&\"\r\n\t"},
        {"&#x20AC; &#8364; &#X20AC;", "€ € &#X20AC;"},
        {"&#x1F600;&#xe9;&#0065;", "\xF0\x9F\x98\x80\xC3\xA9"
                                   "A"},
        {"&#0; &#xD800; &#x110000; &#99999999999; &#; &#x; &#12 &#x41",
         "&#0; &#xD800; &#x110000; &#99999999999; &#; &#x; &#12 &#x41"},
        {"&nbsp; & &am &", "&nbsp; & &am &"},
        {"<![CDATA[x<y]]>", "x<y"},
        {"a<![CDATA[&amp;\r\n\t]]>&amp;", "a&amp;   &"},
        {"<![CDATA[open", "<![CDATA[open"},
        {"Tür", "Tür"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(codec.Decode(row.in), row.out) << row.in;
    // Starts as false, so the check proves that Decode itself reports success, even for an entity
    // it does not know.
    bool ok = false;
    codec.Decode("&bogus;", &ok);
    EXPECT_TRUE(ok);
}

TEST(XmlTextCodec, DecodeUndoesEncode)
{
    const XmlTextCodec codec;
    const XmlStringCodec& base = codec;
    // Decode must undo exactly one level: "&#38;" is encoded as "&#38;#38;" and has to come back
    // as "&#38;", not as "&".
    for (std::string text : {"plain", "<a href=\"x\">&amp;</a>", "tab\there\r\n", "€ & ß", "&#38;"})
        EXPECT_EQ(base.Decode(base.Encode(text)), text);
}
