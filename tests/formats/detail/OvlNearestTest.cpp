// The nearest-marker search against the plain answer: every marker's great-circle distance,
// the first of equal distances.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "formats/detail/OvlNearest.h"
#include "model/geo/GeoLine.h"

using formats::detail::OvlNearest;

TEST(OvlNearest, AgreesWithEveryDistance)
{
    std::mt19937 random(13);
    std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90), near(-0.01, 0.01);
    for (size_t count : {0u, 1u, 2u, 7u, 300u}) {
        SCOPED_TRACE(count);
        std::vector<double> lons, lats;
        for (size_t i = 0; i < count; ++i) {
            // Clusters and repeated positions, where ties and near ties happen.
            if (i % 5 == 4) {
                lons.push_back(lons[i - 2]);
                lats.push_back(lats[i - 2]);
            } else {
                lons.push_back(i % 2 ? lons.empty() ? 8 : lons.back() + near(random) : lon(random));
                lats.push_back(i % 2 ? lats.empty() ? 47 : lats.back() + near(random) : lat(random));
            }
        }
        const OvlNearest nearest(lons, lats);
        for (int q = 0; q < 200; ++q) {
            const double x = q % 2 && count ? lons[q % count] + near(random) : lon(random);
            const double y = q % 2 && count ? lats[q % count] + near(random) : lat(random);
            size_t expected = OvlNearest::npos;
            double best = 0;
            for (size_t i = 0; i < count; ++i) {
                const double d = GreatCircleDistance(x, y, lons[i], lats[i]);
                if (expected == OvlNearest::npos || d < best) {
                    best = d;
                    expected = i;
                }
            }
            EXPECT_EQ(nearest.Find(x, y), expected) << q;
        }
    }
    // Equal positions: the first of them.
    const OvlNearest same({5, 1, 1, 1}, {5, 2, 2, 2});
    EXPECT_EQ(same.Find(1.1, 2.1), 1u);
    // Equal distances on either side: the first listed.
    EXPECT_EQ(OvlNearest({1, -1}, {0, 0}).Find(0, 0), 0u);
    EXPECT_EQ(OvlNearest({-1, 1}, {0, 0}).Find(0, 0), 0u);
    // Near ties go as the great-circle distance has them: from 11, 10 is nearer than 12.
    EXPECT_EQ(OvlNearest({12, 10}, {0, 0}).Find(11, 0), 1u);
    // The same pole written with two longitudes is one place.
    EXPECT_EQ(OvlNearest({0, 5, 90}, {10, 90, 90}).Find(1, 89), 1u);
}
