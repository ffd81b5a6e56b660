/*
 * Hands RgnWalk the two polygon sections in visiting order; the flag in each pair marks the
 * extended one.
 */
#include "garmin/img/GarminPolygonIterator.h"

void GarminPolygonIterator::Begin(const GarminSubImage* image, unsigned level, uint32_t index)
{
    static constexpr garmin::img::detail::RgnSectionRef kOrder[] = {{false, GarminRgn::kPolygons},
                                                                    {true, GarminRgn::kExtPolygons}};
    m_walk.Begin(image, level, index, kOrder, 2);
}
