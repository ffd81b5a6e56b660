/*
 * Moves a position from one ellipsoid to another by first-order changes of longitude, latitude and
 * height, in place, with angles in radians. The constructor derives both squared eccentricities;
 * Forward and Inverse then share Shift, which Inverse calls with the ellipsoids exchanged and all
 * differences negated.
 */
#include "model/geo/Molodensky.h"

#include <cmath>

namespace {

// Shifts (lon, lat, h) from an ellipsoid (a, f, e2) by the translation (dx, dy, dz) and the
// ellipsoid differences da, df to the other ellipsoid. Every delta comes from the
// unshifted values.
void Shift(double a, double f, double e2, double da, double df, double dx, double dy, double dz, double& lon,
           double& lat, double& h)
{
    double sinPhi = std::sin(lat), cosPhi = std::cos(lat);
    double sinLambda = std::sin(lon), cosLambda = std::cos(lon);
    double w = 1 - e2 * sinPhi * sinPhi;
    // N is the radius of curvature across the meridian, M the one along it. On the equator w is 1,
    // so N = a and M = a * (1 - e2).
    double N = a / std::sqrt(w);
    double M = a * (1 - e2) / (w * std::sqrt(w));
    double dPhi = (-dx * sinPhi * cosLambda - dy * sinPhi * sinLambda + dz * cosPhi +
                   da * N * e2 * sinPhi * cosPhi / a + df * (M / (1 - f) + N * (1 - f)) * sinPhi * cosPhi) /
                  (M + h);
    double dLambda = (-dx * sinLambda + dy * cosLambda) / ((N + h) * cosPhi);
    double dH = dx * cosPhi * cosLambda + dy * cosPhi * sinLambda + dz * sinPhi - da * a / N +
                df * (1 - f) * N * sinPhi * sinPhi;
    lon += dLambda;
    lat += dPhi;
    h += dH;
}

} // namespace

Molodensky::Molodensky(double sourceA, double sourceF, double targetA, double targetF, double dx, double dy,
                       double dz)
    : m_sourceA(sourceA), m_sourceF(sourceF), m_sourceE2(2 * sourceF - sourceF * sourceF), m_targetA(targetA),
      m_targetF(targetF), m_targetE2(2 * targetF - targetF * targetF), m_dx(dx), m_dy(dy), m_dz(dz)
{
}

bool Molodensky::Forward(double& lon, double& lat, double& height) const
{
    Shift(m_sourceA, m_sourceF, m_sourceE2, m_targetA - m_sourceA, m_targetF - m_sourceF, m_dx, m_dy, m_dz,
          lon, lat, height);
    return true;
}

bool Molodensky::Inverse(double& lon, double& lat, double& height) const
{
    // The changes are evaluated at the target position on the target ellipsoid, so this
    // approximates the reverse of Forward but does not cancel it exactly.
    Shift(m_targetA, m_targetF, m_targetE2, m_sourceA - m_targetA, m_sourceF - m_targetF, -m_dx, -m_dy, -m_dz,
          lon, lat, height);
    return true;
}
