// The modeless raster map import and calibration window, which the raster library
// implements. The document keeps the one that may be open.
#pragma once

#include <string>

class IMapImportWindow {
public:
    virtual ~IMapImportWindow() = default;
    // Starts recalibrating the raster map file; false when the window is gone or busy, or
    // a calibration already runs.
    virtual bool OpenImageFile(const std::wstring& path) = 0;
    // Brings the window to the front.
    virtual void Activate() = 0;
    // Closes the window; the object stays valid and does nothing afterwards.
    virtual void Destroy() = 0;
};
