/*
 * Looks up the display name of a line type in a table indexed by its value, after checking the
 * range.
 */
#include "model/items/TrackLineStyle.h"

const wchar_t* GetTrackLineStyleName(int lineType)
{
    static constexpr const wchar_t* kNames[kTrackLineStyleCount] = {L"Default Line", L"Solid Line",
                                                                    L"Dotted Line"};
    return lineType >= 0 && lineType < kTrackLineStyleCount ? kNames[lineType] : nullptr;
}
