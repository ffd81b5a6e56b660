// What an item drag or insert, or a drawing tool, routes with: the path profile of the
// routing setting (null for straight lines), the cursor to show again when routing ends,
// and the profile's cursors while a route is computed and once it is ready. Made by the
// application's map view; whoever accepts it owns it.
#pragma once

#include <memory>

#include "garmin/img/routing/IPathProfile.h"
#include "platform/gui/Cursors.h"

struct RoutingContext {
    std::unique_ptr<IPathProfile> profile;
    CursorId previous = CursorId::Default;
    CursorId busy = CursorId::Default;
    CursorId ready = CursorId::Default;
};
