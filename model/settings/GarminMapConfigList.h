// The saved Garmin map configurations as one text (the setting "GarminRecentMaps"): a run
// of zero-terminated strings: the version "4"; per configuration its title, the four texts
// and the four numbers ("%i"); and one empty string that ends the list. An empty list is
// "4", NUL, NUL. A title of only white space is written as one blank and read back as an
// empty title, so that neither ends the list early. Versions 2 and 3 are read as well (without the tile
// filter and the font scale, or without the font scale).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings/GarminMapConfig.h"

// One entry of a list of saved configurations. An entry without a configuration (the
// list's "<Preferences...>" entry) ends what is written.
struct GarminMapListEntry {
    std::wstring m_Title;
    std::optional<GarminMapConfig> m_Config;
};

class GarminMapConfigList {
public:
    // Replaces `text` with the text form of the entries.
    static void Serialize(std::wstring& text, const std::vector<GarminMapListEntry>& entries);
    // Appends one entry per configuration in the text, trailing white space removed from
    // titles and texts. Text of another kind gives fewer entries or none, never an error.
    static void Parse(std::vector<GarminMapListEntry>& entries, std::wstring_view text);
};
