/*
 * Averages points as offsets from the first one added and counts the map and city pair each came
 * with, for Mean to read at any time.
 */
#include "garmin/img/search/ZipHitAccumulator.h"

namespace {

double Wrap(double degrees)
{
    if (degrees > 180)
        return degrees - 360;
    if (degrees < -180)
        return degrees + 360;
    return degrees;
}

} // namespace

void ZipHitAccumulator::Add(const GarminLatLon& position, const GarminSubImage* map, uint32_t city)
{
    if (m_count == 0) {
        m_reference = position;
    } else {
        // The first point adds no offset but counts in n: 179 then -179 differ by -358, wrapped to
        // 2, so the mean is 179 + 2 / 2 = 180.
        m_sumLatitude += Wrap(position.latitude - m_reference.latitude);
        m_sumLongitude += Wrap(position.longitude - m_reference.longitude);
    }
    ++m_counts[{map, city}];
    ++m_count;
}

bool ZipHitAccumulator::Mean(GarminLatLon& position, Key& key) const
{
    if (m_count == 0)
        return false;
    const double n = static_cast<double>(m_count);
    position.latitude = Wrap(m_reference.latitude + m_sumLatitude / n);
    position.longitude = Wrap(m_reference.longitude + m_sumLongitude / n);
    size_t best = 0;
    for (const auto& [pair, count] : m_counts) {
        if (count > best) {
            best = count;
            key = pair;
        }
    }
    return true;
}

void ZipHitAccumulator::Reset()
{
    *this = ZipHitAccumulator();
}
