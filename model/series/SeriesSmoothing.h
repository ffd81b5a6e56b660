// Smoothing and reduction of per-point values along an item: the work behind the smoothed
// channels and the gradient of PointSeries. Distances are running distances in metres and
// never decrease from one point to the next.
#pragma once

#include <cstddef>
#include <vector>

enum SmoothMode : int {
    kSmoothCopy = 0,     // the values as they are
    kSmoothResample = 1, // through a cubic spline and back
    kSmoothAverage = 2,  // as 1, with a moving average over the spline's samples
};

// Samples of the smoothing grid at most; a finer grid would cost memory without changing
// what a view can show.
constexpr size_t kMaxSmoothingSamples = 1000000;

// Smooths `values` (count of them, `marker` meaning no value) by their `distances` into
// `out`. kSmoothCopy copies. The others take the usable pairs (a value, a distance beyond
// the last usable one), build a cubic spline through them (parabolically terminated ends)
// and sample it on an even grid whose step is the smallest distance between usable pairs,
// made coarser where that would take more than kMaxSmoothingSamples samples. kSmoothAverage
// then averages the samples over a centred window of `window` metres either side (the end
// samples repeat beyond the ends). A second spline through the samples gives each point its
// value; points before the first or after the last usable distance get the marker.
// False (out untouched) with fewer than two usable pairs or when the spline fails.
bool SmoothByDistance(double* out, const double* values, const double* distances, size_t count, int mode,
                      double window, double marker);

// Replaces every elevation that has one (kNoValue marks none) by a weighted sum of seven
// samples of the unsmoothed profile at d - w, d - 2w/3, ..., d + w, with the weights of a
// binomial-like kernel (they add up to 0.999999 and are used as they are). A sample is
// interpolated linearly between the nearest points with an elevation at or below and at
// or above its distance, the mean of the two at equal distances, and the outermost
// elevation beyond either end. A width of 0 or less changes nothing. O(count).
void SmoothElevation(double* values, const double* distances, size_t count, double width);

struct ProfilePoint {
    double x; // m along the item
    double y;
};

// Douglas-Peucker reduction of the points (x, y) whose y is not `marker`: the first and
// the last are kept, and inside each span the point farthest from the chord (projection
// clamped to the chord) is kept when it lies more than `tolerance` from it. With fewer than
// three points or a negative tolerance every point is kept; a result of two identical
// points (equal within 2^-52 of their magnitude) keeps one. Works with its own stack, so
// long inputs need no deep recursion. Once the scans have cost kReductionWorkFactor
// n log2 n (real profiles, noisy ones included, stay well below), a lopsided split (less
// than a quarter of the span on one side) is made at the middle point instead, so that a
// saw-tooth costs O(n log n), not O(n^2); every point dropped still lies within the
// tolerance.
constexpr double kReductionWorkFactor = 64;
std::vector<ProfilePoint> ReducePolyline(const double* x, const double* y, size_t count, double marker,
                                         double tolerance);
