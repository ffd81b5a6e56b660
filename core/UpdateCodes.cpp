/*
 * Looks up the display name of an update code in a fixed table. The names are string literals, so
 * the returned pointers stay valid for the whole run and must not be freed.
 */
#include "core/UpdateCodes.h"

#include <array>

namespace {

// The position is the code: entry 0 is "project replaced", entry 25 "map reload". A new name must
// stand at its code's place, or the later ones shift.
constexpr std::array<const char*, kUpdateCodeCount> kNames = {
    "project replaced",
    "settings 1",
    "settings 2",
    "settings 3",
    "settings 4",
    "settings 5",
    "settings 6",
    "settings 7",
    "settings 8",
    "settings 9",
    "settings 10",
    "settings 11",
    "settings 12",
    "settings 13",
    "settings 14",
    "settings 15",
    "settings 16",
    "settings 17",
    "elevation sources",
    "settings 19",
    "settings 20",
    "settings 21",
    "settings 22",
    "settings 23",
    "settings 24",
    "map reload",
    "concat track segments",
    "select item",
    "project properties",
    "removed",
    "removing",
    "inserted",
    "changed",
    "reordered",
    "tracker",
    "visible state",
    "unused",
    "focus point",
    "show position",
    "map update begin",
    "map update end",
    "ask position",
    "ask routable map",
    "map operation begin",
    "map operation end",
    "may close",
};
static_assert(kNames.size() == kUpdateCodeCount);

} // namespace

const char* UpdateCodeName(int code)
{
    // The range is tested before indexing, since the code may be any int.
    return code >= 0 && code < kUpdateCodeCount ? kNames[code] : "unknown";
}
