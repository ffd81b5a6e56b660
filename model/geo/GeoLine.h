// Distances, initial azimuths and destinations between positions on the earth, by one of
// three methods:
//   0 Vincenty's formulae on the WGS84 ellipsoid,
//   1 the great circle on a sphere of geo::kEarthRadius metres per radian,
//   2 the rhumb line (loxodrome) on that sphere.
// Positions pass in degrees, longitude first; distances in metres; azimuths clockwise
// from north, 0..360 degrees (a direction just west of north may come out as 360).
#pragma once

namespace geo {

constexpr double kPi = 3.14159265358979323846; // equals 4 * atan(1) in double
// Metres per radian of the sphere: a quarter meridian of 10 000.8 km.
constexpr double kEarthRadius = 2.00016e7 / kPi;
constexpr double kDegToRad = kPi / 180;
constexpr double kRadToDeg = 180 / kPi;

} // namespace geo

enum GeoMethod : int {
    kGeoVincenty = 0,
    kGeoGreatCircle = 1,
    kGeoRhumbLine = 2,
};

// One geodesic problem: inputs and outputs in one record. Angles in radians; azimuth in
// 0..2pi with its copy in degrees.
struct GeoLine {
    void Clear() { *this = GeoLine(); }

    // Distance and initial azimuth from (lon1, lat1) to (lon2, lat2), in degrees.
    // Returns 0 for methods 0..2; for any other method `method - 2` (never 0), and the
    // outputs keep their previous values.
    //
    // Method 0: Vincenty's inverse (T. Vincenty, "Direct and inverse solutions of
    // geodesics on the ellipsoid with application of nested equations", Survey Review
    // 23(176), 1975), iterated until lambda changes by less than 1e-14; agrees with the
    // exact geodesic within 1 mm and 1e-7 degrees. Near-antipodal pairs that have not
    // converged after 100 iterations get the exact geodesic (GeographicLib, Karney 2013).
    // Identical points give 0 and 0 by every method. From a pole the azimuth is 180
    // degrees (north pole) or 360 (south pole) by methods 0 and 1.
    int SolveInverse(double lon1, double lat1, double lon2, double lat2, int method);

    // Destination from (lon1, lat1) in degrees after `distance` metres on the initial
    // azimuth `azimuthDeg`; leaves lat2 and lon2 in radians, the longitude in -pi..pi.
    // Same return convention as SolveInverse.
    //
    // Method 0: Vincenty's direct formula, iterated until sigma changes by less than
    // 1e-14; when 20 iterations do not converge the exact geodesic's destination is given.
    // Method 2 does not fold a latitude that runs past a pole.
    int SolveDirect(double lon1, double lat1, double distance, double azimuthDeg, int method);

    double m_lat1 = 0;
    double m_lat2 = 0;
    double m_lon1 = 0;
    double m_lon2 = 0;
    double m_distance = 0;   // metres
    double m_azimuth = 0;    // radians
    double m_azimuthDeg = 0; // degrees
};

// Shortcuts over a fresh GeoLine; an unknown method gives 0 (distance, azimuth, position).
double GeoDistance(double lon1, double lat1, double lon2, double lat2, int method);
void GeoDistanceAzimuth(double lon1, double lat1, double lon2, double lat2, double& distance,
                        double& azimuthDeg, int method);
double GreatCircleDistance(double lon1, double lat1, double lon2, double lat2);
void GeoDestination(double lon1, double lat1, double distance, double azimuthDeg, double& lon2, double& lat2,
                    int method);

// The distance alone (no azimuth) by one method, chosen once for a whole series of points:
// GeoDistanceFunction(method)(lon1, lat1, lon2, lat2) equals GeoDistance(..., method).
using GeoDistanceFn = double (*)(double lon1, double lat1, double lon2, double lat2);
GeoDistanceFn GeoDistanceFunction(int method);
// Distance and initial azimuth (degrees) by one method, chosen once for a series:
// GeoDistanceAzimuthFunction(method) gives what GeoDistanceAzimuth(..., method) gives.
using GeoDistanceAzimuthFn = void (*)(double lon1, double lat1, double lon2, double lat2, double& distance,
                                      double& azimuthDeg);
GeoDistanceAzimuthFn GeoDistanceAzimuthFunction(int method);

// Steps along a line of points by one method: Step gives what GeoDistanceAzimuth gives from
// the point before (Start's, or the last Step's) to the one given, the same doubles. By
// Vincenty's formula what a point needs alone (its reduced latitude) is computed once for
// the two steps it ends.
class GeoStepper {
public:
    explicit GeoStepper(int method);
    void Start(double lon, double lat);
    void Step(double lon, double lat, double& distance, double& azimuthDeg);

private:
    bool m_vincenty;
    GeoDistanceAzimuthFn m_solve;
    double m_lon = 0, m_lat = 0;   // degrees
    double m_sinU = 0, m_cosU = 0; // of the reduced latitude, by Vincenty
};

// a - floor(a / b) * b: in [0, b) for b > 0, whatever the sign of a.
double PositiveModulo(double a, double b);

// Brings a parsed coordinate pair back into range. A latitude beyond a pole is reflected
// over it (100 becomes 80, the longitude unchanged); a longitude outside -180..180 is
// moved by whole turns into [-180, 180) (190 becomes -170, 180 becomes -180).
void NormalizeLatLon(double& lat, double& lon);
// A longitude outside -180..180 moved by whole turns into [-180, 180); one inside, and NaN,
// as it is.
double WrapLongitude(double lon);
