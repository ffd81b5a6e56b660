/*
 * Prepares and clears the state that one rendering works from; the scratch buffer for decoded
 * positions survives Reset.
 */
#include "garmin/render/GarminRenderState.h"

#include <new>

#include "core/services/IMapServer.h"

GarminRenderState::GarminRenderState()
{
    // 667 x 3 / 2 gives exactly the 1000 positions of kInitialPoints.
    GrowPointBuffer(kInitialPoints * 2 / 3 + 1);
}

GarminRenderState::~GarminRenderState() = default;

void GarminRenderState::Reset()
{
    state.store(kRunning);
    server = nullptr;
    frozen.reset();
    memoryDC.reset();
    bitmap.reset();
    earlyLabels.clear();
    hasEarlyLabels = false;
    wake.Reset();
    pointsReady.Reset();
    done.Reset();
}

void GarminRenderState::Setup(IMapServer* s, std::unique_ptr<IMapServer> f, uint8_t l, double lon, double lat,
                              GarminLatLon t)
{
    server = s;
    frozen = std::move(f);
    client = *s->GetClientRect();
    level = l;
    scale = s->GetScale() * s->GetZoom();
    centreLon = lon;
    centreLat = lat;
    tolerance = t;
}

// The old buffer goes first, so its positions are lost. A capacity beyond 32 bits or a failed
// allocation leaves no buffer at all.
void GarminRenderState::GrowPointBuffer(uint32_t n)
{
    pointBuffer.reset();
    pointCapacity = 0;
    const uint64_t capacity = uint64_t{n} * 3 / 2;
    if (capacity > UINT32_MAX)
        return;
    pointBuffer.reset(new (std::nothrow) GarminLatLon[capacity]);
    if (pointBuffer)
        pointCapacity = static_cast<uint32_t>(capacity);
}
