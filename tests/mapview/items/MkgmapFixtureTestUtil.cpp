// The mkgmap maps of the Garmin tests, for the track item's re-routing on a real map.
#include "garmin/img/MkgmapFixtureTestUtil.cpp"
