// Markdown to a whole HTML page through Discount, with a table of contents where a page
// says "[toc]", the style Discount collects, and an extra style sheet.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class MarkdownConverter {
public:
    // Discount's flags: tables of contents, footnotes, extra definition lists, fenced code,
    // id anchors.
    static const uint32_t kFlags;
    // The page used until SetTemplate gives one: 130 bytes, CR LF lines.
    static const std::string_view kBuiltInTemplate;

    MarkdownConverter();
    virtual ~MarkdownConverter();
    MarkdownConverter(const MarkdownConverter&) = delete;
    MarkdownConverter& operator=(const MarkdownConverter&) = delete;

    void SetTemplate(std::string_view page) { m_template.assign(page); }
    void SetExtraStyle(std::string_view style) { m_extraStyle.assign(style); }

    bool Compile(std::string_view markdown);
    bool GetBody(std::string& body) const;
    bool GetToc(std::string& toc) const;
    // Without the surrounding "<style>" element; false when the page has no style.
    bool GetStyle(std::string& style) const;
    // The whole page, lines ended by CR LF; false when the Markdown does not compile.
    bool BuildPage(std::string& html, std::string_view markdown);

private:
    struct Release {
        void operator()(void* document) const;
    };
    std::unique_ptr<void, Release> m_document;
    std::string m_template;
    std::string m_extraStyle;
};

// Gives the converter the program's page template and style sheet, as the help window
// builds every page.
void UseHelpPageResources(MarkdownConverter& converter);
