/*
 * Maps the stored routing settings to a path profile object and adapts a progress dialog to the
 * callback of a route computation. A null profile is a regular result, for type 0, so callers must
 * check for it. The flags go to the chosen profile unchanged.
 */
#include "core/RoutingProfile.h"

#include <cstdint>

#include "core/services/IPumpProgress.h"
#include "garmin/img/routing/PathProfileCar.h"
#include "garmin/img/routing/PathProfileCitybike.h"
#include "garmin/img/routing/PathProfileDefault.h"
#include "garmin/img/routing/PathProfileFoot.h"
#include "garmin/img/routing/PathProfileMountainbike.h"
#include "garmin/img/routing/PathProfileRacebike.h"
#include "model/settings/Settings.h"

std::unique_ptr<IPathProfile> CreatePathProfile(int routingProfileType, int routingProfileFlags)
{
    const auto flags = static_cast<uint32_t>(routingProfileFlags);
    switch (routingProfileType) {
    case 0:
        return nullptr;
    case 1:
        return std::make_unique<PathProfileCar>(flags);
    case 2:
        return std::make_unique<PathProfileRacebike>(flags);
    case 3:
        return std::make_unique<PathProfileMountainbike>(flags);
    case 4:
        return std::make_unique<PathProfileCitybike>(flags);
    case 5:
        return std::make_unique<PathProfileFoot>(flags);
    default:
        return std::make_unique<PathProfileDefault>(flags);
    }
}

std::unique_ptr<IPathProfile> CreatePathProfile(const Settings& settings)
{
    return CreatePathProfile(settings.m_RoutingProfileType, settings.m_RoutingProfileFlags);
}

bool RoutingCancelCallback(int, int, void* data)
{
    // The cast back from void* is right only if the caller passed an IPumpProgress*, not a pointer
    // to a derived class.
    auto* progress = static_cast<IPumpProgress*>(data);
    // Pump answers true on cancel, the callback true to go on, hence the negation.
    return progress == nullptr || !progress->Pump();
}
