/*
 * Builds an HTML page by compiling Markdown with Discount and inserting the pieces into a
 * template. Compile puts the parsed document into m_document, and the getters read body, contents
 * and style from it, so they fail until a compile has succeeded. BuildPage runs the whole
 * sequence; the template and extra style must be set beforehand to take effect.
 */
#include "shell/help/MarkdownConverter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <mkdio.h>
}

#include "resources/HelpPages.h"

const uint32_t MarkdownConverter::kFlags =
    MKD_TOC | MKD_EXTRA_FOOTNOTE | MKD_DLEXTRA | MKD_FENCEDCODE | MKD_IDANCHOR;

const std::string_view MarkdownConverter::kBuiltInTemplate =
    "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>\r\n</title>\r\n<style>\r\n"
    "</style>\r\n</head>\r\n<body>\r\n</body>\r\n</html>\r\n";

namespace {

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for most negative values, which a plain char may hold for
               // non-ASCII bytes.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The search resumes after the inserted text, so LF can become CR LF without matching itself
// again; with an empty from the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

} // namespace

void MarkdownConverter::Release::operator()(void* document) const
{
    mkd_cleanup(static_cast<MMIOT*>(document));
}

MarkdownConverter::MarkdownConverter() = default;
MarkdownConverter::~MarkdownConverter() = default;

bool MarkdownConverter::Compile(std::string_view markdown)
{
    // Dropped first, so that a failed compile leaves no older document for the getters to read.
    m_document.reset();
    // Discount takes an int length.
    if (markdown.size() > static_cast<size_t>(INT32_MAX))
        return false;
    MMIOT* document = mkd_string(markdown.data(), static_cast<int>(markdown.size()), kFlags);
    if (!document)
        return false;
    // Owned before compiling, so the failure path frees it through Release.
    m_document.reset(document);
    if (!mkd_compile(document, kFlags)) {
        m_document.reset();
        return false;
    }
    return true;
}

bool MarkdownConverter::GetBody(std::string& body) const
{
    body.clear();
    char* text = nullptr;
    if (!m_document)
        return false;
    const int size = mkd_document(static_cast<MMIOT*>(m_document.get()), &text);
    // No text still counts as success and leaves the body empty.
    if (size > 0 && text)
        body.assign(text, static_cast<size_t>(size));
    return true;
}

bool MarkdownConverter::GetToc(std::string& toc) const
{
    toc.clear();
    if (!m_document)
        return false;
    char* text = nullptr;
    const int size = mkd_toc(static_cast<MMIOT*>(m_document.get()), &text);
    toc = "<div class=\"toc_frame\">\r\n<div class=\"toc_title\">Table of Contents</div>\r\n<div "
          "class=\"toc\">\r\n";
    if (size > 0 && text)
        toc.append(text, static_cast<size_t>(size));
    // mkd_toc and mkd_css hand their text over; mkd_document keeps its own.
    std::free(text);
    toc += "</div></div>\r\n";
    return true;
}

bool MarkdownConverter::GetStyle(std::string& style) const
{
    style.clear();
    if (!m_document)
        return false;
    char* text = nullptr;
    const int size = mkd_css(static_cast<MMIOT*>(m_document.get()), &text);
    if (size <= 0 || !text) {
        std::free(text);
        return false;
    }
    // This view points into text, so the result must be copied out before the free below.
    std::string_view css(text, static_cast<size_t>(size));
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    // Whitespace goes first, as the style tags are looked for only at the very ends.
    while (!css.empty() && isSpace(css.front()))
        css.remove_prefix(1);
    while (!css.empty() && isSpace(css.back()))
        css.remove_suffix(1);
    if (css.size() >= 7 && EqualNoCase(css.substr(0, 7), "<style>"))
        css.remove_prefix(7);
    if (css.size() >= 8 && EqualNoCase(css.substr(css.size() - 8), "</style>"))
        css.remove_suffix(8);
    style.assign(css);
    std::free(text);
    return true;
}

bool MarkdownConverter::BuildPage(std::string& html, std::string_view markdown)
{
    std::string page(m_template.empty() ? kBuiltInTemplate : std::string_view(m_template));
    if (!Compile(markdown))
        return false;
    std::string body;
    GetBody(body);
    // Only the first mark is replaced; 5 is the length of "[toc]".
    if (const size_t toc = body.find("[toc]"); toc != std::string::npos) {
        std::string contents;
        GetToc(contents);
        body.replace(toc, 5, contents);
    }
    if (const size_t end = page.find("</body>"); end != std::string::npos)
        page.insert(end, body);
    if (const size_t end = page.find("</style>"); end != std::string::npos) {
        std::string style;
        GetStyle(style);
        // Both go in at the same offset, so the extra style, inserted second, ends up ahead of
        // Discount's, whose rules then win at equal specificity.
        page.insert(end, style);
        page.insert(end, m_extraStyle);
    }
    // Reducing to LF first keeps an existing CR LF from becoming CR CR LF.
    ReplaceAll(page, "\r\n", "\n");
    ReplaceAll(page, "\n", "\r\n");
    html = std::move(page);
    return true;
}

// A resource that is not found leaves the converter's setting as it was.
void UseHelpPageResources(MarkdownConverter& converter)
{
    std::string_view bytes;
    if (FindHelpHtml(kHelpTemplateHtml, bytes))
        converter.SetTemplate(bytes);
    if (FindHelpHtml(kHelpStyleHtml, bytes))
        converter.SetExtraStyle(bytes);
}
