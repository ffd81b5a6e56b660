// The compiled maps of tests/garmin/img for the map view's Garmin tests.
#include "garmin/img/MkgmapFixtureTestUtil.cpp"
