/*
 * Holds the toolbars as constant rows and works out an order in which they can be placed one
 * against another. Rows refer to their neighbours by toolbar id, whereas ToolbarPlacementOrder
 * returns row indices into the table that ToolbarTable hands out, so the two belong together.
 */
#include "shell/mainframe/ToolbarTable.h"
#include "resources/CommandIds.h"

namespace shell::mainframe {

namespace {

constexpr unsigned kMain[] = {kCmdNew, kCmdFileOpen,    kCmdFileSave, 0,         kCmdUndo, kCmdRedo,
                              0,       kCmdCut,         kCmdCopy,     kCmdPaste, 0,        kCmdFilePrint,
                              0,       kCmdPreferences, kCmdAbout};
constexpr unsigned kDraw[] = {
    kCmdSelect, kCmdMove,     kCmdZoomMode,  0,        kCmdDrawWaypoint, kCmdDrawRoute, kCmdDrawTrack,
    0,          kCmdErase,    kCmdSplitMode, kCmdLink, kCmdInsertMode,   kCmdSync,      kCmdBranch,
    0,          kCmdMapSelect};
constexpr unsigned kZoom[] = {kCmdZoomIn,  kCmdZoomOut,  kCmdZoom100, 0,
                              kCmdScaleIn, kCmdScaleOut, 0,           kCmdRefresh};
constexpr unsigned kNavigation[] = {kCmdWorldMap,
                                    kCmdRasterMaps,
                                    kCmdGarminMap,
                                    0,
                                    kCmdPrevMap,
                                    kCmdNextMap,
                                    0,
                                    kCmdGotoHome,
                                    kCmdGotoPosition,
                                    0,
                                    kCmdSetHome,
                                    0,
                                    kCmdLockMap};
constexpr unsigned kManagement[] = {kCmdRasterMapExplorer, 0,          kCmdImportMap, kCmdExportMap,
                                    kCmdDownloadMap,       kCmdMapInfo};
constexpr unsigned kShading[] = {kCmdShadingEnable, 0, kCmdShadingReduceQuality, kCmdShadingImproveQuality};

// `beside` must hold the id of another row or 0. The rows may stand in any order: Zoom names 217,
// which comes two rows after it, and the placement order sorts that out.
constexpr ToolbarRow kRows[kToolbarCount] = {
    {218, L"Main", true, DockSide::Top, 0, 0, 0, kMain},
    {213, L"Draw", true, DockSide::Left, 0, 0, 0, kDraw},
    {214, L"Zoom", false, DockSide::Top, 217, 1, 0, kZoom},
    {216, L"Navigation", true, DockSide::Top, 218, 1, 0, kNavigation},
    {217, L"Management", false, DockSide::Top, 218, 0, 1, kManagement},
    {215, L"Relief Shading", false, DockSide::Top, 214, 1, 0, kShading},
};

} // namespace

std::span<const ToolbarRow> ToolbarTable()
{
    return kRows;
}

// For the rows above, Main and Draw come first as 0 and 1. Navigation (3) and Management (4)
// follow because Main is placed, then Zoom (2) beside Management, then Relief Shading (5) beside
// Zoom: 0, 1, 3, 4, 2, 5.
std::array<int, kToolbarCount> ToolbarPlacementOrder()
{
    std::array<int, kToolbarCount> order{};
    bool placed[kToolbarCount] = {};
    int count = 0;
    for (int row = 0; row < kToolbarCount; ++row) {
        if (kRows[row].beside == 0) {
            order[count++] = row;
            placed[row] = true;
        }
    }
    // Each turn places at least one row, so the loop ends.
    while (count < kToolbarCount) {
        bool progress = false;
        // Stops after one placement and starts again from row 0, since that placement may have
        // freed a lower row: Zoom has to wait until Management is in.
        for (int row = 0; row < kToolbarCount && !progress; ++row) {
            if (placed[row])
                continue;
            for (int other = 0; other < kToolbarCount; ++other) {
                if (kRows[other].id == kRows[row].beside && placed[other]) {
                    order[count++] = row;
                    placed[row] = true;
                    progress = true;
                    break;
                }
            }
        }
        // Rows that sit beside each other in a circle end up here too. All remaining rows are
        // taken at once, which fills the order and ends the outer loop.
        if (!progress) {
            // A row beside a missing one goes last, as it stands.
            for (int row = 0; row < kToolbarCount; ++row)
                if (!placed[row]) {
                    order[count++] = row;
                    placed[row] = true;
                }
        }
    }
    return order;
}

} // namespace shell::mainframe
