/*
 * Solves the inverse problem (distance and initial azimuth between two points) and the direct one
 * (destination from a start, distance and azimuth) on the WGS84 ellipsoid, the great circle or the
 * rhumb line. The solvers in the anonymous namespace work in radians, latitude first; the public
 * entry points take degrees, longitude first, and convert before calling them. On the ellipsoid
 * Vincenty's iteration runs first, and GeographicLib takes over when it does not converge. For a
 * series of points the method is resolved once to a function pointer, and GeoStepper also carries
 * the last point's reduced latitude from step to step.
 */
#include "model/geo/GeoLine.h"

#include <cmath>

#include <GeographicLib/Geodesic.hpp>

namespace {

using geo::kDegToRad;
using geo::kEarthRadius;
using geo::kPi;
using geo::kRadToDeg;

constexpr double kTwoPi = 2 * kPi;

// WGS84 with its published semi-minor axis (6356752.3142 m, not a * (1 - f)).
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.3142;
constexpr double kF = 1 / 298.257223563;
constexpr double kOneMinusF = 1 - kF;
// (a² - b²) / b², about 0.0067395: the factor that turns cos² of the azimuth at the equator into
// Vincenty's u².
constexpr double kSecondEccentricity2 = (kA * kA - kB * kB) / (kB * kB);

// The zeros are what the great circle and Vincenty solvers return for coincident points.
// Distance-only instantiations leave azimuth at 0, except that the geodesic fallback fills it
// anyway, so read it only where kWithAzimuth is true.
struct Inverse {
    double distance = 0;
    double azimuth = 0; // radians
};

struct Position {
    double lat = 0; // radians
    double lon = 0;
};

// Vincenty's A and B of u^2.
void VincentyAB(double cosSqAlpha, double& a, double& b)
{
    // Both series are nested in u². For a line along the equator cosSqAlpha is 0, which gives a =
    // 1 and b = 0, and the distance is then simply kB * sigma.
    double u2 = cosSqAlpha * kSecondEccentricity2;
    a = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
    b = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
}

// The correction, in radians, between the arc on the auxiliary sphere and distance / (kB * a). The
// inverse subtracts it once at the end; the direct solver adds it in each round, because it
// depends on the sigma being sought.
double VincentyDeltaSigma(double b, double sinSigma, double cosSigma, double cos2SigmaM)
{
    double c2 = cos2SigmaM * cos2SigmaM;
    return b * sinSigma *
           (cos2SigmaM + b / 4 *
                             (cosSigma * (-1 + 2 * c2) -
                              b / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * c2)));
}

// Weights the longitude correction in both Vincenty solvers. It is 0 for a line along the equator
// and about 0.00084 for one along a meridian.
double VincentyC(double cosSqAlpha)
{
    return kF / 16 * cosSqAlpha * (4 + kF * (4 - 3 * cosSqAlpha));
}

// From a pole all directions are the same, so a fixed value stands in. Callers test cos(lat1) <
// 1e-14 first, since the cosine of 90 degrees comes out near 6e-17 in double, not 0.
double PoleAzimuth(double lat1)
{
    return lat1 > 0 ? kPi : kTwoPi;
}

// With kWithAzimuth false the azimuth branch is not compiled in, which saves an atan2 and a
// modulo; the distance is computed the same way in both forms.
template <bool kWithAzimuth> Inverse GreatCircleInverse(double lat1, double lon1, double lat2, double lon2)
{
    double dLon = lon2 - lon1;
    double sinLat1 = std::sin(lat1), cosLat1 = std::cos(lat1);
    double sinLat2 = std::sin(lat2), cosLat2 = std::cos(lat2);
    double sinDLon = std::sin(dLon), cosDLon = std::cos(dLon);
    double y = cosLat1 * sinLat2 - sinLat1 * cosLat2 * cosDLon;
    double x = cosLat2 * sinDLon;
    // The atan2 form keeps its precision for very close and nearly opposite points, where an arc
    // cosine of the second argument alone would lose digits.
    double sigma = std::atan2(std::sqrt(x * x + y * y), sinLat1 * sinLat2 + cosLat1 * cosLat2 * cosDLon);
    Inverse r;
    // 1e-14 radians is about 64 nm on this sphere. Closer points count as identical, so no azimuth
    // is made out of rounding noise.
    if (sigma < 1e-14)
        return r;
    r.distance = sigma * kEarthRadius;
    if constexpr (kWithAzimuth) {
        if (cosLat1 < 1e-14)
            r.azimuth = PoleAzimuth(lat1);
        else
            r.azimuth = PositiveModulo(std::atan2(sinDLon * cosLat2, y), kTwoPi);
    }
    return r;
}

// The sine and cosine of a latitude's reduced latitude, which Vincenty's inverse takes of
// both ends.
struct Reduced {
    double sinU = 0;
    double cosU = 0;
};

Reduced ReducedLatitude(double lat)
{
    // tan(U) = (1 - f) * tan(lat); 45 degrees gives about 44.904. At 90 degrees the tangent is
    // huge but finite in double, so the arc tangent gives practically a right angle and poles need
    // no branch here.
    const double u = std::atan(kOneMinusF * std::tan(lat));
    return {std::sin(u), std::cos(u)};
}

// False when lambda has not converged after 100 evaluations.
template <bool kWithAzimuth>
bool VincentyInverse(double lat1, double lon1, double lon2, const Reduced& reduced1, const Reduced& reduced2,
                     Inverse& r)
{
    // L need not be the shorter way round: from 179 to -179 degrees it is -358 degrees. Lambda is
    // used only through its sine and cosine, which see the same angle as 2 degrees.
    const double L = lon2 - lon1;
    const double sinU1 = reduced1.sinU, cosU1 = reduced1.cosU;
    const double sinU2 = reduced2.sinU, cosU2 = reduced2.cosU;
    double lambda = L;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    bool converged = false;
    // A NaN coordinate never meets the convergence test, so it runs through all 100 rounds and
    // ends in the false return.
    for (int i = 0; i < 100 && !converged; ++i) {
        double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        double t1 = cosU2 * sinLambda;
        double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        sinSigma = std::sqrt(t1 * t1 + t2 * t2);
        // The division by sinSigma below needs a value other than 0, so a zero arc ends the search
        // here with distance and azimuth 0.
        if (sinSigma == 0) {
            r = Inverse();
            return true;
        }
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // Along the equator cosSqAlpha is 0 and the quotient would be 0/0. The 0 put in its place
        // has no effect, because the terms that use it are multiplied by c or b, which are both 0
        // there.
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
        double c = VincentyC(cosSqAlpha);
        double previous = lambda;
        lambda =
            L + (1 - c) * kF * sinAlpha *
                    (sigma + c * sinSigma * (cos2SigmaM + c * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // sigma and its companions still belong to the previous lambda when the loop ends; with a
        // change below 1e-14 the two are interchangeable.
        converged = std::fabs(lambda - previous) < 1e-14;
    }
    if (!converged)
        return false;
    double a, b;
    VincentyAB(cosSqAlpha, a, b);
    r.distance = kB * a * (sigma - VincentyDeltaSigma(b, sinSigma, cosSigma, cos2SigmaM));
    if constexpr (kWithAzimuth) {
        if (std::cos(lat1) < 1e-14) {
            r.azimuth = PoleAzimuth(lat1);
        } else {
            double x = cosU1 * sinU2 - sinU1 * cosU2 * std::cos(lambda);
            // Two points on the equator give exactly 0 here, since both sines are 0. The sign of
            // sin(L) then decides: longitude 10 to 20 gives 90 degrees, 20 to 10 gives 270.
            if (x == 0) {
                r.azimuth = std::sin(L) > 0 ? kPi / 2 : 3 * kPi / 2;
            } else {
                r.azimuth = std::atan2(cosU2 * std::sin(lambda), x);
                if (r.azimuth < 0)
                    r.azimuth += kTwoPi;
            }
        }
    }
    return true;
}

// The exact geodesic on the same ellipsoid (C. F. F. Karney, "Algorithms for geodesics",
// J. Geodesy 87, 2013; accurate to 15 nm), for the near-antipodal pairs where Vincenty's
// iteration does not converge. The semi-minor axis its flattening gives lies within
// 0.05 mm of the published one that Vincenty uses.
const GeographicLib::Geodesic& Wgs84Geodesic()
{
    // Built on the first call, and only once even if several threads arrive together, as C++
    // guarantees for local statics.
    static const GeographicLib::Geodesic geodesic(kA, kF);
    return geodesic;
}

Inverse GeodesicInverse(double lat1, double lon1, double lat2, double lon2)
{
    // GeographicLib takes and returns degrees, with azimuths in -180..180. The azimuth at the far
    // end, azi2, is required by the call and then dropped.
    double distance = 0, azi1 = 0, azi2 = 0;
    Wgs84Geodesic().Inverse(lat1 * kRadToDeg, lon1 * kRadToDeg, lat2 * kRadToDeg, lon2 * kRadToDeg, distance,
                            azi1, azi2);
    Inverse r;
    r.distance = distance;
    // From a pole the azimuth follows the convention of the other methods.
    r.azimuth = std::cos(lat1) < 1e-14 ? PoleAzimuth(lat1) : PositiveModulo(azi1 * kDegToRad, kTwoPi);
    return r;
}

template <bool kWithAzimuth>
Inverse VincentyOrGeodesic(double lat1, double lon1, double lat2, double lon2, const Reduced& reduced1,
                           const Reduced& reduced2)
{
    // VincentyInverse writes r only when it returns true, so the fallback replaces a record that
    // is still at its defaults. The reduced latitudes must belong to lat1 and lat2, which are
    // still needed for the pole test and the fallback.
    Inverse r;
    if (!VincentyInverse<kWithAzimuth>(lat1, lon1, lon2, reduced1, reduced2, r))
        r = GeodesicInverse(lat1, lon1, lat2, lon2);
    return r;
}

template <bool kWithAzimuth> Inverse VincentyOrGeodesic(double lat1, double lon1, double lat2, double lon2)
{
    return VincentyOrGeodesic<kWithAzimuth>(lat1, lon1, lat2, lon2, ReducedLatitude(lat1),
                                            ReducedLatitude(lat2));
}

// The difference of the Mercator latitudes of two latitudes.
double MercatorDifference(double lat1, double lat2)
{
    // One logarithm of a quotient replaces the difference of two. From the equator to 60 degrees
    // the quotient is tan(75°) / tan(45°) = 3.732 and the result 1.317.
    return std::log(std::tan(lat2 / 2 + kPi / 4) / std::tan(lat1 / 2 + kPi / 4));
}

// Latitude difference over Mercator difference: the east-west scale of a rhumb line.
// Along a parallel the quotient is 0/0 and cos(lat1) stands in.
double RhumbStretch(double lat1, double dLat, double dPsi)
{
    // The limit of 1e-7 radians is about 0.64 m of latitude; below it two tiny differences would
    // be divided. From the equator to 60 degrees the stretch is 1.0472 / 1.3170, about 0.795.
    return std::fabs(dLat) < 1e-7 ? std::cos(lat1) : dLat / dPsi;
}

// The shorter way round in longitude; with equal ways the eastward one.
template <bool kWithAzimuth> Inverse RhumbLineInverse(double lat1, double lon1, double lat2, double lon2)
{
    // Both ways round are taken as positive angles. From longitude 170 to -170 dWest is 340
    // degrees and dEast 20, so the line crosses the date line eastward.
    double dWest = PositiveModulo(lon1 - lon2, kTwoPi);
    double dEast = PositiveModulo(lon2 - lon1, kTwoPi);
    double dLat = lat2 - lat1;
    double dPsi = MercatorDifference(lat1, lat2);
    double q = RhumbStretch(lat1, dLat, dPsi);
    bool west = dEast > dWest;
    double dLon = west ? dWest : dEast;
    Inverse r;
    // Pythagoras over the north-south part and the east-west part scaled by q gives the length, as
    // a rhumb line keeps one angle to all meridians.
    r.distance = kEarthRadius * std::sqrt(dLat * dLat + q * q * dLon * dLon);
    // The direction comes from the Mercator difference, not from dLat, because a rhumb line is
    // straight only on that map. Identical points give atan2(0, 0), which is 0.
    if constexpr (kWithAzimuth)
        r.azimuth = PositiveModulo(std::atan2(west ? -dWest : dEast, dPsi), kTwoPi);
    return r;
}

Position GreatCircleDirect(double lat1, double lon1, double distance, double azimuth)
{
    double delta = distance / kEarthRadius;
    double sinLat1 = std::sin(lat1), cosLat1 = std::cos(lat1);
    double sinDelta = std::sin(delta), cosDelta = std::cos(delta);
    Position p;
    p.lat = std::asin(sinLat1 * cosDelta + cosLat1 * sinDelta * std::cos(azimuth));
    // Uses the destination latitude, so p.lat must be set first.
    double dLon = std::atan2(std::sin(azimuth) * sinDelta * cosLat1, cosDelta - sinLat1 * std::sin(p.lat));
    // Adding half a turn before the modulo and taking it off afterwards wraps the longitude into
    // -pi..pi: 170 degrees plus 20 becomes 370, then 10, then -170. The other direct solvers wrap
    // the same way.
    p.lon = PositiveModulo(lon1 + dLon + kPi, kTwoPi) - kPi;
    return p;
}

Position RhumbLineDirect(double lat1, double lon1, double distance, double azimuth)
{
    double delta = distance / kEarthRadius;
    Position p;
    p.lat = lat1 + delta * std::cos(azimuth);
    double dLat = p.lat - lat1;
    // The stretch depends on the end latitude, so the latitude is solved first. On azimuth 90 dLat
    // is practically 0 and RhumbStretch falls back to cos(lat1).
    double q = RhumbStretch(lat1, dLat, MercatorDifference(lat1, p.lat));
    p.lon = PositiveModulo(lon1 + delta * std::sin(azimuth) / q + kPi, kTwoPi) - kPi;
    return p;
}

// False when sigma has not converged after 20 iterations.
bool VincentyDirect(double lat1, double lon1, double distance, double azimuth, Position& p)
{
    const double sinAz = std::sin(azimuth), cosAz = std::cos(azimuth);
    const double tanU1 = kOneMinusF * std::tan(lat1);
    // Sine and cosine of the reduced latitude follow from its tangent without an arc tangent; the
    // cosine is never negative, as a latitude requires.
    const double cosU1 = 1 / std::sqrt(1 + tanU1 * tanU1);
    const double sinU1 = tanU1 * cosU1;
    const double sigma1 = std::atan2(tanU1, cosAz);
    const double sinAlpha = cosU1 * sinAz;
    const double cosSqAlpha = 1 - sinAlpha * sinAlpha;
    double a, b;
    VincentyAB(cosSqAlpha, a, b);
    // sigma0 is both the first guess and the fixed part of each round: sigma = sigma0 +
    // correction(sigma).
    const double sigma0 = distance / (kB * a);
    double sigma = sigma0;
    bool converged = false;
    for (int i = 0; i < 20 && !converged; ++i) {
        double cos2SigmaM = std::cos(2 * sigma1 + sigma);
        double next = sigma0 + VincentyDeltaSigma(b, std::sin(sigma), std::cos(sigma), cos2SigmaM);
        converged = std::fabs(next - sigma) < 1e-14;
        sigma = next;
    }
    if (!converged)
        return false;
    // Recomputed because the loop's last sine, cosine and cos2SigmaM were taken before sigma got
    // its final value.
    double sinSigma = std::sin(sigma), cosSigma = std::cos(sigma);
    double cos2SigmaM = std::cos(2 * sigma1 + sigma);
    double t = sinU1 * sinSigma - cosU1 * cosSigma * cosAz;
    p.lat = std::atan2(sinU1 * cosSigma + cosU1 * sinSigma * cosAz,
                       kOneMinusF * std::sqrt(sinAlpha * sinAlpha + t * t));
    double lambda = std::atan2(sinSigma * sinAz, cosU1 * cosSigma - sinU1 * sinSigma * cosAz);
    double c = VincentyC(cosSqAlpha);
    // The same longitude correction as in VincentyInverse, subtracted here to get from the
    // auxiliary sphere back to the ellipsoid.
    double L = lambda -
               (1 - c) * kF * sinAlpha *
                   (sigma + c * sinSigma * (cos2SigmaM + c * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    p.lon = PositiveModulo(L + lon1 + kPi, kTwoPi) - kPi;
    return true;
}

// Takes the azimuth in degrees as the caller gave it, so it does not pass through radians and
// back.
Position GeodesicDirect(double lat1, double lon1, double distance, double azimuthDeg)
{
    double lat2 = 0, lon2 = 0;
    Wgs84Geodesic().Direct(lat1 * kRadToDeg, lon1 * kRadToDeg, azimuthDeg, distance, lat2, lon2);
    Position p;
    p.lat = lat2 * kDegToRad;
    p.lon = PositiveModulo(lon2 * kDegToRad + kPi, kTwoPi) - kPi;
    return p;
}

bool IsKnownMethod(int method)
{
    return method == kGeoVincenty || method == kGeoGreatCircle || method == kGeoRhumbLine;
}

Inverse SolveInverseRad(double lat1, double lon1, double lat2, double lon2, int method)
{
    // Whatever is not 0 or 1 is solved as a rhumb line, so unknown methods must be ruled out
    // before: SolveInverse asks IsKnownMethod, and DistanceAzimuthOf is instantiated for the three
    // known methods only.
    switch (method) {
    case kGeoVincenty:
        return VincentyOrGeodesic<true>(lat1, lon1, lat2, lon2);
    case kGeoGreatCircle:
        return GreatCircleInverse<true>(lat1, lon1, lat2, lon2);
    default:
        return RhumbLineInverse<true>(lat1, lon1, lat2, lon2);
    }
}

double VincentyDistance(double lon1, double lat1, double lon2, double lat2)
{
    return VincentyOrGeodesic<false>(lat1 * kDegToRad, lon1 * kDegToRad, lat2 * kDegToRad, lon2 * kDegToRad)
        .distance;
}

double RhumbLineDistance(double lon1, double lat1, double lon2, double lat2)
{
    return RhumbLineInverse<false>(lat1 * kDegToRad, lon1 * kDegToRad, lat2 * kDegToRad, lon2 * kDegToRad)
        .distance;
}

// Stands in for an unknown method, so that GeoDistanceFunction never returns null and agrees with
// GeoDistance, which gives 0 there too.
double NoDistance(double, double, double, double)
{
    return 0;
}

template <int kMethod>
void DistanceAzimuthOf(double lon1, double lat1, double lon2, double lat2, double& distance,
                       double& azimuthDeg)
{
    Inverse r =
        SolveInverseRad(lat1 * kDegToRad, lon1 * kDegToRad, lat2 * kDegToRad, lon2 * kDegToRad, kMethod);
    distance = r.distance;
    azimuthDeg = r.azimuth * kRadToDeg;
}

void NoDistanceAzimuth(double, double, double, double, double& distance, double& azimuthDeg)
{
    distance = 0;
    azimuthDeg = 0;
}

} // namespace

int GeoLine::SolveInverse(double lon1, double lat1, double lon2, double lat2, int method)
{
    m_lat1 = lat1 * kDegToRad;
    m_lon1 = lon1 * kDegToRad;
    m_lat2 = lat2 * kDegToRad;
    m_lon2 = lon2 * kDegToRad;
    // The positions are already stored at this point, while distance and azimuth stay as they
    // were. Method 5 returns 3 and method -1 returns -3.
    if (!IsKnownMethod(method))
        return method - 2;
    Inverse r = SolveInverseRad(m_lat1, m_lon1, m_lat2, m_lon2, method);
    m_distance = r.distance;
    m_azimuth = r.azimuth;
    m_azimuthDeg = r.azimuth * kRadToDeg;
    return 0;
}

int GeoLine::SolveDirect(double lon1, double lat1, double distance, double azimuthDeg, int method)
{
    m_lat1 = lat1 * kDegToRad;
    m_lon1 = lon1 * kDegToRad;
    // Cleared before the method check, so an unknown method leaves 0/0 and not the destination of
    // an earlier call.
    m_lat2 = 0;
    m_lon2 = 0;
    m_distance = distance;
    m_azimuth = azimuthDeg * kDegToRad;
    m_azimuthDeg = azimuthDeg;
    if (!IsKnownMethod(method))
        return method - 2;
    // VincentyDirect fills p only when it converges; on false GeodesicDirect supplies the whole
    // position.
    Position p;
    if (method == kGeoRhumbLine)
        p = RhumbLineDirect(m_lat1, m_lon1, m_distance, m_azimuth);
    else if (method == kGeoGreatCircle)
        p = GreatCircleDirect(m_lat1, m_lon1, m_distance, m_azimuth);
    else if (!VincentyDirect(m_lat1, m_lon1, m_distance, m_azimuth, p))
        p = GeodesicDirect(m_lat1, m_lon1, m_distance, azimuthDeg);
    m_lat2 = p.lat;
    m_lon2 = p.lon;
    return 0;
}

double GeoDistance(double lon1, double lat1, double lon2, double lat2, int method)
{
    // The return code can be ignored because a new GeoLine starts with zeros, which an unknown
    // method leaves in place.
    GeoLine line;
    line.SolveInverse(lon1, lat1, lon2, lat2, method);
    return line.m_distance;
}

void GeoDistanceAzimuth(double lon1, double lat1, double lon2, double lat2, double& distance,
                        double& azimuthDeg, int method)
{
    GeoLine line;
    line.SolveInverse(lon1, lat1, lon2, lat2, method);
    distance = line.m_distance;
    azimuthDeg = line.m_azimuthDeg;
}

double GreatCircleDistance(double lon1, double lat1, double lon2, double lat2)
{
    return GreatCircleInverse<false>(lat1 * kDegToRad, lon1 * kDegToRad, lat2 * kDegToRad, lon2 * kDegToRad)
        .distance;
}

void GeoDestination(double lon1, double lat1, double distance, double azimuthDeg, double& lon2, double& lat2,
                    int method)
{
    GeoLine line;
    line.SolveDirect(lon1, lat1, distance, azimuthDeg, method);
    lon2 = line.m_lon2 * kRadToDeg;
    lat2 = line.m_lat2 * kRadToDeg;
}

GeoDistanceFn GeoDistanceFunction(int method)
{
    switch (method) {
    case kGeoVincenty:
        return VincentyDistance;
    case kGeoGreatCircle:
        return GreatCircleDistance;
    case kGeoRhumbLine:
        return RhumbLineDistance;
    default:
        return NoDistance;
    }
}

// For Vincenty m_solve is set but Step goes its own way. An unknown method gets NoDistanceAzimuth,
// so each Step gives 0 and 0.
GeoStepper::GeoStepper(int method)
    : m_vincenty(method == kGeoVincenty), m_solve(GeoDistanceAzimuthFunction(method))
{
}

void GeoStepper::Start(double lon, double lat)
{
    m_lon = lon;
    m_lat = lat;
    // Start must precede the first Step by Vincenty: the initial sine and cosine are both 0, which
    // belongs to no latitude.
    if (m_vincenty) {
        const Reduced reduced = ReducedLatitude(lat * kDegToRad);
        m_sinU = reduced.sinU;
        m_cosU = reduced.cosU;
    }
}

void GeoStepper::Step(double lon, double lat, double& distance, double& azimuthDeg)
{
    if (!m_vincenty) {
        m_solve(m_lon, m_lat, lon, lat, distance, azimuthDeg);
        m_lon = lon;
        m_lat = lat;
        return;
    }
    const Reduced from{m_sinU, m_cosU};
    const Reduced to = ReducedLatitude(lat * kDegToRad);
    const Inverse r = VincentyOrGeodesic<true>(m_lat * kDegToRad, m_lon * kDegToRad, lat * kDegToRad,
                                               lon * kDegToRad, from, to);
    distance = r.distance;
    azimuthDeg = r.azimuth * kRadToDeg;
    m_lon = lon;
    m_lat = lat;
    // The end of this step is the start of the next. Position and reduced latitude must change
    // together, or the next distance would mix two points.
    m_sinU = to.sinU;
    m_cosU = to.cosU;
}

GeoDistanceAzimuthFn GeoDistanceAzimuthFunction(int method)
{
    switch (method) {
    case kGeoVincenty:
        return DistanceAzimuthOf<kGeoVincenty>;
    case kGeoGreatCircle:
        return DistanceAzimuthOf<kGeoGreatCircle>;
    case kGeoRhumbLine:
        return DistanceAzimuthOf<kGeoRhumbLine>;
    default:
        return NoDistanceAzimuth;
    }
}

double PositiveModulo(double a, double b)
{
    // The floor rounds down for negative values too: -30 and 360 give -30 + 360 = 330. A tiny
    // negative a such as -1e-20 rounds to b itself, which is how an azimuth of 360 can arise.
    return a - std::floor(a / b) * b;
}

void NormalizeLatLon(double& lat, double& lon)
{
    // 100 gives t = 190 and k = 1, hence 90 - 10 = 80; -100 gives t = -10 and k = 0, hence -90 +
    // 10 = -80. NaN fails both comparisons and passes through.
    if (lat < -90 || lat > 90) {
        double t = lat + 90;
        double k = std::trunc(t / 180);
        lat = (lat > 90 ? 90 : -90) - (t - 180 * k);
    }
    lon = WrapLongitude(lon);
}

double WrapLongitude(double lon)
{
    if (lon < -180 || lon >= 180) {
        // fmod is exact, so huge values and multiples of 360 below -180 still land in
        // [-180, 180); a quotient rounded to a whole number would not.
        double shifted = std::fmod(lon + 180, 360.0);
        // fmod keeps the sign of its first argument: -190 gives -10, then 350, then 170.
        if (shifted < 0)
            shifted += 360;
        lon = shifted - 180;
    }
    return lon;
}
