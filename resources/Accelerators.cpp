#include "resources/Accelerators.h"
#include "resources/CommandIds.h"

namespace {

constexpr uint8_t kVirt = FVIRTKEY | FNOINVERT;

// In the order of the resource; the shortcut table sorts by key text itself.
constexpr ACCEL kMain[] = {
    {kVirt, VK_F1 + 1, kCmdNextBookmark},              // F2: next bookmark
    {kVirt | FCONTROL, VK_F1 + 1, kCmdToggleBookmark}, // toggle bookmark
    {kVirt | FCONTROL, 'C', kCmdCopy},                 // copy
    {kVirt | FCONTROL, VK_INSERT, kCmdCopy},           // copy
    {kVirt | FCONTROL | FSHIFT, 'C', kCmdCopyCsv},     // copy CSV
    {kVirt | FSHIFT, VK_DELETE, kCmdCut},              // cut
    {kVirt | FCONTROL, 'X', kCmdCut},                  // cut
    {kVirt, VK_DELETE, kCmdDelete},                    // delete
    {kVirt, VK_INSERT, kCmdInsert},                    // insert
    {kVirt | FALT, VK_DOWN, kCmdMoveDown},             // move down
    {kVirt | FALT, VK_UP, kCmdMoveUp},                 // move up
    {kVirt | FCONTROL, 'V', kCmdPaste},                // paste
    {kVirt | FSHIFT, VK_INSERT, kCmdPaste},            // paste
    {kVirt, VK_RETURN, kCmdProperties},                // properties
    {kVirt | FCONTROL | FSHIFT, 'Z', kCmdRedo},        // redo
    {kVirt | FCONTROL, 'A', kCmdSelectAll},            // select all
    {kVirt | FALT, VK_BACK, kCmdUndo},                 // undo
    {kVirt | FCONTROL, 'Z', kCmdUndo},                 // undo
    {kVirt | FCONTROL, 'N', kCmdNew},                  // new
    {kVirt | FCONTROL, 'O', kCmdFileOpen},             // open
    {kVirt | FCONTROL, 'P', kCmdFilePrint},            // print
    {kVirt | FCONTROL, 'S', kCmdFileSave},             // save
    {kVirt, VK_HOME, kCmdGotoHome},                    // go to home
    {kVirt | FCONTROL, 'G', kCmdGotoPosition},         // go to position
    {kVirt, VK_F1 + 3, kCmdNextMap},                   // F4: next map
    {kVirt, VK_F1 + 2, kCmdPrevMap},                   // F3: previous map
    {kVirt, VK_F1 + 4, kCmdRefresh},                   // F5: refresh
    {kVirt | FCONTROL, VK_ADD, kCmdScaleIn},           // scale in
    {kVirt | FCONTROL, VK_SUBTRACT, kCmdScaleOut},     // scale out
    {kVirt | FSHIFT, VK_HOME, kCmdZoom100},            // zoom 100%
    {kVirt, VK_F1 + 5, kCmdNextPaneKey},               // F6: next pane
    {kVirt | FSHIFT, VK_F1 + 5, kCmdPrevPaneKey},      // previous pane
    {kVirt | FCONTROL, 'F', kCmdViewGeoSearch},        // place search
    {kVirt | FALT, '3', kCmdMap},                      // map pane
    {kVirt | FCONTROL, VK_TAB, kCmdNextPane},          // next pane
    {kVirt | FALT, '1', kCmdProject},                  // project pane
    {kVirt | FALT, '2', kCmdWaypoints},                // waypoints pane
    {kVirt, VK_F1 + 10, kCmdFullScreen},               // F11: full screen
};

} // namespace

bool FindAcceleratorTable(int id, std::span<const ACCEL>& table)
{
    if (id != kMainAcceleratorTable)
        return false;
    table = kMain;
    return true;
}
