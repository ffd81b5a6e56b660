// help-page: a help topic (or a Markdown file) as the help window builds it.
#include <cstdio>
#include <string>
#include <string_view>

#include "Lvtool.h"
#include "model/text/TextEncoding.h"
#include "platform/FileBytes.h"
#include "resources/HelpPages.h"
#include "shell/help/HelpContentProvider.h"
#include "shell/help/HelpLink.h"
#include "shell/help/MarkdownConverter.h"

namespace {

// Builds a help topic or a Markdown file into HTML and prints the page, its body alone or a list
// of its links; it can also list the built-in topics. Run first settles the mode and the source,
// then fetches the Markdown from a file or from HelpContentProvider and hands it to
// MarkdownConverter. The link list is taken from the finished page, and the same provider then
// tells whether a linked topic exists.
constexpr const char* kUsage =
    "help-page [--body|--links] TOPIC|FILE.md | help-page --topics\n"
    "  the whole page as HTML (CR LF lines); --body: Discount's body alone;\n"
    "  --links: one line per link, \"link KIND URL RESOLVES\" (KIND topic, anchor, blank,\n"
    "  external, refused; RESOLVES 1 when a help link's topic has a page);\n"
    "  --topics: \"topic NAME BYTES\" per built-in page";

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later. The return after it covers values outside the listed ones.
const char* KindName(HelpLink::Kind kind)
{
    switch (kind) {
    case HelpLink::Kind::Topic:
        return "topic";
    case HelpLink::Kind::Anchor:
        return "anchor";
    case HelpLink::Kind::Blank:
        return "blank";
    case HelpLink::Kind::External:
        return "external";
    case HelpLink::Kind::Refused:
        return "refused";
    }
    return "refused";
}

int Run(const lvtool::Args& args)
{
    if (args.size() == 1 && args[0] == "--topics") {
        for (std::string_view topic : HelpPageTopics()) {
            std::string_view page;
            // The view starts empty, so a topic for which nothing is found would be listed with 0
            // bytes.
            FindHelpPage(topic, page);
            std::printf("topic %.*s %zu\n", static_cast<int>(topic.size()), topic.data(), page.size());
        }
        return 0;
    }
    // An empty mode stands for the whole page.
    std::string mode;
    std::string source;
    if (args.size() == 2 && (args[0] == "--body" || args[0] == "--links")) {
        mode = args[0];
        source = args[1];
    } else if (args.size() == 1) {
        source = args[0];
    } else {
        return lvtool::Usage(kUsage);
    }
    HelpContentProvider provider(L"HELP__CONTENTS");
    std::string markdown;
    // Only a name longer than the suffix counts as a file, and the comparison is case-sensitive;
    // anything else is looked up as a topic.
    if (source.size() > 3 && source.compare(source.size() - 3, 3, ".md") == 0) {
        FileBytes file;
        if (!file.Read(std::filesystem::path(source)))
            return lvtool::Fail("cannot read " + source);
        markdown.assign(file.GetBytes());
        // Drops a UTF-8 byte order mark, which would otherwise reach the converter as text in
        // front of the first line.
        if (markdown.rfind("\xEF\xBB\xBF", 0) == 0)
            markdown.erase(0, 3);
    } else if (!provider.GetContent(markdown, Utf8ToWide(source))) {
        return lvtool::Fail("no help topic " + source);
    }
    MarkdownConverter converter;
    UseHelpPageResources(converter);
    if (mode == "--body") {
        std::string body;
        if (!converter.Compile(markdown) || !converter.GetBody(body))
            return lvtool::Fail("the Markdown does not compile");
        std::fwrite(body.data(), 1, body.size(), stdout);
        return 0;
    }
    std::string page;
    if (!converter.BuildPage(page, markdown))
        return lvtool::Fail("the Markdown does not compile");
    if (mode.empty()) {
        std::fwrite(page.data(), 1, page.size(), stdout);
        return 0;
    }
    // A plain scan: std::regex recurses per character and overflows the stack on a long link.
    static constexpr std::string_view kHref = "href=\"";
    // Each pass resumes behind the closing quote of the previous value, so a value is not searched
    // again. A value with no closing quote ends the scan.
    for (size_t at = page.find(kHref); at != std::string::npos; at = page.find(kHref, at)) {
        at += kHref.size();
        const size_t end = page.find('"', at);
        if (end == std::string::npos)
            break;
        std::string url = page.substr(at, end - at);
        at = end + 1;
        // A link within the page gets the "about:" prefix before parsing, and is printed with it:
        // "#top" becomes "about:#top".
        if (!url.empty() && url[0] == '#')
            url.insert(0, "about:");
        const HelpLink link = HelpLink::Parse(Utf8ToWide(url));
        std::string unused;
        // Only topic links are looked up; the other kinds, refused ones included, print 1.
        const bool resolves = link.kind != HelpLink::Kind::Topic || provider.GetContent(unused, link.topic);
        std::printf("link %s %s %d\n", KindName(link.kind), url.c_str(), resolves ? 1 : 0);
    }
    return 0;
}

} // namespace

LV_TOOL_COMMAND("help-page", kUsage, Run);
