/*
 * Works out a splash fade's alpha values and the remaining wait by plain arithmetic, with no
 * window or timer involved.
 */
#include "app/CSplashScreenFade.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace app {

std::vector<uint8_t> SplashFadeSteps(int ms)
{
    const int duration = std::max(1, std::abs(ms));
    // Rounds up: 60 ms gives 2 steps (128, 255) and 61 ms gives 3. A zero `ms` gives the single
    // step 0.
    const int steps = (duration - 1) / kSplashFadeStepMs + 1;
    std::vector<uint8_t> alphas;
    alphas.reserve(static_cast<size_t>(steps));
    for (int k = 1; k <= steps; ++k) {
        const double ratio = std::min(1.0, static_cast<double>(kSplashFadeStepMs) * k / duration);
        const double alpha = 255.0 * (ms > 0 ? ratio : 1.0 - ratio);
        alphas.push_back(static_cast<uint8_t>(std::lround(alpha)));
    }
    // The last step lands exactly, whatever the rounding on the way.
    alphas.back() = ms > 0 ? 255 : 0;
    return alphas;
}

uint64_t SplashTimeLeft(uint64_t minimumMs, uint64_t elapsedMs)
{
    // Compared first, because the unsigned subtraction would wrap.
    return elapsedMs >= minimumMs ? 0 : minimumMs - elapsedMs;
}

} // namespace app
