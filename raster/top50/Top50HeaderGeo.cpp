// Projection, datum shift and pixel placement of a loaded Top50 header.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "raster/top50/Top50Header.h"

namespace {

// Multiplying by this gives the radians that the projection and the datum shift work in; dividing
// gives degrees again.
constexpr double kDegree = std::numbers::pi / 180;
// The datum shift is computed at this height above the ellipsoid.
constexpr double kShiftHeight = 300;

// A is the semi-major axis in metres, F the flattening.
constexpr double kWgs84A = 6378137;
constexpr double kWgs84F = 1 / 298.257223563;
constexpr double kBesselA = 6377397.155;
constexpr double kBesselF = 1 / 299.1528128;
constexpr double kGrs80A = 6378137;
constexpr double kGrs80F = 1 / 298.257222101;

// "%i" and "%lf" of the parameter texts, independent of the locale.
std::string Int(long v)
{
    return std::to_string(v);
}

// Gives 51.1 as "51.100000". A number too long for the buffer yields an empty string.
std::string Fixed(double v)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
    return std::string(buffer, r.ec == std::errc() ? r.ptr : buffer);
}

// "+a +b …", empty parameters left out.
std::string JoinParameters(std::initializer_list<std::string> parameters)
{
    // An unknown datum arrives here as an empty ellipsoid: "proj=utm", "zone=32" and "" give
    // "+proj=utm +zone=32".
    std::string text;
    for (const std::string& p : parameters) {
        if (p.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += '+';
        text += p;
    }
    return text;
}

// Gauss-Krüger strip n: central meridian 3n degrees, false easting n·10^6 + 500000 m.
std::string GaussKruegerStrip(long strip, std::uint32_t datum)
{
    // The false easting is joined as text: strip 4 gives "4" + "500000", so x_0=4500000, with
    // lon_0=12.
    return JoinParameters({"proj=tmerc", "lon_0=" + Int(strip * 3), "x_0=" + Int(strip) + "500000",
                           Top50EllipsoidParam(datum)});
}

// The terms t0 + t1·u + t2·v + t3·u·v, then t4·u² + t5·v² from 5 terms on, then
// t6·u²·v + t7·u·v² + t8·u³ + t9·v³ from 7 terms on.
double Polynomial(const std::array<double, Top50Header::kPolyTerms>& t, int terms, double u, double v)
{
    // These four terms are added even for a count below 4. Counts 5 and 6 both give six terms, and
    // 7 or more give all ten.
    double sum = t[0] + t[1] * u + t[2] * v + t[3] * u * v;
    if (terms >= 5)
        sum += t[4] * u * u + t[5] * v * v;
    if (terms >= 7)
        sum += t[6] * u * u * v + t[7] * u * v * v + t[8] * u * u * u + t[9] * v * v * v;
    return sum;
}

} // namespace

std::string Top50EllipsoidParam(std::uint32_t datum)
{
    switch (datum) {
    case Top50Header::WGS84:
        return "ellps=WGS84";
    case Top50Header::POTSDAM:
    case Top50Header::MGI:
        return "ellps=bessel";
    case Top50Header::ETRS89:
        return "ellps=GRS80";
    default:
        return {};
    }
}

bool Top50Header::IsProjected() const
{
    // Goes by the kind alone and does not tell whether InitProjection has succeeded.
    return projection == CYL_UTM || projection == CYL_GK || projection == CON_LAMBERT ||
           projection == CYL_BMN || projection == WEBMERCATOR_LVPRIV;
}

bool Top50Header::IsPolynomial() const
{
    // All four rows are required because PixelToGeo uses rows 0 and 1 and GeoToPixel rows 2 and 3.
    return projection == POLYNOMIAL && polyRows == static_cast<int>(kPolyRows) && polyTerms >= 1;
}

bool Top50Header::IsInside(double pixelX, double pixelY) const
{
    // The far edges are outside: with a width of 1000, 999.9 is in and 1000 is not. NaN fails the
    // comparisons and so counts as outside.
    return pixelX >= 0 && pixelY >= 0 && pixelX < width && pixelY < height;
}

bool Top50Header::InitProjection()
{
    // Dropped first, so that a repeated call keeps nothing from the previous datum or projection.
    m_projection.Reset();
    m_datumShift.reset();
    if (content == LEGEND || projection == POLYNOMIAL)
        return true;

    switch (datum) {
    case POTSDAM:
        m_datumShift.emplace(kBesselA, kBesselF, kWgs84A, kWgs84F, 606, 23, 413);
        break;
    case MGI:
        m_datumShift.emplace(kBesselA, kBesselF, kWgs84A, kWgs84F, 596, 87, 473);
        break;
    case ETRS89:
        m_datumShift.emplace(kGrs80A, kGrs80F, kWgs84A, kWgs84F, 0, 0, 0);
        break;
    // WGS84 and unknown datums get no shift; their coordinates are used as they are.
    default:
        break;
    }

    const std::string ellipsoid = Top50EllipsoidParam(datum);
    std::string definition;
    switch (projection) {
    case CYL_UTM:
        // Here meridian is the zone number, not degrees.
        definition = JoinParameters({"proj=utm", "zone=" + Int(meridian), ellipsoid});
        break;
    case CYL_GK:
        // Here meridian is in degrees: 12 gives strip 12 / 3 = 4 and x_0=4500000.
        definition = JoinParameters(
            {"proj=tmerc", "lon_0=" + Int(meridian), "x_0=" + Int(meridian / 3) + "500000", ellipsoid});
        break;
    case CON_LAMBERT:
        definition = JoinParameters(
            {"proj=lcc", "lon_0=" + Fixed(lon0), "lat_1=" + Fixed(lat1), "lat_2=" + Fixed(lat2), ellipsoid});
        break;
    case CYL_BMN: {
        // The meridian is counted from Ferro, 17°40' west of Greenwich: 28 - 17.666667 =
        // 10.333333. Values other than 28, 31 and 34 fail.
        const char* centre = meridian == 28   ? "lon_0=10.333333"
                             : meridian == 31 ? "lon_0=13.333333"
                             : meridian == 34 ? "lon_0=16.333333"
                                              : nullptr;
        if (!centre)
            return false;
        const char* easting = meridian == 28 ? "x_0=150000" : meridian == 31 ? "x_0=450000" : "x_0=750000";
        definition = JoinParameters({"proj=tmerc", "y_0=-5000000", centre, easting, ellipsoid});
        break;
    }
    case WEBMERCATOR_LVPRIV:
        // Uses its own radius and leaves out the datum's ellipsoid, but a datum shift chosen above
        // still applies.
        definition = JoinParameters({"proj=merc", "a=6378137", "lon_0=" + Int(meridian)});
        break;
    default:
        return false;
    }
    return m_projection.Create(definition);
}

bool Top50Header::InitGeoRef()
{
    if (content == LEGEND || projection == POLYNOMIAL)
        return true;
    if (refPointCount == 0 || !m_projection.IsValid())
        return false;

    // Picks the point with the least squared distance to the centre. In a map of 1000 x 800, (600,
    // 400) at 10000 beats (0, 0) at 410000; on a tie the earlier point stays.
    const double centreX = width / 2.0, centreY = height / 2.0;
    const Top50RefPoint* point = &refPoints[0];
    double nearest = HUGE_VAL;
    for (std::uint32_t i = 0; i < refPointCount && i < kMaxRefPoints; ++i) {
        const double dx = refPoints[i].pixelX - centreX, dy = refPoints[i].pixelY - centreY;
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            point = &refPoints[i];
        }
    }

    if (content == DHM) {
        m_metresX = dhmX;
        m_metresY = dhmY;
    } else if (projection == CYL_UTM || projection == CYL_GK || projection == CYL_BMN ||
               projection == WEBMERCATOR_LVPRIV) {
        m_metresX = metresPerPixelRight;
        m_metresY = metresPerPixelUp;
    } else {
        // Lambert maps store no pixel size, so it comes from the scale: 50000 at 20 pixels per mm
        // gives 50000 / 20000 = 2.5 m. An unknown density of 0 gives infinity or NaN, caught
        // below.
        m_metresX = m_metresY = scale / (pxPerMm * 1000);
    }
    // Without a pixel size every conversion would divide by zero.
    if (!std::isfinite(m_metresX) || !std::isfinite(m_metresY) || m_metresX == 0 || m_metresY == 0)
        return false;
    m_pixelsPerMetreX = 1 / m_metresX;
    m_pixelsPerMetreY = 1 / m_metresY;

    const double px = point->pixelX, py = point->pixelY;
    // Northing grows upwards and pixel y downwards, hence the opposite signs. A point at pixel
    // (100, 200) with easting 4500000, northing 5800000 and 2.5 m pixels puts the origin at
    // (4499750, 5800500).
    auto placeAt = [&](double x, double y) {
        m_originX = x - px * m_metresX;
        m_originY = y + py * m_metresY;
    };
    switch (point->type) {
    case Top50RefPoint::UTM_RH:
    case Top50RefPoint::BMN_EN:
        placeAt(point->first, point->second);
        return true;
    case Top50RefPoint::LATLON: {
        double x = 0, y = 0;
        // The point stores latitude first, while Forward takes longitude first. No datum shift is
        // applied, so the point is taken to be in the map's own datum.
        if (!m_projection.Forward(point->second * kDegree, point->first * kDegree, x, y))
            return false;
        placeAt(x, y);
        return true;
    }
    case Top50RefPoint::GK_EN: {
        // Set before the strip is checked, so this placement stands if the conversion below fails.
        placeAt(point->first, point->second);
        // The millions of the easting name the strip: 5400000 is strip 5, which a map with
        // meridian 12, strip 4, has to convert.
        const long strip = static_cast<long>(std::floor(point->first / 1000000));
        if (projection != CYL_GK || strip == meridian / 3)
            return true;
        // A point given in the neighbouring strip: through longitude and latitude into
        // the map's own.
        Top50Projection neighbour;
        double lon = 0, lat = 0, x = 0, y = 0;
        if (neighbour.Create(GaussKruegerStrip(strip, datum)) &&
            neighbour.Inverse(point->first, point->second, lon, lat) && m_projection.Forward(lon, lat, x, y))
            placeAt(x, y);
        return true;
    }
    default:
        return false;
    }
}

// The outputs are written only on success, so a caller's values survive a failure.
bool Top50Header::GeoToPixel(double& pixelX, double& pixelY, double lon, double lat, bool allowOutside) const
{
    double x = 0, y = 0;
    if (IsProjected()) {
        double lambda = lon * kDegree, phi = lat * kDegree, h = kShiftHeight;
        // The shift is defined from map datum to WGS84, so the way into the map is its inverse,
        // and it has to come before projecting.
        if (m_datumShift)
            m_datumShift->Inverse(lambda, phi, h);
        double east = 0, north = 0;
        if (!m_projection.Forward(lambda, phi, east, north))
            return false;
        // Undoes placeAt: with the origin at (4499750, 5800500) and 0.4 pixels per metre,
        // (4500000, 5800000) gives pixel (100, 200).
        x = (east - m_originX) * m_pixelsPerMetreX;
        y = (m_originY - north) * m_pixelsPerMetreY;
    } else if (IsPolynomial()) {
        // Polynomial maps take degrees directly, and InitProjection sets no datum shift for them.
        x = Polynomial(polynomial[2], polyTerms, lon, lat);
        y = Polynomial(polynomial[3], polyTerms, lon, lat);
    } else {
        return false;
    }
    if (!std::isfinite(x) || !std::isfinite(y) || !(allowOutside || IsInside(x, y)))
        return false;
    pixelX = x;
    pixelY = y;
    return true;
}

bool Top50Header::PixelToGeo(double& lon, double& lat, double pixelX, double pixelY, bool allowOutside) const
{
    if (!allowOutside && !IsInside(pixelX, pixelY))
        return false;
    double lambda = 0, phi = 0;
    if (IsProjected()) {
        if (!m_projection.Inverse(m_metresX * pixelX + m_originX, m_originY - m_metresY * pixelY, lambda,
                                  phi))
            return false;
        lambda /= kDegree;
        phi /= kDegree;
    } else if (IsPolynomial()) {
        // Row 0 gives latitude and row 1 longitude, the reverse of the order of the output
        // parameters.
        phi = Polynomial(polynomial[0], polyTerms, pixelX, pixelY);
        lambda = Polynomial(polynomial[1], polyTerms, pixelX, pixelY);
    } else {
        return false;
    }
    if (!std::isfinite(lambda) || !std::isfinite(phi))
        return false;
    phi = std::clamp(phi, -90.0, 90.0);
    // Wraps longitude into -180 up to but not including 180: 190 becomes -170, -190 becomes 170,
    // and 180 becomes -180.
    if (lambda < -180 || lambda >= 180)
        lambda -= 360 * std::floor((lambda + 180) / 360);
    // Comes after the inverse projection, whose result is still in the map's datum; this mirrors
    // the order in GeoToPixel.
    if (m_datumShift) {
        double h = kShiftHeight;
        lambda *= kDegree;
        phi *= kDegree;
        m_datumShift->Forward(lambda, phi, h);
        lambda /= kDegree;
        phi /= kDegree;
    }
    lon = lambda;
    lat = phi;
    return true;
}
