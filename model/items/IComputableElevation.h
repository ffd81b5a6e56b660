// Feeds the elevations of an item into an ascent counter; implemented by point lists
// (Wpts, Route, TrkSeg) and by Track.
#pragma once

class AscentAccumulator;

class IComputableElevation {
public:
    virtual ~IComputableElevation() = default;

    // Every point in order; a track feeds all its segments as one sequence.
    virtual void FeedElevations(AscentAccumulator& accumulator) const = 0;
    // For a track the counter restarts before each segment, so the step between two
    // segments is neither ascent nor descent; else FeedElevations.
    virtual void FeedElevationsByParts(AscentAccumulator& accumulator) const = 0;
};
