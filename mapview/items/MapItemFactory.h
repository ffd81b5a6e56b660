// Makes the map item of one project object: a route (MetaItem kind 4), a track (6) or a
// waypoint of the waypoint list (8), editing through the document's IDocCtrl. Null for a
// kind it does not draw. The application's map view is given one; without it the view
// shows the map alone.
#pragma once

#include <functional>
#include <memory>

#include "mapview/items/CMapItem.h"

class IDocCtrl;

using MapItemFactory = std::function<std::unique_ptr<CMapItem>(IDocCtrl& doc, const MetaItem& item)>;
