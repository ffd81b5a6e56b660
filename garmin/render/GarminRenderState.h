// The hand-over between the user-interface thread and the render thread of one map set:
// what the rendering under way was set up with, the off-screen bitmap it draws into, the
// point labels of its first stage, two locks and three manual-reset events. A printout
// uses a state of its own, drawn straight into the printer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "garmin/img/GarminRgnCursor.h"
#include "garmin/render/GarminLabelItem.h"
#include "garmin/render/detail/ManualResetEvent.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DC.h"
#include "platform/gui/Gdi.h"

class IMapServer;

struct GarminRenderState {
    enum Run : int { kRunning = 0, kRestart = 1, kQuit = 2 };
    static constexpr uint32_t kInitialPoints = 1000;

    GarminRenderState();
    ~GarminRenderState();
    GarminRenderState(const GarminRenderState&) = delete;
    GarminRenderState& operator=(const GarminRenderState&) = delete;

    // Running again, no server, bitmap and its device context gone, no early labels (the
    // rendering that made them freed them), events reset.
    void Reset();
    // `drawOn` is what the rendering converts through: the server itself, or a frozen copy
    // of its view (owned) that the user-interface thread cannot move meanwhile.
    void Setup(IMapServer* server, std::unique_ptr<IMapServer> frozen, uint8_t level, double lon, double lat,
               GarminLatLon tolerance);
    IMapServer* DrawServer() const { return frozen ? frozen.get() : server; }
    // Frees the point buffer and makes one of 3n / 2 positions; capacity 0 when that fails.
    void GrowPointBuffer(uint32_t n);

    std::atomic<int> state{kRunning};
    IMapServer* server = nullptr;
    std::unique_ptr<IMapServer> frozen;
    CRect client;
    uint8_t level = 0;
    double scale = 0;
    double centreLon = 0;
    double centreLat = 0;
    GarminLatLon tolerance; // latitude span, longitude span
    // The map set's switches as they were at setup: point, polygon and polyline labels,
    // and the subdivision overlay.
    bool pointLabels = true;
    bool polygonLabels = true;
    bool polylineLabels = true;
    bool showSubdivisions = false;
    std::unique_ptr<CDC> memoryDC;
    std::unique_ptr<CBitmap> bitmap;
    std::vector<GarminLabelItem*> earlyLabels;
    bool hasEarlyLabels = false;
    // Scratch for decoded geometry, reused from object to object.
    std::unique_ptr<GarminLatLon[]> pointBuffer;
    uint32_t pointCapacity = 0;

    std::mutex setupLock;
    std::mutex drawingLock;
    garmin::render::detail::ManualResetEvent wake;
    garmin::render::detail::ManualResetEvent pointsReady;
    garmin::render::detail::ManualResetEvent done;
};
