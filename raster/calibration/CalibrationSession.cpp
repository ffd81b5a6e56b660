/*
 * Fits a geographic reference to the red points of a canvas and writes the calibrated map.
 * SetSource hands the image and the source's own reference points to the canvas. Moving, editing,
 * clearing or adding points ends in Changed, which calls Rebuild to replace m_geoRef; a null
 * m_geoRef means no valid calibration, and the guidance, the cursor position, the scale and Save
 * go by it. m_shown draws from m_source and the canvas holds a bare pointer to m_shown, so they
 * are let go in the reverse order.
 */
#include "raster/calibration/CalibrationSession.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/services/IMapUpdate.h"
#include "formats/ImageGuard.h"
#include "model/geo/FormatLatLon.h"
#include "model/items/ProjectData.h"
#include "model/text/Format.h"
#include "raster/georef/GeoRefPolynomial.h"
#include "raster/georef/GeoRefWebMercator.h"
#include "raster/calibration/RasterMapImportImage.h"
#include "raster/download/TileStore.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/calibration/Top50MapImportImage.h"
#include "raster/top50/Top50MapQuantizer.h"

namespace {

// A Top50 map draws through its own map server, at the zooms its tiles allow.
class Top50CalibrationImage : public CalibrationImage {
public:
    explicit Top50CalibrationImage(Top50MapImportImage& source) : m_source(source) {}
    int GetHeight() const override { return m_source.GetHeight(); }
    int GetWidth() const override { return m_source.GetWidth(); }
    double GetMaxZoom() const override { return m_source.GetMaxZoom(); }
    double GetMinZoom() const override { return m_source.GetMinZoom(); }
    void Draw(CDC& dc, const CRect& client, int scrollX, int scrollY, double zoom) override
    {
        m_source.Draw(&dc, client, scrollX, scrollY, zoom);
    }

private:
    // Not owned: the source has to outlive this object, so SetSource drops m_shown before it
    // replaces m_source.
    Top50MapImportImage& m_source;
};

std::unique_ptr<CalibrationImage> MakeShownImage(MapImportImage& source)
{
    if (auto* top50 = dynamic_cast<Top50MapImportImage*>(&source))
        return std::make_unique<Top50CalibrationImage>(*top50);
    return std::make_unique<CalibrationSourceImage>(source, RasterMapImportImage::kSmallestZoom,
                                                    RasterMapImportImage::kLargestZoom);
}

} // namespace

CalibrationSession::CalibrationSession(CalibrationCanvas& canvas) : m_canvas(canvas) {}

CalibrationSession::~CalibrationSession()
{
    // The canvas has to exist still at this point; without the call it would keep a pointer to the
    // m_shown about to be destroyed.
    m_canvas.SetImage(nullptr);
}

void CalibrationSession::SetFormats(const std::wstring& latFormat, const std::wstring& lonFormat, bool swap)
{
    m_latFormat = latFormat;
    m_lonFormat = lonFormat;
    m_swap = swap;
    for (int i = 0; i < m_canvas.GetPointCount(); ++i) {
        CalibrationPoint* point = m_canvas.GetPointPtr(i);
        point->label = FormatPosition(point->latitude, point->longitude);
    }
}

std::wstring CalibrationSession::FormatPosition(double lat, double lon) const
{
    return FormatLatLon(lat, lon, m_swap, m_latFormat, m_lonFormat);
}

std::unique_ptr<MapImportImage> CalibrationSession::OpenSource(const std::wstring& path, std::wstring& error)
{
    // A Top50 map is recalibrated in place; anything else is an image to import.
    bool couldNotOpen = false;
    error.clear();
    bool decoderMissing = false;
    std::unique_ptr<MapImportImage> source = std::make_unique<Top50MapImportImage>(path, couldNotOpen, error);
    if (couldNotOpen) {
        // Cleared so that the first attempt's message does not stand for the second.
        error.clear();
        auto image = std::make_unique<RasterMapImportImage>(path, couldNotOpen, error);
        // Read before the move below, which leaves image empty.
        decoderMissing = image->IsDecoderMissing();
        source = std::move(image);
    }
    if (couldNotOpen) {
        error = L"Unable to open image type.";
        // Not the file's fault, and the user can mend it: say what is missing and where.
        if (decoderMissing)
            error += L"\n" + ImageGuard::DecoderMissingText();
        return nullptr;
    }
    if (!source->IsValid()) {
        if (error.empty())
            error = L"Unable to open image type.";
        return nullptr;
    }
    return source;
}

void CalibrationSession::SetSource(std::unique_ptr<MapImportImage> source)
{
    // Order matters: the canvas lets go of m_shown, m_shown of the old source, and then the source
    // is replaced.
    m_canvas.SetImage(nullptr);
    m_shown.reset();
    m_geoRef.reset();
    m_source = std::move(source);
    if (m_source) {
        m_shown = MakeShownImage(*m_source);
        m_canvas.SetImage(m_shown.get());
        m_title = m_source->GetMapTitle();
        m_scale = m_source->GetScale();
        for (int i = 0; i < m_source->GetRefPointCount(); ++i) {
            CalibrationPoint point;
            // A point the source cannot supply is skipped, and AddPoint turns away one outside the
            // image. The rest start red because their positions come from the source itself.
            if (m_source->GetRefPoint(i, point.latitude, point.longitude, point.x, point.y)) {
                point.georeferenced = true;
                m_canvas.AddPoint(point);
            }
        }
        m_approximation = m_source->GetApproximation();
    } else {
        m_title.clear();
        m_scale = 0;
    }
    // Rebuild rather than Changed: loading is no edit, so m_modified ends up false.
    Rebuild();
    m_modified = false;
}

void CalibrationSession::SetApproximation(int approximation)
{
    m_approximation = approximation;
    Rebuild();
    m_modified = HasImage();
}

// Builds the fit from the red points alone, then moves blue points with a known position to where
// the fit puts them. Red points are the input and stay put.
void CalibrationSession::Rebuild()
{
    std::vector<GeoRefPoint> points;
    for (int i = 0; i < m_canvas.GetPointCount(); ++i) {
        const CalibrationPoint* p = m_canvas.GetPointPtr(i);
        if (p->georeferenced)
            points.push_back({p->latitude, p->longitude, p->x, p->y});
    }
    // Dropped before the attempt, so a fit that fails leaves null instead of one for older points.
    m_geoRef.reset();
    int error = 0;
    std::unique_ptr<IGeoRef> fit;
    const int count = static_cast<int>(points.size());
    // Values outside both cases leave fit null and the calibration invalid. The Web Mercator fit
    // gets the longitude of the first red point; the test for an empty list keeps points[0] from
    // being read when there is none.
    if (m_approximation >= MapImportImage::kPolynomial1 && m_approximation <= MapImportImage::kPolynomial3)
        fit = std::make_unique<GeoRefPolynomial>(points.data(), count, m_approximation + 1, error);
    else if (m_approximation == MapImportImage::kWebMercator)
        fit = std::make_unique<GeoRefWebMercator>(points.data(), count, points.empty() ? 0.0 : points[0].lon,
                                                  error);
    if (!fit || !fit->IsValid())
        return;
    m_geoRef = std::move(fit);
    for (int i = 0; i < m_canvas.GetPointCount(); ++i) {
        CalibrationPoint* p = m_canvas.GetPointPtr(i);
        int x = 0, y = 0;
        if (!p->georeferenced && p->HasPosition() && m_geoRef->GeoToPixel(p->latitude, p->longitude, x, y)) {
            p->x = x;
            p->y = y;
        }
    }
}

std::vector<int> CalibrationSession::DepthChoices(int bitsPerPixel)
{
    std::vector<int> depths;
    for (int depth : {4, 8, 24})
        if (depth <= bitsPerPixel)
            depths.push_back(depth);
    return depths;
}

std::wstring CalibrationSession::PointsText() const
{
    return StrFormat(L"Pts: %i(%i)", m_canvas.GetGeoreferencedCount(), m_canvas.GetPointCount());
}

std::wstring CalibrationSession::BitsText() const
{
    return m_source ? StrFormat(L"%i bit", m_source->GetBitsPerPixel()) : std::wstring();
}

std::wstring CalibrationSession::GuidanceText() const
{
    if (!m_source)
        return L"No image, use button to load image!";
    const int count = m_canvas.GetPointCount();
    if (count == 0)
        return L"Set reference points by mouse click into image!";
    const bool someBlue = m_canvas.GetGeoreferencedCount() < count;
    if (!m_geoRef)
        return someBlue ? L"More valid (red) reference points required.\nDouble click invalid (blue) points "
                          L"to edit!"
                        : L"More reference points required.\nSet reference points by mouse click into image!";
    return std::wstring(L"Calibration is valid.\n") +
           (someBlue ? L"Adjust (move) invalid (blue) points to get them valid!"
                     : L"Press refine to use routes/tracks to improve calibration!");
}

void CalibrationSession::CursorTexts(int clientX, int clientY, std::wstring& pixel,
                                     std::wstring& position) const
{
    pixel.clear();
    position.clear();
    POINT p{clientX, clientY};
    if (!m_source || !m_canvas.ClientToImage(p))
        return;
    pixel = StrFormat(L"x,y: %i,%i", p.x, p.y);
    double lat = 0, lon = 0;
    if (m_geoRef && m_geoRef->PixelToGeo(p.x, p.y, lat, lon))
        position = L"lat,lon: " + FormatPosition(lat, lon);
}

unsigned CalibrationSession::RoundScale(double scale)
{
    // Written as a negation so that NaN, which fails the comparison, is caught too.
    if (!(scale > 0) || !std::isfinite(scale))
        return 0;
    // Two significant digits remain: for 24870 the unit is 10^(4 - 1) = 1000, 24.87 rounds to 25,
    // and the result is 25000.
    const double unit = std::pow(10.0, std::floor(std::log10(scale)) - 1);
    return static_cast<unsigned>(unit * std::floor(scale / unit + 0.5));
}

bool CalibrationSession::Calculate(unsigned& scale) const
{
    scale = m_geoRef ? RoundScale(m_geoRef->GetScale()) : 0;
    return scale != 0;
}

// Gives a point the coordinates the fit has for its pixel. Its colour and m_modified are left
// alone, but a blue point now has a position, so a later move turns it red in PointMoved.
void CalibrationSession::Prefill(int index)
{
    CalibrationPoint* p = m_canvas.GetPointPtr(index);
    double lat = 0, lon = 0;
    if (p && m_geoRef && m_geoRef->PixelToGeo(p->x, p->y, lat, lon)) {
        p->latitude = lat;
        p->longitude = lon;
    }
}

void CalibrationSession::ApplyPoint(int index, int x, int y, double lat, double lon)
{
    CalibrationPoint point;
    if (!m_canvas.GetPoint(point, index))
        return;
    point.x = x;
    point.y = y;
    point.latitude = lat;
    point.longitude = lon;
    point.label = FormatPosition(lat, lon);
    point.georeferenced = true;
    m_canvas.SetPoint(point, index);
    Changed();
}

void CalibrationSession::PointMoved(int index)
{
    CalibrationPoint point;
    // Moving a blue point that has a position states where that position lies, so it becomes red.
    // This has to precede Changed: Rebuild would move a blue point straight back to where the fit
    // puts it.
    if (m_canvas.GetPoint(point, index) && !point.georeferenced && point.HasPosition()) {
        point.georeferenced = true;
        m_canvas.SetPoint(point, index);
    }
    Changed();
}

void CalibrationSession::Changed()
{
    Rebuild();
    m_modified = true;
}

void CalibrationSession::ClearPoints()
{
    m_canvas.RemoveAllPoints();
    Changed();
}

void CalibrationSession::CleanUp()
{
    m_canvas.RemoveUnreferencedPoints();
    m_canvas.ClearSequenceNumbers();
    Changed();
}

std::vector<CalibrationPoint> CalibrationSession::CollectRefinePoints(const ProjectData& project)
{
    std::vector<CalibrationPoint> points;
    auto add = [&points](const Waypoint& w, int sequence) {
        CalibrationPoint p;
        p.latitude = w.m_lat;
        p.longitude = w.m_lon;
        p.sequence = sequence;
        points.push_back(p);
    };
    const SmartArray<Waypoint>& waypoints = project.m_waypoints.m_points;
    for (unsigned i = 0; i < waypoints.GetCount(); ++i)
        add(*waypoints.GetAt(i), 0);
    // One counter runs through routes and tracks, and the extra step after each leaves an unused
    // number: a route of two points gets 1 and 2, the next begins at 4, so no line joins them. The
    // segments of one track have no such gap and are numbered straight on.
    int counter = 0;
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const SmartArray<Waypoint>& route = project.m_routes.GetAt(r)->m_points;
        for (unsigned i = 0; i < route.GetCount(); ++i)
            add(*route.GetAt(i), ++counter);
        ++counter;
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            const SmartArray<Waypoint>& segment = track.m_segments.GetAt(s)->m_points;
            for (unsigned i = 0; i < segment.GetCount(); ++i)
                add(*segment.GetAt(i), ++counter);
        }
        ++counter;
    }
    return points;
}

int CalibrationSession::AddRefinePoints(const std::vector<CalibrationPoint>& points, int limit)
{
    if (!m_geoRef)
        return 0;
    int added = 0;
    // The pixel is filled in here, since collected points carry a position alone. Points without a
    // pixel or outside the image are skipped and do not count towards limit; a limit of 0 or less
    // means none. A skipped point also leaves a gap in the numbers and so in the line.
    for (const CalibrationPoint& collected : points) {
        if (limit > 0 && added >= limit)
            break;
        CalibrationPoint point = collected;
        if (!m_geoRef->GeoToPixel(point.latitude, point.longitude, point.x, point.y))
            continue;
        point.georeferenced = false;
        point.label = FormatPosition(point.latitude, point.longitude);
        if (m_canvas.AddPoint(point) >= 0)
            ++added;
    }
    // Done once after the loop, because Rebuild replaces the m_geoRef the loop converts with.
    if (added > 0)
        Changed();
    return added;
}

bool CalibrationSession::ParseAngle(const std::wstring& text, double& degrees)
{
    std::size_t begin = text.find_first_not_of(L" \t");
    if (begin == std::wstring::npos) {
        degrees = 0;
        return true;
    }
    std::string narrow;
    for (std::size_t i = begin; i < text.size(); ++i) {
        if (text[i] > 0x7F)
            return false;
        narrow += static_cast<char>(text[i]);
    }
    const char* first = narrow.data();
    const char* last = narrow.data() + narrow.size();
    // from_chars takes no leading plus sign, so +90 needs it removed.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Comparing end with last rejects trailing characters: 12.5 passes, while 12,5 and 90 followed
    // by a blank fail. On failure degrees keeps its value.
    if (ec != std::errc() || end != last || !std::isfinite(value) || value < -360 || value > 360)
        return false;
    degrees = value;
    return true;
}

bool CalibrationSession::Rotate(double degrees, std::wstring& error)
{
    if (!CanRotate())
        return false;
    const double a = degrees * M_PI / 180;
    const double w = m_source->GetWidth(), h = m_source->GetHeight();
    // Size of the upright box around the turned image: 1000 x 500 at 30 degrees needs 866.03 +
    // 250, so 1117 wide, and 500 + 433.01, so 934 high.
    const double rw = std::ceil(std::abs(w * std::cos(a)) + std::abs(h * std::sin(a)));
    const double rh = std::ceil(std::abs(w * std::sin(a)) + std::abs(h * std::cos(a)));
    m_modified = true;
    if (rw > INT32_MAX || rh > INT32_MAX ||
        TileStore::ImageBytes(static_cast<int>(rw), static_cast<int>(rh)) == 0 ||
        !m_source->Rotate(degrees)) {
        error = L"Image is to large to rotate.";
        return false;
    }
    // The canvas reads the size in SetImage, so it is detached and given a new image. That also
    // empties the point list, and Rebuild drops the fit made for the unturned image.
    m_canvas.SetImage(nullptr);
    m_shown = MakeShownImage(*m_source);
    m_canvas.SetImage(m_shown.get());
    Rebuild();
    return true;
}

// An empty text means saving may go ahead, and that m_source and m_geoRef are set, which Save
// relies on.
std::wstring CalibrationSession::SaveCheck() const
{
    if (!m_source)
        return L"No image loaded";
    if (!m_geoRef) {
        std::wstring text =
            L"Insufficient number of valid (red) reference points.\n\nThe map can not be created due "
            L"to missing reference points.";
        if (m_canvas.GetGeoreferencedCount() < m_canvas.GetPointCount())
            text += L"\nPlease complete blue reference points by specifying reference coordinates!";
        return text;
    }
    return {};
}

std::wstring CalibrationSession::ReducedName(const std::wstring& target, int depth)
{
    // The suffix is the number of colours: depth 4 gives _16, depth 8 gives _256.
    return StrFormat(L"%s_%i", target.c_str(), 1 << depth);
}

bool CalibrationSession::Save(const SaveOptions& options, IMapUpdate* update, MapCreator::Progress progress,
                              void* user, std::wstring& error, std::wstring* reducedPath)
{
    error = SaveCheck();
    if (!error.empty())
        return false;
    std::wstring target = options.target;
    Top50MapFiles::HasTop50Extension(target);
    m_source->SetScale(static_cast<int>(m_scale));
    m_source->SetMapTitle(m_title);
    // From here on there is no early return, so each BeginMapFileUpdate gets its EndMapFileUpdate
    // on failure too.
    if (update)
        update->BeginMapFileUpdate(target);
    bool ok = m_source->CreateMap(target, *m_geoRef, options.headerOnly, error, progress, user);
    // A header alone leaves the tiles as they are: reducing would read a missing or stale
    // raster file.
    if (ok && !options.headerOnly && options.depth < m_source->GetBitsPerPixel()) {
        const bool apart = options.quantizationNoOverwrite;
        const std::wstring reduced = apart ? ReducedName(target, options.depth) : target;
        if (apart && update)
            update->BeginMapFileUpdate(reduced);
        // Reducing in place rewrites a file that the source may hold open when recalibrating, so
        // the source closes it first. It is opened again after a failed run too, but not if
        // CloseSource returned false or was not called.
        const bool reopen = m_recalibration && !apart && m_source->CloseSource();
        Top50MapQuantizer quantizer;
        ok = quantizer.Run(target, reduced, options.depth, options.tempFolder, progress, user);
        if (!ok)
            error = quantizer.GetErrorText();
        if (reopen)
            m_source->ReopenSource();
        if (apart) {
            if (update)
                update->EndMapFileUpdate(reduced, false);
            if (ok && reducedPath)
                *reducedPath = reduced;
        }
    }
    if (update)
        update->EndMapFileUpdate(target, ok && options.gotoMap);
    // Changes stay marked as unsaved if either the map or its reduction failed.
    if (ok)
        m_modified = false;
    return ok;
}
