/*
 * Keeps the process-wide window layer and placement store behind one mutex. The getters return
 * copies, so callers use them with the lock released, and a replaced layer lives on until its last
 * holder lets go.
 */
#include "platform/gui/WindowLayer.h"

#include <mutex>

namespace {

std::mutex g_mutex;
std::shared_ptr<IWindowLayer> g_layer;
PlacementStore g_placements;

} // namespace

std::shared_ptr<IWindowLayer> GetWindowLayer()
{
    std::lock_guard lock(g_mutex);
    return g_layer;
}

std::shared_ptr<IWindowLayer> SetWindowLayer(std::shared_ptr<IWindowLayer> layer)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_layer, layer);
    return layer;
}

PlacementStore GetPlacementStore()
{
    std::lock_guard lock(g_mutex);
    return g_placements;
}

void SetPlacementStore(PlacementStore store)
{
    std::lock_guard lock(g_mutex);
    g_placements = std::move(store);
}

bool ApplyVisualStyles(bool on)
{
    if (auto layer = GetWindowLayer())
        layer->SetVisualStyles(on);
    return true;
}
