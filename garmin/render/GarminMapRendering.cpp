/*
 * Renders the map into an off-screen bitmap on a worker thread and copies that bitmap to the
 * screen. Draw fills the shared state, wakes the worker, waits for the points and then a short
 * while for the rest, and copies out what exists; a later call with an unchanged view copies the
 * finished bitmap. setupLock guards the state for a whole rendering, while drawingLock is held for
 * short steps so that a copy can come in between. Where both are needed, setupLock is taken first.
 * Printing, or drawing without a worker, runs the same Render on the caller's thread with its own
 * state.
 */
#include "garmin/render/GarminMapRendering.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cwctype>
#include <system_error>

#include "core/services/IMapServer.h"
#include "garmin/img/GarminLabelHelpers.h"
#include "garmin/img/GarminMap.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminPolygonIterator.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/render/GarminTyp.h"
#include "mapview/view/MemoryDC.h"

namespace {

using Clock = std::chrono::steady_clock;

struct IconEntry {
    uint32_t code;
    int x;
    int y;
};

struct KeptPolygon {
    GarminRgnPolygon cursor;
    uint32_t code;
    size_t image; // the sub-image's place in the map set, which orders equal codes
};

struct SubdivRef {
    const GarminSubImage* image;
    size_t imageIndex;
    uint32_t index;
};

// Keys of labels that came from no label record: each stands alone.
constexpr uint64_t kUniqueKeyBase = uint64_t{1} << 62;
// Shield keys are made of position and text, apart from the record keys.
constexpr uint64_t kShieldKeyBit = uint64_t{1} << 63;

// Labels from one record get one key and are therefore placed once. The three kinds of key cannot
// collide: record keys have the top two bits cleared, unique ones count up from 2^62, and shield
// keys have bit 63 set.
uint64_t SourceKey(const GarminLabel& label, uint64_t& unique)
{
    if (!label.source)
        return kUniqueKeyBase + unique++;
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(label.source)) &
           ~(kUniqueKeyBase | kShieldKeyBit);
}

// A label of an object drawn in `style`, its place and text still to come.
std::unique_ptr<GarminLabelItem> MakeLabel(GarminLabelItem::Kind kind, uint32_t code,
                                           const GarminTypStyle& style)
{
    auto item = std::make_unique<GarminLabelItem>();
    item->kind = kind;
    item->code = code;
    item->font = style.font;
    item->colour = style.labelColour;
    item->offset = style.symbolExtent;
    item->rank = style.labelRank;
    return item;
}

// The label's text at `anchor`, written towards `direction`, keyed by its label record.
void PlaceText(GarminLabelItem& item, std::wstring text, CPoint anchor, CPoint direction,
               const GarminLabel& label, const GarminTypStyle& style, uint64_t& unique)
{
    item.anchor = anchor;
    item.direction = direction;
    item.extent = style.EstimateTextWidth(text);
    item.key = SourceKey(label, unique);
    item.text = std::move(text);
}

bool ImageBounds(const GarminSubImage& image, double& north, double& east, double& south, double& west)
{
    const GarminTre* tre = image.GetTre();
    if (!tre)
        return false;
    north = tre->GetNorth();
    east = tre->GetEast();
    south = tre->GetSouth();
    west = tre->GetWest();
    // Both edges at -180 would make a box of no width, so such a map is taken to span from -180 to
    // 180.
    if (east == -180.0 && west == -180.0)
        east = 180.0;
    return true;
}

} // namespace

// What one Render call gathers. It owns the label items, and the state's early list points into
// them, so that list has to be emptied before these labels are released.
struct GarminMapRendering::Lists {
    std::vector<std::unique_ptr<GarminLabelItem>> labels;
    std::vector<IconEntry> icons;
    uint64_t uniqueKey = 0;
    Counts counts;
};

GarminMapRendering::GarminMapRendering(GarminMap& map, const GarminTyp& typ) : m_map(map), m_typ(typ)
{
    m_labelFont.CreateFontIndirect(GetIconTitleLogFont());
}

GarminMapRendering::~GarminMapRendering()
{
    Stop();
}

bool GarminMapRendering::Start()
{
    if (m_thread.joinable())
        return true;
    {
        // The state is cleared before the thread exists, so the worker cannot begin on values left
        // by an earlier run.
        std::lock_guard lock(m_state.setupLock);
        m_state.Reset();
    }
    try {
        m_thread = std::thread(&GarminMapRendering::ThreadProc, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void GarminMapRendering::Stop()
{
    if (m_thread.joinable()) {
        // The quit state is stored before the event is set, because the worker looks at the state
        // as soon as it wakes. A rendering in progress also sees it and leaves its loops, which
        // keeps the join short.
        m_state.state.store(GarminRenderState::kQuit);
        m_state.wake.Set();
        m_thread.join();
    }
    std::lock_guard lock(m_state.setupLock);
    m_state.Reset();
}

void GarminMapRendering::ThreadProc()
{
    while (m_state.state.load() != GarminRenderState::kQuit) {
        m_state.wake.Wait();
        if (m_state.state.load() == GarminRenderState::kQuit)
            break;
        std::lock_guard lock(m_state.setupLock);
        // The event is reset under setupLock, which Draw needs to prepare a view. A wake-up for a
        // newer view can thus come only after this rendering has let go of the lock, and is not
        // wiped out here.
        m_state.wake.Reset();
        if (m_state.memoryDC) {
            Render(m_state.memoryDC.get(), m_state);
        } else {
            // No bitmap could be made, so there is nothing to render, but Draw waits on these
            // events and would hang if they stayed unset.
            m_state.pointsReady.Set();
            m_state.done.Set();
        }
    }
}

// The caller receives setupLock held and may change styles until it lets the lock go, as the
// worker renders only under it. Storing the restart state first makes a running Render drop out of
// its loops, so the wait is for its closing steps and not for the whole map.
std::unique_lock<std::mutex> GarminMapRendering::PauseForStyleChange()
{
    m_state.state.store(GarminRenderState::kRestart);
    return std::unique_lock<std::mutex>(m_state.setupLock);
}

GarminMapRendering::Counts GarminMapRendering::GetLastCounts() const
{
    std::lock_guard lock(m_countsLock);
    return m_lastCounts;
}

// Measures how many degrees n pixels cover at the middle of the view, by converting the centre and
// the point n pixels right and down from it. Gives a default position when n is 0, there is no
// server or either conversion fails.
GarminLatLon GarminMapRendering::PixelSpanToDegrees(IMapServer* server, int n)
{
    if (n == 0 || !server)
        return {};
    const CRect& r = *server->GetClientRect();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
    if (!server->ClientToGeo(cx, cy, &lon1, &lat1, IMapServer::kAllowOutside) ||
        !server->ClientToGeo(cx + n, cy + n, &lon2, &lat2, IMapServer::kAllowOutside))
        return {};
    return {std::fabs(lat1 - lat2), std::fabs(lon1 - lon2)};
}

namespace {

void CopySwitches(const GarminMap& map, GarminRenderState& state)
{
    state.pointLabels = map.GetLabelFlag(GarminMap::kPointLabels);
    state.polygonLabels = map.GetLabelFlag(GarminMap::kPolygonLabels);
    state.polylineLabels = map.GetLabelFlag(GarminMap::kPolylineLabels);
    state.showSubdivisions = map.GetSubdivisionOverlay();
}

} // namespace

bool GarminMapRendering::DrawPrinted(CDC* dc, IMapServer* server, unsigned level)
{
    double lon = 0, lat = 0;
    if (!dc || !server || !server->GetCenter(&lon, &lat))
        return false;
    // A state of its own, point buffer included: the screen's rendering may still run.
    GarminRenderState local;
    // No frozen server is handed over and no thinning tolerance is set. Render then draws straight
    // into the caller's device context and returns when it is finished, so the live server can be
    // used throughout.
    local.Setup(server, nullptr, static_cast<uint8_t>(std::min<unsigned>(level, kMaxLevel)), lon, lat, {});
    CopySwitches(m_map, local);
    Render(dc, local);
    return true;
}

void GarminMapRendering::CopyOut(CDC* dc, GarminRenderState& state)
{
    const CRect& r = state.client;
    if (state.memoryDC)
        dc->BitBlt(r.left, r.top, r.Width(), r.Height(), state.memoryDC.get(), 0, 0, SRCCOPY);
}

bool GarminMapRendering::Draw(CDC* dc, IMapServer* server, unsigned level, bool* pending)
{
    double lon = 0, lat = 0;
    if (!dc || !server || !server->GetCenter(&lon, &lat))
        return false;
    const uint8_t l = static_cast<uint8_t>(std::min<unsigned>(level, kMaxLevel));
    if (dc->IsPrinting() || !m_thread.joinable())
        return DrawPrinted(dc, server, l);

    GarminRenderState& st = m_state;
    const Clock::time_point t0 = Clock::now();
    const CRect client = *server->GetClientRect();
    const double scale = server->GetScale() * server->GetZoom();
    // A caller that passes no pending flag cannot be told to come back later, so it is treated as
    // having a changed view and gets a complete new rendering.
    const bool unchanged = !m_map.IsDirty() && pending && st.server == server && st.client == client &&
                           st.level == l && st.scale == scale && st.centreLon == lon && st.centreLat == lat;
    if (unchanged && st.done.IsSet()) {
        *pending = false;
        std::lock_guard lock(st.drawingLock);
        CopyOut(dc, st);
        return true;
    }
    if (!unchanged) {
        m_map.SetDirty(false);
        // This has to come before the lock: the worker holds setupLock for its whole rendering and
        // would otherwise finish the outdated view before Draw could go on.
        st.state.store(GarminRenderState::kRestart);
        {
            std::lock_guard setup(st.setupLock);
            st.Reset();
            std::unique_ptr<IMapServer> frozen = m_freezer ? m_freezer(*server) : nullptr;
            st.Setup(server, std::move(frozen), l, lon, lat, PixelSpanToDegrees(server, kThinningPixels));
            CopySwitches(m_map, st);
            st.memoryDC = dc->CreateCompatibleDC();
            st.bitmap = dc->CreateCompatibleBitmap(client.Width(), client.Height());
            if (st.memoryDC && st.bitmap) {
                st.memoryDC->SelectBitmap(st.bitmap.get());
                // What the server drew before (outlines, graticule) is the background.
                st.memoryDC->BitBlt(0, 0, client.Width(), client.Height(), CMemoryDC::Unwrap(dc), client.left,
                                    client.top, SRCCOPY);
            } else {
                st.memoryDC.reset();
                st.bitmap.reset();
            }
            GdiFlush();
            // Both events may still be set from the previous rendering. They are reset before the
            // worker is woken, or the waits below would return at once with nothing of the new
            // view drawn.
            st.pointsReady.Reset();
            st.done.Reset();
        }
        st.wake.Set();
        st.pointsReady.Wait();
        const auto waited = Clock::now() - t0;
        const auto budget = std::chrono::milliseconds(kEarlyWaitMs);
        // The budget runs from the start of the call, so the time spent stopping the old rendering
        // and waiting for the points is taken off it. If that used a third of the budget, two
        // thirds are left for the rest; if it used it all, the copy follows immediately.
        if (waited < budget)
            st.done.WaitFor(std::chrono::duration_cast<std::chrono::milliseconds>(budget - waited));
    }
    if (pending)
        *pending = !st.done.IsSet();
    else
        st.done.Wait();

    // The worker draws into the same bitmap under this lock, so the copy falls between two of its
    // steps. The lock also keeps the early labels alive while they are drawn, since Render clears
    // that list under it.
    std::lock_guard lock(st.drawingLock);
    CopyOut(dc, st);
    if (st.hasEarlyLabels) {
        const int saved = dc->SaveDC();
        dc->SetBkMode(TRANSPARENT);
        // The early labels go onto the screen and not into the bitmap. They therefore leave no
        // trace in it, and the final placement, which also weighs polygon and line labels, can
        // differ from them.
        DrawLabels(dc, st.earlyLabels, true, st);
        dc->RestoreDC(saved);
    }
    GdiFlush();
    return true;
}

// Carries one view through its steps in drawing order: areas, lines, icons, labels, frames. A
// change of state ends the loops early but does not return, so the events are still set, the lists
// cleared and the device context restored. The caller's thread or the worker may run it;
// everything about the view comes from the state passed in.
void GarminMapRendering::Render(CDC* dc, GarminRenderState& st)
{
    ++m_renderCount;
    auto running = [&st] { return st.state.load() == GarminRenderState::kRunning; };
    IMapServer* server = st.DrawServer();
    const unsigned level = st.level;
    const CRect client = st.client;
    Lists lists;

    // 1. The subdivisions in view.
    const GarminMap::GeoToClient toClient = [server](double lon, double lat, double& x, double& y) {
        return server->GeoToClient(lon, lat, &x, &y, IMapServer::kAllowOutside);
    };
    std::vector<SubdivRef> drawn, frameOnly;
    std::vector<const GarminSubImage*> visibleImages;
    const auto& images = m_map.GetSubImages();
    for (size_t k = 0; k < images.size() && running(); ++k) {
        const GarminSubImage* image = images[k].get();
        double n, e, s, w;
        if (!ImageBounds(*image, n, e, s, w) ||
            !GarminMap::IsBoxVisible(toClient, client.Width(), client.Height(), n, e, s, w))
            continue;
        visibleImages.push_back(image);
        const uint32_t count = image->GetSubdivisionCount(level);
        for (uint32_t i = 0; i < count && running(); ++i) {
            if (!image->GetTre()->GetSubdivisionBounds(level, i, n, e, s, w) ||
                !GarminMap::IsBoxVisible(toClient, client.Width(), client.Height(), n, e, s, w))
                continue;
            if (!st.showSubdivisions) {
                drawn.push_back({image, k, i});
                continue;
            }
            CPoint corner;
            // With the overlay on, only subdivisions whose north-west corner lies in the square of
            // kHotAreaSize pixels at the client's top left are drawn in full. The others get a
            // frame and no content, so moving the map chooses which ones are shown.
            const bool hot = server->GeoToClientPt(w, n, &corner, IMapServer::kAllowOutside) &&
                             corner.x >= 0 && corner.x < kHotAreaSize && corner.y >= 0 &&
                             corner.y < kHotAreaSize;
            (hot ? drawn : frameOnly).push_back({image, k, i});
        }
    }

    // 2. The device context, its previous state kept for the end.
    CBrush background(kBackground);
    CFont* oldFont;
    CBrush* oldBrush;
    CGdiObject* oldPen;
    int oldFill, oldBkMode;
    unsigned oldAlign;
    COLORREF oldColour;
    {
        std::lock_guard lock(st.drawingLock);
        oldFill = dc->SetPolyFillMode(WINDING);
        oldBkMode = dc->SetBkMode(TRANSPARENT);
        oldAlign = dc->SetTextAlign(TA_BOTTOM);
        oldColour = dc->SetTextColor(RGB(0, 0, 0));
        oldBrush = dc->SelectObject(&background);
        oldPen = dc->SelectStockObject(NULL_PEN);
        oldFont = dc->SelectFont(&m_labelFont);
    }

    // 3. Points.
    for (const SubdivRef& ref : drawn) {
        GarminPointIterator it;
        for (it.Begin(ref.image, level, ref.index); !it.AtEnd() && running(); it.Next())
            CollectPoint(server, lists, it.Current(), st);
    }

    // 4. The point labels go to the screen before the rest is drawn.
    if (running()) {
        std::vector<GarminLabelItem*> early;
        early.reserve(lists.labels.size());
        for (const auto& label : lists.labels)
            early.push_back(label.get());
        SortLabels(early);
        PlaceLabels(early, early);
        std::lock_guard lock(st.drawingLock);
        st.earlyLabels = std::move(early);
        st.hasEarlyLabels = true;
    }
    GdiFlush();
    // Set even when the rendering was interrupted, because Draw waits on this event without a time
    // limit.
    st.pointsReady.Set();
    std::this_thread::yield();

    // 5. Polygons are collected, to be drawn in the styles' order.
    std::vector<KeptPolygon> polygons;
    for (const SubdivRef& ref : drawn) {
        GarminPolygonIterator it;
        for (it.Begin(ref.image, level, ref.index); !it.AtEnd() && running(); it.Next()) {
            const uint32_t code = it.Current().GetType();
            // Types without a style at this level are left out before sorting. What is kept is the
            // cursor and not the points, so each polygon is decoded only when its turn to be drawn
            // comes.
            if (m_typ.FindPolygonStyle(code, static_cast<uint8_t>(level)))
                polygons.push_back({it.Current(), code, ref.imageIndex});
            std::this_thread::yield();
        }
    }
    // 6.
    if (running()) {
        // Being stable, the sort leaves polygons of equal order and equal image as they were
        // walked, so overlaps come out the same each time the view is drawn.
        std::stable_sort(polygons.begin(), polygons.end(),
                         [this](const KeptPolygon& a, const KeptPolygon& b) {
                             const int order = m_typ.ComparePolygonOrder(a.code, b.code);
                             if (order != 0)
                                 return order < 0;
                             return a.image < b.image;
                         });
    }
    // 7.
    for (size_t i = 0; i < polygons.size() && running(); ++i) {
        {
            // The lock is taken anew for each object and not for the whole loop, so that Draw can
            // copy an unfinished bitmap between two polygons.
            std::lock_guard lock(st.drawingLock);
            DrawPolygonObject(dc, server, lists, polygons[i].cursor, st);
        }
        if (i % 20 == 0)
            std::this_thread::yield();
    }
    GdiFlush();

    // 8. Polylines.
    size_t walked = 0;
    for (const SubdivRef& ref : drawn) {
        if (!running())
            break;
        GarminPolylineIterator it;
        for (it.Begin(ref.image, level, ref.index); !it.AtEnd() && running(); it.Next()) {
            {
                std::lock_guard lock(st.drawingLock);
                DrawPolylineObject(dc, server, lists, it.Current(), st);
            }
            if (walked++ % 20 == 0)
                std::this_thread::yield();
        }
        GdiFlush();
    }

    // 9. Icons.
    {
        std::lock_guard lock(st.drawingLock);
        // Icons were only noted down while the points were read. Drawing them here puts them on
        // top of the areas and lines, and below the labels.
        for (const IconEntry& icon : lists.icons)
            m_typ.DrawPointIcon(icon.code, dc, icon.x, icon.y);
    }

    // 10. Labels; the early list refers to the same items and goes with them.
    {
        std::lock_guard lock(st.drawingLock);
        // Placement starts again from the full list, now with polygon and line labels in it, so a
        // point label shown early has to win its space once more. After an interruption nothing is
        // placed, but the clearing below still takes place.
        if (running()) {
            std::vector<GarminLabelItem*> all;
            all.reserve(lists.labels.size());
            for (const auto& label : lists.labels)
                all.push_back(label.get());
            SortLabels(all);
            std::vector<GarminLabelItem*> placed;
            PlaceLabels(all, placed);
            DrawLabels(dc, placed, false, st);
            lists.counts.labels = static_cast<uint32_t>(placed.size());
            if (m_observer)
                for (const GarminLabelItem* label : placed)
                    m_observer->OnLabel(*label, GetLabelRect(*label));
        }
        // The early pointers go first and the items they refer to after them, both under the lock
        // that Draw holds while it draws those labels.
        st.earlyLabels.clear();
        st.hasEarlyLabels = false;
        lists.labels.clear();
        GdiFlush();
    }

    // 11. Subdivision frames.
    const GarminLineStyle* frameStyle = m_typ.FindLineStyle(kFrameLineCode, static_cast<uint8_t>(level));
    auto prepareFrames = [&] {
        std::lock_guard lock(st.drawingLock);
        if (frameStyle->font) {
            dc->SelectFont(frameStyle->font);
            dc->SetTextAlign(TA_BOTTOM | TA_RIGHT);
        }
    };
    if (st.showSubdivisions && frameStyle) {
        prepareFrames();
        // The first pass frames the subdivisions shown without content, the second those that were
        // drawn. The second lot comes on top and carries the diagonal as its mark.
        for (int diagonal = 0; diagonal < 2; ++diagonal) {
            for (const SubdivRef& ref : diagonal ? drawn : frameOnly) {
                if (!running())
                    break;
                double n, e, s, w;
                if (!ref.image->GetTre()->GetSubdivisionBounds(level, ref.index, n, e, s, w))
                    continue;
                const std::string name = ref.image->GetNameText() + "(" + std::to_string(ref.index) + ")";
                DrawFrame(dc, st, n, e, s, w, frameStyle->font, name, diagonal != 0);
                ++lists.counts.frames;
            }
        }
    }

    // 12. An empty view shows the maps' outlines, and those of the maps the tile filter
    // left out.
    if (polygons.empty() && walked == 0 && lists.icons.empty() && frameStyle) {
        prepareFrames();
        for (const GarminSubImage* image : visibleImages) {
            if (!running())
                break;
            double n, e, s, w;
            if (!ImageBounds(*image, n, e, s, w))
                continue;
            DrawFrame(dc, st, n, e, s, w, frameStyle->font, image->GetNameText(), false);
            ++lists.counts.frames;
        }
        for (const FilteredTile& tile : m_map.GetTileFilter().GetFiltered()) {
            if (!running())
                break;
            DrawFrame(dc, st, tile.north, tile.east, tile.south, tile.west, frameStyle->font, tile.name,
                      true);
            ++lists.counts.frames;
        }
        GdiFlush();
    }

    // 13.
    if (st.showSubdivisions) {
        std::lock_guard lock(st.drawingLock);
        DrawHotArea(dc);
        GdiFlush();
    }

    // 14., 15.
    {
        std::lock_guard lock(m_countsLock);
        m_lastCounts = lists.counts;
    }
    st.pointsReady.Set();
    // Waiting callers may go on from here, as the picture is complete. On the worker thread
    // setupLock is still held, so a new view cannot replace the device context while its old
    // settings are put back.
    st.done.Set();
    std::lock_guard lock(st.drawingLock);
    dc->SelectFont(oldFont);
    if (oldPen)
        dc->SelectObject(static_cast<CPen*>(oldPen));
    // The background brush is local to this function and has to be out of the device context
    // before it is destroyed on return.
    dc->SelectObject(oldBrush);
    dc->SetTextAlign(oldAlign);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldBkMode);
    dc->SetPolyFillMode(oldFill);
}

void GarminMapRendering::CollectPoint(IMapServer* server, Lists& lists, const GarminRgnPoint& point,
                                      GarminRenderState& st)
{
    const uint32_t code = point.GetType();
    const GarminPointStyle* style = m_typ.FindPointStyle(code, st.level);
    if (!style)
        return;
    const bool wantLabel = style->font && st.pointLabels;
    GarminLatLon position;
    GarminLabel label;
    if (!point.Decode(position, wantLabel ? &label : nullptr))
        return;
    CPoint p;
    // A point outside the client area is dropped altogether, icon and label, and is not counted.
    if (!server->GeoToClientPt(position.longitude, position.latitude, &p, 0) || !st.client.PtInRect(p))
        return;
    lists.icons.push_back({code, p.x, p.y});
    ++lists.counts.points;
    if (m_observer)
        m_observer->OnObject(GarminRenderObserver::Kind::Point, code, &position, 1);
    if (!wantLabel)
        return;
    std::wstring text = label.text;
    style->FormatLabel(text);
    if (text.empty())
        return;
    auto item = MakeLabel(GarminLabelItem::kPoint, code, *style);
    // A point label has no reading direction, so the same place is passed twice.
    PlaceText(*item, std::move(text), p, p, label, *style, lists.uniqueKey);
    lists.labels.push_back(std::move(item));
}

void GarminMapRendering::DrawPolygonObject(CDC* dc, IMapServer* server, Lists& lists,
                                           const GarminRgnPolygon& polygon, GarminRenderState& st)
{
    const uint32_t code = polygon.GetType();
    const GarminPolygonStyle* style = m_typ.FindPolygonStyle(code, st.level);
    if (!style)
        return;
    const bool wantLabel = style->font && st.polygonLabels;
    GarminLabel label;
    uint32_t count = polygon.Decode(st.pointBuffer.get(), st.pointCapacity, wantLabel ? &label : nullptr);
    // Decode reports how many points the object has even when the buffer is too small, so the
    // count tells how far to grow it. The second call asks for no label, as the first has already
    // filled it in. If the count still exceeds the capacity, the object is skipped.
    if (count > st.pointCapacity) {
        st.GrowPointBuffer(count);
        count = polygon.Decode(st.pointBuffer.get(), st.pointCapacity);
    }
    if (count == 0 || count > st.pointCapacity)
        return;
    // Taken only after a possible growth, which may have replaced the buffer.
    const GarminLatLon* points = st.pointBuffer.get();
    ++lists.counts.polygons;
    if (m_observer)
        m_observer->OnObject(GarminRenderObserver::Kind::Polygon, code, points, count);
    std::wstring text = label.text;
    style->FormatLabel(text);
    if (text.empty()) {
        m_typ.DrawPolygon(code, dc, server, points, count, &st.tolerance, nullptr);
        return;
    }
    CPoint anchor;
    m_typ.DrawPolygon(code, dc, server, points, count, &st.tolerance, &anchor);
    // The area itself is already drawn; only its label is given up when the anchor lies outside
    // the view.
    if (!st.client.PtInRect(anchor))
        return;
    auto item = MakeLabel(GarminLabelItem::kPolygon, code, *style);
    PlaceText(*item, std::move(text), anchor, anchor, label, *style, lists.uniqueKey);
    lists.labels.push_back(std::move(item));
}

void GarminMapRendering::DrawPolylineObject(CDC* dc, IMapServer* server, Lists& lists,
                                            const GarminRgnPolyline& polyline, GarminRenderState& st)
{
    const uint32_t code = polyline.GetType();
    const GarminLineStyle* style = m_typ.FindLineStyle(code, st.level);
    if (!style)
        return;
    const bool wantLabel = style->font && st.polylineLabels;
    GarminLabel label;
    uint32_t count = polyline.Decode(st.pointBuffer.get(), st.pointCapacity, wantLabel ? &label : nullptr);
    if (count > st.pointCapacity) {
        st.GrowPointBuffer(count);
        count = polyline.Decode(st.pointBuffer.get(), st.pointCapacity);
    }
    if (count == 0 || count > st.pointCapacity)
        return;
    const GarminLatLon* points = st.pointBuffer.get();
    ++lists.counts.polylines;
    if (m_observer)
        m_observer->OnObject(GarminRenderObserver::Kind::Polyline, code, points, count);
    std::wstring text = label.text;
    style->FormatLabel(text);
    if (text.empty()) {
        m_typ.DrawLine(code, dc, server, points, count, &st.tolerance, nullptr, nullptr);
        return;
    }
    CPoint a, b;
    m_typ.DrawLine(code, dc, server, points, count, &st.tolerance, &a, &b);
    // One end in view is enough to keep the label, so a road leaving the window can still be
    // named.
    if (!st.client.PtInRect(a) && !st.client.PtInRect(b))
        return;
    auto item = MakeLabel(GarminLabelItem::kLine, code, *style);
    int shield = 0;
    size_t start = 0, end = 0;
    if (GetLabelShield(text, &shield, &start, &end)) {
        std::wstring number = text.substr(start, end - start);
        for (wchar_t& c : number)
            c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        const CPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2);
        // Equal anchor and direction mark the item as a shield, and GetLabelRect then centres its
        // box on this point. Ends at (100, 40) and (200, 80) put it at (150, 60).
        item->anchor = item->direction = middle;
        item->extent = m_typ.MeasureLabelBox(dc, number);
        // Larger ranks are placed first, so a lower shield value wins: 1 gives 254 << 16 =
        // 16646144 and 2 gives 253 << 16 = 16580608. The style's own rank decides between equal
        // shields as long as it stays below 65536.
        item->rank |= static_cast<uint32_t>(255 - shield) << 16;
        // The key is built from the place and the upper-case number, not from the label record, so
        // pieces of one road with separate records still show a single shield in a cell.
        item->key = ShieldKey(middle, number);
        item->text = std::move(number);
    } else {
        PlaceText(*item, std::move(text), a, b, label, *style, lists.uniqueKey);
    }
    lists.labels.push_back(std::move(item));
}
