// The .osm reader of tests/garmin/img for the rendering tests.
#include "garmin/img/OsmSourceTestUtil.cpp"
