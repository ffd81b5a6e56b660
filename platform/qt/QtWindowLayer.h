// The window layer on Qt Widgets: what the code below the GUI asks of windows. The program
// installs it once the QApplication exists (InstallQtWindowLayer).
#pragma once

#include <memory>

#include <QMenu>
#include <QString>

#include "platform/gui/WindowLayer.h"
#include "platform/qt/QtClipboard.h"

class QtWindowLayer : public IWindowLayer {
public:
    QtWindowLayer();
    int ShowMessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, unsigned type) override;
    FileDialogAnswer RunFileDialog(const FileDialogRequest& request) override;
    // A button's own text; for another control the text of the QLabel whose buddy it is,
    // else of the QLabel just before it among its parent's children.
    std::wstring GetDialogItemLabel(HWND dialog, int controlId) override;
    void FitWindowToMonitor(HWND window) override;
    IClipboard* GetClipboard() override { return &m_clipboard; }
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override;
    bool RunUPDialog(CUPDialog& dialog, UPDialogEnd& end) override;
    unsigned TrackPopupMenu(const CMenu& menu, POINT screen, HWND owner) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // On: the style Qt chose for the desktop when the layer was made; off: Qt's built-in
    // unthemed "Windows" style.
    void SetVisualStyles(bool on) override;
    // The style's progress bar contents, full, blended onto the device context.
    bool DrawProgressBar(CDC& dc, const CRect& rect) override;
    uint32_t GetHighlightColor() override;

private:
    QtClipboard m_clipboard;
    QString m_desktopStyle;
    int m_waitCursors = 0;
    bool m_visualStyles = true;
};

// A QMenu showing the tree as it stands (texts, greyed and checked items); each command's
// action carries its id as data. The caller owns the menu.
QMenu* PopupFromMenu(const CMenu& menu, QWidget* parent);

// Installs a QtWindowLayer; returns the layer it replaced.
std::shared_ptr<IWindowLayer> InstallQtWindowLayer();
