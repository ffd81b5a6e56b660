// What the code below the GUI asks of windows: message boxes, the file dialog, the label of
// a dialog control, moving a window onto a monitor, the clipboard, the progress dialogs,
// pop-up menus and the wait cursor. platform/qt implements it; the
// program installs that implementation at start-up, tests may install their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/ProgressWindow.h"
#include "platform/gui/WindowTypes.h"

class CDC;
class CMenu;
struct CRect;
class CUPDialog;
class IClipboard;
enum class UPDialogEnd;

// The file dialog's flags, as Windows numbers them.
constexpr uint32_t OFN_READONLY = 0x1;
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
constexpr uint32_t OFN_HIDEREADONLY = 0x4;
constexpr uint32_t OFN_NOCHANGEDIR = 0x8;
constexpr uint32_t OFN_ALLOWMULTISELECT = 0x200;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;
constexpr uint32_t OFN_CREATEPROMPT = 0x2000;
constexpr uint32_t OFN_EXPLORER = 0x80000;
constexpr uint32_t OFN_ENABLESIZING = 0x800000;

struct FileDialogRequest {
    bool open = true;
    std::wstring title;
    // What a typed name without an extension gets: none, the name stays as typed; an
    // empty text, the first extension of the chosen pair (it follows the user's choice);
    // an extension without the point, that one; "*", nothing either.
    std::optional<std::wstring> defaultExtension;
    std::wstring fileName; // proposed name, may carry a folder
    std::wstring folder;   // where the dialog starts; empty for the default
    // Pairs of description and patterns, each ended by "|"; patterns separated by ";"
    // ("GPS Exchange Format (*.gpx)|*.gpx|All Files (*.*)|*.*||").
    std::wstring filter;
    uint32_t flags = 0;
    int filterIndex = 0; // 1 is the first pair; 0 also starts on the first
    HWND owner = nullptr;
    uint32_t helpContext = 0; // 0: no Help button
};

enum class FileDialogEnd {
    Ok,
    Cancel,          // the user cancelled
    InvalidFileName, // the proposed name could not be used
    Failed,          // the dialog could not run
};

struct FileDialogAnswer {
    FileDialogEnd end = FileDialogEnd::Failed;
    std::wstring path;   // with Ok: the full path of the chosen file
    int filterIndex = 0; // with Ok: the pair in use, 1 for the first
};

class IWindowLayer {
public:
    virtual ~IWindowLayer() = default;

    virtual int ShowMessageBox(HWND owner, std::wstring_view text, std::wstring_view caption,
                               unsigned type) = 0;
    virtual FileDialogAnswer RunFileDialog(const FileDialogRequest& request) = 0;
    // The text that names a dialog control, mnemonic marks ("&") kept: a button's own
    // text; for any other control the label placed for it (the static text before an
    // edit field). Empty when there is none.
    virtual std::wstring GetDialogItemLabel(HWND dialog, int controlId) = 0;
    // When the window lies on no monitor, centres it on the work area of its parent's
    // monitor (the main window's without a parent) and keeps it inside that work area.
    virtual void FitWindowToMonitor(HWND window) = 0;

    // The services below have stand-ins that do nothing, for layers of tests that need none.

    // The system clipboard; null when there is none.
    virtual IClipboard* GetClipboard() { return nullptr; }
    // The window of a message-pumping progress dialog; null when none can be made.
    virtual std::unique_ptr<IProgressWindow> CreateProgressWindow() { return nullptr; }
    // Runs the modal dialog of a CUPDialog with its worker; false when no dialog can be
    // shown (the caller then runs the worker alone).
    virtual bool RunUPDialog(CUPDialog& /*dialog*/, UPDialogEnd& /*end*/) { return false; }
    // Shows a pop-up menu at a screen point (-1, -1: at the focus window's top-left corner)
    // and returns the chosen command id, 0 when nothing was chosen.
    virtual unsigned TrackPopupMenu(const CMenu& /*menu*/, POINT /*screen*/, HWND /*owner*/) { return 0; }
    // Nested: each Begin needs its End.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // Themed controls (the desktop's style) when on, plain unthemed ones when off; every
    // window shown takes the change at once.
    virtual void SetVisualStyles(bool /*on*/) {}
    // Fills `rect` as the desktop style draws a progress bar, when visual styles are on;
    // false when they are off or the style draws none (the caller fills it plainly then).
    virtual bool DrawProgressBar(CDC& /*dc*/, const CRect& /*rect*/) { return false; }
    // The colour that marks selected items, as a colour value (red in the low byte).
    static constexpr uint32_t kHighlightColor = 0xD77800;
    virtual uint32_t GetHighlightColor() { return kHighlightColor; }
};

// Where windows keep their placement by key (the settings store, installed by the
// program); without one, placements are not kept.
struct PlacementStore {
    std::function<bool(std::wstring_view key, WINDOWPLACEMENT& placement)> load;
    std::function<void(std::wstring_view key, const WINDOWPLACEMENT& placement)> save;
};
PlacementStore GetPlacementStore();
void SetPlacementStore(PlacementStore store);

// Switches the visual styles of every window through the installed layer (nothing without
// one). Always true.
bool ApplyVisualStyles(bool on);

// Null until a layer is installed.
std::shared_ptr<IWindowLayer> GetWindowLayer();
// Installs `layer` (null removes it) and returns the one it replaces.
std::shared_ptr<IWindowLayer> SetWindowLayer(std::shared_ptr<IWindowLayer> layer);
