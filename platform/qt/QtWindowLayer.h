// The window layer on Qt Widgets: what the code below the GUI asks of windows. The program
// installs it once the QApplication exists (InstallQtWindowLayer).
#pragma once

#include <memory>

#include "platform/gui/WindowLayer.h"

class QtWindowLayer : public IWindowLayer {
public:
    int ShowMessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, unsigned type) override;
    FileDialogAnswer RunFileDialog(const FileDialogRequest& request) override;
    // A button's own text; for another control the text of the QLabel whose buddy it is,
    // else of the QLabel just before it among its parent's children.
    std::wstring GetDialogItemLabel(HWND dialog, int controlId) override;
    void FitWindowToMonitor(HWND window) override;
};

// Installs a QtWindowLayer; returns the layer it replaced.
std::shared_ptr<IWindowLayer> InstallQtWindowLayer();
