#include "resources/Accelerators.h"

namespace {

constexpr uint8_t kVirt = FVIRTKEY | FNOINVERT;

// In the order of the resource; the shortcut table sorts by key text itself.
constexpr ACCEL kMain[] = {
    {kVirt, VK_F1 + 1, 32922},               // F2: next bookmark
    {kVirt | FCONTROL, VK_F1 + 1, 32920},    // toggle bookmark
    {kVirt | FCONTROL, 'C', 57634},          // copy
    {kVirt | FCONTROL, VK_INSERT, 57634},    // copy
    {kVirt | FCONTROL | FSHIFT, 'C', 32904}, // copy CSV
    {kVirt | FSHIFT, VK_DELETE, 57635},      // cut
    {kVirt | FCONTROL, 'X', 57635},          // cut
    {kVirt, VK_DELETE, 32901},               // delete
    {kVirt, VK_INSERT, 32900},               // insert
    {kVirt | FALT, VK_DOWN, 33005},          // move down
    {kVirt | FALT, VK_UP, 33004},            // move up
    {kVirt | FCONTROL, 'V', 57637},          // paste
    {kVirt | FSHIFT, VK_INSERT, 57637},      // paste
    {kVirt, VK_RETURN, 32902},               // properties
    {kVirt | FCONTROL | FSHIFT, 'Z', 57644}, // redo
    {kVirt | FCONTROL, 'A', 57642},          // select all
    {kVirt | FALT, VK_BACK, 57643},          // undo
    {kVirt | FCONTROL, 'Z', 57643},          // undo
    {kVirt | FCONTROL, 'N', 57600},          // new
    {kVirt | FCONTROL, 'O', 57601},          // open
    {kVirt | FCONTROL, 'P', 57607},          // print
    {kVirt | FCONTROL, 'S', 57603},          // save
    {kVirt, VK_HOME, 33339},                 // go to home
    {kVirt | FCONTROL, 'G', 33340},          // go to position
    {kVirt, VK_F1 + 3, 33358},               // F4: next map
    {kVirt, VK_F1 + 2, 33357},               // F3: previous map
    {kVirt, VK_F1 + 4, 33336},               // F5: refresh
    {kVirt | FCONTROL, VK_ADD, 33334},       // scale in
    {kVirt | FCONTROL, VK_SUBTRACT, 33335},  // scale out
    {kVirt | FSHIFT, VK_HOME, 33333},        // zoom 100%
    {kVirt, VK_F1 + 5, 57680},               // F6: next pane
    {kVirt | FSHIFT, VK_F1 + 5, 57681},      // previous pane
    {kVirt | FCONTROL, 'F', 33101},          // place search
    {kVirt | FALT, '3', 33503},              // map pane
    {kVirt | FCONTROL, VK_TAB, 33501},       // next pane
    {kVirt | FALT, '1', 33500},              // project pane
    {kVirt | FALT, '2', 33502},              // waypoints pane
    {kVirt, VK_F1 + 10, 33505},              // F11: full screen
};

} // namespace

bool FindAcceleratorTable(int id, std::span<const ACCEL>& table)
{
    if (id != kMainAcceleratorTable)
        return false;
    table = kMain;
    return true;
}
