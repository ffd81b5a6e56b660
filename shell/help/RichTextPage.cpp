/*
 * Rewrites a finished HTML page by plain text search, without parsing it. AdaptPageForRichText
 * takes the page by value, first unwraps the title's entry from the table of contents, then marks
 * even table rows and renames the matching style rule. DropTocTitle changes nothing unless it
 * finds the whole structure it expects.
 */
#include "shell/help/RichTextPage.h"

#include <cstddef>
#include <string_view>

namespace {

constexpr std::string_view kTocStart = "<div class=\"toc\">";

// The TOC Discount writes: <ul><li><a ...>Title</a><ul>...</ul></li></ul>. When the title
// holds every other entry, only its inner list stays.
void DropTocTitle(std::string& page)
{
    const size_t toc = page.find(kTocStart);
    if (toc == std::string::npos)
        return;
    const size_t outer = page.find("<ul>", toc);
    const size_t end = page.find("</div>", toc);
    if (outer == std::string::npos || end == std::string::npos || outer > end)
        return;
    const size_t item = page.find("<li>", outer);
    const size_t inner = page.find("<ul>", outer + 4);
    if (item == std::string::npos || inner == std::string::npos || inner > end)
        return;
    // Nothing but the title's own entry may stand between the two lists.
    if (page.find("</li>", item) < inner || page.find("<li>", item + 4) < inner)
        return;
    // Walk the inner list to its close; the title's entry and the outer list must follow.
    int depth = 0;
    size_t at = inner;
    // Depth becomes 1 at the inner list itself and returns to 0 at its own close, so lists nested
    // deeper are passed over.
    while (at < end) {
        const size_t open = page.find("<ul>", at);
        const size_t close = page.find("</ul>", at);
        if (close == std::string::npos || close > end)
            return;
        if (open != std::string::npos && open < close) {
            ++depth;
            at = open + 4;
            continue;
        }
        if (--depth == 0) {
            at = close + 5;
            break;
        }
        at = close + 5;
    }
    const size_t itemClose = page.find("</li>", at);
    const size_t outerClose = page.find("</ul>", at);
    if (itemClose == std::string::npos || outerClose == std::string::npos || outerClose < itemClose ||
        outerClose > end || page.find("<li>", at) < outerClose)
        return;
    // The tail goes first, because erasing the front would shift both tail offsets. A title T
    // holding entries A and B ends as a single list of A and B.
    page.erase(itemClose, outerClose + 5 - itemClose);
    page.erase(outer, inner - outer);
}

void MarkEvenRows(std::string& page)
{
    for (size_t body = page.find("<tbody>"); body != std::string::npos;
         body = page.find("<tbody>", body + 1)) {
        const size_t end = page.find("</tbody>", body);
        if (end == std::string::npos)
            return;
        // Counting starts anew in each table body, and only row tags without attributes count.
        int row = 0;
        size_t limit = end;
        for (size_t at = page.find("<tr>", body); at != std::string::npos && at < limit;
             at = page.find("<tr>", at + 4)) {
            if (++row % 2 == 0) {
                page.replace(at, 4, "<tr class=\"even\">");
                // The new tag has 17 characters for 4, so the end of the body moves by 13.
                limit += 13;
            }
        }
    }
    static constexpr std::string_view kRule = "tr:nth-child(even)";
    // The replacement does not contain the rule, so searching again from the same offset ends.
    for (size_t at = page.find(kRule); at != std::string::npos; at = page.find(kRule, at))
        page.replace(at, kRule.size(), "tr.even");
}

} // namespace

std::string AdaptPageForRichText(std::string page)
{
    DropTocTitle(page);
    MarkEvenRows(page);
    return page;
}
