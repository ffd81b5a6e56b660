/*
 * Joins the world map's view, one map set and its styles into a map source. Draw lets the base
 * class paint first, chooses a level when the scale has changed, and passes that level to the
 * rendering. The setters mark the map set dirty through Refresh, and setting the remembered scale
 * to 0 makes the next Draw choose the level again. Whatever changes the styles first takes the
 * rendering's pause lock and keeps it until it returns. The conversions of a running rendering go
 * through a frozen view made by the callback that the constructor installs.
 */
#include "garmin/render/GarminMapServer.h"

#include <cmath>

#include "core/services/AppConstants.h"
#include "garmin/img/GarminTypFile.h"
#include "garmin/render/tools/GarminMapAnalysis.h"
#include "mapview/servers/MapServerBase.h"
#include "platform/NativePath.h"

namespace {

// Taken to each side of the centre, so the measured span is 100 pixels.
constexpr double kMeasurePixels = 50;
// The length of half a great circle, which makes one degree 111120 metres.
constexpr double kEarthMetresPerPi = 20001600;

// Brings a into the client range and scales b by the same factor, so the point slides along its
// line to the client origin and a line drawn to it keeps its direction. With a limit of 1000,
// (4000, 200) becomes (1000, 50).
void Clamp(double& a, double& b)
{
    const double limit = a < ProjMapServer::kClientMin   ? ProjMapServer::kClientMin
                         : a > ProjMapServer::kClientMax ? ProjMapServer::kClientMax
                                                         : a;
    if (limit != a) {
        b = limit / a * b;
        a = limit;
    }
}

} // namespace

// The view of the server at one moment: centre, scale and client rectangle copied, the
// projection the server's own (its conversions are safe from two threads). Only what the
// renderer asks for answers; the rest refuses.
class GarminMapServer::FrozenView : public MapServerBase {
public:
    // The view keeps a reference to the owner for its projection and kind, so it must not outlive
    // the server.
    explicit FrozenView(GarminMapServer& owner)
        : m_owner(owner), m_client(owner.m_rcClient), m_centreX(owner.m_dCenterX),
          m_centreY(owner.m_dCenterY), m_lon(owner.m_dCenterLon), m_lat(owner.m_dCenterLat),
          m_unitsX(owner.GetUnitsPerPixelX()), m_unitsY(owner.GetUnitsPerPixelY()), m_scale(owner.m_nScale),
          m_zoom(owner.m_dZoom)
    {
    }

    const std::wstring& GetKind() const override { return m_owner.GetKind(); }
    bool GetName(std::wstring&) override { return false; }
    bool GetInfo(MapInfo&) override { return false; }
    bool SetCenter(double, double) override { return false; }
    bool GetCenter(double* lon, double* lat) override
    {
        *lon = m_lon;
        *lat = m_lat;
        return true;
    }
    bool MoveTo(double, double) override { return false; }
    void SetClientRect(const CRect*) override {}
    const CRect* GetClientRect() override { return &m_client; }
    bool ZoomToRect(const CRect*) override { return false; }
    bool SetZoom(double) override { return false; }
    double GetZoom() override { return m_zoom; }
    double GetMaxZoom() override { return kMaxZoom; }
    double GetMinZoom() override { return kMinZoom; }
    bool SetScale(int, double) override { return false; }
    int GetScale() override { return m_scale; }
    bool NextScale(int, bool, int*) override { return false; }
    bool NextScaleAt(double, double, int, bool, int*) override { return false; }
    bool SetViewState(const MapViewState&) override { return false; }
    bool GetViewState(MapViewState&) override { return false; }
    bool ClientToGeo(double x, double y, double* lon, double* lat, int) override
    {
        // The distance from the middle of the rectangle is turned into projected units. In a
        // client 800 wide at 10 units per pixel with centre 5000, x 500 gives (500 - 400) x 10 +
        // 5000 = 6000. The vertical term is subtracted because client y grows downwards.
        const double px = (x - (m_client.left + m_client.right) * 0.5) * m_unitsX + m_centreX;
        const double py = m_centreY - (y - (m_client.top + m_client.bottom) * 0.5) * m_unitsY;
        return m_owner.Inverse(px, py, lon, lat);
    }
    bool GeoToClient(double lon, double lat, double* x, double* y, int) override
    {
        double px = 0, py = 0;
        // A position the projection refuses leaves the caller's values untouched.
        if (!m_owner.Forward(lon, lat, &px, &py))
            return false;
        double cx = (px - m_centreX) / m_unitsX + (m_client.left + m_client.right) * 0.5;
        double cy = (m_client.top + m_client.bottom) * 0.5 + (m_centreY - py) / m_unitsY;
        // One call for each axis; the second shrinks x along with y, so x stays within the range
        // the first call gave it.
        Clamp(cx, cy);
        Clamp(cy, cx);
        *x = cx;
        *y = cy;
        return true;
    }
    bool Draw(CDC*, bool*) override { return false; }
    bool ScrollBy(int, int) override { return false; }

private:
    GarminMapServer& m_owner;
    CRect m_client;
    double m_centreX, m_centreY, m_lon, m_lat, m_unitsX, m_unitsY;
    int m_scale;
    double m_zoom;
};

// The rendering is constructed before the map, in the order of the members, so its constructor may
// keep the reference to the map but must not use it.
GarminMapServer::GarminMapServer() : m_rendering(m_map, m_styles.GetTyp())
{
    m_map.SetStyleSet(&m_styles);
    m_map.SetRenderer(&m_rendering);
    m_rendering.SetViewFreezer([this](IMapServer& server) -> std::unique_ptr<IMapServer> {
        // Only this server's view can be copied; for another one the callback has nothing to give.
        if (&server != this)
            return nullptr;
        return std::make_unique<FrozenView>(*this);
    });
}

GarminMapServer::~GarminMapServer()
{
    Close();
}

const std::wstring& GarminMapServer::GetKind() const
{
    static const std::wstring kind = kGarminMapServerKind;
    return kind;
}

// The level table and the remembered scale stay, so opening a set with as many levels keeps the
// current level.
void GarminMapServer::Close()
{
    m_map.Close();
    m_mapFile.clear();
}

bool GarminMapServer::GetName(std::wstring& out)
{
    std::wstring projection;
    if (!GetProjectionName(projection))
        return false;
    // Gives for example "Garmin Maps (Mercator,D50,L3)" for detail 50 and level 3.
    out = L"Garmin Maps (" + projection + L",D" + std::to_wstring(m_detail) + L",L" +
          std::to_wstring(m_level) + L")";
    return true;
}

bool GarminMapServer::GetTooltip(const CPoint* point, std::wstring& out)
{
    if (!point)
        return false;
    GarminMapAnalysis analysis(m_map, m_styles.GetTyp());
    return analysis.GetTooltipText(this, m_level, *point, out);
}

bool GarminMapServer::DescribeItemsAt(CPoint point, std::wstring& out)
{
    GarminMapAnalysis analysis(m_map, m_styles.GetTyp());
    return analysis.DescribeItemsAt(this, m_level, point, out);
}

bool GarminMapServer::GetInfo(MapInfo& out)
{
    if (!HasProjection())
        return false;
    std::wstring description, warning;
    // Without an information text the name and note keep what the caller passed in, while the
    // fields below are filled all the same.
    if (m_map.GetInfoText(description, warning)) {
        out.m_name = description;
        if (!warning.empty())
            out.m_note = warning;
    }
    out.m_source = m_mapFile;
    out.m_width = 0;
    out.m_height = 0;
    out.m_scale = GetScale();
    out.m_bitsPerPixel = 24;
    return true;
}

bool GarminMapServer::GetViewState(MapViewState& out)
{
    if (!ProjMapServer::GetViewState(out))
        return false;
    // Detail 50 and level 3 give 0x80030032. The level bit is always set here, so a state saved by
    // this method restores its level too.
    const uint32_t word = kLevelGiven | uint32_t{m_level} << 16 | m_detail;
    out.m_extra = static_cast<int32_t>(word);
    return true;
}

bool GarminMapServer::SetViewState(const MapViewState& state)
{
    const uint32_t word = static_cast<uint32_t>(state.m_extra);
    const bool levelGiven = (word & kLevelGiven) != 0;
    // Both parts are checked before anything is changed, so the two setters below cannot refuse.
    if ((word & 0xFF) > kMaxDetail || (levelGiven && ((word >> 16) & 0xFF) > kMaxLevel))
        return false;
    // Kept to undo the setters if the base class refuses the state.
    const uint8_t detail = m_detail, level = m_level;
    const double lastScale = m_lastScale;
    SetDetail(word & 0xFF);
    // The setter keeps only the low 8 bits, which drops the level flag: 0x80030032 shifted is
    // 0x8003, and 3 remains.
    if (levelGiven)
        SetLevel(word >> 16);
    if (!ProjMapServer::SetViewState(state)) {
        m_detail = detail;
        m_level = level;
        m_lastScale = lastScale;
        return false;
    }
    // Remembering the restored scale stops the next Draw from replacing the given level. It must
    // follow the base class call, which sets that scale, and it also overrides the 0 that a
    // changed detail leaves.
    if (levelGiven)
        m_lastScale = GetScale() * GetZoom();
    return true;
}

void GarminMapServer::Refresh()
{
    m_map.SetDirty(true);
}

bool GarminMapServer::Draw(CDC* dc, bool* pending)
{
    if (!dc)
        return false;
    // A printed page is not painted a second time, so neither the base class nor the rendering
    // gets a flag to set.
    if (dc->IsPrinting())
        pending = nullptr;
    if (!ProjMapServer::Draw(dc, pending))
        return false;
    if (!m_map.HasMaps()) {
        if (m_noMapText.empty())
            return false;
        CFont* oldFont = m_noMapFont ? dc->SelectFont(m_noMapFont.get()) : nullptr;
        const bool colour = m_noMapColour != 0xFF000000;
        const COLORREF oldColour = colour ? dc->SetTextColor(m_noMapColour) : 0;
        CRect r;
        // This call only measures. The rectangle is then moved to the middle: a text 200 wide
        // starting at 0 in a client 800 wide moves by 400 - 100 to 300.
        dc->DrawText(m_noMapText, r, DT_CALCRECT);
        const CRect& c = m_rcClient;
        r.OffsetRect((c.left + c.right) / 2 - (r.left + r.right) / 2,
                     (c.top + c.bottom) / 2 - (r.top + r.bottom) / 2);
        dc->DrawText(m_noMapText, r, DT_CENTER);
        if (colour)
            dc->SetTextColor(oldColour);
        if (m_noMapFont)
            dc->SelectFont(oldFont);
        return false;
    }
    if (!m_levelLocked) {
        const double s = GetScale() * GetZoom();
        // The level is measured and chosen only when the nominal scale changes, so scrolling keeps
        // it, and so does a repaint after SetLevel. While the level is locked the remembered scale
        // is not updated, so a change made meanwhile is noticed after unlocking.
        if (s != m_lastScale) {
            m_level = ChooseLevel(m_levelTable, m_detail, MeasureCenterScale());
            m_lastScale = s;
        }
    }
    return m_rendering.Draw(dc, this, m_level, pending);
}

RouteAnswer GarminMapServer::ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                                          RouteContinueFn callback, void* data)
{
    return m_map.ComputeRoute(from, to, profile, callback, data);
}

bool GarminMapServer::LoadMaps(std::wstring_view mapFile, std::wstring_view tileFilter, bool useEmbeddedTyp)
{
    if (!m_map.Open(mapFile, tileFilter, useEmbeddedTyp))
        return false;
    m_mapFile = mapFile;
    // Levels count from 0, so a top level of 4 means 5 levels and as many rows in the table.
    const unsigned n = m_map.GetTopLevel() + 1u;
    if (n != m_levelTable.size()) {
        m_levelTable = MakeLevelTable(n);
        // A level chosen on the old table may not exist in the new set.
        m_lastScale = 0;
    }
    return true;
}

void GarminMapServer::SetNoMapMessage(const wchar_t* text, const LOGFONT* font, COLORREF colour)
{
    m_noMapText = text ? text : L"";
    m_noMapFont.reset();
    if (font) {
        m_noMapFont = std::make_unique<CFont>();
        m_noMapFont->CreateFontIndirect(*font);
    }
    m_noMapColour = colour;
}

void GarminMapServer::SetFlag(GarminMap::LabelFlag flag, bool on)
{
    m_map.SetLabelFlag(flag, on);
    Refresh();
}

void GarminMapServer::SetShowSubdivisions(bool show, const std::wstring* caption)
{
    m_map.SetSubdivisionOverlay(show, caption);
    Refresh();
}

bool GarminMapServer::SetFontScale(double factor)
{
    // Fonts a running rendering uses are freed: it stops first.
    auto pause = m_rendering.PauseForStyleChange();
    if (!m_styles.GetTyp().SetFontScale(factor))
        return false;
    Refresh();
    return true;
}

bool GarminMapServer::SetDetail(unsigned detail)
{
    detail &= 0xFF;
    if (detail > kMaxDetail)
        return false;
    if (detail != m_detail) {
        m_detail = static_cast<uint8_t>(detail);
        // No longer matches the scale on screen, so the next Draw with an unlocked level applies
        // the new detail.
        m_lastScale = 0;
        Refresh();
    }
    return true;
}

// Leaves the remembered scale alone, unlike SetDetail; setting it to 0 here would make the next
// Draw discard the level just given.
bool GarminMapServer::SetLevel(unsigned level)
{
    level &= 0xFF;
    if (level > kMaxLevel)
        return false;
    if (level != m_level) {
        m_level = static_cast<uint8_t>(level);
        Refresh();
    }
    return true;
}

bool GarminMapServer::LockLevel(bool lock)
{
    const bool previous = m_levelLocked;
    if (lock != previous) {
        m_levelLocked = lock;
        // Locking keeps the level that is shown, so only unlocking can call for a new picture.
        if (!lock)
            Refresh();
    }
    return previous;
}

bool GarminMapServer::LoadTypFile(const std::wstring& path)
{
    GarminTypFile file;
    if (!file.Open(NativePath(path)))
        return false;
    // Taken only once the file has opened, so a wrong path does not interrupt a running rendering.
    auto pause = m_rendering.PauseForStyleChange();
    if (!m_styles.GetTyp().Load(file))
        return false;
    Refresh();
    return true;
}

bool GarminMapServer::SetTypFilter(std::wstring_view text, size_t* errorPosition)
{
    auto pause = m_rendering.PauseForStyleChange();
    if (!m_styles.GetTyp().SetTypFilter(text, errorPosition))
        return false;
    Refresh();
    return true;
}

void GarminMapServer::SetMeasureDC(std::unique_ptr<CDC> dc)
{
    auto pause = m_rendering.PauseForStyleChange();
    // This deletes the old context, to which the styles were given a bare pointer. The pause must
    // therefore cover both this line and the handing over of the new pointer.
    m_measureDC = std::move(dc);
    m_styles.GetTyp().SetMeasureDC(m_measureDC.get());
    Refresh();
}

// Converts two points 50 pixels left and right of the centre, takes the great-circle distance
// between them and divides it by their distance on the screen.
double GarminMapServer::MeasureCenterScale()
{
    const double fallback = GetScale() * GetZoom();
    const CRect& r = m_rcClient;
    const CPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const CPoint a(c.x - static_cast<int>(kMeasurePixels), c.y),
        b(c.x + static_cast<int>(kMeasurePixels), c.y);
    double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
    if (!ClientToGeoPt(&a, &lon1, &lat1, kAllowOutside) || !ClientToGeoPt(&b, &lon2, &lat2, kAllowOutside))
        return fallback;
    const double pi = 4 * std::atan(1.0);
    const double f1 = lat1 * pi / 180, f2 = lat2 * pi / 180, dl = (lon2 - lon1) * pi / 180;
    const double x = std::cos(f2) * std::sin(dl);
    const double y = std::cos(f1) * std::sin(f2) - std::sin(f1) * std::cos(f2) * std::cos(dl);
    // The arctangent of sine and cosine stays exact for the tiny angles of a close view, where an
    // arccosine would lose its digits.
    const double angle = std::atan2(std::sqrt(x * x + y * y),
                                    std::sin(f1) * std::sin(f2) + std::cos(f1) * std::cos(f2) * std::cos(dl));
    if (angle < 1e-14)
        return fallback;
    const double d = angle * kEarthMetresPerPi / pi;
    // A span of 10000 km or more, about a quarter of the circle, gives no useful scale.
    if (d >= 10000000)
        return fallback;
    // Millimetres on the ground over millimetres on the screen: at 4 pixels per mm the 100 pixels
    // are 25 mm, so 2500 metres give 2500000 / 25 = 100000.
    return d * 1000 / (2 * kMeasurePixels / m_dPixelsPerMmX);
}

std::vector<GarminLevelStep> GarminMapServer::MakeLevelTable(unsigned n)
{
    std::vector<GarminLevelStep> table;
    if (n == 0)
        return table;
    table.push_back({kCoarsestThreshold, static_cast<uint8_t>(n - 1)});
    // The levels are spread over 0 to 6 whatever their number, and the threshold grows ever faster
    // with them. Five levels give 2100000 for level 4, then about 120000, 15200, 4000 and exactly
    // 2100 for level 0. With one level the loop does not run, so n - 1 is never a divisor of 0.
    for (unsigned i = 1; i < n; ++i) {
        const unsigned level = n - 1 - i;
        const double x = 6.0 / (n - 1) * level;
        const double exponent = x * 0.069 * x + x * 0.08;
        table.push_back({static_cast<int32_t>(std::pow(10.0, exponent) * 2100), static_cast<uint8_t>(level)});
    }
    return table;
}

// Relies on rows with falling thresholds and stops at the first one below the measured scale. With
// five levels and a measured 50000, detail 0 gives level 3; detail 50 multiplies by about 3.98,
// which lifts level 2 from 15200 to about 60700 and so gives level 2.
uint8_t GarminMapServer::ChooseLevel(const std::vector<GarminLevelStep>& table, unsigned detail,
                                     double measured)
{
    uint8_t level = kMaxLevel;
    const double factor = std::pow(10.0, detail * 1.2 / 100);
    for (const GarminLevelStep& row : table) {
        if (static_cast<double>(static_cast<int64_t>(row.threshold * factor)) < measured)
            break;
        level = row.level;
    }
    return level;
}
