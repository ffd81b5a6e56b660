/*
 * Keeps one process-wide function pointer through which bitmap device contexts are made.
 */
#include "platform/gui/BitmapDCMaker.h"

#include <atomic>

namespace {

std::atomic<BitmapDCMaker> g_maker{nullptr};

} // namespace

BitmapDCMaker SetBitmapDCMaker(BitmapDCMaker maker)
{
    return g_maker.exchange(maker);
}

std::unique_ptr<CMemoryBitmapDC> MakeBitmapDC(int width, int height, COLORREF background)
{
    // Read once, so a concurrent swap cannot null it between test and call.
    const BitmapDCMaker maker = g_maker.load();
    return maker ? maker(width, height, background) : nullptr;
}
