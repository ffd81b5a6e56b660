// The compiled maps of tests/garmin/img for the program's Garmin map tests.
#include "garmin/img/MkgmapFixtureTestUtil.cpp"
