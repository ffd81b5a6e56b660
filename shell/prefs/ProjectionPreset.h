// The projection presets of the World Map and Garmin Map pages, and the one test both run
// on a projection block before it reaches the preview.
#pragma once

#include <string>
#include <string_view>

#include "model/settings/MapProjectionSettings.h"

namespace shell {

struct ProjectionPreset {
    const wchar_t* name;
    const wchar_t* definition; // empty for "User defined projection"
    double lonMin, lonMax, latMin, latMax;
};

constexpr int kProjectionPresetCount = 12;
const ProjectionPreset& GetProjectionPreset(int row);
// The first row whose definition equals `definition` exactly, else 0.
int FindProjectionPreset(std::wstring_view definition);

// The block a preset choice leaves in the fields: row 0 the stored block's definition and
// range, another row the preset's; the range truncated to whole degrees either way.
MapProjectionSettings ChooseProjectionPreset(int row, const MapProjectionSettings& fields,
                                             const MapProjectionSettings& stored);

// True when PROJ takes the definition with both directions and the window is one the map
// accepts; else false with the message of the "Parameter check" box.
bool TestProjection(const MapProjectionSettings& block, std::wstring& message);
inline constexpr wchar_t kParameterCheckCaption[] = L"Parameter check";

} // namespace shell
