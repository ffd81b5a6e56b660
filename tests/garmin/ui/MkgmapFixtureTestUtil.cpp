// The compiled maps of tests/garmin/img for the window tests.
#include "garmin/img/MkgmapFixtureTestUtil.cpp"
