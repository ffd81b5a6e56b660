// The hand-made TYP images of the style tests, for the editor window's tests.
#include "garmin/render/TypBuilderTestUtil.cpp"
