// The drawing of one level of a Garmin map set. On screen a render thread draws into an
// off-screen bitmap and the user-interface thread copies it out: at once when the view
// did not change, else after the thread's first stage (points and their labels) and a
// short wait, with the pending flag telling the view to paint again until it is done. A
// printout renders straight into the printer on the calling thread.
//
// A rendering picks the subdivisions in view, collects the points, draws the polygons in
// the styles' draw order, the polylines, the point icons and last the labels of all kinds
// that survive a greedy collision test; frames show map and subdivision bounds on request.
//
// Two locks: the setup lock is held by the render thread for a whole rendering and by
// Draw while it sets up a new one; the drawing lock guards the bitmap's device context.
// Draw never takes the setup lock while it holds the drawing lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "garmin/img/GarminStyleSet.h"
#include "garmin/render/GarminRenderState.h"

class CDC;
class CFont;
class GarminMap;
class GarminRgnPoint;
class GarminRgnPolygon;
class GarminRgnPolyline;
class GarminTyp;
class IMapServer;

// What a rendering drew, for tools and tests: called on the render thread.
class GarminRenderObserver {
public:
    enum class Kind { Point, Polygon, Polyline };
    virtual ~GarminRenderObserver() = default;
    // Positions are (latitude, longitude), as decoded.
    virtual void OnObject(Kind kind, uint32_t code, const GarminLatLon* positions, uint32_t count) = 0;
    virtual void OnLabel(const GarminLabelItem& label, const CRect& rect) = 0;
};

// Makes a copy of a server's view that conversions can use while the server moves on.
using GarminViewFreezer = std::function<std::unique_ptr<IMapServer>(IMapServer& server)>;

class GarminMapRendering : public GarminMapRenderer {
public:
    static constexpr uint8_t kMaxLevel = 15;
    static constexpr int kEarlyWaitMs = 50;
    static constexpr int kThinningPixels = 2;
    static constexpr uint32_t kFrameLineCode = 0x3F;
    static constexpr int kHotAreaSize = 40;
    static constexpr COLORREF kBackground = 0x00E0F8FE;

    struct Counts {
        uint32_t points = 0;
        uint32_t polygons = 0;
        uint32_t polylines = 0;
        uint32_t frames = 0;
        uint32_t labels = 0;
    };

    // Both must outlive the rendering.
    GarminMapRendering(GarminMap& map, const GarminTyp& typ);
    ~GarminMapRendering() override;
    GarminMapRendering(const GarminMapRendering&) = delete;
    GarminMapRendering& operator=(const GarminMapRendering&) = delete;

    // GarminMapRenderer: the render thread.
    bool Start() override;
    void Stop() override;
    bool IsRunning() const { return m_thread.joinable(); }

    // Draws level `level` (above 15: 15) of the map set into dc over the server's client
    // rectangle. False only without dc or server or when the server has no centre.
    bool Draw(CDC* dc, IMapServer* server, unsigned level, bool* pending);
    // Renders straight into dc on this thread, without thinning and without early labels.
    bool DrawPrinted(CDC* dc, IMapServer* server, unsigned level);
    // Without one the render thread converts through the live server.
    void SetViewFreezer(GarminViewFreezer freezer) { m_freezer = std::move(freezer); }
    void SetObserver(GarminRenderObserver* observer) { m_observer = observer; }
    // Style changes free what a running rendering uses: stops it and holds it off (the
    // returned lock) until the change is made.
    std::unique_lock<std::mutex> PauseForStyleChange();
    // The counts of the last finished rendering.
    Counts GetLastCounts() const;
    // Renderings started since construction, for tests of repaints.
    uint64_t GetRenderCount() const { return m_renderCount.load(); }

    // One rendering into dc with the state's setup.
    void Render(CDC* dc, GarminRenderState& state);

    // The (latitude, longitude) spans of n pixels at the view's centre; (0, 0) for n = 0
    // or when the centre does not convert.
    static GarminLatLon PixelSpanToDegrees(IMapServer* server, int n);
    void DrawLabels(CDC* dc, const std::vector<GarminLabelItem*>& labels, bool withoutHalo,
                    const GarminRenderState& state) const;
    static void DrawHaloText(CDC* dc, int x, int y, std::wstring_view text, bool halo);
    static void DrawRotatedText(CDC* dc, CPoint anchor, CPoint direction, std::wstring_view text, bool halo);
    void DrawFrame(CDC* dc, GarminRenderState& state, double north, double east, double south, double west,
                   CFont* font, std::string_view name, bool diagonal);
    static void DrawHotArea(CDC* dc);

private:
    struct Lists;

    void ThreadProc();
    void CollectPoint(IMapServer* server, Lists& lists, const GarminRgnPoint& point,
                      GarminRenderState& state);
    void DrawPolygonObject(CDC* dc, IMapServer* server, Lists& lists, const GarminRgnPolygon& polygon,
                           GarminRenderState& state);
    void DrawPolylineObject(CDC* dc, IMapServer* server, Lists& lists, const GarminRgnPolyline& polyline,
                            GarminRenderState& state);
    void CopyOut(CDC* dc, GarminRenderState& state);

    GarminMap& m_map;
    const GarminTyp& m_typ;
    CFont m_labelFont;
    GarminRenderState m_state;
    std::thread m_thread;
    GarminViewFreezer m_freezer;
    GarminRenderObserver* m_observer = nullptr;
    mutable std::mutex m_countsLock;
    Counts m_lastCounts;
    std::atomic<uint64_t> m_renderCount{0};
    uint64_t m_nextKey = 0;
};
