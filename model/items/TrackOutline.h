// A track drawn as an outline of a world map: each segment is one part. The world outlines
// built into the program load into one.
#pragma once

#include <string_view>

#include "model/geo/Outline.h"
#include "model/items/Track.h"

class TrackOutline : public Track, public Outline {
public:
    int GetPartCount() const override;
    int GetPartPointCount(int part) const override;
    bool GetPartPoint(int part, int index, double& lon, double& lat) const override;
};

// Replaces the outline's segments by the polylines of the built-in "BinaryMaps" data of
// that id; false (the outline unchanged) when there is none.
bool LoadBinaryMap(int id, TrackOutline& outline);

// Replaces the outline's segments by the polylines of `data`, one segment each. A
// polyline is a header of 22 bytes (big-endian: point count n as 16 bits, then largest
// and smallest latitude and longitude and a word not used, float32 and 32 bits) and n
// points of latitude and longitude as big-endian float32. Reading stops when fewer than
// 22 bytes remain for a header; a polyline cut short keeps the points present. Points
// that are not finite or lie outside +-90/+-180 are left out.
void ReadBinaryMap(std::string_view data, TrackOutline& outline);
