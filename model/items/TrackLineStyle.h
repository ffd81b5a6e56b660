// The names of a track's line types (Track::LineType), as the lists of line styles show them.
#pragma once

constexpr int kTrackLineStyleCount = 3;

// "Default Line", "Solid Line", "Dotted Line"; null for another line type.
const wchar_t* GetTrackLineStyleName(int lineType);
