// The compiled maps of tests/garmin/img for the rendering tests.
#include "garmin/img/MkgmapFixtureTestUtil.cpp"
