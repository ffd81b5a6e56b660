// The hand-made Top50 maps of tests/raster for the map view's raster tests.
#include "raster/Top50TestUtil.cpp"
