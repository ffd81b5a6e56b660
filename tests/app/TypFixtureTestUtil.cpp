// The compiled TYP files of tests/garmin/render for the program's Garmin map tests.
#include "garmin/render/TypFixtureTestUtil.cpp"
