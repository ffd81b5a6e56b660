// The angular distance of a position from a great-circle segment, by 3-D unit vectors.
#pragma once

#include <array>

using GeoVector = std::array<double, 3>;

void VectorCross(const GeoVector& a, const GeoVector& b, GeoVector& out);
double VectorDot(const GeoVector& a, const GeoVector& b);
// The angle between two unit vectors in radians: acos of their dot product clamped to -1..1.
double VectorAngle(const GeoVector& a, const GeoVector& b);

// Angular distance in radians (0..pi; multiply by geo::kEarthRadius for metres on the
// sphere) of P from the great-circle segment 1-2, all in degrees, latitude first. With
// `fraction`, where along the segment the nearest point lies (0 at point 1, 1 at point 2).
// When the foot of the perpendicular falls outside the segment, the nearer end counts.
// Degenerate segments: coinciding ends give the distance to them and fraction 0;
// antipodal ends give 0 and the fraction angle(1, P) / pi. A point on the segment's
// pole gives pi/2 and fraction 0.5.
double CrossTrackAngle(double lat1, double lon1, double lat2, double lon2, double latP, double lonP,
                       double* fraction = nullptr);
