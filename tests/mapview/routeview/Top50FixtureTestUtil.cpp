// The hand-made Top50 maps of tests/raster for the map view's raster tests.
#include "raster/top50/Top50TestUtil.cpp"
