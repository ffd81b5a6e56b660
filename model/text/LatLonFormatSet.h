// The built-in coordinate formats the preferences and the conversion page offer.
#pragma once

#include <string>

struct LatLonFormat {
    std::wstring m_description;
    std::wstring m_latFormat;
    std::wstring m_lonFormat;
};

class LatLonFormatSet {
public:
    // 15 presets; preset 0 is "user defined format" with empty formats.
    static int GetCount();
    // Preset i, or an empty format outside 0..GetCount() - 1.
    static LatLonFormat GetFormat(int index);
};

// The help text of the format placeholders (built-in text 221), empty when missing.
std::wstring LoadLatLonFormatHelpText();
