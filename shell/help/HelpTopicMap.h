// The help topic of a window's help context (0x20000 plus the window's resource id).
#pragma once

#include <cstdint>
#include <string>

class HelpTopicMap {
public:
    static constexpr uint32_t kContextBase = 0x20000;

    // False when the context has no topic of its own.
    static bool FindTopic(uint32_t context, std::wstring& topic);
};
