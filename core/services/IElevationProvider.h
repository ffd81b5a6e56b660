// Elevations through the document's ordered list of elevation sources, for commands, views
// and dialogs. The document is the object behind it; nobody deletes it through this face.
#pragma once

#include "model/items/IndexSet.h"

class Wpts;

class IElevationProvider {
public:
    // Whether any source is configured; with `localOnly`, any that needs no network.
    virtual bool HasSource(bool localOnly) = 0;
    // The first source (in list order, with `localOnly` only the local ones) that knows the
    // position writes the elevation in metres; false, `out` untouched, when none does.
    virtual bool QueryElevation(double* out, double latitude, double longitude, bool localOnly) = 0;
    // Gives the chosen points of the list the elevations the sources know, each later
    // source asked only for what the earlier left open; points no source knows end without
    // elevation. Without `localOnly` this shows progress and tells the user how many points
    // stayed open. False only when the user cancelled.
    virtual bool QueryElevations(Wpts& points, const IndexSet& indices, bool localOnly) = 0;

protected:
    ~IElevationProvider() = default;
};
