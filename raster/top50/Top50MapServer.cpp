/*
 * Holds the opened maps grouped by scale, picks the one to show, and converts between geographic
 * positions, map pixels and client points. LoadFolder and AddMap fill the groups; moving, zooming
 * and changing scale mostly search them with FindMapAt and then set map, scale, zoom and centre.
 * The centre is stored twice, as longitude and latitude and as a pixel of the current map, and
 * both must stay in step. m_current points into the groups, so it has to be cleared before its
 * entry is erased. A change of map or client rectangle drops the prepared picture.
 */
#include "raster/top50/Top50MapServer.h"

#include <algorithm>
#include <cmath>

#include "core/services/AppConstants.h"
#include "model/FileSearch.h"
#include "model/text/TextEncoding.h"
#include "raster/top50/detail/Top50MapPicture.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/top50/Top50MapSheetline.h"

namespace {

// Only the header file of a pair is accepted, so that a map's raster file beside it does not count
// as a second map.
bool EndsWithMph(const std::wstring& path)
{
    if (path.size() <= 4)
        return false;
    std::wstring ext = path.substr(path.size() - 4);
    for (wchar_t& c : ext)
        c = static_cast<wchar_t>(std::towlower(c));
    return ext == L".mph";
}

} // namespace

Top50MapServer::Top50MapServer() = default;

Top50MapServer::~Top50MapServer()
{
    Close();
}

const std::wstring& Top50MapServer::GetKind() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::wstring kind = kTop50MapServerKind;
    return kind;
}

// Destroys all maps and returns the view to its starting values. The scale keys stay in m_maps
// with empty lists, so m_maps need not be empty afterwards; searches simply find nothing there.
// Black list and message are kept.
void Top50MapServer::Close()
{
    for (auto& [scale, list] : m_maps)
        list.clear();
    m_dZoom = 1.0;
    m_nScale = 0;
    m_current = nullptr;
    m_centerLon = m_centerLat = 0;
    m_centerPixelX = m_centerPixelY = 0;
    m_rcClient = CRect();
    m_picture.reset();
}

// Returns the number of maps added, without those that AddMap refuses as already present. The
// header is parsed by itself first, so files of another content are passed over before a map is
// opened.
int Top50MapServer::LoadFolder(const std::wstring& folder, std::uint32_t capacity)
{
    std::list<std::wstring> paths;
    FindFilesRecursive(folder, paths);
    int added = 0;
    for (const std::wstring& path : paths) {
        if (!EndsWithMph(path))
            continue;
        Top50Header header;
        if (!header.ParseFile(path) || header.content != Top50Header::MAP)
            continue;
        auto map = std::make_unique<Top50Map>();
        if (map->Open(path) && AddMap(std::move(map), capacity))
            ++added;
    }
    // AddMap makes a map current by itself only at the preferred scale. If none had that scale,
    // the first map allowed is taken.
    if (!m_current)
        ChooseFirstMap();
    return added;
}

// Takes ownership in any case: a refused map is destroyed on return. Duplicates are recognised by
// identity, and only among maps of the same scale.
bool Top50MapServer::AddMap(std::unique_ptr<Top50Map> map, std::uint32_t capacity)
{
    if (!map || !map->IsOpen() || map->Header().content != Top50Header::MAP)
        return false;
    const int scale = static_cast<int>(map->Header().scale);
    auto& list = m_maps[scale];
    for (const auto& cache : list) {
        if (cache->GetMap() == map.get() || cache->GetMap()->Identity() == map->Identity())
            return false;
    }
    list.push_back(std::make_unique<Top50Cache>(std::move(map), capacity));
    if (!m_current && scale == kPreferredScale)
        MakeCurrentCentred(list.back().get(), scale);
    return true;
}

// Places the view at the middle of the map and derives the geographic centre from that pixel. The
// zoom is left alone.
void Top50MapServer::MakeCurrentCentred(Top50Cache* cache, int scale)
{
    SetCurrent(cache);
    m_nScale = scale;
    const Top50Header& h = cache->GetMap()->Header();
    m_centerPixelX = h.width / 2;
    m_centerPixelY = h.height / 2;
    h.PixelToGeo(m_centerLon, m_centerLat, m_centerPixelX, m_centerPixelY, true);
}

// Choosing the same map again keeps the prepared picture; another map makes it useless.
void Top50MapServer::SetCurrent(Top50Cache* cache)
{
    if (cache == m_current)
        return;
    m_current = cache;
    m_picture.reset();
}

int Top50MapServer::ScaleOf(const Top50Cache* cache) const
{
    for (const auto& [scale, list] : m_maps) {
        for (const auto& c : list) {
            if (c.get() == cache)
                return scale;
        }
    }
    return 0;
}

// Goes through the scales in ascending order. When every map is on the black list, nothing is
// changed and there may be no current map.
void Top50MapServer::ChooseFirstMap()
{
    for (const auto& [scale, list] : m_maps) {
        for (const auto& cache : list) {
            if (!IsBlackListed(cache->GetMap())) {
                MakeCurrentCentred(cache.get(), scale);
                return;
            }
        }
    }
}

bool Top50MapServer::IsBlackListed(const Top50Map* map) const
{
    return map && m_blackList.count(map->Identity()) != 0;
}

Top50Cache* Top50MapServer::FindCache(const Top50Map* map) const
{
    if (!map)
        return nullptr;
    for (const auto& [scale, list] : m_maps) {
        for (const auto& cache : list) {
            if (cache->GetMap() == map)
                return cache.get();
        }
    }
    return nullptr;
}

// Accepts the name of either file of the pair. Equal names settle the matter without asking the
// file system; only then are the files themselves compared, which finds a map named by a different
// path.
Top50Cache* Top50MapServer::FindCacheByPath(const std::wstring& path) const
{
    std::wstring mph, mpr;
    if (!Top50MapFiles::MakePair(path, mph, mpr))
        return nullptr;
    for (const auto& [scale, list] : m_maps) {
        for (const auto& cache : list) {
            std::wstring own, ownRaster;
            if (Top50MapFiles::MakePair(cache->GetMap()->Path(), own, ownRaster) &&
                (own == mph || Top50MapFiles::IsSameFile(own, mph)))
                return cache.get();
        }
    }
    return nullptr;
}

// Does nothing while a map is current. Otherwise it looks for a map at the present centre, in
// other scales too if switching is allowed, and at last takes any map at its own middle.
void Top50MapServer::ReplaceCurrent()
{
    if (m_current)
        return;
    if (!MoveTo(m_centerLon, m_centerLat))
        ChooseFirstMap();
}

// Removes one entry and finds a successor if it was the current one. Both the argument and the map
// behind it are gone after the erase, so everything needed from them is read before.
bool Top50MapServer::RemoveCache(Top50Cache* cache)
{
    for (auto& [scale, list] : m_maps) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() != cache)
                continue;
            m_blackList.erase(cache->GetMap()->Identity());
            const bool wasCurrent = cache == m_current;
            if (wasCurrent) {
                // Cleared before the search below: without a current map, SetCenter looks through
                // all maps of the scale even when automatic switching is off.
                m_current = nullptr;
                m_picture.reset();
            }
            list.erase(it);
            if (wasCurrent)
                SetCenter(m_centerLon, m_centerLat);
            ReplaceCurrent();
            // Returns at once, since the erase has made the iterators of this loop invalid.
            return true;
        }
    }
    return false;
}

// Compares identities and not addresses, so a separately opened object of the same map removes it
// as well.
bool Top50MapServer::RemoveMap(const Top50Map* map)
{
    if (!map)
        return false;
    for (const auto& [scale, list] : m_maps) {
        for (const auto& cache : list) {
            if (cache->GetMap()->Identity() == map->Identity())
                return RemoveCache(cache.get());
        }
    }
    return false;
}

bool Top50MapServer::RemoveMapByPath(const std::wstring& path)
{
    Top50Cache* cache = FindCacheByPath(path);
    return cache && RemoveCache(cache);
}

// The pointer must belong to a map held here; an equal map opened elsewhere is not found.
// Selecting the map already shown leaves the centre where it is.
bool Top50MapServer::SelectMap(const Top50Map* map)
{
    if (!map || !map->IsOpen() || map->Header().content != Top50Header::MAP)
        return false;
    Top50Cache* cache = FindCache(map);
    if (!cache)
        return false;
    if (cache != m_current)
        MakeCurrentCentred(cache, ScaleOf(cache));
    return true;
}

bool Top50MapServer::SelectMapByPath(const std::wstring& path)
{
    Top50Cache* cache = FindCacheByPath(path);
    if (!cache)
        return false;
    if (cache != m_current)
        MakeCurrentCentred(cache, ScaleOf(cache));
    return true;
}

bool Top50MapServer::GetCurrentMap(Top50Map** out) const
{
    if (out)
        *out = CurrentMap();
    return m_current != nullptr;
}

// Counts and lists all maps, those on the black list included. The pointers still belong to the
// server, and a null list just gives the count.
int Top50MapServer::GetMaps(std::list<Top50Map*>* out) const
{
    int count = 0;
    for (const auto& [scale, list] : m_maps) {
        for (const auto& cache : list) {
            if (out)
                out->push_back(cache->GetMap());
            ++count;
        }
    }
    return count;
}

int Top50MapServer::GetMapsAt(double lon, double lat, std::list<Top50Map*>* out) const
{
    int count = 0;
    for (const auto& [scale, list] : m_maps) {
        for (const auto& cache : list) {
            Top50Map* map = cache->GetMap();
            double x = 0, y = 0;
            if (IsBlackListed(map) || !map->Header().GeoToPixel(x, y, lon, lat, false))
                continue;
            // A position inside the map's bounds is not enough: the tile under the nearest pixel
            // must be present, or there would be nothing to show.
            if (!map->HasTileAt(static_cast<std::uint32_t>(std::lround(x)),
                                static_cast<std::uint32_t>(std::lround(y))))
                continue;
            if (out)
                out->push_back(map);
            ++count;
        }
    }
    return count;
}

// If the current map is now on the list, a neighbour at the same scale and centre is tried first,
// and ReplaceCurrent then widens the search.
void Top50MapServer::SetBlackList(const std::set<std::uint32_t>& identities)
{
    m_blackList = identities;
    if (m_current && IsBlackListed(CurrentMap())) {
        m_current = nullptr;
        m_picture.reset();
        SetCenter(m_centerLon, m_centerLat);
    }
    ReplaceCurrent();
}

void Top50MapServer::SetMessage(const wchar_t* text, const LOGFONT* font, COLORREF color)
{
    m_message = text ? text : L"";
    m_messageFont.reset();
    if (font) {
        m_messageFont = std::make_unique<CFont>();
        if (!m_messageFont->CreateFontIndirect(*font))
            m_messageFont.reset();
    }
    m_messageColor = color;
}

// Keeps the given pixel as it is and derives longitude and latitude from it, the reverse of
// SetCenter. On failure the old centre stays whole.
bool Top50MapServer::SetCenterPixel(double x, double y)
{
    Top50Map* map = CurrentMap();
    if (!map || x < 0 || y < 0 || x >= map->Header().width || y >= map->Header().height)
        return false;
    double lon = 0, lat = 0;
    if (!map->Header().PixelToGeo(lon, lat, x, y, false))
        return false;
    m_centerPixelX = x;
    m_centerPixelY = y;
    m_centerLon = lon;
    m_centerLat = lat;
    return true;
}

std::uint64_t Top50MapServer::Coverage(const Top50Map& map, std::int64_t left, std::int64_t top,
                                       std::int64_t w, std::int64_t h) const
{
    // Intersects the rectangle with the present tiles it touches: the pixel count of the
    // rectangle inside them, without visiting every pixel.
    const Top50Header& hd = map.Header();
    const std::int64_t tw = hd.tileWidth, th = hd.tileHeight;
    // The right and bottom edges are computed before left and top are clamped. With left = -30 and
    // w = 100 the right edge is 70; after clamping it would wrongly become 100.
    const std::int64_t right = std::min<std::int64_t>(left + w, hd.width);
    const std::int64_t bottom = std::min<std::int64_t>(top + h, hd.height);
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    if (left >= right || top >= bottom)
        return 0;
    std::uint64_t covered = 0;
    // Each present tile adds its overlap with the rectangle. With tiles 100 wide, a rectangle from
    // x = 250 to 350 and 10 high takes 500 pixels from column 2 and 500 from column 3; if column 3
    // is absent, the result is 500.
    for (std::int64_t row = top / th; row * th < bottom; ++row) {
        const std::int64_t y0 = std::max(top, row * th), y1 = std::min(bottom, (row + 1) * th);
        for (std::int64_t col = left / tw; col * tw < right; ++col) {
            if (!map.HasTile(static_cast<std::uint32_t>(col), static_cast<std::uint32_t>(row)))
                continue;
            const std::int64_t x0 = std::max(left, col * tw), x1 = std::min(right, (col + 1) * tw);
            covered += static_cast<std::uint64_t>((x1 - x0) * (y1 - y0));
        }
    }
    return covered;
}

// Finds the map of one scale that shows most of the view around a position, and gives that
// position as a pixel of the map. It changes no state, and the pixel outputs are written only when
// a map is found.
Top50Cache* Top50MapServer::FindMapAt(const CRect& rect, double lon, double lat, int scale, double zoom,
                                      double* pixelX, double* pixelY) const
{
    const auto found = m_maps.find(scale);
    if (found == m_maps.end())
        return nullptr;
    // The zoom is map pixels per client pixel: a view 800 wide at zoom 2 covers 1600 map pixels.
    const auto w = static_cast<std::int64_t>(rect.Width() * zoom);
    const auto h = static_cast<std::int64_t>(rect.Height() * zoom);
    Top50Cache* best = nullptr;
    std::uint64_t bestCoverage = 0;
    double bestX = 0, bestY = 0;
    for (const auto& cache : found->second) {
        const Top50Map* map = cache->GetMap();
        double x = 0, y = 0;
        if (IsBlackListed(map) || !map->Header().GeoToPixel(x, y, lon, lat, false))
            continue;
        // Before the view has a size there is no coverage to compare, so the first map that
        // contains the position is taken.
        if (rect.IsRectEmpty()) {
            best = cache.get();
            bestX = x;
            bestY = y;
            break;
        }
        const std::uint64_t coverage =
            Coverage(*map, static_cast<std::int64_t>(x) - w / 2, static_cast<std::int64_t>(y) - h / 2, w, h);
        const bool isCurrent = cache.get() == m_current;
        // More coverage wins, and at equal coverage the current map does, whatever its place in
        // the list, so the view does not jump between overlapping maps. A map without any tile in
        // view is accepted only if it is the current one.
        if ((coverage > bestCoverage || (coverage == bestCoverage && isCurrent)) &&
            (coverage > 0 || isCurrent)) {
            best = cache.get();
            bestCoverage = coverage;
            bestX = x;
            bestY = y;
        }
    }
    if (best) {
        if (pixelX)
            *pixelX = bestX;
        if (pixelY)
            *pixelY = bestY;
    }
    return best;
}

bool Top50MapServer::GetName(std::wstring& out)
{
    const Top50Map* map = CurrentMap();
    if (!map)
        return false;
    out = AnsiToWideString(map->Header().Title());
    return true;
}

bool Top50MapServer::GetInfo(MapInfo& out)
{
    const Top50Map* map = CurrentMap();
    if (!map)
        return false;
    const Top50Header& h = map->Header();
    out.m_name = AnsiToWideString(h.Title());
    out.m_source = map->Path();
    out.m_width = static_cast<int>(h.width);
    out.m_height = static_cast<int>(h.height);
    out.m_scale = static_cast<int>(h.scale);
    out.m_bitsPerPixel = static_cast<int>(h.bitsPerPixel);
    return true;
}

// Moves the centre without leaving the current scale. With automatic switching, or without a
// current map, the best map of that scale is searched; otherwise only the current map is asked.
// When the position cannot be shown, nothing changes and the result is false.
bool Top50MapServer::SetCenter(double lon, double lat)
{
    Top50Cache* found = nullptr;
    double x = 0, y = 0;
    if (m_bAutoSwitch || !m_current) {
        found = FindMapAt(m_rcClient, lon, lat, m_nScale, m_dZoom, &x, &y);
    } else if (CurrentMap()->Header().GeoToPixel(x, y, lon, lat, false)) {
        found = m_current;
    }
    if (!found)
        return false;
    SetCurrent(found);
    m_centerLon = lon;
    m_centerLat = lat;
    m_centerPixelX = x;
    m_centerPixelY = y;
    return true;
}

bool Top50MapServer::GetCenter(double* lon, double* lat)
{
    if (!m_current)
        return false;
    if (lon)
        *lon = m_centerLon;
    if (lat)
        *lat = m_centerLat;
    return true;
}

// Like SetCenter, but goes on to other scales when the current one has no map there and switching
// is allowed. Taking a map of another scale sets the zoom back to 1.
bool Top50MapServer::MoveTo(double lon, double lat)
{
    if (SetCenter(lon, lat))
        return true;
    if (!m_bAutoSwitch || m_maps.empty())
        return false;
    // Larger scales ascending from the current one, then smaller ones descending. Without
    // a current scale the smallest is tried too.
    std::vector<int> order;
    auto at = m_maps.find(m_nScale);
    if (at == m_maps.end()) {
        for (const auto& entry : m_maps)
            order.push_back(entry.first);
    } else {
        // With scales 25000, 50000, 100000 and 200000 and the current one 50000, the order is
        // 100000, 200000, 25000. A reverse iterator made from a position starts at the element
        // before it, so the current scale is not tried twice.
        for (auto it = std::next(at); it != m_maps.end(); ++it)
            order.push_back(it->first);
        for (auto it = std::make_reverse_iterator(at); it != m_maps.rend(); ++it)
            order.push_back(it->first);
    }
    for (int scale : order) {
        double x = 0, y = 0;
        if (Top50Cache* found = FindMapAt(m_rcClient, lon, lat, scale, m_dZoom, &x, &y)) {
            m_centerLon = lon;
            m_centerLat = lat;
            TakeMap(found, scale, 1.0, x, y);
            return true;
        }
    }
    return false;
}

// A new size changes how much each map covers, so the centre is set again and may bring up another
// map.
void Top50MapServer::SetClientRect(const CRect* rect)
{
    if (!rect || *rect == m_rcClient)
        return;
    m_rcClient = *rect;
    m_picture.reset();
    SetCenter(m_centerLon, m_centerLat);
}

bool Top50MapServer::ZoomToRect(const CRect* rect)
{
    if (!rect || m_rcClient.IsRectEmpty() || !m_current)
        return false;
    // The larger of the two ratios is used so that the whole rectangle fits into the view: 200 x
    // 100 in a view of 800 x 600 gives max(0.25, 0.17) = 0.25.
    const double m = std::max(std::abs(double(rect->Width())) / m_rcClient.Width(),
                              std::abs(double(rect->Height())) / m_rcClient.Height());
    // A rectangle of no size would zoom without limit.
    if (!(m > 0))
        return false;
    const CPoint middle((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2);
    double lon = 0, lat = 0;
    if (!ClientToGeoPt(&middle, &lon, &lat, 0) || !SetCenter(lon, lat))
        return false;
    // The direction of the rectangle decides: from left to right it zooms in, the other way out.
    // With m = 0.25 and zoom 2 the results are 0.5 and 8, before clamping to the allowed range.
    const double zoom = rect->left < rect->right ? m * m_dZoom : m_dZoom / m;
    SetZoom(std::clamp(zoom, kMinZoom, kMaxZoom));
    return true;
}

bool Top50MapServer::SetZoom(double zoom)
{
    // Written as a negated range test so that a NaN is refused too.
    if (!(zoom >= kMinZoom && zoom <= kMaxZoom))
        return false;
    if (zoom != m_dZoom) {
        m_dZoom = zoom;
        // Another zoom changes the area in view, and with it possibly the best map. The zoom stays
        // set even if no map is found for the centre.
        SetCenter(m_centerLon, m_centerLat);
    }
    return true;
}

// For the current scale this only changes the zoom. For another one a map is searched at the
// present centre with the new zoom, and without a hit both scale and zoom stay as they were.
bool Top50MapServer::SetScale(int denominator, double zoom)
{
    if (denominator == m_nScale)
        return zoom == m_dZoom || SetZoom(zoom);
    if (!(zoom >= kMinZoom && zoom <= kMaxZoom))
        return false;
    double x = 0, y = 0;
    Top50Cache* found = FindMapAt(m_rcClient, m_centerLon, m_centerLat, denominator, zoom, &x, &y);
    if (!found)
        return false;
    TakeMap(found, denominator, zoom, x, y);
    return true;
}

// Sets everything that depends on the map, but not longitude and latitude. A caller that moves to
// a new position must store those itself.
void Top50MapServer::TakeMap(Top50Cache* cache, int scale, double zoom, double pixelX, double pixelY)
{
    SetCurrent(cache);
    m_nScale = scale;
    m_dZoom = zoom;
    m_centerPixelX = pixelX;
    m_centerPixelY = pixelY;
}

bool Top50MapServer::NextScale(int denominator, bool larger, int* out)
{
    return NextScaleAt(m_centerLon, m_centerLat, denominator, larger, out);
}

// Finds the nearest scale above or below the given one that has a map at the position, without
// changing the view. Here "larger" means a larger denominator. The given scale is never returned
// and need not exist: from 50000, with 25000, 50000 and 100000 present, the answers are 100000 and
// 25000.
bool Top50MapServer::NextScaleAt(double lon, double lat, int denominator, bool larger, int* out)
{
    const auto found = [&](int scale) {
        if (!FindMapAt(m_rcClient, lon, lat, scale, 1.0, nullptr, nullptr))
            return false;
        if (out)
            *out = scale;
        return true;
    };
    if (larger) {
        for (auto it = m_maps.upper_bound(denominator); it != m_maps.end(); ++it) {
            if (found(it->first))
                return true;
        }
    } else {
        for (auto it = std::make_reverse_iterator(m_maps.lower_bound(denominator)); it != m_maps.rend();
             ++it) {
            if (found(it->first))
                return true;
        }
    }
    return false;
}

bool Top50MapServer::GetViewState(MapViewState& out)
{
    // Without a map there is no view to keep: a stored one from an earlier session stays.
    if (!m_current)
        return false;
    out.m_lat = m_centerLat;
    out.m_lon = m_centerLon;
    out.m_zoom = m_dZoom;
    out.m_scale = m_nScale;
    // The identity is stored as a signed number and cast back to unsigned in SetViewState.
    out.m_extra = m_current ? static_cast<std::int32_t>(CurrentMap()->Identity()) : 0;
    return true;
}

// Restores a stored view, preferably with the same map. The centre, scale and zoom are touched
// only once a map has been found, so a failed call leaves the present view intact.
bool Top50MapServer::SetViewState(const MapViewState& state)
{
    if (!(state.m_zoom >= kMinZoom && state.m_zoom <= kMaxZoom))
        return false;
    Top50Cache* chosen = nullptr;
    double x = 0, y = 0;
    const auto identity = static_cast<std::uint32_t>(state.m_extra);
    const auto list = m_maps.find(state.m_scale);
    // An identity of 0 stands for no particular map. The named map is taken only if it is still
    // listed at that scale and contains the position.
    if (identity != 0 && list != m_maps.end()) {
        for (const auto& cache : list->second) {
            if (cache->GetMap()->Identity() == identity &&
                cache->GetMap()->Header().GeoToPixel(x, y, state.m_lon, state.m_lat, false)) {
                chosen = cache.get();
                break;
            }
        }
    }
    // Otherwise the map that covers the view best at the stored scale and zoom is used.
    if (!chosen)
        chosen = FindMapAt(m_rcClient, state.m_lon, state.m_lat, state.m_scale, state.m_zoom, &x, &y);
    if (!chosen)
        return false;
    m_centerLon = state.m_lon;
    m_centerLat = state.m_lat;
    TakeMap(chosen, state.m_scale, state.m_zoom, x, y);
    return true;
}

bool Top50MapServer::ClientToGeo(double x, double y, double* lon, double* lat, int flags)
{
    const Top50Map* map = CurrentMap();
    if (!map)
        return false;
    // The distance from the middle of the view, scaled to map pixels, is added to the centre
    // pixel. With the middle at 400, zoom 2 and centre pixel 1000, x = 450 gives 50 * 2 + 1000 =
    // 1100. GeoToClient does the exact reverse.
    const double px = (x - ClientCenterX()) * m_dZoom + m_centerPixelX;
    const double py = (y - ClientCenterY()) * m_dZoom + m_centerPixelY;
    double a = 0, b = 0;
    if (!map->Header().PixelToGeo(a, b, px, py, (flags & 0xFF) != 0))
        return false;
    if (lon)
        *lon = a;
    if (lat)
        *lat = b;
    return true;
}

bool Top50MapServer::GeoToClient(double lon, double lat, double* x, double* y, int flags)
{
    const Top50Map* map = CurrentMap();
    double px = 0, py = 0;
    if (!map || !map->Header().GeoToPixel(px, py, lon, lat, (flags & 0xFF) != 0))
        return false;
    if (x)
        *x = (px - m_centerPixelX) / m_dZoom + ClientCenterX();
    if (y)
        *y = (py - m_centerPixelY) / m_dZoom + ClientCenterY();
    return true;
}

void Top50MapServer::Refresh()
{
    m_picture.reset();
}

// Moves the view by client pixels. Inside the map the new centre pixel is converted and set;
// beyond an edge a position is estimated so that a neighbouring map can take over; if neither
// works, the view stops at the edge of the current map.
bool Top50MapServer::ScrollBy(int dx, int dy)
{
    const Top50Map* map = CurrentMap();
    if (!map)
        return false;
    const Top50Header& h = map->Header();
    const double nx = m_centerPixelX + dx * m_dZoom;
    const double ny = m_centerPixelY + dy * m_dZoom;
    const double w = h.width, hh = h.height;
    const bool inside = nx >= 0 && ny >= 0 && nx < w && ny < hh;
    bool done = false;
    if (inside) {
        double lon = 0, lat = 0;
        const Top50Cache* before = m_current;
        if (h.PixelToGeo(lon, lat, nx, ny, false) && SetCenter(lon, lat)) {
            // SetCenter has recomputed the pixel from longitude and latitude. Putting the exact
            // value back keeps rounding from adding up over many small moves, but it is valid only
            // while the map is the same.
            if (m_current == before) {
                m_centerPixelX = nx;
                m_centerPixelY = ny;
            }
            return true;
        }
    } else {
        // Beyond the edge the position is extrapolated from the rate between two pixels
        // next to the crossed edge.
        const auto pair = [&](double next, double centre, double size, double tile, double& a, double& b) {
            // Picks the edge pixel a and a second pixel b further inside. For size 1000 and tile
            // 100, moving from 950 to 1005 gives a = 999 and b = 900; moving from 30 to -5 gives a
            // = 0 and b = 99. An axis whose edge is not crossed gets two equal pixels.
            if (next < 0) {
                a = 0;
                b = std::max(tile - 1, centre);
            } else if (next >= size) {
                a = size - 1;
                b = centre >= size - tile ? size - tile : centre;
            } else {
                a = b = 0;
            }
        };
        double ax = 0, bx = 0, ay = 0, by = 0;
        pair(nx, m_centerPixelX, w, h.tileWidth, ax, bx);
        pair(ny, m_centerPixelY, hh, h.tileHeight, ay, by);
        double lonA = 0, latA = 0, lonB = 0, latB = 0, lonC = 0, latC = 0, lonD = 0, latD = 0;
        if (h.PixelToGeo(lonA, latA, ax, 0, true) && h.PixelToGeo(lonB, latB, bx, 0, true) &&
            h.PixelToGeo(lonC, latC, 0, ay, true) && h.PixelToGeo(lonD, latD, 0, by, true)) {
            // The change of longitude across one tile, taken from the horizontal pair only;
            // latitude uses the vertical pair. Equal pixels mean a rate of 0, which avoids the
            // division and leaves that coordinate unchanged.
            const double dLon = bx != ax ? (lonB - lonA) / (bx - ax) * (h.tileWidth - 1) : 0;
            const double dLat = by != ay ? (latD - latC) / (by - ay) * (h.tileHeight - 1) : 0;
            const double lon = m_centerLon + dx * m_dZoom * dLon / (h.tileWidth - 1.0);
            const double lat = m_centerLat + dy * m_dZoom * dLat / (h.tileHeight - 1.0);
            done = SetCenter(lon, lat);
        }
        if (done)
            return true;
    }
    // No map took over, so the current one is still in place and the centre is held on its nearest
    // valid pixel.
    const double cx = std::clamp(nx, 0.0, w - 1), cy = std::clamp(ny, 0.0, hh - 1);
    double lon = 0, lat = 0;
    if (!h.PixelToGeo(lon, lat, cx, cy, true))
        return false;
    m_centerPixelX = cx;
    m_centerPixelY = cy;
    m_centerLon = lon;
    m_centerLat = lat;
    return true;
}

bool Top50MapServer::GetMapPixelRect(CRect* out)
{
    const Top50Map* map = CurrentMap();
    if (out)
        *out =
            map ? CRect(0, 0, static_cast<int>(map->Header().width), static_cast<int>(map->Header().height))
                : CRect();
    return true;
}

// Gives the part of the current map that is in view, in map pixels and clipped to the map. With
// centre x = 100, a view 800 wide and zoom 1, the range -300 to 500 becomes 0 to 500. Without a
// map or a view the rectangle is empty, and the result is still true.
bool Top50MapServer::GetViewPixelRect(CRect* out)
{
    const Top50Map* map = CurrentMap();
    if (!out)
        return true;
    *out = CRect();
    if (!map || m_rcClient.IsRectEmpty())
        return true;
    const int w = static_cast<int>(m_rcClient.Width() * m_dZoom);
    const int h = static_cast<int>(m_rcClient.Height() * m_dZoom);
    const int left = static_cast<int>(m_centerPixelX - w / 2);
    const int top = static_cast<int>(m_centerPixelY - h / 2);
    const int mw = static_cast<int>(map->Header().width), mh = static_cast<int>(map->Header().height);
    *out = CRect(std::clamp(left, 0, mw), std::clamp(top, 0, mh), std::clamp(left + w, 0, mw),
                 std::clamp(top + h, 0, mh));
    return true;
}

// A null output asks for the number of colours; otherwise at most max entries are copied and their
// number is returned. Palette entries start with blue, as RGBQUAD does.
unsigned Top50MapServer::GetPalette(RGBQUAD* out, unsigned max)
{
    const Top50Map* map = CurrentMap();
    if (!map)
        return 0;
    const Top50Header& h = map->Header();
    const unsigned colours = static_cast<unsigned>(std::clamp<int>(h.colours, 0, Top50Header::kMaxColours));
    if (!out)
        return colours;
    const unsigned n = std::min(colours, max);
    for (unsigned i = 0; i < n; ++i)
        out[i] = RGBQUAD{h.palette[i][0], h.palette[i][1], h.palette[i][2], 0};
    return n;
}

// Needs a current map and a pixel inside it, which the callers check first. It splits the pixel
// into tile and offset and returns null when the tile is absent or shorter than a full one, so
// callers can index it by the offsets.
const std::uint8_t* Top50MapServer::TileAt(unsigned x, unsigned y, unsigned& offsetX, unsigned& offsetY)
{
    const Top50Header& h = CurrentMap()->Header();
    offsetX = x % h.tileWidth;
    offsetY = y % h.tileHeight;
    const std::span<const std::uint8_t> tile = m_current->GetTile(x / h.tileWidth, y / h.tileHeight);
    return tile.size() >= h.tileBytes && !tile.empty() ? tile.data() : nullptr;
}

// False means a bad request, such as a pixel outside the map. A missing tile or a map without 4-
// or 8-bit indexes gives true with index 0.
bool Top50MapServer::GetPixelIndex(unsigned x, unsigned y, uint8_t* out)
{
    const Top50Map* map = CurrentMap();
    if (!map || !out)
        return false;
    const Top50Header& h = map->Header();
    if (x >= h.width || y >= h.height || h.colours > 256)
        return false;
    *out = 0;
    if (h.bitsPerPixel != 4 && h.bitsPerPixel != 8)
        return true;
    unsigned ox = 0, oy = 0;
    const std::uint8_t* tile = TileAt(x, y, ox, oy);
    if (!tile)
        return true;
    if (h.bitsPerPixel == 8) {
        *out = tile[std::size_t{oy} * h.tileWidth + ox];
    } else {
        // Two pixels per byte, the even one in the low nibble: offset 5 is the high nibble of byte
        // 2.
        const std::uint8_t pair = tile[std::size_t{oy} * (h.tileWidth / 2) + ox / 2];
        *out = (ox & 1) ? pair >> 4 : pair & 0x0F;
    }
    return true;
}

// The result holds red in bits 0 to 7 for no depth: blue is lowest, then green, then red from bit
// 16. A missing tile gives 0 with a true result.
bool Top50MapServer::GetPixelColor(unsigned x, unsigned y, uint32_t* out)
{
    const Top50Map* map = CurrentMap();
    if (!map || !out)
        return false;
    const Top50Header& h = map->Header();
    if (x >= h.width || y >= h.height)
        return false;
    *out = 0;
    if (h.bitsPerPixel == 24) {
        unsigned ox = 0, oy = 0;
        const std::uint8_t* tile = TileAt(x, y, ox, oy);
        if (tile) {
            // A 24-bit tile is stored as three whole planes, red, green and blue, so one pixel's
            // bytes lie a plane apart.
            const std::size_t plane = std::size_t{h.tileWidth} * h.tileHeight;
            const std::size_t at = std::size_t{oy} * h.tileWidth + ox;
            *out = tile[2 * plane + at] | (std::uint32_t{tile[plane + at]} << 8) |
                   (std::uint32_t{tile[at]} << 16);
        }
        return true;
    }
    std::uint8_t index = 0;
    static_assert(Top50Header::kMaxColours > UINT8_MAX, "every index has a palette entry");
    // An index at or above the number of colours in use leaves the result at 0.
    if ((h.bitsPerPixel == 4 || h.bitsPerPixel == 8) && GetPixelIndex(x, y, &index) && index < h.colours) {
        const auto& c = h.palette[index];
        *out = c[0] | (std::uint32_t{c[1]} << 8) | (std::uint32_t{c[2]} << 16);
    }
    return true;
}

// Appends a newly allocated sheet for each map not on the black list. The server keeps no pointer
// to them, so the caller has to delete them.
int Top50MapServer::GetMapList(std::list<Sheetline*>& out)
{
    int count = 0;
    for (const auto& [scale, list] : m_maps) {
        for (const auto& cache : list) {
            if (IsBlackListed(cache->GetMap()))
                continue;
            out.push_back(new Top50MapSheetline(*cache->GetMap()));
            ++count;
        }
    }
    return count;
}

// Finds the map by the address the sheet refers to, so the sheet is of use only while that map is
// held here.
bool Top50MapServer::SelectMapSheet(Sheetline* sheet)
{
    if (!sheet)
        return false;
    for (const auto& [scale, list] : m_maps) {
        for (const auto& cache : list) {
            if (cache->GetMap() != sheet->GetMap())
                continue;
            if (cache.get() != m_current) {
                // The map must be made current first, because SetCenterPixel checks and converts
                // the pixel with the current map's header.
                SetCurrent(cache.get());
                m_nScale = scale;
                SetCenterPixel(cache->GetMap()->Header().width / 2, cache->GetMap()->Header().height / 2);
            }
            return true;
        }
    }
    return false;
}

RouteAnswer Top50MapServer::ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                                         RouteContinueFn callback, void* data)
{
    // Routing is passed on whole to the route server; without one the answer is NoRoute and the
    // callback is not called.
    if (!m_routeServer)
        return NoRoute();
    return m_routeServer->ComputeRoute(from, to, profile, callback, data);
}
