// Every command id of the program, named once: the menus, accelerators, toolbars,
// gestures, context menus and their handlers all use these names. Grouped as the main
// menu is; the numbers are kept by stored shortcut and gesture settings.
#pragma once

// File
inline constexpr unsigned kCmdFileImport = 32800;
inline constexpr unsigned kCmdFileExport = 32801;
inline constexpr unsigned kCmdFileReload = 32802;
inline constexpr unsigned kCmdClearRecentFiles = 32803;
inline constexpr unsigned kCmdNew = 57600;
inline constexpr unsigned kCmdFileOpen = 57601;
// Has no row in the main menu table, unlike New, Open and Save around it, so a search of that
// table won't find where it is used.
inline constexpr unsigned kCmdFileClose = 57602;
inline constexpr unsigned kCmdFileSave = 57603;
inline constexpr unsigned kCmdFileSaveAs = 57604;
inline constexpr unsigned kCmdFilePrintSetup = 57606;
inline constexpr unsigned kCmdFilePrint = 57607;
inline constexpr unsigned kCmdFilePrintPreview = 57609;
// The main menu has one row for it, and further entries count up from here. The next id named in
// this list is kCmdCopy, 57634, so 57616 to 57633 leaves room for 18 entries; a nineteenth would
// arrive as Copy.
inline constexpr unsigned kCmdRecentFile = 57616; // the first of the recent-file entries
inline constexpr unsigned kCmdAppExit = 57665;

// Edit
inline constexpr unsigned kCmdInsert = 32900;
inline constexpr unsigned kCmdDelete = 32901;
inline constexpr unsigned kCmdProperties = 32902;
inline constexpr unsigned kCmdCopyCoordinates = 32903;
inline constexpr unsigned kCmdCopyCsv = 32904;
inline constexpr unsigned kCmdCopyMapSnapshot = 32905;
inline constexpr unsigned kCmdOpenLink = 32906;
inline constexpr unsigned kCmdCopyCoordinatesBox = 32907;
inline constexpr unsigned kCmdToggleSelection = 32908;
inline constexpr unsigned kCmdCopyCursorCoordinates = 32909; // Copy Coordinates from a key: under the mouse
inline constexpr unsigned kCmdCopy = 57634;
inline constexpr unsigned kCmdCut = 57635;
inline constexpr unsigned kCmdPaste = 57637;
inline constexpr unsigned kCmdSelectAll = 57642;
inline constexpr unsigned kCmdUndo = 57643;
inline constexpr unsigned kCmdRedo = 57644;

// Edit > Bookmarks
inline constexpr unsigned kCmdToggleBookmark = 32920;
inline constexpr unsigned kCmdPreviousBookmark = 32921;
inline constexpr unsigned kCmdNextBookmark = 32922;
inline constexpr unsigned kCmdClearBookmarks = 32923;
// Numbered after kCmdClearBookmarks but shown before it: the menu follows the order of its table
// rows, not the order of the ids. A new command can therefore take a free number and still appear
// anywhere.
inline constexpr unsigned kCmdPreviousBookmarkInMap = 32924;
inline constexpr unsigned kCmdNextBookmarkInMap = 32925;

// Project (the item commands of the tree, the point list and the map)
inline constexpr unsigned kCmdConvertToRoute = 33000;
inline constexpr unsigned kCmdConvertToTrack = 33001;
inline constexpr unsigned kCmdCopyToRoute = 33002;
inline constexpr unsigned kCmdCopyToTrack = 33003;
inline constexpr unsigned kCmdMoveUp = 33004;
inline constexpr unsigned kCmdMoveDown = 33005;
inline constexpr unsigned kCmdMergeAll = 33006;
inline constexpr unsigned kCmdMergePrevious = 33007;
inline constexpr unsigned kCmdRouting = 33008;
inline constexpr unsigned kCmdInvert = 33009;
inline constexpr unsigned kCmdStraighten = 33010;
inline constexpr unsigned kCmdShowExclusively = 33011;
inline constexpr unsigned kCmdClearElevation = 33012;
inline constexpr unsigned kCmdObtainElevation = 33013;
inline constexpr unsigned kCmdSmoothElevation = 33014;
inline constexpr unsigned kCmdCorrectTimeStamps = 33015;
inline constexpr unsigned kCmdRenamePoints = 33016;
inline constexpr unsigned kCmdCreateMilestones = 33017;
inline constexpr unsigned kCmdSimplify = 33018;
// Splits through a command on the project items; kCmdSplitMode is the mouse mode of nearly the
// same name. Mixing the two still compiles, as both are plain unsigned numbers.
inline constexpr unsigned kCmdSplit = 33019;
inline constexpr unsigned kCmdCourseWizard = 33020;
inline constexpr unsigned kCmdOsmXmlWizard = 33021;
inline constexpr unsigned kCmdPlanTimes = 33022;
inline constexpr unsigned kCmdMergeSegments = 33023;

// Tools and the panes they open
inline constexpr unsigned kCmdGeoCalculator = 33100;
// The Tools menu uses this id, while View > Toolbars has its own kCmdToggleGeoSearch for the same
// pane. Elevation and Diagrams are paired likewise: 33108 with 33506, and 33107 with 33521. A
// handler for one id of a pair does not receive the other.
inline constexpr unsigned kCmdViewGeoSearch = 33101;
inline constexpr unsigned kCmdGarminMapAnalysis = 33102;
inline constexpr unsigned kCmdTypImageImporter = 33103;
inline constexpr unsigned kCmdTypPolygonOrder = 33104;
inline constexpr unsigned kCmdShowSubdivisions = 33105;
inline constexpr unsigned kCmdMapItemInfo = 33106;
inline constexpr unsigned kCmdViewDiagrams = 33107;
inline constexpr unsigned kCmdViewElevation = 33108;

// Options
inline constexpr unsigned kCmdPreferences = 33200;
inline constexpr unsigned kCmdHideTrackSegments = 33201;
// The routing profiles, a range in this order.
inline constexpr unsigned kCmdRoutingNone = 33202;
// Subtracting kCmdRoutingNone gives the position in the range, which is also the digit in the menu
// caption: 33203 - 33202 = 1 for "&1 Car", and 33206 - 33202 = 4 for "&4 City Bike". Reordering
// the ids would break that match.
inline constexpr unsigned kCmdRoutingCar = 33203;
inline constexpr unsigned kCmdRoutingRaceBike = 33204;
inline constexpr unsigned kCmdRoutingMountainBike = 33205;
inline constexpr unsigned kCmdRoutingCityBike = 33206;
inline constexpr unsigned kCmdRoutingPedestrian = 33207;
// Follows directly on the last routing profile, 33207, so the profile range cannot grow at its end
// without running into the units.
inline constexpr unsigned kCmdMetric = 33208;
inline constexpr unsigned kCmdImperial = 33209;
inline constexpr unsigned kCmdNoTracks = 33210;
// No name here has the number 33211, so the three route restrictions are 33210, 33212 and 33213.
// They have to be named one by one; a loop from the first to the last would also visit an id
// without a command.
inline constexpr unsigned kCmdNoFerry = 33212;
inline constexpr unsigned kCmdNoTollRoads = 33213;

// Map > Draw: the mouse modes
inline constexpr unsigned kCmdMove = 33300;
// Unlike the routing profiles, the mouse modes are not numbered as their menu captions are: Select
// is 33301 but "&3", and Waypoint is 33309 but "&0". The caption digit can't be used as an offset
// from kCmdMove.
inline constexpr unsigned kCmdSelect = 33301;
inline constexpr unsigned kCmdZoomMode = 33302;
inline constexpr unsigned kCmdDrawTrack = 33303;
inline constexpr unsigned kCmdErase = 33304;
inline constexpr unsigned kCmdSplitMode = 33305;
inline constexpr unsigned kCmdLink = 33306;
// A mouse mode, distinct from kCmdInsert in the Edit menu.
inline constexpr unsigned kCmdInsertMode = 33307;
inline constexpr unsigned kCmdDrawRoute = 33308;
inline constexpr unsigned kCmdDrawWaypoint = 33309;
inline constexpr unsigned kCmdSync = 33310;
inline constexpr unsigned kCmdMapSelect = 33311;
inline constexpr unsigned kCmdBranch = 33312;

// Map: zoom, navigation, map sources, relief shading
inline constexpr unsigned kCmdZoomIn = 33330;
inline constexpr unsigned kCmdZoomOut = 33331;
// 33332 has no name here, so the zoom and scale commands are not one unbroken run.
inline constexpr unsigned kCmdZoom100 = 33333;
inline constexpr unsigned kCmdScaleIn = 33334;
inline constexpr unsigned kCmdScaleOut = 33335;
inline constexpr unsigned kCmdRefresh = 33336;
inline constexpr unsigned kCmdMapReload = 33337;
inline constexpr unsigned kCmdSetHome = 33338;
inline constexpr unsigned kCmdGotoHome = 33339;
inline constexpr unsigned kCmdGotoPosition = 33340;
inline constexpr unsigned kCmdGotoSelectedMap = 33341;
inline constexpr unsigned kCmdRasterMaps = 33342;
inline constexpr unsigned kCmdWorldMap = 33343;
inline constexpr unsigned kCmdGarminMap = 33344; // its toolbar button's arrow opens the map list
inline constexpr unsigned kCmdMapInfo = 33350;
inline constexpr unsigned kCmdImportMap = 33351;
inline constexpr unsigned kCmdExportMap = 33352;
inline constexpr unsigned kCmdRecalibrateMap = 33353;
inline constexpr unsigned kCmdDownloadMap = 33354;
inline constexpr unsigned kCmdLockMap = 33355;
inline constexpr unsigned kCmdRasterMapExplorer = 33356;
inline constexpr unsigned kCmdPrevMap = 33357;
inline constexpr unsigned kCmdNextMap = 33358;
inline constexpr unsigned kCmdShadingEnable = 33359;
// 33360 has no name here; the quality steps do not follow directly on kCmdShadingEnable.
inline constexpr unsigned kCmdShadingImproveQuality = 33361;
inline constexpr unsigned kCmdShadingReduceQuality = 33362;
inline constexpr unsigned kCmdMapKey = 33363;

// Device
inline constexpr unsigned kCmdSendWaypoints = 33400;
inline constexpr unsigned kCmdSendRoutes = 33401;
inline constexpr unsigned kCmdSendTracks = 33402;
inline constexpr unsigned kCmdReceiveWaypoints = 33403;
inline constexpr unsigned kCmdReceiveRoutes = 33404;
inline constexpr unsigned kCmdReceiveTracks = 33405;
// From here on the ids are for a single item; kCmdSendWaypoints, one letter longer, sends all of
// them. The menu captions make the difference plain: "Send Waypoint" against "Send All Waypoints".
// There is no matching set for receiving a single item.
inline constexpr unsigned kCmdSendWaypoint = 33406;
inline constexpr unsigned kCmdSendRoute = 33407;
inline constexpr unsigned kCmdSendTrack = 33408;
inline constexpr unsigned kCmdStartLiveTracking = 33409;
inline constexpr unsigned kCmdStopLiveTracking = 33410;
inline constexpr unsigned kCmdUsb = 33411;
inline constexpr unsigned kCmdCom = 33412;

// View
inline constexpr unsigned kCmdProject = 33500;
inline constexpr unsigned kCmdNextPane = 33501;
inline constexpr unsigned kCmdWaypoints = 33502;
inline constexpr unsigned kCmdMap = 33503;
inline constexpr unsigned kCmdHideTracker = 33504;
inline constexpr unsigned kCmdFullScreen = 33505;
inline constexpr unsigned kCmdToggleElevation = 33506;
inline constexpr unsigned kCmdMapScale = 33507;
inline constexpr unsigned kCmdToggleGeoSearch = 33508;
// Lies one below the toolbar range although its menu row is in the same Toolbars popup. A range
// test has to begin at kCmdToolbarMain, or the map status bar would count as toolbar -1.
inline constexpr unsigned kCmdMapStatus = 33509;
// View > Toolbars, a range in the order of the toolbars.
inline constexpr unsigned kCmdToolbarMain = 33510;
// The offset from kCmdToolbarMain is the toolbar's position and its caption digit: 33511 - 33510 =
// 1 for "&1 Draw", up to 33515 - 33510 = 5 for Relief Shading.
inline constexpr unsigned kCmdToolbarDraw = 33511;
inline constexpr unsigned kCmdToolbarZoom = 33512;
inline constexpr unsigned kCmdToolbarNavigation = 33513;
inline constexpr unsigned kCmdToolbarManagement = 33514;
inline constexpr unsigned kCmdToolbarShading = 33515;
// Takes the number right after the last toolbar, so a seventh toolbar can't simply be added to the
// end of that range.
inline constexpr unsigned kCmdShrink = 33516;
inline constexpr unsigned kCmdExpand = 33517;
inline constexpr unsigned kCmdToggleLayout = 33519;
inline constexpr unsigned kCmdArrangeFields = 33520;
inline constexpr unsigned kCmdToggleDiagrams = 33521;
// The pane keys (F6, Shift+F6) and the main status bar.
inline constexpr unsigned kCmdNextPaneKey = 57680;
// The key commands are separate from kCmdNextPane, which is the one the Panes menu shows; neither
// key command has a row in the main menu.
inline constexpr unsigned kCmdPrevPaneKey = 57681;
// Listed in the Toolbars popup just after the six toolbars, but its number is far outside their
// range, so it needs a case of its own wherever that range is handled.
inline constexpr unsigned kCmdMainStatus = 59393;

// Help
inline constexpr unsigned kCmdHelpTopics = 33600;
inline constexpr unsigned kCmdUpdates = 33601;
inline constexpr unsigned kCmdEula = 33602;
inline constexpr unsigned kCmdLicensing = 33603;
// One less than kCmdAppExit, 57665, though the two belong to different menus; a slip of one in
// either number would swap About and Exit.
inline constexpr unsigned kCmdAbout = 57664;
inline constexpr unsigned kCmdHelp = 57670;

// The Garmin map analysis window's menu
inline constexpr unsigned kCmdListDefined = 33700;
// The ids of this group have no rows in the main menu table, so a change there does not touch
// them.
inline constexpr unsigned kCmdListUndefined = 33701;
inline constexpr unsigned kCmdListTiles = 33702;
inline constexpr unsigned kCmdExtractTyp = 33703;
inline constexpr unsigned kCmdExtractEmbeddedImages = 33704;
inline constexpr unsigned kCmdExtractTypImages = 33705;
inline constexpr unsigned kCmdListSubdivs = 33706;
inline constexpr unsigned kCmdListBoxTiles = 33707;

// The map's status bar panes
inline constexpr unsigned kPaneMapName = 35000;
// Pane ids share the number space of the commands but lie above the 33xxx blocks and below the
// 57xxx ones, so a pane can't be taken for a command of this list.
inline constexpr unsigned kPanePosition = 35001;
inline constexpr unsigned kPaneScale = 35002;
inline constexpr unsigned kPaneObject = 35003;
inline constexpr unsigned kPaneLock = 35004;
inline constexpr unsigned kPaneProfile = 35005;
