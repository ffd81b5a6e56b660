// What a link in a help page means: a help page ("about:TOPIC#ANCHOR"), a jump within the
// page on display ("about:#ANCHOR"), the empty page ("about:blank"), or an outside link.
// Only web and mail links leave the help: a page may come from map data.
#pragma once

#include <string>

struct HelpLink {
    enum class Kind { Topic, Anchor, Blank, External, Refused };

    Kind kind = Kind::Refused;
    std::wstring topic;
    std::wstring anchor;

    static HelpLink Parse(const std::wstring& url);
};
