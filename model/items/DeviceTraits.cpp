/*
 * Builds default names from a letter and a number padded to the width of the device's maximum.
 */
#include "model/items/DeviceTraits.h"

#include "model/text/Format.h"

namespace {

// Decimal digits of the maximum written unsigned, as the name's field width.
int DigitsOf(int maximum)
{
    // A maximum of 20 gives width 2. The width only pads: number 123 would still be written in
    // full.
    return static_cast<int>(std::to_string(static_cast<unsigned>(maximum)).size());
}

} // namespace

bool DeviceTraits::MakeRouteName(std::wstring& out, int number) const
{
    out = StrFormat(L"R%0*i", DigitsOf(GetMaxRoutes()), number);
    return true;
}

bool DeviceTraits::MakeTrackName(std::wstring& out, int number) const
{
    out = StrFormat(L"T%0*i", DigitsOf(GetMaxTracks()), number);
    return true;
}

bool DeviceTraits::MakeWaypointName(std::wstring& out, int number) const
{
    out = StrFormat(L"W%0*i", DigitsOf(GetMaxWaypoints()), number);
    return true;
}
