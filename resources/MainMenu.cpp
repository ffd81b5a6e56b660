/*
 * Describes the main menu as a flat table of rows, each with a depth, an id and a caption, and
 * builds the nested menu from it. A popup row is followed by its entries one level deeper, so the
 * order of the rows alone decides the structure. FindMenuRows hands out the bare table, while
 * LoadMenuResource passes it to Fill, which calls itself for each popup and moves one shared index
 * through the rows. A table whose depths don't fit together yields no menu at all instead of a
 * partial one.
 */
#include "resources/MainMenu.h"
#include "resources/CommandIds.h"

#include <vector>

namespace {

// Negative, so it can't equal a command id, which are unsigned constants. A row with this mark
// opens a submenu and sends no command of its own.
constexpr int kPopup = -1;
// Separators take up a position too. In the Options menu Preferences is at 0, the separator at 1
// and Routing Profile at 2, so adding or removing a separator above it would move the popup that
// the map status bar looks for.
constexpr int kSep = 0;

// Captions without key texts: the shortcut table writes those in (UpdateMenuTexts).
constexpr MenuRow kMain[] = {
    {1, kPopup, L"&File"},
    {2, kCmdNew, L"&New"},
    {2, kCmdFileOpen, L"&Open..."},
    {2, kCmdFileSave, L"&Save"},
    {2, kCmdFileSaveAs, L"Save &As..."},
    {2, kSep, nullptr},
    {2, kCmdFileImport, L"&Import... "},
    {2, kCmdFileExport, L"&Export..."},
    {2, kCmdFileReload, L"Re&load"},
    {2, kSep, nullptr},
    {2, kCmdFilePrint, L"&Print..."},
    {2, kCmdFilePrintPreview, L"Print Pre&view"},
    {2, kCmdFilePrintSetup, L"P&rint Setup..."},
    {2, kSep, nullptr},
    {2, kPopup, L"Recent &Documents"},
    {3, kCmdRecentFile, L"Recent File"},
    {3, kSep, nullptr},
    {3, kCmdClearRecentFiles, L"Clear"},
    {2, kSep, nullptr},
    {2, kCmdAppExit, L"E&xit"},

    {1, kPopup, L"&Edit"},
    {2, kCmdUndo, L"&Undo"},
    {2, kCmdRedo, L"&Redo"},
    {2, kSep, nullptr},
    {2, kCmdCut, L"Cu&t"},
    {2, kCmdCopy, L"&Copy"},
    {2, kCmdPaste, L"&Paste"},
    {2, kCmdDelete, L"&Delete"},
    {2, kSep, nullptr},
    {2, kCmdInsert, L"&Insert"},
    {2, kCmdProperties, L"&Properties"},
    {2, kSep, nullptr},
    {2, kCmdCopyCsv, L"Copy CS&V"},
    {2, kCmdCopyCoordinates, L"Copy C&oordinates"},
    {2, kCmdCopyCoordinatesBox, L"Copy Coordinates Bo&x"},
    {2, kCmdCopyMapSnapshot, L"Copy &Map Snapshot"},
    {2, kCmdOpenLink, L"Open &Link"},
    {2, kSep, nullptr},
    {2, kCmdSelectAll, L"Select &All"},
    {2, kCmdToggleSelection, L"To&ggle Selection"},
    {2, kSep, nullptr},
    {2, kPopup, L"&Bookmarks"},
    {3, kCmdToggleBookmark, L"&Toggle Bookmark"},
    {3, kCmdPreviousBookmark, L"&Previous Bookmark"},
    {3, kCmdNextBookmark, L"&Next Bookmark"},
    {3, kCmdPreviousBookmarkInMap, L"P&revious Bookmark In Map"},
    {3, kCmdNextBookmarkInMap, L"N&ext Bookmark In Map"},
    {3, kSep, nullptr},
    {3, kCmdClearBookmarks, L"&Clear Bookmarks"},

    {1, kPopup, L"&Project"},
    {2, kPopup, L"Con&vert"},
    {3, kCmdConvertToRoute, L"&0 Convert to Route"},
    {3, kCmdConvertToTrack, L"&1 Convert to Track"},
    {3, kCmdCopyToRoute, L"&2 Copy to Route"},
    {3, kCmdCopyToTrack, L"&3 Copy to Track"},
    {2, kCmdMoveUp, L"Move &Up"},
    {2, kCmdMoveDown, L"Move &Down"},
    {2, kSep, nullptr},
    {2, kCmdMergeAll, L"Merge &all Subitems"},
    {2, kCmdMergePrevious, L"Merge with &Previous"},
    {2, kCmdMergeSegments, L"Merge &Track Segments"},
    {2, kSep, nullptr},
    {2, kCmdRouting, L"&Routing"},
    {2, kCmdInvert, L"&Invert"},
    {2, kCmdStraighten, L"Straig&hten"},
    {2, kCmdShowExclusively, L"Show &Exclusively"},
    {2, kSep, nullptr},
    {2, kCmdClearElevation, L"&Clear Elevation Data"},
    {2, kCmdObtainElevation, L"&Obtain Elevation Data"},
    {2, kCmdSmoothElevation, L"Smooth E&levation Data..."},
    {2, kCmdCorrectTimeStamps, L"Time Sta&mp Correction..."},
    {2, kCmdRenamePoints, L"Point Renamin&g..."},
    {2, kCmdCreateMilestones, L"Create &Milestones..."},
    {2, kCmdSimplify, L"&Simplify..."},
    {2, kCmdSplit, L"S&plit..."},
    {2, kSep, nullptr},
    {2, kCmdCourseWizard, L"Course &Wizard (FIT/GPX/TCX)..."},
    {2, kCmdPlanTimes, L"Time Pla&nner..."},
    {2, kCmdOsmXmlWizard, L"Osm &XML Wizard..."},

    {1, kPopup, L"&Tools"},
    {2, kCmdGeoCalculator, L"Geo &Calculator..."},
    {2, kCmdViewGeoSearch, L"Geo &Search"},
    {2, kCmdViewElevation, L"&Elevation"},
    {2, kCmdViewDiagrams, L"&Diagrams"},
    {2, kSep, nullptr},
    {2, kPopup, L"&Garmin"},
    {3, kCmdGarminMapAnalysis, L"&0 Map Analysis..."},
    {3, kCmdTypImageImporter, L"&1 Typ Image Importer..."},
    {3, kCmdTypPolygonOrder, L"&2 Typ Polygon Order Editor..."},
    {3, kCmdMapItemInfo, L"&3 Map Item Info..."},
    {3, kCmdShowSubdivisions, L"&4 Show Subdivisions"},

    {1, kPopup, L"&Options"},
    {2, kCmdPreferences, L"&Preferences..."},
    {2, kSep, nullptr},
    // Position 2: the map status bar pops this one up from its routing pane.
    {2, kPopup, L"&Routing Profile"},
    {3, kCmdRoutingNone, L"&0 No Routing"},
    {3, kCmdRoutingCar, L"&1 Car"},
    {3, kCmdRoutingRaceBike, L"&2 Race Bike"},
    {3, kCmdRoutingMountainBike, L"&3 Mountain Bike"},
    {3, kCmdRoutingCityBike, L"&4 City Bike"},
    {3, kCmdRoutingPedestrian, L"&5 Pedestrian"},
    {3, kSep, nullptr},
    {3, kCmdNoTracks, L"&6 No Tracks"},
    {3, kCmdNoFerry, L"&7 No Ferry"},
    {3, kCmdNoTollRoads, L"&8 No Toll Roads"},
    {2, kPopup, L"&Units"},
    {3, kCmdMetric, L"&0 Metric"},
    {3, kCmdImperial, L"&1 Imperial"},
    {2, kSep, nullptr},
    {2, kCmdHideTrackSegments, L"&Hide Track Segments"},

    {1, kPopup, L"&Map"},
    {2, kPopup, L"&Draw"},
    {3, kCmdDrawWaypoint, L"&0 Waypoint"},
    {3, kCmdDrawRoute, L"&1 Route"},
    {3, kCmdDrawTrack, L"&2 Track"},
    {3, kCmdSelect, L"&3 Select"},
    {3, kCmdMove, L"&4 Move"},
    {3, kCmdZoomMode, L"&5 Zoom"},
    {3, kCmdErase, L"&6 Erase"},
    {3, kCmdSplitMode, L"&7 Split"},
    {3, kCmdLink, L"&8 Link"},
    {3, kCmdInsertMode, L"&9 Insert"},
    {3, kCmdSync, L"&A Sync"},
    {3, kCmdBranch, L"&B Branch"},
    {3, kCmdMapSelect, L"&C Map Select"},
    {2, kPopup, L"&Zoom"},
    {3, kCmdZoomIn, L"&0 Zoom In"},
    {3, kCmdZoomOut, L"&1 Zoom Out"},
    {3, kCmdZoom100, L"&2 Zoom 100%"},
    {3, kCmdScaleIn, L"&3 Scale In"},
    {3, kCmdScaleOut, L"&4 Scale Out"},
    {2, kPopup, L"&Navigation"},
    {3, kCmdWorldMap, L"&0 World Map"},
    {3, kCmdRasterMaps, L"&1 Raster Maps"},
    {3, kCmdGarminMap, L"&2 Garmin Map"},
    {3, kCmdNextMap, L"&3 Next Map"},
    {3, kCmdPrevMap, L"&4 Prev Map"},
    {3, kCmdGotoHome, L"&5 Goto Home"},
    {3, kCmdGotoSelectedMap, L"&6 Goto Selected Map"},
    {3, kCmdGotoPosition, L"&7 Goto Position..."},
    {3, kCmdSetHome, L"&8 Set Home..."},
    {3, kCmdLockMap, L"&9 Lock Map"},
    {2, kSep, nullptr},
    {2, kCmdRefresh, L"&Refresh"},
    {2, kCmdMapReload, L"Re&load"},
    {2, kSep, nullptr},
    {2, kCmdMapInfo, L"Map &Info..."},
    {2, kCmdMapKey, L"Map &Key"},
    {2, kSep, nullptr},
    {2, kCmdImportMap, L"&Import Map..."},
    {2, kCmdExportMap, L"&Export Map..."},
    {2, kCmdRecalibrateMap, L"Re&calibrate Map..."},
    {2, kCmdDownloadMap, L"&Download Map..."},
    {2, kCmdRasterMapExplorer, L"Raster Map E&xplorer..."},
    {2, kSep, nullptr},
    {2, kPopup, L"Relief &Shading"},
    {3, kCmdShadingEnable, L"&Enable Shading"},
    {3, kCmdShadingImproveQuality, L"&Improve Quality"},
    {3, kCmdShadingReduceQuality, L"&Reduce Quality"},

    {1, kPopup, L"&Device"},
    {2, kCmdSendWaypoints, L"Send All Waypoints"},
    {2, kCmdSendRoutes, L"Send All Routes"},
    {2, kCmdSendTracks, L"Send All Tracks"},
    {2, kSep, nullptr},
    {2, kCmdReceiveWaypoints, L"Receive All Waypoints"},
    {2, kCmdReceiveRoutes, L"Receive All Routes"},
    {2, kCmdReceiveTracks, L"Receive All Tracks"},
    {2, kSep, nullptr},
    {2, kCmdSendWaypoint, L"Send Waypoint"},
    {2, kCmdSendRoute, L"Send Route"},
    {2, kCmdSendTrack, L"Send Track"},
    {2, kSep, nullptr},
    {2, kCmdStartLiveTracking, L"Start Live Tracking"},
    {2, kCmdStopLiveTracking, L"Stop Live Tracking"},
    {2, kSep, nullptr},
    {2, kCmdUsb, L"USB"},
    {2, kCmdCom, L"COM"},

    {1, kPopup, L"&View"},
    {2, kPopup, L"&Panes"},
    {3, kCmdProject, L"&0 Project"},
    {3, kCmdWaypoints, L"&1 Waypoints"},
    {3, kCmdMap, L"&2 Map"},
    {3, kCmdNextPane, L"&3 Next Pane"},
    {3, kCmdToggleLayout, L"&4 Toggle Layout"},
    {2, kPopup, L"&Toolbars"},
    {3, kCmdToolbarMain, L"&0 Main"},
    {3, kCmdToolbarDraw, L"&1 Draw"},
    {3, kCmdToolbarZoom, L"&2 Zoom"},
    {3, kCmdToolbarNavigation, L"&3 Navigation"},
    {3, kCmdToolbarManagement, L"&4 Management"},
    {3, kCmdToolbarShading, L"&5 Relief Shading"},
    {3, kCmdMainStatus, L"&6 Main Status"},
    {3, kCmdMapStatus, L"&7 Map Status"},
    {3, kCmdToggleGeoSearch, L"&8 Geo Search"},
    {3, kCmdToggleElevation, L"&9 Elevation"},
    {3, kCmdToggleDiagrams, L"&A Diagrams"},
    {3, kCmdMapScale, L"&B Map Scale"},
    {2, kPopup, L"Print &Layout"},
    {3, kCmdExpand, L"&0 Expand"},
    {3, kCmdShrink, L"&1 Shrink"},
    {2, kSep, nullptr},
    {2, kCmdArrangeFields, L"Arrange F&ields"},
    {2, kCmdHideTracker, L"&Hide Tracker"},
    {2, kCmdFullScreen, L"&Full Screen"},

    {1, kPopup, L"&Help"},
    {2, kCmdHelpTopics, L"Lomvarendo &Help..."},
    {2, kSep, nullptr},
    {2, kCmdUpdates, L"&Updates..."},
    {2, kCmdEula, L"&EULA..."},
    {2, kCmdLicensing, L"&Licensing..."},
    {2, kSep, nullptr},
    {2, kCmdAbout, L"&About..."},
};

// Fills `menu` from rows[at] on while the rows are `depth` deep; false when a row jumps
// deeper than one level.
bool Fill(CMenu& menu, std::span<const MenuRow> rows, size_t& at, int depth)
{
    // The bounds test has to come first, as `at` may already be one past the last row. A row of
    // another depth ends the loop without being consumed, so the caller finds it still at
    // rows[at].
    while (at < rows.size() && rows[at].depth == depth) {
        // Moves on before the row is handled, so that for a popup `at` already points to its first
        // child when the nested call starts.
        const MenuRow& row = rows[at++];
        if (row.id == kPopup) {
            MenuPtr popup = CMenu::Create();
            // `at` is shared by reference, so the nested call leaves it behind the popup's last
            // child. For "Recent Documents" it takes the three rows of depth 3 and stops at the
            // separator of depth 2, where this loop carries on. A popup without children takes no
            // rows and stays empty.
            if (!Fill(*popup, rows, at, depth + 1))
                return false;
            // Attached only once its own rows have been read without error; on a failure below,
            // the half-filled popup never reaches `menu`.
            menu.AppendPopup(popup, row.text);
        } else if (row.id == kSep) {
            // The caption is not read here, which is why separator rows can hold nullptr.
            menu.AppendMenu(MF_SEPARATOR);
        } else {
            // Both marks, -1 and 0, have been dealt with above, so the conversion to unsigned sees
            // real command ids; a -1 would turn into a huge number.
            menu.AppendMenu(MF_STRING, static_cast<unsigned>(row.id), row.text);
        }
    }
    // The loop ended at the end of the table, at a shallower row or at a deeper one. A shallower
    // row just closes this level; a deeper one has no popup to belong to. After a command of depth
    // 2, a row of depth 3 gives 3 < 2, so false, and the whole build fails.
    return at >= rows.size() || rows[at].depth < depth;
}

} // namespace

// Gives access to the rows without building a menu. The span refers to the constant table, so it
// remains valid while the program runs and nothing is copied.
bool FindMenuRows(int id, std::span<const MenuRow>& rows)
{
    // `rows` is left as it was for an unknown id, so it has meaning only when the result is true.
    if (id != kMainMenu)
        return false;
    // The span takes its length from the array, so rows can be added to the table without a count
    // to update.
    rows = kMain;
    return true;
}

// Builds a new menu on every call, so changes to one result, such as key texts written into its
// captions, don't alter the table. The result is null for an unknown id and for a table with
// inconsistent depths, so callers must test it.
MenuPtr LoadMenuResource(int id)
{
    std::span<const MenuRow> rows;
    if (!FindMenuRows(id, rows))
        return nullptr;
    MenuPtr menu = CMenu::Create();
    // The index starts at the first row and the depth at 1, since the menu itself has no row:
    // depth 1 holds the top-level entries such as File and Edit.
    size_t at = 0;
    // The second test catches what Fill accepts: a row of depth 0 in the middle ends the top level
    // as a shallower row, 0 < 1, so Fill returns true with rows left over. Only the index short of
    // the table's size shows that the rest was not read.
    if (!Fill(*menu, rows, at, 1) || at != rows.size())
        return nullptr;
    return menu;
}
