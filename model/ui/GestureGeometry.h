// The geometry of mouse strokes: angles in degrees in [0, 360), clockwise from the upward
// direction on the screen (0 up, 90 right, 180 down, 270 left; y grows downwards).
#pragma once

#include <vector>

#include "platform/gui/Gdi.h"

double StrokeDistance(double x1, double y1, double x2, double y2);
// The direction from (x1, y1) to (x2, y2); 90 for two equal points.
double StrokeDirection(double x1, double y1, double x2, double y2);
// The point at distance `d` from (x1, y1) towards (x2, y2); (x1, y1) when both are equal.
void PointAlong(double x1, double y1, double x2, double y2, double d, double& x, double& y);
// The point at `length` from (x, y) in the direction `angle` (inverse of StrokeDirection).
void DirectionPoint(double x, double y, double angle, double length, double& outX, double& outY);

// The `n` directions of a stroke cut into n pieces of equal length along it: independent of
// size and speed, not of orientation. False when the stroke has no length or n < 1.
bool ResampleStroke(const std::vector<CPoint>& points, int n, std::vector<double>& angles);
// The same, and the n + 1 points between the pieces (truncated to integers).
bool ResampleStrokeDirections(const std::vector<CPoint>& points, int n, std::vector<double>& angles,
                              std::vector<CPoint>& resampled);

// A point list drawing the directions (steps of 1000 units) scaled to fit into `rect` and
// centred there. A zero extent of the drawing (a straight stroke) does not limit the scale.
// False for no directions.
bool DirectionsToPath(const std::vector<double>& angles, const CRect& rect, std::vector<CPoint>& points);
