// The routing profile the user chose in the settings, and the continue callback that keeps
// a progress dialog live while a map source computes a route.
#pragma once

#include <memory>

#include "garmin/img/routing/IPathProfile.h"

class Settings;

// By RoutingProfileType: 0 none (no routing), 1 car, 2 racing bike, 3 mountain bike, 4 city
// bike, 5 on foot, any other the default profile. RoutingProfileFlags closes tracks (4),
// ferries (1) and toll roads (2).
std::unique_ptr<IPathProfile> CreatePathProfile(int routingProfileType, int routingProfileFlags);
// The same from the settings RoutingProfileType and RoutingProfileFlags.
std::unique_ptr<IPathProfile> CreatePathProfile(const Settings& settings);

// The callback of IMapServer::ComputeRoute (the two ints are ignored): `data` is the
// caller's IPumpProgress or null. Pumps the dialog and answers false once the user
// pressed Cancel.
bool RoutingCancelCallback(int, int, void* data);
