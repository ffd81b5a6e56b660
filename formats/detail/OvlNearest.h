// The nearest of a fixed set of positions to a given one along the great circle, in
// logarithmic time per question, so that many texts over many markers stay fast.
#pragma once

#include <cstddef>
#include <vector>

namespace formats::detail {

class OvlNearest {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Positions in degrees, longitude first; they are known by their index in the list.
    OvlNearest(const std::vector<double>& lons, const std::vector<double>& lats);

    // The index of the position nearest to (lon, lat) by GreatCircleDistance; on equal
    // distances the lowest index. Positions that are the same point on the sphere count as
    // the first of them. npos for an empty set.
    size_t Find(double lon, double lat) const;

private:
    struct Node {
        double v[3]; // on the unit sphere
        double lon, lat;
        size_t index;
    };
    struct Best {
        double chord;    // the shortest chord seen
        double distance; // along the great circle, of the one chosen
        size_t index;    // of the one chosen
    };
    void Build(size_t begin, size_t end, int axis);
    void Search(size_t begin, size_t end, int axis, const double q[3], double lon, double lat,
                Best& best) const;

    std::vector<Node> m_nodes; // a k-d tree: the median of each range at its middle
};

} // namespace formats::detail
