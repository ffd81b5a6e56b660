// The compiled maps of tests/garmin/img for the Garmin search page's tests.
#include "garmin/img/MkgmapFixtureTestUtil.cpp"
