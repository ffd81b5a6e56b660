/*
 * Converts between longitude and latitude, the metres of a PROJ projection and client pixels, and
 * keeps the centre and scale that tie them together. A position passes the window rules, goes
 * through PROJ in radians and is then placed relative to the projected centre; ClientToGeo takes
 * the same path backwards. SetProjection replaces operation, window and plane key together and
 * then projects the centre anew, since the pixel steps read the projected centre and not its
 * longitude and latitude. Scale changes pass through NormaliseZoom, which trades zoom against
 * denominator while their product stays the same.
 */
#include "mapview/servers/ProjMapServer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include <proj.h>

#include "mapview/servers/ProjArgv.h"
#include "model/text/TextEncoding.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// The long description PROJ keeps for a projection id ("Equidistant Cylindrical (Plate
// Carree)\n\tCyl, Sph..."); for an operation PROJ's own info only says that it is one.
std::string Description(const PJ* operation)
{
    const PJ_PROJ_INFO info = proj_pj_info(const_cast<PJ*>(operation));
    if (info.id) {
        // The list ends at an entry with a null id, and descr points to a string pointer, so both
        // levels are tested before the text is copied.
        for (const PJ_OPERATIONS* op = proj_list_operations(); op && op->id; ++op) {
            if (std::string_view(op->id) == info.id && op->descr && *op->descr)
                return *op->descr;
        }
    }
    return info.description ? info.description : "";
}

// Holds `a` within the client limits, scaling `b` alike about the client origin.
void ClampAxis(double& a, double& b)
{
    // With a = 33554430 and b = 100, a becomes 16777215 and b becomes 50: the point slides along
    // its ray to the origin, so a line from there keeps its direction.
    const double limit = a < ProjMapServer::kClientMin   ? ProjMapServer::kClientMin
                         : a > ProjMapServer::kClientMax ? ProjMapServer::kClientMax
                                                         : a;
    if (limit != a) {
        b = limit / a * b;
        a = limit;
    }
}

// The whole world copies a longitude window reaches beyond -180..180 (west, east).
int FirstCopy(double lonMin)
{
    // Counted from the west edge of the main world: -180 gives 0, while -181 and -540 both give
    // -1.
    const double a = lonMin + 180;
    return a >= 0 ? 0 : static_cast<int>(std::floor(a / 360));
}

// Plane keys are unique across servers: an item drawn by two servers in turn never takes
// one's coordinates for the other's.
std::atomic<uint64_t> g_lastPlaneKey{0};

int LastCopy(double lonMax)
{
    // The main world itself takes up the first 360 degrees, hence the 1 taken off: 180 gives 0,
    // while 181 and 540 both give 1.
    const double b = lonMax + 180;
    return b <= 360 ? 0 : static_cast<int>(std::ceil(b / 360)) - 1;
}

} // namespace

// One PROJ operation with a context of its own. PROJ objects are not to be used from two
// threads at once; the lock makes the conversions safe for the Garmin renderer.
struct ProjMapServer::Projection {
    std::unique_ptr<PJ_CONTEXT, decltype(&proj_context_destroy)> context{nullptr, &proj_context_destroy};
    std::unique_ptr<PJ, decltype(&proj_destroy)> operation{nullptr, &proj_destroy}; // goes before its context
    std::string description;
    mutable std::mutex lock;

    // The outputs are written only on success, so a caller's values survive a failure. Angles are
    // in radians on the geographic side.
    bool Transform(PJ_DIRECTION direction, double a, double b, double* outA, double* outB) const
    {
        PJ_COORD c;
        {
            std::lock_guard<std::mutex> guard(lock);
            c = proj_trans(operation.get(), direction, proj_coord(a, b, 0, 0));
        }
        // PROJ answers HUGE_VAL where it has no result.
        if (!std::isfinite(c.xy.x) || !std::isfinite(c.xy.y))
            return false;
        *outA = c.xy.x;
        *outB = c.xy.y;
        return true;
    }

    // Transform of `count` pairs in place; a pair without a result becomes HUGE_VAL.
    void TransformMany(PJ_DIRECTION direction, double* a, double* b, int count) const
    {
        std::lock_guard<std::mutex> guard(lock);
        // The stride is that of two separate arrays of doubles; the absent height and time arrays
        // are passed as null with a count of 0.
        proj_trans_generic(operation.get(), direction, a, sizeof(double), size_t(count), b, sizeof(double),
                           size_t(count), nullptr, 0, 0, nullptr, 0, 0);
    }
};

ProjMapServer::ProjMapServer() : MapServerBase(3.0, 50000000)
{
    m_rcDrawn = CRect();
    // Gives a new server its default projection, plane key and projected centre. A virtual call
    // made from a constructor stays in this class, so a derived server's SetCenter is not reached
    // here.
    SetProjection(nullptr, -180, 180, -90, 90);
}

// Defined here because the unique_ptr can delete a Projection only where that type is complete.
ProjMapServer::~ProjMapServer() = default;

const std::wstring& ProjMapServer::GetKind() const
{
    static const std::wstring kind = L"cbc6bb23-034d-4bf8-9d0c-d25a586c3cb1";
    return kind;
}

bool ProjMapServer::SetProjection(const wchar_t* definition, double lonMin, double lonMax, double latMin,
                                  double latMax)
{
    const double kLonLimit = 180.0 + 360.0 * kMaxWorldCopies;
    const bool finite =
        std::isfinite(lonMin) && std::isfinite(lonMax) && std::isfinite(latMin) && std::isfinite(latMax);
    // The comparisons are negated so that an empty or reversed window fails. The limit is 540
    // degrees each way, one world copy beyond 180.
    if (!finite || !(lonMin < lonMax) || !(latMin < latMax) || lonMin < -kLonLimit || lonMax > kLonLimit)
        return false;

    const std::wstring text = definition ? definition : kDefaultProjection;
    ProjArgv argv(text);
    // Built apart from the members, so that each early return below leaves the projection in use
    // untouched.
    auto projection = std::make_unique<Projection>();
    projection->context.reset(proj_context_create());
    if (!projection->context)
        return false;
    // Failures are answered by return values; PROJ is not to print them.
    proj_log_level(projection->context.get(), PJ_LOG_NONE);
    // A blank definition has no tokens; the operation then stays null and is refused below. The
    // argument strings belong to argv, which must outlive this call.
    if (argv.GetCount() > 0)
        projection->operation.reset(
            proj_create_argv(projection->context.get(), argv.GetCount(), argv.GetArgv()));
    // A definition that makes a coordinate system rather than an operation has no inverse
    // either; every operation has a forward.
    if (!projection->operation || !proj_pj_info(projection->operation.get()).has_inverse)
        return false;
    projection->description = Description(projection->operation.get());

    // Nothing is refused from here on. The operation, window, copies and key must change together,
    // as Forward and ToPlane read them in combination.
    m_strProjection = text;
    m_pProj = std::move(projection);
    m_dLonMin = lonMin;
    m_dLonMax = lonMax;
    m_dLatMin = latMin;
    m_dLatMax = latMax;
    m_nFirstCopy = FirstCopy(lonMin);
    m_nLastCopy = LastCopy(lonMax);
    // Points computed under the old key are stale even if only the window changed, because the
    // window decides which positions miss and which world copy they take.
    m_planeKey = ++g_lastPlaneKey;
    // The projected centre must follow the new projection. When the window no longer
    // shows the old centre, its middle (or the projection's origin) becomes the centre.
    double lon = 0, lat = 0;
    // SetCenter changes nothing when it fails, so the three attempts can be chained. The last
    // takes the position that the projection's own origin stands for.
    if (!SetCenter(m_dCenterLon, m_dCenterLat) && !SetCenter((lonMin + lonMax) / 2, (latMin + latMax) / 2) &&
        Inverse(0, 0, &lon, &lat))
        SetCenter(lon, lat);
    return true;
}

void ProjMapServer::AddOutline(std::unique_ptr<Outline> outline, double minUnits, double maxUnits,
                               COLORREF color)
{
    if (outline)
        m_outlines.push_back(OutlineEntry{std::move(outline), minUnits, maxUnits, color});
}

bool ProjMapServer::InWindow(double& lon, double lat) const
{
    // Latitudes are never shifted, and the negated test also turns away a NaN latitude.
    if (!(lat >= m_dLatMin && lat <= m_dLatMax) || std::isnan(lon))
        return false;
    // Moves by whole worlds. In a window of -300..60 the first copy is -1 and longitude 100
    // becomes -260; in 0..360 the last copy is 1 and -90 becomes 270. A longitude already inside
    // stays as it is, even if another copy would hold it too.
    if (lon > m_dLonMax)
        lon += m_nFirstCopy * 360.0;
    if (lon < m_dLonMin) {
        lon += m_nLastCopy * 360.0;
        if (lon < m_dLonMin)
            return false;
    }
    return lon <= m_dLonMax;
}

bool ProjMapServer::Forward(double lon, double lat, double* x, double* y) const
{
    if (!InWindow(lon, lat) || !m_pProj)
        return false;
    return m_pProj->Transform(PJ_FWD, lon * kDegToRad, lat * kDegToRad, x, y);
}

bool ProjMapServer::Inverse(double x, double y, double* lon, double* lat) const
{
    double lambda = 0, phi = 0;
    if (!m_pProj || !m_pProj->Transform(PJ_INV, x, y, &lambda, &phi))
        return false;
    double la = phi * kRadToDeg;
    // The window is tested on the raw angles, before folding, since a window may reach past 180
    // and the folded longitude would no longer show which copy was hit.
    if (la > m_dLatMax || la < m_dLatMin)
        return false;
    double lo = lambda * kRadToDeg;
    if (lo < m_dLonMin || lo > m_dLonMax)
        return false;
    // Latitude 100 gives h = 190 and k = 10, and so 80; -100 gives k = -10, and so -80.
    if (la < -90 || la > 90) {
        const double h = la + 90;
        const double k = h - std::trunc(h / 180) * 180;
        la = la < -90 ? -90 - k : 90 - k;
    }
    // Longitude 190 gives a remainder of 10 and becomes -170; -190 gives a remainder of -10 and
    // becomes 170.
    if (lo < -180 || lo >= 180) {
        const double m = lo + 180;
        const double r = m - std::trunc(m / 360) * 360;
        lo = lo < -180 ? r + 180 : r - 180;
        // -540 folds onto 180, which is -180 like 180 itself.
        if (lo >= 180)
            lo -= 360;
    }
    *lon = lo;
    *lat = la;
    return true;
}

bool ProjMapServer::GetProjectionName(std::wstring& out) const
{
    if (!m_pProj)
        return false;
    std::wstring text = AnsiToWideString(m_pProj->description);
    // The search starts at the second character, so a leading break cannot cut the name down to
    // nothing.
    const size_t cut = text.find_first_of(L"\r\n\t", 1);
    if (cut != std::wstring::npos)
        text.resize(cut);
    out = text.empty() ? L"unknown projection" : text;
    return true;
}

bool ProjMapServer::GetName(std::wstring& out)
{
    std::wstring text;
    if (!GetProjectionName(text))
        return false;
    out = L"World (" + text + L")";
    return true;
}

bool ProjMapServer::GetInfo(MapInfo& out)
{
    if (!GetName(out.m_name))
        return false;
    out.m_source = L"built in";
    // The size is zero because the map is drawn from outlines and has no raster.
    out.m_width = 0;
    out.m_height = 0;
    out.m_scale = GetScale();
    out.m_bitsPerPixel = 24;
    return true;
}

double ProjMapServer::GetUnitsPerPixelX() const
{
    // Zoom times denominator over 1000 is the metres in one millimetre of screen: zoom 3 at
    // 50,000,000 and 3 pixels per millimetre gives 50,000 metres per pixel.
    return m_dZoom / 1000 / m_dPixelsPerMmX * m_nScale;
}

double ProjMapServer::GetUnitsPerPixelY() const
{
    return m_dZoom / 1000 / m_dPixelsPerMmY * m_nScale;
}

void ProjMapServer::ProjectedToClient(double px, double py, double& x, double& y) const
{
    x = (px - m_dCenterX) / GetUnitsPerPixelX() + (m_rcClient.left + m_rcClient.right) * 0.5;
    // Projected y grows northwards and client y downwards, so the difference is taken the other
    // way round than for x.
    y = (m_rcClient.top + m_rcClient.bottom) * 0.5 + (m_dCenterY - py) / GetUnitsPerPixelY();
    ClampAxis(x, y);
    // The second call can only shrink x towards the origin, so the limit set by the first still
    // holds.
    ClampAxis(y, x);
}

bool ProjMapServer::GeoToClient(double lon, double lat, double* x, double* y, int)
{
    double px = 0, py = 0;
    if (!Forward(lon, lat, &px, &py))
        return false;
    ProjectedToClient(px, py, *x, *y);
    return true;
}

int ProjMapServer::GeoToClientPts(const double* lonLat, int count, CPoint* out, bool* converted, int)
{
    // On the stack: the Garmin renderer may convert on its own thread at the same time.
    constexpr int kBlock = 256;
    double xy[2 * kBlock];
    int done = 0;
    for (int first = 0; first < count; first += kBlock) {
        // The last block may be short: 600 points go as 256, 256 and 88. Each block converts the
        // plane points straight away, so only one block is held at a time.
        const int n = std::min(count - first, kBlock);
        ToPlane(lonLat + 2 * first, n, xy);
        done += PlaneToClientPts(xy, n, out + first, converted + first);
    }
    return done;
}

void ProjMapServer::ToPlane(const double* lonLat, int count, double* xy) const
{
    constexpr int kBlock = 256;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    double a[kBlock], b[kBlock];
    int index[kBlock];
    for (int first = 0; first < count; first += kBlock) {
        const int end = std::min(count, first + kBlock);
        int n = 0;
        // Positions inside the window are packed together for one PROJ call, and index remembers
        // where they came from. If the second of three misses, a and b hold the first and third
        // and index holds 0 and 2.
        for (int i = first; i < end; ++i) {
            xy[2 * i] = kNaN;
            xy[2 * i + 1] = kNaN;
            double lon = lonLat[2 * i];
            const double lat = lonLat[2 * i + 1];
            if (!m_pProj || !InWindow(lon, lat))
                continue;
            a[n] = lon * kDegToRad;
            b[n] = lat * kDegToRad;
            index[n++] = i;
        }
        if (n == 0)
            continue;
        m_pProj->TransformMany(PJ_FWD, a, b, n);
        for (int k = 0; k < n; ++k) {
            // PROJ's HUGE_VAL for no result becomes NaN, the one mark of a miss.
            if (!std::isfinite(a[k]) || !std::isfinite(b[k]))
                continue;
            xy[2 * index[k]] = a[k];
            xy[2 * index[k] + 1] = b[k];
        }
    }
}

// A missed point gets converted false and its entry in out is left as it was, so callers must look
// at the flag first.
int ProjMapServer::PlaneToClientPts(const double* xy, int count, CPoint* out, bool* converted) const
{
    // ProjectedToClient's steps with the view's figures taken once: a long line's points
    // come here on every paint.
    const double unitsX = GetUnitsPerPixelX(), unitsY = GetUnitsPerPixelY();
    const double middleX = (m_rcClient.left + m_rcClient.right) * 0.5;
    const double middleY = (m_rcClient.top + m_rcClient.bottom) * 0.5;
    int done = 0;
    for (int i = 0; i < count; ++i) {
        converted[i] = false;
        const double px = xy[2 * i], py = xy[2 * i + 1];
        if (std::isnan(px) || std::isnan(py))
            continue;
        double x = (px - m_dCenterX) / unitsX + middleX;
        double y = middleY + (m_dCenterY - py) / unitsY;
        ClampAxis(x, y);
        ClampAxis(y, x);
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        out[i] = CPoint(TruncateToPixel(x), TruncateToPixel(y));
        converted[i] = true;
        ++done;
    }
    return done;
}

bool ProjMapServer::ClientToGeo(double x, double y, double* lon, double* lat, int)
{
    // Undoes ProjectedToClient except for its limits: a pixel that was held at a limit does not
    // lead back to its position.
    const double px = (x - (m_rcClient.left + m_rcClient.right) * 0.5) * GetUnitsPerPixelX() + m_dCenterX;
    const double py = m_dCenterY - (y - (m_rcClient.top + m_rcClient.bottom) * 0.5) * GetUnitsPerPixelY();
    return Inverse(px, py, lon, lat);
}

bool ProjMapServer::SetCenter(double lon, double lat)
{
    // Projects first and assigns afterwards, so a refused position leaves the view alone. Both
    // forms of the centre must always be set as a pair.
    double x = 0, y = 0;
    if (!Forward(lon, lat, &x, &y))
        return false;
    m_dCenterX = x;
    m_dCenterY = y;
    m_dCenterLon = lon;
    m_dCenterLat = lat;
    return true;
}

bool ProjMapServer::GetCenter(double* lon, double* lat)
{
    *lon = m_dCenterLon;
    *lat = m_dCenterLat;
    return true;
}

bool ProjMapServer::ScrollBy(int dx, int dy)
{
    // Positive dx moves the centre east and positive dy south. At 50,000 metres per pixel, a dx of
    // 10 is 500 kilometres.
    const double x = GetUnitsPerPixelX() * dx + m_dCenterX;
    const double y = m_dCenterY - GetUnitsPerPixelY() * dy;
    double lon = 0, lat = 0;
    // Going through longitude and latitude makes a scroll beyond the window fail with the view
    // unmoved.
    return Inverse(x, y, &lon, &lat) && SetCenter(lon, lat);
}

void ProjMapServer::NormaliseZoom(double& zoom, int& denominator)
{
    // A zoom already in range keeps its denominator, even one that is not in the table.
    if (zoom >= 1 && zoom <= 10)
        return;
    const double c = denominator * zoom;
    if (c < kMinZoom * kScales[0]) {
        denominator = kScales[0];
        zoom = c / kScales[0];
    } else if (c > kMaxZoom * kScales[kScaleCount - 1]) {
        denominator = kScales[kScaleCount - 1];
        zoom = c / kScales[kScaleCount - 1];
    } else {
        // The smallest fitting denominator wins: zoom 20 at 50,000 has the product 1,000,000 and
        // becomes zoom 10 at 100,000.
        for (int t : kScales) {
            const double z = c / t;
            if (z >= 1 && z <= 10) {
                denominator = t;
                zoom = z;
                return;
            }
        }
    }
}

bool ProjMapServer::SetZoom(double zoom)
{
    // Works on copies, so a refused zoom changes neither member.
    int denominator = m_nScale;
    NormaliseZoom(zoom, denominator);
    // Written so that NaN is refused too.
    if (!(zoom >= GetMinZoom() && zoom <= GetMaxZoom()))
        return false;
    m_dZoom = zoom;
    m_nScale = denominator;
    return true;
}

bool ProjMapServer::SetScale(int denominator, double zoom)
{
    if (denominator < 1)
        return false;
    const int old = m_nScale;
    // Set before the call because SetZoom reads the denominator from the member; the old one is
    // put back if the zoom is refused.
    m_nScale = denominator;
    if (!SetZoom(zoom)) {
        m_nScale = old;
        return false;
    }
    return true;
}

bool ProjMapServer::NextScale(int denominator, bool larger, int* out)
{
    const int* found = nullptr;
    if (larger) {
        // The search is strict both ways: 25,000 leads to 50,000 or 12,500, and 30,000, which is
        // not in the table, to 50,000 or 25,000.
        found = std::upper_bound(std::begin(kScales), std::end(kScales), denominator);
        if (found == std::end(kScales))
            return false;
    } else {
        const int* first = std::lower_bound(std::begin(kScales), std::end(kScales), denominator);
        if (first == std::begin(kScales))
            return false;
        found = first - 1;
    }
    if (out)
        *out = *found;
    return true;
}

bool ProjMapServer::ZoomToRect(const CRect* rect)
{
    if (m_rcClient.IsRectEmpty())
        return false;
    // The larger of the two shares is used, so that the whole rectangle fits the view.
    const double f = std::max(std::abs(double(rect->Width()) / m_rcClient.Width()),
                              std::abs(double(rect->Height()) / m_rcClient.Height()));
    // A rectangle of no size would zoom without limit.
    if (!(f > 0))
        return false;
    const CPoint middle((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2);
    double lon = 0, lat = 0;
    // The centre must be found before the zoom changes, since the rectangle is in pixels of the
    // present scale.
    if (!ClientToGeoPt(&middle, &lon, &lat, 0) || !SetCenter(lon, lat))
        return false;
    // A rectangle with left below right zooms in, any other zooms out. A quarter of the view at
    // zoom 3 and 50,000,000 gives 0.75, which becomes 7.5 at 5,000,000.
    double zoom = rect->left < rect->right ? f * m_dZoom : m_dZoom / f;
    NormaliseZoom(zoom, m_nScale);
    m_dZoom = std::clamp(zoom, GetMinZoom(), GetMaxZoom());
    return true;
}

bool ProjMapServer::GetViewState(MapViewState& out)
{
    out.m_lat = m_dCenterLat;
    out.m_lon = m_dCenterLon;
    out.m_zoom = m_dZoom;
    out.m_scale = m_nScale;
    out.m_extra = 0;
    return true;
}

bool ProjMapServer::SetViewState(const MapViewState& state)
{
    // SetCenter may succeed before SetScale refuses, so the whole view is saved, projected centre
    // included, and put back without another conversion.
    const double lon = m_dCenterLon, lat = m_dCenterLat, x = m_dCenterX, y = m_dCenterY;
    const double zoom = m_dZoom;
    const int scale = m_nScale;
    if (SetCenter(state.m_lon, state.m_lat) && SetScale(state.m_scale, state.m_zoom))
        return true;
    m_dCenterLon = lon;
    m_dCenterLat = lat;
    m_dCenterX = x;
    m_dCenterY = y;
    m_dZoom = zoom;
    m_nScale = scale;
    return false;
}
