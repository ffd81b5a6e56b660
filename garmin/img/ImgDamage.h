// What a reader left out of a damaged container or map. A damaged part is skipped and the
// rest still loads; these records make the loss known, so that an empty answer from a map
// means an empty map and not one cut short.
#pragma once

#include <string>
#include <vector>

struct ImgDamage {
    std::string map;  // the map's 8-character name; empty for the container itself
    std::string part; // the sub-file type, with the section when only that is skipped ("RGN object data")
    std::wstring reason;

    bool operator==(const ImgDamage&) const = default;
};

using ImgDamageList = std::vector<ImgDamage>;

// "MAP PART: reason", or "PART: reason" for the container.
std::wstring FormatImgDamage(const ImgDamage& damage);

// The warning that an info text carries for the damage, one line for each record after a
// first line; empty when nothing was skipped.
std::wstring GetImgDamageWarning(const ImgDamageList& damage);
