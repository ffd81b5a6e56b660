/*
 * Serves an existing Top50 map as the source of a new calibration. Load copies the header, hands
 * the opened map to a server that draws it, and takes the reference points the user starts from.
 * CreateMap then passes this object to the creator as the image, together with the new
 * georeference. The header and points are held apart from the server, so CloseSource can release
 * the map while the size, palette and points stay readable; Draw needs ReopenSource first.
 */
#include "raster/calibration/Top50MapImportImage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/text/TextEncoding.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "platform/gui/DC.h"
#include "raster/georef/GeoRefPolynomial.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50MapCreator.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/top50/Top50MapServer.h"

namespace {

// Marks that the present server has been given no centre yet. It is set with each new server, so
// that the next Draw passes its centre on even if the view has not moved.
constexpr double kNoCentre = -2147483648.0;

// The degree of the stored polynomial: any term beyond the linear ones in a row of at
// least five raises it.
int PolynomialDegree(const Top50Header& header)
{
    int degree = 1;
    const int terms = std::min<int>(header.polyTerms, static_cast<int>(Top50Header::kPolyTerms));
    if (terms < 5)
        return degree;
    // Both counts come from the file, so they are limited to the table's dimensions before they
    // serve as indexes.
    const int rows = std::clamp<int>(header.polyRows, 0, static_cast<int>(Top50Header::kPolyRows));
    for (int r = 0; r < rows; ++r) {
        for (int t = 4; t < terms; ++t) {
            // Terms 4 to 6 count as second degree and later ones as third. Non-zero terms at 5 in
            // one row and 8 in another give max(2, 3) = 3; if all are zero the degree stays 1.
            if (header.polynomial[r][t] != 0)
                degree = std::max(degree, t <= 6 ? 2 : 3);
        }
    }
    return degree;
}

std::wstring MprOf(const std::wstring& path)
{
    std::wstring stem = path;
    // The answer is not used: the call is made for its effect on stem, to which the tile file's
    // extension is then added.
    Top50MapFiles::HasTop50Extension(stem);
    return stem + L".mpr";
}

} // namespace

Top50MapImportImage::Top50MapImportImage(const std::wstring& path, bool& couldNotOpen, std::wstring& error)
    : m_path(path), m_mapPath(path)
{
    Load(couldNotOpen, error);
}

Top50MapImportImage::~Top50MapImportImage() = default;

// m_loaded turns true only at the very end, so every early return leaves the object not valid.
// couldNotOpen starts as true, drops once the file has opened, and is raised again if the server
// will not take the map.
bool Top50MapImportImage::Load(bool& couldNotOpen, std::wstring& error)
{
    m_server.reset();
    m_loaded = false;
    m_points.clear();
    couldNotOpen = true;
    error.clear();
    auto map = std::make_unique<Top50Map>();
    if (!map->Open(m_path)) {
        error = L"Unable to open Top50 map.";
        return false;
    }
    couldNotOpen = false;
    m_header = map->Header();
    if (m_header.projection != Top50Header::POLYNOMIAL &&
        m_header.projection != Top50Header::WEBMERCATOR_LVPRIV) {
        error = L"This Top50 map can't be re-calibrated!";
        return false;
    }
    auto server = std::make_unique<Top50MapServer>();
    // The plain pointer is taken before the map is moved into the server, because SelectMap still
    // needs it to name the map.
    Top50Map* opened = map.get();
    if (!server->AddMap(std::move(map), kCacheCapacity) || !server->SelectMap(opened)) {
        error = L"Unable to open Top50 map.";
        couldNotOpen = true;
        return false;
    }
    m_server = std::move(server);
    m_scale = static_cast<int>(m_header.scale);
    m_title = AnsiToWideString(m_header.Title());
    TakeReferencePoints();
    m_loaded = true;
    m_lastCenterX = m_lastCenterY = kNoCentre;
    return true;
}

void Top50MapImportImage::TakeReferencePoints()
{
    const std::size_t count = std::min<std::size_t>(m_header.refPointCount, Top50Header::kMaxRefPoints);
    for (std::size_t i = 0; i < count; ++i) {
        const Top50RefPoint& p = m_header.refPoints[i];
        m_points.push_back({p.first, p.second, p.pixelX, p.pixelY});
    }
    // The points are kept as stored here, with no trial fit and no grid.
    if (m_header.projection == Top50Header::WEBMERCATOR_LVPRIV) {
        m_approximation = kWebMercator;
        return;
    }
    // Points all zero are the placeholders of a map calibrated elsewhere, not positions.
    if (m_points.size() > 2 && std::all_of(m_points.begin(), m_points.end(), [](const GeoRefPoint& p) {
            return p.x == 0 && p.y == 0 && p.lat == 0 && p.lon == 0;
        }))
        m_points.clear();
    const int degree = PolynomialDegree(m_header);
    // Degrees 1, 2 and 3 become approximations 0, 1 and 2.
    m_approximation = degree - 1;
    int error = 0;
    // This polynomial is only a trial: it tells whether the stored points can carry the degree,
    // and is then dropped.
    const GeoRefPolynomial fit(m_points.data(), static_cast<int>(m_points.size()), degree, error);
    if (fit.IsValid())
        return;
    // Without a usable set of points the map's own georeference supplies a grid of them.
    const int w = static_cast<int>(m_header.width);
    const int h = static_cast<int>(m_header.height);
    for (int j = 0; j <= 4; ++j) {
        for (int i = 0; i <= 4; ++i) {
            // The grid stands at 0, 25, 50, 75 and 100 percent of the last pixel index: a width of
            // 1001 gives x = 0, 250, 500, 750 and 1000.
            const int x = MulDiv(w - 1, 25 * i, 100);
            const int y = MulDiv(h - 1, 25 * j, 100);
            // A pixel gets one point at most. Stored points that survived keep their place, and on
            // a tiny map grid positions coincide: a width of 3 rounds to x = 0, 1, 1, 2, 2.
            if (std::any_of(m_points.begin(), m_points.end(),
                            [&](const GeoRefPoint& p) { return p.x == x && p.y == y; }))
                continue;
            double lon = 0, lat = 0;
            // Positions the georeference cannot convert are left out, so the grid may hold fewer
            // than 25 points.
            if (m_header.PixelToGeo(lon, lat, x, y, false))
                m_points.push_back({lat, lon, x, y});
        }
    }
}

int Top50MapImportImage::GetHeight() const
{
    return m_loaded ? static_cast<int>(m_header.height) : 0;
}

int Top50MapImportImage::GetWidth() const
{
    return m_loaded ? static_cast<int>(m_header.width) : 0;
}

int Top50MapImportImage::GetBitsPerPixel() const
{
    return m_loaded ? static_cast<int>(m_header.bitsPerPixel) : 0;
}

int Top50MapImportImage::GetColors() const
{
    return m_loaded ? std::clamp<int>(m_header.colours, 0, static_cast<int>(Top50Header::kMaxColours)) : 0;
}

void Top50MapImportImage::GetPalette(PaletteEntry* entries, int count) const
{
    if (!entries)
        return;
    // Entries past the map's own colours are left untouched in the caller's array.
    count = std::min(count, GetColors());
    for (int i = 0; i < count; ++i)
        entries[i] = m_header.palette[static_cast<std::size_t>(i)];
}

bool Top50MapImportImage::GetRefPoint(int index, double& lat, double& lon, int& x, int& y) const
{
    if (!m_loaded || index < 0 || index >= GetRefPointCount())
        return false;
    const GeoRefPoint& p = m_points[static_cast<std::size_t>(index)];
    lat = p.lat;
    lon = p.lon;
    x = p.x;
    y = p.y;
    return true;
}

bool Top50MapImportImage::CloseSource()
{
    m_server.reset();
    return true;
}

// Does nothing when the server is still there. If the map cannot be opened again the object stops
// being valid, since the getters would describe a map that can no longer be drawn.
bool Top50MapImportImage::ReopenSource()
{
    if (!m_loaded)
        return false;
    if (m_server)
        return true;
    auto map = std::make_unique<Top50Map>();
    auto server = std::make_unique<Top50MapServer>();
    Top50Map* opened = map.get();
    if (!map->Open(m_path) || !server->AddMap(std::move(map), kCacheCapacity) || !server->SelectMap(opened)) {
        m_loaded = false;
        return false;
    }
    m_server = std::move(server);
    m_lastCenterX = m_lastCenterY = kNoCentre;
    return true;
}

bool Top50MapImportImage::CreateMap(const std::wstring& path, const IGeoRef& geoRef, bool headerOnly,
                                    std::wstring& error, MapCreator::Progress progress, void* user)
{
    if (!m_loaded)
        return false;
    // The creator derives the tile geometry from the size; a map cut otherwise would get a
    // header that no longer fits its tiles.
    if (m_header.tileWidth != std::min<std::uint32_t>(m_header.width, Top50MapCreator::kMaxTileSize) ||
        m_header.tileHeight != std::min<std::uint32_t>(m_header.height, Top50MapCreator::kMaxTileSize)) {
        error = MapCreator::ErrorText(MapCreator::kInvalidImageSize);
        return false;
    }
    const std::wstring sourceMpr = MprOf(m_path);
    const std::wstring targetMpr = MprOf(path);
    // When source and target are the same map the tiles are already in place, so only the header
    // is written, even if headerOnly is false. The server is closed first so that it does not hold
    // the files being replaced.
    const bool same = Top50MapFiles::IsSameFile(sourceMpr, targetMpr);
    const bool closed = same && CloseSource();

    Top50MapCreator creator;
    bool done = false;
    if (headerOnly || same) {
        done = creator.Create(path, *this, geoRef, true, progress, user);
    } else {
        // The tiles are copied under the new header: both replace the target's pair as one.
        bool copied = false;
        done = creator.CreateWithRaster(path, *this, geoRef, [&](const std::filesystem::path& temporary) {
            // With an error code the copy reports failure by its result instead of throwing
            // through the creator.
            std::error_code ec;
            std::filesystem::copy_file(ResolveCase(NativePath(sourceMpr)), temporary,
                                       std::filesystem::copy_options::overwrite_existing, ec);
            copied = !ec;
            return copied;
        });
        // If the copy failed or was never reached, the write error is reported; after a good copy
        // the creator's own text says what went wrong.
        if (!done)
            error = copied ? creator.GetErrorText() : MapCreator::ErrorText(MapCreator::kMapWriteError);
    }
    if (!done && (headerOnly || same))
        error = creator.GetErrorText();
    // The source is reopened after failure too, so the view can go on drawing; the result returned
    // is still that of the write.
    if (closed)
        ReopenSource();
    return done;
}

double Top50MapImportImage::GetMaxZoom() const
{
    return m_loaded ? 1.0 / Top50MapServer::kMinZoom : 1.0;
}

double Top50MapImportImage::GetMinZoom() const
{
    return m_loaded ? 1.0 / Top50MapServer::kMaxZoom : 1.0;
}

bool Top50MapImportImage::Draw(CDC* dc, const CRect& client, int scrollX, int scrollY, double zoom)
{
    // The server's zoom is the reciprocal of the view's: 2 screen pixels per map pixel becomes
    // 0.5. Writing the test as !(zoom > 0) also turns away NaN, and it comes before the division.
    if (!m_loaded || !m_server || !dc || !(zoom > 0) || !m_server->SetZoom(1.0 / zoom))
        return false;
    // The whole map in client coordinates: a width of 1000 at zoom 0.5, scrolled by 100, spans
    // -100 to 400.
    const CRect picture(-scrollX, -scrollY, static_cast<int>(m_header.width * zoom) - scrollX,
                        static_cast<int>(m_header.height * zoom) - scrollY);
    CRect area;
    // A map scrolled out of sight is not a failure; there is just nothing to draw.
    if (!area.IntersectRect(picture, client))
        return true;
    m_server->SetClientRect(&area);
    // The middle of the visible part, turned back into map pixels. In the example above, a client
    // 800 wide shows 0 to 400, so the centre is (100 + 200) / 0.5 = 600.
    const double x = (scrollX + (area.left + area.right) / 2.0) / zoom;
    const double y = (scrollY + (area.top + area.bottom) / 2.0) / zoom;
    if (x != m_lastCenterX || y != m_lastCenterY) {
        m_server->SetCenterPixel(x, y);
        m_lastCenterX = x;
        m_lastCenterY = y;
    }
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(area);
    bool pending = false;
    const bool drawn = m_server->Draw(dc, &pending);
    dc->RestoreDC(saved);
    return drawn;
}
