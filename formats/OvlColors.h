// The colour numbers of version 2 and ASCII overlays: 1 to 9, each a fixed colour.
#pragma once

#include <cstdint>

// The colour (0x00BBGGRR) of a number 1 to 9; the default colour for any other number.
uint32_t OvlIndexToColor(int index);
// The first number whose colour is `color` (black gives 5, never 7); `fallback` for the
// default colour and for colours the table lacks.
int OvlColorToIndex(uint32_t color, int fallback);
