// The bytes of the built-in mouse-gesture set (scripts/gen-gesture-set makes them).
#pragma once

namespace resources::detail {

extern const unsigned char kDefaultGestureSetBytes[];
extern const unsigned kDefaultGestureSetSize;

} // namespace resources::detail
