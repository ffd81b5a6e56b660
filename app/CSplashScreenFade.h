// The splash's timing, apart from its window: the alpha of each step of a fade and how long
// it still waits before hiding.
#pragma once

#include <cstdint>
#include <vector>

namespace app {

// One step every this many milliseconds.
constexpr int kSplashFadeStepMs = 30;

// The constant alpha after each step of a fade over |ms| milliseconds: rising for a
// positive `ms`, falling for a negative one. The last step is 255 (in) or 0 (out); the
// ratio stops at 1, so no step overshoots.
std::vector<uint8_t> SplashFadeSteps(int ms);

// Milliseconds left before a splash shown `elapsedMs` ago hides when it must stay
// `minimumMs`; 0: hide now.
uint64_t SplashTimeLeft(uint64_t minimumMs, uint64_t elapsedMs);

} // namespace app
