#include "formats/detail/OvlNearest.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "model/geo/GeoLine.h"

namespace formats::detail {

namespace {

// The great-circle distance between two points grows with the straight line (the chord)
// between them, so the nearest by chord is the nearest on the sphere.
void ToUnitVector(double lon, double lat, double v[3])
{
    const double phi = lat * geo::kDegToRad;
    const double lambda = lon * geo::kDegToRad;
    v[0] = std::cos(phi) * std::cos(lambda);
    v[1] = std::cos(phi) * std::sin(lambda);
    v[2] = std::sin(phi);
}

double Chord(const double a[3], const double b[3])
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Chords closer than this to the shortest (about a millimetre on the earth) are compared
// by their great-circle distance, so that near ties are decided as that distance decides
// them; the chord's own rounding stays far below it.
constexpr double kChordSlack = 1e-10;

} // namespace

OvlNearest::OvlNearest(const std::vector<double>& lons, const std::vector<double>& lats)
{
    const size_t count = std::min(lons.size(), lats.size());
    m_nodes.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ToUnitVector(lons[i], lats[i], m_nodes[i].v);
        m_nodes[i].lon = lons[i];
        m_nodes[i].lat = lats[i];
        m_nodes[i].index = i;
    }
    // Equal vectors are the same place (the same position, or a pole or the date line
    // written two ways): only the first counts. Keeping one of each also keeps the search
    // from visiting a heap of ties.
    auto key = [](const Node& n) { return std::tie(n.v[0], n.v[1], n.v[2], n.index); };
    std::sort(m_nodes.begin(), m_nodes.end(), [&](const Node& a, const Node& b) { return key(a) < key(b); });
    m_nodes.erase(std::unique(m_nodes.begin(), m_nodes.end(),
                              [](const Node& a, const Node& b) {
                                  return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2];
                              }),
                  m_nodes.end());
    Build(0, m_nodes.size(), 0);
}

void OvlNearest::Build(size_t begin, size_t end, int axis)
{
    if (end - begin < 2)
        return;
    const size_t middle = begin + (end - begin) / 2;
    std::nth_element(m_nodes.begin() + static_cast<ptrdiff_t>(begin),
                     m_nodes.begin() + static_cast<ptrdiff_t>(middle),
                     m_nodes.begin() + static_cast<ptrdiff_t>(end),
                     [axis](const Node& a, const Node& b) { return a.v[axis] < b.v[axis]; });
    Build(begin, middle, (axis + 1) % 3);
    Build(middle + 1, end, (axis + 1) % 3);
}

void OvlNearest::Search(size_t begin, size_t end, int axis, const double q[3], double lon, double lat,
                        Best& best) const
{
    if (begin >= end)
        return;
    const size_t middle = begin + (end - begin) / 2;
    const Node& node = m_nodes[middle];
    const double chord = Chord(node.v, q);
    if (chord <= best.chord + kChordSlack) {
        const double distance = GreatCircleDistance(lon, lat, node.lon, node.lat);
        if (best.index == npos || distance < best.distance ||
            (distance == best.distance && node.index < best.index)) {
            best.distance = distance;
            best.index = node.index;
        }
        best.chord = std::min(best.chord, chord);
    }
    const double diff = q[axis] - node.v[axis];
    const int next = (axis + 1) % 3;
    const size_t nearBegin = diff < 0 ? begin : middle + 1, nearEnd = diff < 0 ? middle : end;
    const size_t farBegin = diff < 0 ? middle + 1 : begin, farEnd = diff < 0 ? end : middle;
    Search(nearBegin, nearEnd, next, q, lon, lat, best);
    if (std::fabs(diff) <= best.chord + kChordSlack)
        Search(farBegin, farEnd, next, q, lon, lat, best);
}

size_t OvlNearest::Find(double lon, double lat) const
{
    double q[3];
    ToUnitVector(lon, lat, q);
    Best best{INFINITY, INFINITY, npos};
    Search(0, m_nodes.size(), 0, q, lon, lat, best);
    return best.index;
}

} // namespace formats::detail
