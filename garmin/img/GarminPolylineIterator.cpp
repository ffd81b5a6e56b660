/*
 * Gives RgnWalk the polyline sections in order. Standard lines must stay first, because
 * standardOnly just shortens the list to one entry.
 */
#include "garmin/img/GarminPolylineIterator.h"

void GarminPolylineIterator::Begin(const GarminSubImage* image, unsigned level, uint32_t index,
                                   bool standardOnly)
{
    static constexpr garmin::img::detail::RgnSectionRef kOrder[] = {{false, GarminRgn::kPolylines},
                                                                    {true, GarminRgn::kExtPolylines}};
    m_standardOnly = standardOnly;
    m_walk.Begin(image, level, index, kOrder, standardOnly ? 1 : 2);
}
