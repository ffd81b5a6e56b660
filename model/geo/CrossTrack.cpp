/*
 * Works on unit vectors: the ends and P become vectors, the cross product of the ends gives the
 * normal of their great circle, and P projected onto that circle gives the foot of the
 * perpendicular. If the foot lies between the ends, the angle to the circle is the answer,
 * otherwise the angle to the nearer end is. Cases without a usable normal or foot are settled
 * before that.
 */
#include "model/geo/CrossTrack.h"

#include <algorithm>
#include <cmath>

#include "model/geo/GeoLine.h"

namespace {

GeoVector UnitVector(double latDeg, double lonDeg)
{
    double lat = latDeg * geo::kDegToRad;
    double lon = lonDeg * geo::kDegToRad;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

double Length(const GeoVector& v)
{
    return std::sqrt(VectorDot(v, v));
}

GeoVector Cross(const GeoVector& a, const GeoVector& b)
{
    GeoVector out;
    VectorCross(a, b, out);
    return out;
}

} // namespace

void VectorCross(const GeoVector& a, const GeoVector& b, GeoVector& out)
{
    // The right side is complete before it is assigned, so out may be the same object as a or b.
    out = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double VectorDot(const GeoVector& a, const GeoVector& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double VectorAngle(const GeoVector& a, const GeoVector& b)
{
    return std::acos(std::clamp(VectorDot(a, b), -1.0, 1.0));
}

double CrossTrackAngle(double lat1, double lon1, double lat2, double lon2, double latP, double lonP,
                       double* fraction)
{
    double where = 0;
    double angle = 0;
    // Exact equality gives a clean 0 here; acos near 1 resolves only about 1e-8 radians.
    if (latP == lat1 && lonP == lon1) {
        where = 0;
    } else if (latP == lat2 && lonP == lon2) {
        where = 1;
    } else {
        const GeoVector a = UnitVector(lat1, lon1);
        const GeoVector b = UnitVector(lat2, lon2);
        const GeoVector p = UnitVector(latP, lonP);
        const GeoVector n = Cross(a, b);
        const double nLength = Length(n);
        const GeoVector m = Cross(p, n);
        if (nLength < 1e-15) {
            // The normal vanishes for coinciding and for antipodal ends alike; the sign of the dot
            // product tells them apart.
            if (VectorDot(a, b) < 0) {
                where = VectorAngle(a, p) / geo::kPi;
            } else {
                angle = VectorAngle(a, p);
            }
        } else if (Length(m) < 1e-15) {
            where = 0.5;
            // P is parallel to the normal, so the whole circle is equally far and no foot exists.
            angle = geo::kPi / 2;
        } else {
            const GeoVector k = Cross(n, m); // the foot of the perpendicular
            const double kLength = Length(k);
            if (kLength != 0) {
                const GeoVector f = {k[0] / kLength, k[1] / kLength, k[2] / kLength};
                // Both are non-negative only when f lies on the arc from a to b. With ends at
                // longitude 0 and 10 on the equator and P at latitude 5, longitude 4, the fraction
                // is 0.4 and the angle 5 degrees.
                const double s1 = VectorDot(Cross(a, f), n);
                const double s2 = VectorDot(Cross(f, b), n);
                if (s1 >= 0 && s2 >= 0) {
                    where = VectorAngle(a, f) / VectorAngle(a, b);
                    angle = std::atan(std::fabs(VectorDot(n, p)) / kLength * nLength);
                } else {
                    // Grows with the distance of f from the end, past 90 degrees too, where the
                    // sine alone would shrink again.
                    double mA = VectorDot(f, a) < 0 ? 2 - std::fabs(s1) : std::fabs(s1);
                    double mB = VectorDot(f, b) < 0 ? 2 - std::fabs(s2) : std::fabs(s2);
                    if (mB > mA) {
                        where = 0;
                        angle = VectorAngle(a, p);
                    } else {
                        where = 1;
                        angle = VectorAngle(p, b);
                    }
                }
            }
        }
    }
    if (fraction)
        *fraction = where;
    return angle;
}
