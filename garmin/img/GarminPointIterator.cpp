/*
 * Fixes the order in which RgnWalk visits the three point sections; the count passed must match
 * the table.
 */
#include "garmin/img/GarminPointIterator.h"

void GarminPointIterator::Begin(const GarminSubImage* image, unsigned level, uint32_t index)
{
    static constexpr garmin::img::detail::RgnSectionRef kOrder[] = {
        {false, GarminRgn::kIndexedPoints}, {false, GarminRgn::kPoints}, {true, GarminRgn::kExtPoints}};
    m_walk.Begin(image, level, index, kOrder, 3);
}
