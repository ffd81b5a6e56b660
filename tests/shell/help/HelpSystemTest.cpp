/*
 * Checks the help system from a requested topic to the page on display. The first tests take one
 * class each: the history behind Back and Forward, the parsing of links, the table from context
 * ids to topics, and the provider that hands out Markdown. The converter tests then build HTML
 * from Markdown, and the rich-text test adapts that HTML for display. The last two tests join the
 * parts: they build each built-in page and follow its links, and they scan the program's sources
 * for topics and contexts that need a page.
 */
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/TextEncoding.h"
#include "resources/HelpPages.h"
#include "shell/help/HelpContentProvider.h"
#include "shell/help/HelpHistory.h"
#include "shell/help/HelpLink.h"
#include "shell/help/HelpTopicMap.h"
#include "shell/help/MarkdownConverter.h"
#include "shell/help/RichTextPage.h"
#include "support/TestSupport.h"

namespace {

// The count goes out through n; the return value is the text unchanged. The search resumes one
// character after a hit, not behind it, so overlapping matches count too: "\r\r" is found twice in
// "\r\r\r".
std::string Count(const std::string& text, const std::string& what, size_t& n)
{
    n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return text;
}

} // namespace

TEST(HelpHistory, BackForwardDuplicatesAndCapacity)
{
    HelpHistory history;
    // An empty address is refused and leaves no entry, so Back on the still empty history fails as
    // well.
    EXPECT_FALSE(history.Push(L""));
    EXPECT_FALSE(history.Back());
    history.PushTopic(L"A", L"");
    history.PushTopic(L"A", L""); // the page on display again: no entry
    history.PushTopic(L"B", L"x");
    EXPECT_EQ(history.Current(), L"about:B#x");
    // Three pushes left two entries, A and B#x, because the repeated A was dropped. The first Back
    // therefore lands on A and the second has nowhere to go.
    ASSERT_TRUE(history.Back());
    EXPECT_EQ(history.Current(), L"about:A");
    EXPECT_FALSE(history.Back()) << "one entry left";
    ASSERT_TRUE(history.CanForward());
    // A new page after Back empties the forward list.
    history.PushTopic(L"C", L"");
    EXPECT_FALSE(history.Forward());
    // The list is now A, C: one step back to A and one forward must end on C again, with B#x gone
    // for good.
    history.Back();
    ASSERT_TRUE(history.Forward());
    EXPECT_EQ(history.Current(), L"about:C");

    HelpHistory full;
    // Pushes T0 to T256, one more than the history holds. With 256 entries kept, T1 to T256, the
    // walk back from the newest takes 255 steps and stops at T1.
    for (int i = 0; i < 257; ++i)
        full.Push(L"about:T" + std::to_wstring(i));
    int steps = 0;
    while (full.Back())
        ++steps;
    EXPECT_EQ(steps, 255) << "the 257th page dropped the oldest";
    EXPECT_EQ(full.Current(), L"about:T1");
}

TEST(HelpLink, Kinds)
{
    // One address with the kind expected for it. The last two columns count for the kinds Topic
    // and Anchor; in other rows they are left empty and are not compared.
    struct Row {
        const wchar_t* url;
        HelpLink::Kind kind;
        const wchar_t* topic;
        const wchar_t* anchor;
    };
    using K = HelpLink::Kind;
    // An address with a name and an anchor is a topic link. Without a name, or with "blank" as the
    // name, the anchor is looked for on the page on display and the topic stays empty. A "#" with
    // nothing after it makes the link refused rather than a topic without anchor, and the scheme
    // is recognised in capitals too.
    const Row rows[] = {
        {L"about:HELP_TUTORIAL#Draw-a-route", K::Topic, L"HELP_TUTORIAL", L"Draw-a-route"},
        {L"about:X#a", K::Topic, L"X", L"a"},
        {L"about:#a", K::Anchor, L"", L"a"},
        {L"about:blank", K::Blank, L"", L""},
        {L"about:blank#a", K::Anchor, L"", L"a"},
        {L"about:X#", K::Refused, L"", L""},
        {L"about:", K::Refused, L"", L""},
        {L"http://example.org/a", K::External, L"", L""},
        {L"HTTPS://example.org", K::External, L"", L""},
        {L"mailto:someone@example.org", K::External, L"", L""},
        // Pages may come from map data: nothing that runs or opens local files leaves.
        {L"file:///usr/bin/xterm", K::Refused, L"", L""},
        {L"javascript:alert(1)", K::Refused, L"", L""},
        {L"/usr/bin/xterm", K::Refused, L"", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(WideToUtf8(row.url));
        const HelpLink link = HelpLink::Parse(row.url);
        EXPECT_EQ(link.kind, row.kind);
        if (row.kind == K::Topic || row.kind == K::Anchor) {
            EXPECT_EQ(link.topic, row.topic);
            EXPECT_EQ(link.anchor, row.anchor);
        }
    }
}

TEST(HelpTopicMap, ContextsAndUnknownIds)
{
    std::wstring topic;
    // The ids are sparse and are matched exactly. 0x20080 has a topic while its neighbour 0x20081
    // has none, so a lookup that took the nearest lower id would fail below.
    ASSERT_TRUE(HelpTopicMap::FindTopic(0x20080, topic));
    EXPECT_EQ(topic, L"HELP__CONTENTS");
    ASSERT_TRUE(HelpTopicMap::FindTopic(0x27005, topic));
    EXPECT_EQ(topic, L"HELP_IMPORT_EXPORT");
    ASSERT_TRUE(HelpTopicMap::FindTopic(0x2013D, topic));
    EXPECT_EQ(topic, L"HELP_RASTER_MAP_CALIBRATION");
    EXPECT_FALSE(HelpTopicMap::FindTopic(0x20081, topic));
    EXPECT_FALSE(HelpTopicMap::FindTopic(0, topic));
}

TEST(HelpContentProvider, RegisteredPagesInAnyCaseThenBuiltInOnes)
{
    HelpContentProvider provider(L"HELP__CONTENTS");
    std::string bytes;
    // This topic has no built-in page, so the request fails until a page is registered under the
    // name.
    EXPECT_FALSE(provider.GetContent(bytes, L"HELP_MENU_FUNCTIONS"));
    EXPECT_TRUE(provider.SetContent(L"Help_Menu_Functions", L"# Men\u00fc"));
    ASSERT_TRUE(provider.GetContent(bytes, L"HELP_MENU_FUNCTIONS"));
    EXPECT_EQ(bytes, "# Men\xC3\xBC");
    EXPECT_FALSE(provider.SetContent(L"", L"x"));
    // Built-in topics in any case, without their byte-order mark.
    ASSERT_TRUE(provider.GetContent(bytes, L"help_tutorial"));
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // test for a prefix. A byte-order mark left in front of the heading would make it fail.
    EXPECT_EQ(bytes.rfind("# Tutorial", 0), 0u);
    EXPECT_FALSE(provider.GetContent(bytes, L"HELP_NO_SUCH_TOPIC"));
    // The example page is stored with a byte-order mark, as an editor on another system
    // saves it: the page starts at its heading, and no stray character reaches the HTML.
    std::string_view stored;
    ASSERT_TRUE(FindHelpPage("HELP_MARKDOWN_EXAMPLE01", stored));
    // Makes sure the stored page does begin with the mark. Without it the checks below would pass
    // even if the provider removed nothing.
    ASSERT_EQ(stored.substr(0, 3), "\xEF\xBB\xBF");
    ASSERT_TRUE(provider.GetContent(bytes, L"HELP_MARKDOWN_EXAMPLE01"));
    EXPECT_EQ(bytes.rfind("# Markdown example", 0), 0u);
    std::string page;
    ASSERT_TRUE(MarkdownConverter().BuildPage(page, bytes));
    EXPECT_EQ(page.find("\xEF\xBB\xBF"), std::string::npos);
    EXPECT_NE(page.find("<h1 id=\"Markdown-example\">"), std::string::npos);
    int made = 0;
    // The generator counts its calls and puts the number in the text, so the text tells which call
    // made it. A provider that kept the first result would answer "key 1" twice.
    provider.SetGenerator(L"HELP_GARMIN_MAP_KEY", [&made] { return L"key " + std::to_wstring(++made); });
    ASSERT_TRUE(provider.GetContent(bytes, L"help_garmin_map_key"));
    EXPECT_EQ(bytes, "key 1");
    ASSERT_TRUE(provider.GetContent(bytes, L"HELP_GARMIN_MAP_KEY"));
    EXPECT_EQ(bytes, "key 2") << "made anew on every request";
}

TEST(MarkdownConverter, PageFromTheBuiltInTemplate)
{
    // Pins the length of the template in bytes, so that a change to it, even of one line ending,
    // is noticed here.
    EXPECT_EQ(MarkdownConverter::kBuiltInTemplate.size(), 130u);
    MarkdownConverter converter;
    std::string page;
    // CRLF input, "[toc]" twice: the contents at the first place only.
    ASSERT_TRUE(converter.BuildPage(page, "# One\r\n\r\n[toc]\r\n\r\n## Two\r\n\r\n[toc]\r\n"));
    // The frame around the contents is counted instead of merely found, since a second table of
    // contents is the error looked for.
    size_t tocs = 0;
    Count(page, "class=\"toc_frame\"", tocs);
    EXPECT_EQ(tocs, 1u);
    EXPECT_NE(page.find("[toc]"), std::string::npos) << "the second stays as text";
    EXPECT_NE(page.find("<h2 id=\"Two\">Two</h2>"), std::string::npos);
    // Every line ends with CR LF, and no bare LF or doubled CR is left.
    size_t lf = 0, crlf = 0, crcr = 0;
    // Equal counts mean that a CR stands before each LF. They do not notice a CR LF from the input
    // whose LF was expanded once more: "\r\r\n" holds one LF and one CR LF. The count of doubled
    // CRs catches that case.
    Count(page, "\n", lf);
    Count(page, "\r\n", crlf);
    Count(page, "\r\r", crcr);
    EXPECT_EQ(lf, crlf);
    EXPECT_EQ(crcr, 0u);
    EXPECT_LT(page.find("<h1"), page.find("</body>"));

    // A style block in the Markdown lands in the template's style, after the extra sheet.
    converter.SetExtraStyle("body{margin:0}");
    // The order matters in CSS: of two rules with equal weight the later one wins, so a page's own
    // style can override the extra sheet.
    ASSERT_TRUE(converter.BuildPage(page, "<style>p{color:red}</style>\n\ntext\n"));
    const size_t extra = page.find("body{margin:0}");
    const size_t own = page.find("p{color:red}");
    // Both positions must be known to exist before they are compared. A failed search gives npos,
    // the largest value there is, and "extra before own" would then hold with the page's style
    // missing.
    ASSERT_NE(extra, std::string::npos);
    ASSERT_NE(own, std::string::npos);
    EXPECT_LT(extra, own);
    EXPECT_LT(own, page.find("</style>"));
}

TEST(MarkdownConverter, BodiesEqualDiscountsOwnTool)
{
    // Here the reference is the command-line tool of the Discount library. For each built-in page
    // the converter's body must equal the tool's output byte for byte; the template and the styles
    // stay out of the comparison because only the body is fetched.
    LV_REQUIRE_TOOL("markdown");
    lvtest::TempDir dir;
    MarkdownConverter converter;
    for (std::string_view topic : HelpPageTopics()) {
        SCOPED_TRACE(std::string(topic));
        std::string_view markdown;
        ASSERT_TRUE(FindHelpPage(topic, markdown));
        // FindHelpPage gives the bytes as stored, with a byte-order mark where the page has one.
        // It is cut off before the text goes both to the file and to the converter, so the two
        // work on the same input.
        if (markdown.substr(0, 3) == "\xEF\xBB\xBF")
            markdown.remove_prefix(3);
        // The same file is written anew for each topic, and the tool reads it before the next
        // round.
        const auto file = dir / "page.md";
        lvtest::WriteFileBytes(file, std::string(markdown));
        std::string expected;
        // The options after -f switch on extensions of the Markdown syntax. They have to agree
        // with those the converter uses, so a change there needs the same change here.
        ASSERT_EQ(lvtest::RunCommand("markdown -f toc,footnotes,dlextra,fencedcode,idanchor " + file.string(),
                                     &expected),
                  0);
        std::string body;
        ASSERT_TRUE(converter.Compile(markdown));
        ASSERT_TRUE(converter.GetBody(body));
        // The tool ends the body with a line feed of its own.
        EXPECT_EQ(body + "\n", expected);
    }
}

TEST(RichTextPage, TocWithoutItsTitleAndEvenRowsMarked)
{
    MarkdownConverter converter;
    std::string_view style;
    ASSERT_TRUE(FindHelpHtml(kHelpStyleHtml, style));
    // The help's own style sheet is needed here because it brings the rule for even table rows
    // that the adaptation rewrites.
    converter.SetExtraStyle(style);
    std::string html;
    ASSERT_TRUE(converter.BuildPage(html, "# Title\n\n[toc]\n\n## One\n\n## Two\n\n### Deep\n\n"
                                          "|a|b|\n|-|-|\n|1|2|\n|3|4|\n|5|6|\n"));
    const std::string shown = AdaptPageForRichText(html);
    // Looks at the page from the contents onwards, since the title's heading stands before it. If
    // the contents were missing, substr would throw for the position npos and the test would fail.
    const std::string toc = shown.substr(shown.find("<div class=\"toc\">"));
    EXPECT_EQ(toc.find("href=\"#Title\""), std::string::npos) << toc;
    EXPECT_NE(toc.find("href=\"#One\""), std::string::npos);
    EXPECT_NE(toc.find("href=\"#Deep\""), std::string::npos);
    // Both counts stop at the end of the contents. Without the title, One and Two form one list
    // and Deep a second one inside it, hence two. As many closing as opening tags show that
    // removing the title's entry left no list open.
    size_t opened = 0, closed = 0;
    Count(toc.substr(0, toc.find("</div>")), "<ul>", opened);
    Count(toc.substr(0, toc.find("</div>")), "</ul>", closed);
    EXPECT_EQ(opened, 2u);
    EXPECT_EQ(closed, 2u);
    EXPECT_NE(shown.find("<h1 id=\"Title\">"), std::string::npos) << "the heading itself stays";
    size_t even = 0;
    // The rows are counted within the table body: of 1|2, 3|4 and 5|6 only 3|4 is even. If the
    // header row counted as the first, two rows would be marked.
    Count(shown, "<tr class=\"even\">", even);
    EXPECT_EQ(even, 1u) << "the second of three body rows";
    // Qt's rich text knows a subset of CSS 2.1, to which nth-child does not belong. The class set
    // on the rows takes its place, so the selector must be gone from the style.
    EXPECT_EQ(shown.find("nth-child"), std::string::npos);

    // Two top-level headings: no single title to drop.
    ASSERT_TRUE(converter.BuildPage(html, "# A\n\n[toc]\n\n## B\n\n# C\n"));
    // With two headings of the first level, dropping one would lose a real part of the page from
    // its contents, so both entries must remain.
    const std::string both = AdaptPageForRichText(html);
    EXPECT_NE(both.find("href=\"#A\""), std::string::npos);
    EXPECT_NE(both.find("href=\"#C\""), std::string::npos);
    // No table of contents and no table: only the style's rule changes.
    ASSERT_TRUE(converter.BuildPage(html, "# Plain\n\ntext\n"));
    // The expected page is the input with a single edit, so any other change by the adaptation
    // shows up as a difference.
    std::string plain = html;
    const size_t rule = plain.find("tr:nth-child(even)");
    ASSERT_NE(rule, std::string::npos);
    // 18 is the length of "tr:nth-child(even)"; the two have to be changed together.
    plain.replace(rule, 18, "tr.even");
    EXPECT_EQ(AdaptPageForRichText(html), plain);
}

namespace {

// The pages the program makes at run time, as stand-ins.
void RegisterGeneratedPages(HelpContentProvider& provider)
{
    // These topics have no page among the built-in ones. Without an entry the provider would
    // answer false for them, and links to them would count as broken.
    provider.SetContent(L"HELP_MENU_FUNCTIONS", L"# Menu functions");
    provider.SetContent(L"HELP_GARMIN_MAP_KEY", L"# Garmin Map Key");
}

} // namespace

TEST(HelpPages, EveryTopicAndLinkResolves)
{
    const std::vector<std::string_view> topics = HelpPageTopics();
    // A fixed number, so that a page lost from the resources is noticed; the loop below could not
    // miss what is no longer listed. Adding a page means raising it.
    EXPECT_EQ(topics.size(), 29u);
    HelpContentProvider provider(L"HELP__CONTENTS");
    RegisterGeneratedPages(provider);
    MarkdownConverter converter;
    for (std::string_view topic : topics) {
        SCOPED_TRACE(std::string(topic));
        std::string markdown;
        ASSERT_TRUE(provider.GetContent(markdown, Utf8ToWide(topic)));
        std::string page;
        ASSERT_TRUE(converter.BuildPage(page, markdown));
        std::set<std::string> ids;
        // The pattern is five characters long, so the value starts at at + 5 and runs to the next
        // quote. The leading space keeps attributes that merely end in "id" from matching.
        for (size_t at = page.find(" id=\""); at != std::string::npos; at = page.find(" id=\"", at + 1))
            ids.insert(page.substr(at + 5, page.find('"', at + 5) - at - 5));
        for (size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 1)) {
            const size_t end = page.find('"', at + 6);
            std::string url = page.substr(at + 6, end - at - 6);
            SCOPED_TRACE(url);
            // Footnote links and the contents' own entries point into the page itself.
            if (url[0] == '#') {
                // For "#Two" the name Two must be among the ids collected above. The address then
                // becomes "about:#Two", the form HelpLink reads as an anchor, and passes through
                // the same check as the others.
                EXPECT_TRUE(ids.count(url.substr(1))) << "no anchor of that name on the page";
                url.insert(0, "about:");
            }
            const HelpLink link = HelpLink::Parse(Utf8ToWide(url));
            ASSERT_NE(link.kind, HelpLink::Kind::Refused);
            std::string target;
            // Only a link to another topic needs a second page. The page must exist and, if the
            // link names an anchor, the anchor is looked up in the HTML built from that page, not
            // in the page being walked.
            if (link.kind == HelpLink::Kind::Topic) {
                ASSERT_TRUE(provider.GetContent(target, link.topic));
                if (link.anchor.empty())
                    continue;
                std::string targetPage;
                ASSERT_TRUE(converter.BuildPage(targetPage, target));
                EXPECT_NE(targetPage.find(" id=\"" + WideToUtf8(link.anchor) + "\""), std::string::npos)
                    << "no anchor of that name on the page linked to";
            }
        }
    }
}

// Every topic the program can ask for has a page: the context table, the named topics in the
// code, and the help contexts its "?" buttons and file dialogs pass (a "?" that fell back to
// the contents would be no help).
TEST(HelpPages, EveryTopicTheProgramAsksForHasAPage)
{
    HelpContentProvider provider(L"HELP__CONTENTS");
    RegisterGeneratedPages(provider);
    std::string markdown;
    for (const HelpTopicMap::Row& row : HelpTopicMap::Rows()) {
        SCOPED_TRACE(WideToUtf8(row.topic));
        EXPECT_TRUE(provider.GetContent(markdown, row.topic));
    }

    namespace fs = std::filesystem;
    // Finds wide string literals such as L"HELP_TUTORIAL"; the first group is the name without its
    // quotes.
    const std::regex named("L\"(HELP_[A-Z0-9_]+)\"");
    // Finds constants with Help in their name that are set to a hexadecimal number, with or
    // without a decimal one added. From "kHelpId = 0x20000 + 285;" group 1 is 0x20000 and group 3
    // is 285, which gives 0x2011D.
    const std::regex context("k\\w*Help\\w*\\s*=\\s*(0x[0-9A-Fa-f]+)(\\s*\\+\\s*([0-9]+))?\\s*;");
    std::set<std::string> topics;
    std::set<uint32_t> contexts;
    // Only the folders named here are searched, so a new source folder has to be added to the
    // list. A name that no longer exists makes the directory iterator throw, which fails the test.
    for (const char* folder : {"app", "core", "device", "formats", "garmin", "mapview", "model", "online",
                               "platform", "raster", "shell", "views"}) {
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(lvtest::SourceDir() / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            const std::string text = lvtest::ReadFileBytes(entry.path());
            // A quick check before the slower expressions. Each of them needs one of these two
            // words, so a file with neither cannot match.
            if (text.find("HELP_") == std::string::npos && text.find("Help") == std::string::npos)
                continue;
            // The iterators point into the text, which therefore has to outlive both loops. A
            // default-made iterator marks the end.
            for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
                topics.insert((*it)[1]);
            for (std::sregex_iterator it(text.begin(), text.end(), context), end; it != end; ++it) {
                uint32_t value = static_cast<uint32_t>(std::stoul((*it)[1], nullptr, 16));
                // The added number is optional. Its group must be asked for first, because stoul
                // throws on an empty string.
                if ((*it)[3].matched)
                    value += static_cast<uint32_t>(std::stoul((*it)[3]));
                // The bare base is what a page adds its dialog number to.
                if (value != HelpTopicMap::kContextBase)
                    contexts.insert(value);
            }
        }
    }
    // Lower limits on what was found. If the patterns no longer fitted the sources, both sets
    // would be empty and the loops below would pass without checking anything.
    EXPECT_GE(topics.size(), 4u) << "the scan found the named topics";
    EXPECT_GE(contexts.size(), 8u) << "the scan found the help buttons' contexts";
    for (const std::string& topic : topics) {
        SCOPED_TRACE(topic);
        EXPECT_TRUE(provider.GetContent(markdown, Utf8ToWide(topic)));
    }
    // A context takes two steps: the table turns the id into a topic, and the provider must then
    // have a page for it.
    for (uint32_t id : contexts) {
        SCOPED_TRACE(id);
        std::wstring topic;
        ASSERT_TRUE(HelpTopicMap::FindTopic(id, topic)) << "a help button whose context has no topic";
        EXPECT_TRUE(provider.GetContent(markdown, topic));
    }
}
