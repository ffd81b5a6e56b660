// The built-in help pages: Markdown of type "MARKDOWN", one per topic, written by
// scripts/gen-help-pages from resources/help/.
#pragma once

#include <string_view>
#include <vector>

// The page's bytes as written (UTF-8, maybe with a byte-order mark); the topic matches in any
// case. False when there is no such page.
bool FindHelpPage(std::string_view topic, std::string_view& markdown);
// Every built-in topic, in the order of their lower-cased names.
std::vector<std::string_view> HelpPageTopics();

// The HTML resources of the help window: the page every topic is built into, and the style
// sheet added to the page's style.
constexpr int kHelpTemplateHtml = 305;
constexpr int kHelpStyleHtml = 306;
// False when the program holds no HTML resource of that id.
bool FindHelpHtml(int id, std::string_view& bytes);
