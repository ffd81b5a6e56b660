// The menu, toolbar and auxiliary commands the document answers that are not edits of the
// project, and the state their update handler shows.
#pragma once

#include <span>

namespace DocMenuCommand {
constexpr unsigned kUndo = 57643;
constexpr unsigned kRedo = 57644;
constexpr unsigned kGeoCalculator = 33100;
constexpr unsigned kGarminMapAnalysis = 33102;
constexpr unsigned kTypImageImporter = 33103;
constexpr unsigned kTypPolygonOrder = 33104;
constexpr unsigned kPreferences = 33200;
constexpr unsigned kHideTrackSegments = 33201;
constexpr unsigned kRoutingFirst = 33202; // no routing, car, racing bike, mountain bike, city bike, on foot
constexpr unsigned kRoutingLast = 33207;
constexpr unsigned kMetric = 33208;
constexpr unsigned kImperial = 33209;
constexpr unsigned kNoTracks = 33210;
constexpr unsigned kNoFerry = 33212;
constexpr unsigned kNoTollRoads = 33213;
constexpr unsigned kMapReload = 33337;
constexpr unsigned kGarminMapSelect = 33344; // the toolbar button whose arrow opens the map list
constexpr unsigned kImportMap = 33351;
constexpr unsigned kSendWaypoints = 33400;
constexpr unsigned kSendRoutes = 33401;
constexpr unsigned kSendTracks = 33402;
constexpr unsigned kReceiveWaypoints = 33403;
constexpr unsigned kReceiveRoutes = 33404;
constexpr unsigned kReceiveTracks = 33405;
constexpr unsigned kUsb = 33411;
constexpr unsigned kCom = 33412;
constexpr unsigned kHideTracker = 33504;
constexpr unsigned kUpdates = 33601;
constexpr unsigned kOpenLink = 32906;

// Every command OnMenuCommand answers, ascending.
std::span<const unsigned> All();
} // namespace DocMenuCommand

// What a command's menu item and button show; a part left unset is not the command's to
// show (no check mark, no radio mark).
struct MenuCommandState {
    bool enabled = true;
    int check = -1; // 0 or 1 when the command shows a check mark
    int radio = -1; // 0 or 1 when the command is one of a radio group
};
