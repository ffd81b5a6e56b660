/*
 * Holds the main menu against two hand-written tables. The first test goes pop-up by pop-up and
 * checks that the commands the iterator yields have ids within the ranges listed for that pop-up.
 * The second walks the tree recursively into a map from id to caption, then compares that map with
 * the expected captions and with the commands of the accelerator table. Neither table has to be
 * complete: a range may span ids the menu does not use, and a menu command missing from the
 * caption list still passes.
 */
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/MenuIterator.h"
#include "resources/Accelerators.h"
#include "resources/CommandIds.h"
#include "resources/MainMenu.h"

namespace {

// Both ends belong to the range, so a single command is written with the same id twice, as for
// kCmdAbout. The check rests on the numeric order of the ids: renumbering a command can move it
// out of its pop-up's range although the menu itself is unchanged.
struct Range {
    unsigned first;
    unsigned last;
};

// The top-level pop-ups in their order and the id ranges of their commands.
const std::vector<std::pair<std::wstring, std::vector<Range>>> kPopups = {
    {L"&File", {{kCmdNew, kCmdAppExit}, {kCmdFileImport, kCmdClearRecentFiles}}},
    {L"&Edit", {{kCmdInsert, kCmdNextBookmarkInMap}, {kCmdCopy, kCmdRedo}}},
    {L"&Project", {{kCmdConvertToRoute, kCmdMergeSegments}}},
    {L"&Tools", {{kCmdGeoCalculator, kCmdViewElevation}}},
    {L"&Options", {{kCmdPreferences, kCmdNoTollRoads}}},
    {L"&Map", {{kCmdMove, kCmdMapKey}}},
    {L"&Device", {{kCmdSendWaypoints, kCmdCom}}},
    {L"&View", {{kCmdProject, kCmdToggleDiagrams}, {kCmdMainStatus, kCmdMainStatus}}},
    {L"&Help", {{kCmdHelpTopics, kCmdLicensing}, {kCmdAbout, kCmdAbout}}},
};

} // namespace

// Position matters here: row i of the menu is held against entry i of kPopups, so moving, adding
// or removing a top-level pop-up means editing that list in step.
TEST(MainMenu, PopupsHoldTheirIdRanges)
{
    MenuPtr menu = LoadMenuResource(kMainMenu);
    ASSERT_TRUE(menu);
    // An id without a menu must give a result that tests false, the same property the assertion
    // above relies on to detect a failed load.
    EXPECT_FALSE(LoadMenuResource(129));
    // This has to stop the test on a mismatch, because the loop runs to the menu's own count and
    // indexes kPopups with it; a tenth pop-up would read past the nine entries.
    ASSERT_EQ(menu->GetMenuItemCount(), static_cast<int>(kPopups.size()));
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu->GetMenuString(i), kPopups[i].first);
        // Asserted rather than expected, since the iterator is built from the dereferenced
        // pointer.
        ASSERT_NE(menu->GetSubMenu(i), nullptr);
        CMenuIterator it(*menu->GetSubMenu(i));
        int commands = 0;
        while (it.Next()) {
            // Rows that are not commands carry no id worth checking, and skipping them before the
            // count keeps them from satisfying the final check on their own.
            if (!it.IsCommand())
                continue;
            ++commands;
            // Unsigned to match the bounds in Range. A negative id would become a very large
            // number and be reported as a stray instead of slipping in at the low end.
            auto id = static_cast<unsigned>(it.GetItemID());
            bool inside = false;
            for (const Range& r : kPopups[i].second)
                inside = inside || (id >= r.first && id <= r.last);
            // The id must lie in at least one range of the pop-up. For &File, an id past
            // kCmdAppExit still passes if it lies between kCmdFileImport and kCmdClearRecentFiles.
            // A stray id is printed and the loop goes on, so one run lists them all.
            EXPECT_TRUE(inside) << id;
        }
        // Without this a pop-up that yields no commands would pass, as the range check would not
        // have run for it at all.
        EXPECT_GT(commands, 0);
    }
}

// Works in two steps: collect the leaf commands of the whole tree, then look things up in the
// result. The nesting depth is lost on the way, so a command may move to another pop-up without
// failing here; the range test above is what ties commands to pop-ups.
TEST(MainMenu, HoldsTheCommandsThePartsName)
{
    MenuPtr menu = LoadMenuResource(kMainMenu);
    ASSERT_TRUE(menu);
    // Captions as the Parts give them, one row per command.
    const std::map<unsigned, std::wstring> named = {
        {kCmdNew, L"&New"},
        {kCmdFileOpen, L"&Open..."},
        {kCmdFilePrintSetup, L"P&rint Setup..."},
        {kCmdFilePrint, L"&Print..."},
        {kCmdFilePrintPreview, L"Print Pre&view"},
        {kCmdRecentFile, L"Recent File"},
        {kCmdFileImport, L"&Import... "},
        {kCmdFileExport, L"&Export..."},
        {kCmdFileReload, L"Re&load"},
        {kCmdClearRecentFiles, L"Clear"},
        {kCmdUndo, L"&Undo"},
        {kCmdRedo, L"&Redo"},
        {kCmdCut, L"Cu&t"},
        {kCmdCopy, L"&Copy"},
        {kCmdPaste, L"&Paste"},
        {kCmdDelete, L"&Delete"},
        {kCmdInsert, L"&Insert"},
        {kCmdProperties, L"&Properties"},
        {kCmdCopyCsv, L"Copy CS&V"},
        {kCmdCopyCoordinates, L"Copy C&oordinates"},
        {kCmdCopyCoordinatesBox, L"Copy Coordinates Bo&x"},
        {kCmdCopyMapSnapshot, L"Copy &Map Snapshot"},
        {kCmdOpenLink, L"Open &Link"},
        {kCmdSelectAll, L"Select &All"},
        {kCmdToggleSelection, L"To&ggle Selection"},
        {kCmdToggleBookmark, L"&Toggle Bookmark"},
        {kCmdPreviousBookmark, L"&Previous Bookmark"},
        {kCmdNextBookmark, L"&Next Bookmark"},
        {kCmdClearBookmarks, L"&Clear Bookmarks"},
        {kCmdPreviousBookmarkInMap, L"P&revious Bookmark In Map"},
        {kCmdNextBookmarkInMap, L"N&ext Bookmark In Map"},
        {kCmdConvertToRoute, L"&0 Convert to Route"},
        {kCmdConvertToTrack, L"&1 Convert to Track"},
        {kCmdCopyToRoute, L"&2 Copy to Route"},
        {kCmdCopyToTrack, L"&3 Copy to Track"},
        {kCmdMoveUp, L"Move &Up"},
        {kCmdMoveDown, L"Move &Down"},
        {kCmdMergeAll, L"Merge &all Subitems"},
        {kCmdMergePrevious, L"Merge with &Previous"},
        {kCmdMergeSegments, L"Merge &Track Segments"},
        {kCmdRouting, L"&Routing"},
        {kCmdInvert, L"&Invert"},
        {kCmdStraighten, L"Straig&hten"},
        {kCmdShowExclusively, L"Show &Exclusively"},
        {kCmdClearElevation, L"&Clear Elevation Data"},
        {kCmdObtainElevation, L"&Obtain Elevation Data"},
        {kCmdSmoothElevation, L"Smooth E&levation Data..."},
        {kCmdCorrectTimeStamps, L"Time Sta&mp Correction..."},
        {kCmdRenamePoints, L"Point Renamin&g..."},
        {kCmdCreateMilestones, L"Create &Milestones..."},
        {kCmdSimplify, L"&Simplify..."},
        {kCmdSplit, L"S&plit..."},
        {kCmdCourseWizard, L"Course &Wizard (FIT/GPX/TCX)..."},
        {kCmdOsmXmlWizard, L"Osm &XML Wizard..."},
        {kCmdPlanTimes, L"Time Pla&nner..."},
        {kCmdGeoCalculator, L"Geo &Calculator..."},
        {kCmdViewGeoSearch, L"Geo &Search"},
        {kCmdGarminMapAnalysis, L"&0 Map Analysis..."},
        {kCmdTypImageImporter, L"&1 Typ Image Importer..."},
        {kCmdTypPolygonOrder, L"&2 Typ Polygon Order Editor..."},
        {kCmdShowSubdivisions, L"&4 Show Subdivisions"},
        {kCmdMapItemInfo, L"&3 Map Item Info..."},
        {kCmdViewDiagrams, L"&Diagrams"},
        {kCmdViewElevation, L"&Elevation"},
        {kCmdPreferences, L"&Preferences..."},
        {kCmdHideTrackSegments, L"&Hide Track Segments"},
        {kCmdRoutingNone, L"&0 No Routing"},
        {kCmdRoutingPedestrian, L"&5 Pedestrian"},
        {kCmdMetric, L"&0 Metric"},
        {kCmdImperial, L"&1 Imperial"},
        {kCmdNoTracks, L"&6 No Tracks"},
        {kCmdNoFerry, L"&7 No Ferry"},
        {kCmdNoTollRoads, L"&8 No Toll Roads"},
        {kCmdMove, L"&4 Move"},
        {kCmdSelect, L"&3 Select"},
        {kCmdZoomMode, L"&5 Zoom"},
        {kCmdDrawTrack, L"&2 Track"},
        {kCmdErase, L"&6 Erase"},
        {kCmdSplitMode, L"&7 Split"},
        {kCmdLink, L"&8 Link"},
        {kCmdInsertMode, L"&9 Insert"},
        {kCmdDrawRoute, L"&1 Route"},
        {kCmdDrawWaypoint, L"&0 Waypoint"},
        {kCmdSync, L"&A Sync"},
        {kCmdMapSelect, L"&C Map Select"},
        {kCmdBranch, L"&B Branch"},
        {kCmdZoomIn, L"&0 Zoom In"},
        {kCmdZoomOut, L"&1 Zoom Out"},
        {kCmdZoom100, L"&2 Zoom 100%"},
        {kCmdScaleIn, L"&3 Scale In"},
        {kCmdScaleOut, L"&4 Scale Out"},
        {kCmdRefresh, L"&Refresh"},
        {kCmdMapReload, L"Re&load"},
        {kCmdSetHome, L"&8 Set Home..."},
        {kCmdGotoHome, L"&5 Goto Home"},
        {kCmdGotoPosition, L"&7 Goto Position..."},
        {kCmdGotoSelectedMap, L"&6 Goto Selected Map"},
        {kCmdRasterMaps, L"&1 Raster Maps"},
        {kCmdWorldMap, L"&0 World Map"},
        {kCmdGarminMap, L"&2 Garmin Map"},
        {kCmdMapInfo, L"Map &Info..."},
        {kCmdImportMap, L"&Import Map..."},
        {kCmdExportMap, L"&Export Map..."},
        {kCmdRecalibrateMap, L"Re&calibrate Map..."},
        {kCmdDownloadMap, L"&Download Map..."},
        {kCmdLockMap, L"&9 Lock Map"},
        {kCmdRasterMapExplorer, L"Raster Map E&xplorer..."},
        {kCmdPrevMap, L"&4 Prev Map"},
        {kCmdNextMap, L"&3 Next Map"},
        {kCmdShadingEnable, L"&Enable Shading"},
        {kCmdShadingImproveQuality, L"&Improve Quality"},
        {kCmdShadingReduceQuality, L"&Reduce Quality"},
        {kCmdMapKey, L"Map &Key"},
        {kCmdSendWaypoints, L"Send All Waypoints"},
        {kCmdSendRoutes, L"Send All Routes"},
        {kCmdSendTracks, L"Send All Tracks"},
        {kCmdReceiveWaypoints, L"Receive All Waypoints"},
        {kCmdReceiveRoutes, L"Receive All Routes"},
        {kCmdReceiveTracks, L"Receive All Tracks"},
        {kCmdSendWaypoint, L"Send Waypoint"},
        {kCmdSendRoute, L"Send Route"},
        {kCmdSendTrack, L"Send Track"},
        {kCmdStartLiveTracking, L"Start Live Tracking"},
        {kCmdStopLiveTracking, L"Stop Live Tracking"},
        {kCmdUsb, L"USB"},
        {kCmdCom, L"COM"},
        {kCmdProject, L"&0 Project"},
        {kCmdNextPane, L"&3 Next Pane"},
        {kCmdWaypoints, L"&1 Waypoints"},
        {kCmdMap, L"&2 Map"},
        {kCmdHideTracker, L"&Hide Tracker"},
        {kCmdFullScreen, L"&Full Screen"},
        {kCmdToggleElevation, L"&9 Elevation"},
        {kCmdMapScale, L"&B Map Scale"},
        {kCmdToggleGeoSearch, L"&8 Geo Search"},
        {kCmdMapStatus, L"&7 Map Status"},
        {kCmdToolbarMain, L"&0 Main"},
        {kCmdToolbarShading, L"&5 Relief Shading"},
        {kCmdShrink, L"&1 Shrink"},
        {kCmdExpand, L"&0 Expand"},
        {kCmdToggleLayout, L"&4 Toggle Layout"},
        {kCmdArrangeFields, L"Arrange F&ields"},
        {kCmdToggleDiagrams, L"&A Diagrams"},
        {kCmdMainStatus, L"&6 Main Status"},
        {kCmdHelpTopics, L"Lomvarendo &Help..."},
        {kCmdUpdates, L"&Updates..."},
        {kCmdEula, L"&EULA..."},
        {kCmdLicensing, L"&Licensing..."},
        {kCmdAbout, L"&About..."},
    };
    std::map<unsigned, std::wstring> found; // id: caption as stored
    // A std::function rather than a plain auto lambda, because the body calls itself by name. It
    // captures by reference, so the nested calls all fill the same map.
    std::function<void(const CMenu&)> collect = [&](const CMenu& m) {
        for (int pos = 0; pos < m.GetMenuItemCount(); ++pos) {
            int id = m.GetMenuItemID(pos);
            // The sub-menu is asked for first, so a row that opens one is descended into whatever
            // id it reports. Of the other rows only those with an id above zero are recorded.
            if (const CMenu* sub = m.GetSubMenu(pos)) {
                collect(*sub);
            } else if (id > 0) {
                // emplace leaves an existing entry alone and returns false in second, so a
                // repeated command fails here and the caption met first is the one compared later.
                EXPECT_TRUE(found.emplace(id, m.GetMenuString(pos)).second)
                    << "one place per command: " << id;
            }
        }
    };
    // Must run before the lookups below, which read only the map and not the menu.
    collect(*menu);
    for (const auto& [id, caption] : named) {
        SCOPED_TRACE(id);
        // Ends the test at the first missing command. It also has to precede the lookup by index,
        // which would otherwise insert an empty caption and make the command look present to the
        // shortcut check further down.
        ASSERT_TRUE(found.count(id));
        // The match is exact, including ampersands, dots and blanks: the caption of kCmdFileImport
        // ends in a space, and trimming it on one side only would fail.
        EXPECT_EQ(found[id], caption);
    }
    // Every default shortcut but the class library's pane keys names a menu command.
    std::span<const ACCEL> accels;
    ASSERT_TRUE(FindAcceleratorTable(kMainAcceleratorTable, accels));
    // Looks in the collected commands, not in the expected captions, so a shortcut may name a
    // command that the list above leaves out.
    for (const ACCEL& a : accels)
        if (a.cmd != kCmdNextPaneKey && a.cmd != kCmdPrevPaneKey) {
            EXPECT_TRUE(found.count(a.cmd)) << a.cmd;
        }
    // The map status bar's routing pane opens Options' pop-up at position 2.
    EXPECT_EQ(menu->GetSubMenu(4)->GetMenuString(2), L"&Routing Profile");
    // Positions count from zero, so 4 is &Options and 5 is &Map. Code that opens a pop-up by
    // position depends on these staying put.
    EXPECT_EQ(menu->GetMenuString(5), L"&Map");
}
