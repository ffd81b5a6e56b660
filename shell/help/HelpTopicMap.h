// The help topic of a window's help context (0x20000 plus the window's resource id).
#pragma once

#include <cstdint>
#include <span>
#include <string>

class HelpTopicMap {
public:
    static constexpr uint32_t kContextBase = 0x20000;

    struct Row {
        uint32_t context;
        const wchar_t* topic;
    };

    // False when the context has no topic of its own.
    static bool FindTopic(uint32_t context, std::wstring& topic);
    // Every row, sorted by context: what the help can be asked for.
    static std::span<const Row> Rows();
};
