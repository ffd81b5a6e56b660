// Installs CBitmapDC (bitmaps in the screen's format) as platform/gui's MakeBitmapDC.
#pragma once

namespace platform::qt {

void InstallBitmapDCMaker();

} // namespace platform::qt
