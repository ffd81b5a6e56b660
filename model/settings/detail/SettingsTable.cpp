/*
 * Holds the one constant table that ties each stored preference to its key, type, group, default
 * and place in the Settings record. The small builder functions each make a row of one type, and
 * the table lists their results in order. A row reaches its member through an accessor function,
 * so code that walks SettingsFields can read or write a value without knowing its name, and
 * FieldEqual compares one row's value in two records. Everything in the table is fixed at compile
 * time; defaults that need run-time work are held as functions to call.
 */
#include "model/settings/detail/SettingsTable.h"

#include <array>

namespace model::detail {
namespace {

using G = SettingsGroup;

// The accessor of a member, as a plain function the table can hold.
#define LV_FIELD(member)                                                                                     \
    [](Settings & s) -> auto&                                                                                \
    {                                                                                                        \
        return s.member;                                                                                     \
    }

// Makes the row of a whole number. The row only carries the load rule, it does not apply it.
// `minimum` and `maximum` are given by the rows with Clamp::Range, such as DeviceInterface with 0
// to 1 and NmeaInterface with 0 to 2; a Range row that left them out would carry the empty span 0
// to 0. The other rules are passed without bounds.
constexpr SettingsField Int(const wchar_t* key, G group, int def, IntRef ref, Clamp clamp = Clamp::None,
                            int minimum = 0, int maximum = 0)
{
    // The braces set the four members every row needs; the rest keep their initial values until
    // the lines below fill in what this type uses. The type given here must fit the accessor,
    // since the two are stored side by side and nothing in this function compares them.
    SettingsField f{key, FieldType::Int, group, ref};
    f.number = def;
    f.clamp = clamp;
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}

// Makes the row of a switch. There is no clamp argument, because a bool has no range to keep.
constexpr SettingsField Bool(const wchar_t* key, G group, bool def, BoolRef ref)
{
    SettingsField f{key, FieldType::Bool, group, ref};
    // The default shares the member `number` with the other numeric types, so true is held as 1
    // and false as 0.
    f.number = def;
    return f;
}

// Makes the row of a colour. It takes no default: the track, route, waypoint, device and position
// marker colours all start from the same kDefaultColor, and one that should start differently
// needs a further parameter here.
constexpr SettingsField Colour(const wchar_t* key, G group, ColourRef ref)
{
    SettingsField f{key, FieldType::Colour, group, ref};
    f.number = kDefaultColor;
    return f;
}

// Makes the row of a fractional number. The default is in the unit of the member itself, so
// AscDscDist with 300 means 300 m and ShadingAzimuth with 315 means 315 degrees. No limits are
// recorded for these rows.
constexpr SettingsField Double(const wchar_t* key, G group, double def, DoubleRef ref)
{
    SettingsField f{key, FieldType::Double, group, ref};
    f.number = def;
    return f;
}

// Makes the row of a text in any of its stored forms. Most rows take the plain String;
// GarminRecentMaps asks for Utf8String, the map key and the proxy password for the two secret
// types, and the two routing diagnostics for Diagnostic. The type is what marks a value as secret,
// so a new password or key must not be added with the default argument.
constexpr SettingsField Text(const wchar_t* key, G group, const wchar_t* def, TextRef ref,
                             FieldType type = FieldType::String)
{
    SettingsField f{key, type, group, ref};
    // The default is taken exactly as written. CopyCsvSeparator has L"\\t", which is a backslash
    // and a "t", not a tab, because that setting is kept with its escapes.
    f.text = def;
    return f;
}

// Makes the row of a byte string. A constant table cannot hold the default bytes of the gestures
// and shortcuts, so it holds the function that produces them.
constexpr SettingsField Bytes(const wchar_t* key, G group, BytesRef ref, void (*builtin)(std::string&))
{
    SettingsField f{key, FieldType::Bytes, group, ref};
    // The function writes into a string given by the caller. The gesture one may leave that string
    // as it was, so the caller has to start from an empty one to get an empty default.
    f.builtin = builtin;
    return f;
}

// Makes the row of a map projection, whose default is a definition text. WorldProj1 and WorldProj2
// pass nullptr, so whoever reads `text` from a row of this type must allow for null.
constexpr SettingsField Projection(const wchar_t* key, G group, const wchar_t* parms, ProjectionRef ref)
{
    SettingsField f{key, FieldType::Projection, group, ref};
    f.text = parms;
    return f;
}

// The default ranks of the elevation sources: a table of (source * 2 + enabled) in the
// order in which the sources are asked; the sources it leaves out stay disabled with the
// lowest rank.
constexpr std::array<int, kElevSourceCount> DefaultElevationSources()
{
    std::array<int, kElevSourceCount> values{};
    // 0xFFFE is 2 * 32767 + 0: rank 32767 with the enabled bit clear. It is what a source keeps
    // when the list below does not name it. Zero would not do as a filler, since it means rank 0,
    // the first to be asked.
    values.fill(0xFFFE);
    // Half of each number is the source and its lowest bit the enabled flag: 1 is source 0
    // (kElevTop50) enabled, 14 is source 7 (kElevSrtm1Local) disabled, 13 is source 6
    // (kElevOpenElevation) enabled. The numbers depend on the order of ElevationSourceKind, so a
    // source inserted in the middle of that enumeration shifts their meaning.
    constexpr int order[] = {1, 14, 10, 2, 4, 6, 13, 8};
    int rank = 0;
    for (int e : order) {
        // Keeps the index inside the array, should the enumeration become shorter than the list.
        // The rank advances only for an entry that is used, so a skipped one leaves no gap.
        if (e < 2 * kElevSourceCount)
            values[static_cast<size_t>(e / 2)] = e % 2 + 2 * rank++;
    }
    return values;
}
// The results in source order are 1, 6, 8, 10, 14, 4, 13 and 2. For example 13 is the seventh
// entry of the list: rank 6, enabled, 2 * 6 + 1. Only the values 1 and 13 are odd, so just those
// two sources start enabled.
constexpr auto kElevDefaults = DefaultElevationSources();

// The condition attached to the NmeaLogFolder row. It looks at the newer record only: a folder
// edited while logging stays off does not matter, and switching logging on or off already shows as
// a difference in the row NmeaEnableLog of the same group.
constexpr bool WhileLogging(const Settings& newer)
{
    return newer.m_NmeaEnableLog;
}

// A projection definition in PROJ's syntax: Mercator on the WGS84 ellipsoid with the central
// meridian at Greenwich. `+over` lets longitudes run past 180 degrees instead of wrapping them. It
// is the default of GarminMapProj.
constexpr wchar_t kMercator[] = L"+proj=merc +ellps=WGS84 +over +lon_0=0";

// Constant-initialised, so that a record made during static initialisation sees it whole.
constexpr SettingsField kFields[] = {
    Int(L"Method", G::Distances, 0, LV_FIELD(m_Method), Clamp::Method),
    Bool(L"ConcatTrkSeg", G::None, true, LV_FIELD(m_ConcatTrkSeg)),
    Text(L"Top50Dir", G::Top50Maps, L"", LV_FIELD(m_Top50Dir)),
    Bool(L"Top50TileGrid", G::Top50Maps, false, LV_FIELD(m_Top50TileGrid)),
    Bool(L"MapAutoSwitch", G::Top50Maps, true, LV_FIELD(m_MapAutoSwitch)),
    Bool(L"HomeShowIcon", G::Home, true, LV_FIELD(m_HomeShowIcon)),
    Double(L"HomeLat", G::Home, 0, LV_FIELD(m_HomeLat)),
    Double(L"HomeLon", G::Home, 0, LV_FIELD(m_HomeLon)),
    Bool(L"LabelsShow", G::ItemLook, true, LV_FIELD(m_LabelsShow)),
    Bool(L"SheetlinesShow", G::SheetLines, true, LV_FIELD(m_SheetlinesShow)),
    Bool(L"SymbolsShow", G::MapItems, true, LV_FIELD(m_SymbolsShow)),
    Bool(L"DirectionalArrowsShow", G::MapItems, true, LV_FIELD(m_DirectionalArrowsShow)),
    Bool(L"MapTipsShow", G::MapTips, true, LV_FIELD(m_MapTipsShow)),
    Int(L"MapDrawItemsTimeout", G::MapItems, 1000, LV_FIELD(m_MapDrawItemsTimeout)),
    Bool(L"VisualStyles", G::VisualStyles, true, LV_FIELD(m_VisualStyles)),
    Double(L"AscDscDist", G::Distances, 300, LV_FIELD(m_AscDscDist)),
    Double(L"AscDscThreshold", G::Distances, 5, LV_FIELD(m_AscDscThreshold)),
    Int(L"AscDscSampleLimit", G::None, 10000, LV_FIELD(m_AscDscSampleLimit)),
    Bool(L"ElevSmoothDownload", G::None, true, LV_FIELD(m_ElevSmoothDownload)),
    Bool(L"ElevShowWaypoints", G::ElevationProfile, true, LV_FIELD(m_ElevShowWaypoints)),
    Double(L"ElevProximity", G::ElevationProfile, 1000, LV_FIELD(m_ElevProximity)),
    Double(L"ElevProximityLimit", G::ElevationProfile, 5000, LV_FIELD(m_ElevProximityLimit)),
    Double(L"ElevProximityLabel", G::ElevationProfile, 500, LV_FIELD(m_ElevProximityLabel)),
    Text(L"RegEntryElevHistogramInc", G::Histograms, L"", LV_FIELD(m_RegEntryElevHistogramInc)),
    Text(L"RegEntryBpmHistogramInc", G::Histograms, L"", LV_FIELD(m_RegEntryBpmHistogramInc)),
    Text(L"RegEntryCadHistogramInc", G::Histograms, L"", LV_FIELD(m_RegEntryCadHistogramInc)),
    Text(L"RegEntryPowerHistogramInc", G::Histograms, L"", LV_FIELD(m_RegEntryPowerHistogramInc)),
    Int(L"DeviceComGps", G::None, 1, LV_FIELD(m_DeviceComGps)),
    Int(L"DeviceInterface", G::None, 1, LV_FIELD(m_DeviceInterface), Clamp::Range, 0, 1),
    Int(L"DeviceTrackShow", G::None, 1, LV_FIELD(m_DeviceTrackShow)),
    Colour(L"DeviceTrackColor", G::None, LV_FIELD(m_DeviceTrackColor)),
    Bool(L"DeviceUsbStrict", G::None, false, LV_FIELD(m_DeviceUsbStrict)),
    Bool(L"NmeaActive", G::None, false, LV_FIELD(m_NmeaActive)),
    Int(L"NmeaInterface", G::Nmea, 0, LV_FIELD(m_NmeaInterface), Clamp::Range, 0, 2),
    Int(L"NmeaComPort", G::Nmea, 1, LV_FIELD(m_NmeaComPort)),
    Int(L"NmeaBaudRate", G::Nmea, 4800, LV_FIELD(m_NmeaBaudRate)),
    Int(L"NmeaIntervalmsec", G::Nmea, 500, LV_FIELD(m_NmeaIntervalmsec)),
    Bool(L"NmeaCenterCursor", G::None, false, LV_FIELD(m_NmeaCenterCursor)),
    Bool(L"NmeaShowInfo", G::None, true, LV_FIELD(m_NmeaShowInfo)),
    Bool(L"NmeaEnableLog", G::Nmea, false, LV_FIELD(m_NmeaEnableLog)),
    [] {
        // The row is built in a lambda called on the spot, because Text has no parameter for the
        // comparison condition. The lambda can be evaluated at compile time, so the table stays a
        // constant.
        SettingsField f = Text(L"NmeaLogFolder", G::Nmea, L"", LV_FIELD(m_NmeaLogFolder));
        f.comparedWhen = WhileLogging;
        return f;
    }(),
    Bool(L"NmeaBacklightOn", G::None, true, LV_FIELD(m_NmeaBacklightOn)),
    Double(L"NmeaTmgThreshold", G::Nmea, 0, LV_FIELD(m_NmeaTmgThreshold)),
    Projection(L"WorldProj1", G::WorldProjections, nullptr, LV_FIELD(m_WorldProj1)),
    Projection(L"WorldProj2", G::WorldProjections, nullptr, LV_FIELD(m_WorldProj2)),
    Text(L"GarminMapPath", G::GarminMap, L"", LV_FIELD(m_GarminMap.m_MapFile)),
    Text(L"GarminTypPath", G::GarminMap, L"", LV_FIELD(m_GarminMap.m_TypFile)),
    Text(L"GarminTypFilter", G::GarminMap, L"", LV_FIELD(m_GarminMap.m_TypFilter)),
    Text(L"GarminTileFilter", G::GarminMap, L"", LV_FIELD(m_GarminMap.m_TileFilter)),
    Int(L"GarminMapDetails", G::GarminMap, 75, LV_FIELD(m_GarminMap.m_Detail)),
    Int(L"GarminMapFontScale", G::GarminMap, 100, LV_FIELD(m_GarminMap.m_FontScale)),
    Int(L"GarminTypMode", G::GarminMap, 1, LV_FIELD(m_GarminMap.m_TypMode)),
    Int(L"GarminMapFlags", G::GarminMap, 255, LV_FIELD(m_GarminMap.m_LabelFlags)),
    Projection(L"GarminMapProj", G::GarminMap, kMercator, LV_FIELD(m_GarminMapProj)),
    Text(L"GarminRecentMaps", G::None, L"", LV_FIELD(m_GarminRecentMaps), FieldType::Utf8String),
    Bool(L"ScaleBarEnable", G::ScaleBar, true, LV_FIELD(m_ScaleBarEnable)),
    Text(L"CopyCsvSeparator", G::None, L"\\t", LV_FIELD(m_CopyCsvSeparator)),
    Bool(L"CopyCsvHeader", G::None, true, LV_FIELD(m_CopyCsvHeader)),
    Int(L"FileExportFilterIndex", G::None, 0, LV_FIELD(m_FileExportFilterIndex)),
    Int(L"FileImportFilterIndex", G::None, 0, LV_FIELD(m_FileImportFilterIndex)),
    Int(L"ActivePropPageIndex", G::None, 0, LV_FIELD(m_ActivePropPageIndex)),
    Int(L"SystemOfMeasurement", G::Units, 0, LV_FIELD(m_SystemOfMeasurement), Clamp::ZeroOrOne),
    Text(L"UnitsLatFormat", G::Units, L"%+.6c", LV_FIELD(m_UnitsLatFormat)),
    Text(L"UnitsLonFormat", G::Units, L"%+.6c", LV_FIELD(m_UnitsLonFormat)),
    Bool(L"UnitsSwapLatLon", G::Units, false, LV_FIELD(m_UnitsSwapLatLon)),
    Bool(L"StartupRestoreWindow", G::None, true, LV_FIELD(m_StartupRestoreWindow)),
    Bool(L"StartupRestoreMap", G::None, true, LV_FIELD(m_StartupRestoreMap)),
    Bool(L"StartupRestoreMapPos", G::None, true, LV_FIELD(m_StartupRestoreMapPos)),
    Bool(L"StartupRestorePosHome", G::None, false, LV_FIELD(m_StartupRestorePosHome)),
    Int(L"PosTrackerLook", G::PositionMarker, 0, LV_FIELD(m_PosTrackerLook)),
    Colour(L"PosTrackerColor", G::PositionMarker, LV_FIELD(m_PosTrackerColor)),
    SettingsField{L"MapBlackList", FieldType::IntSet, G::None, LV_FIELD(m_MapBlackList)},
    Bool(L"SearchNominatim", G::PlaceSearch, true, LV_FIELD(m_SearchNominatim)),
    Bool(L"SearchGeonames", G::PlaceSearch, false, LV_FIELD(m_SearchGeonames)),
    Text(L"SearchGeonamesUsername", G::PlaceSearch, L"", LV_FIELD(m_SearchGeonamesUsername)),
    Bool(L"SearchGoogleMaps", G::PlaceSearch, false, LV_FIELD(m_SearchGoogleMaps)),
    Text(L"SearchGoogleMapsKey", G::PlaceSearch, L"", LV_FIELD(m_SearchGoogleMapsKey), FieldType::SecretText),
    Int(L"SearchTimeoutSecs", G::None, 10, LV_FIELD(m_SearchTimeoutSecs)),
    Int(L"ElevTop50", G::ElevationSources, kElevDefaults[kElevTop50], LV_FIELD(m_ElevSources[kElevTop50])),
    Int(L"ElevGeonamesSrtm3", G::ElevationSources, kElevDefaults[kElevGeonamesSrtm3],
        LV_FIELD(m_ElevSources[kElevGeonamesSrtm3])),
    Int(L"ElevGeonamesAstergdem", G::ElevationSources, kElevDefaults[kElevGeonamesAstergdem],
        LV_FIELD(m_ElevSources[kElevGeonamesAstergdem])),
    Int(L"ElevGeonamesGtopo30", G::ElevationSources, kElevDefaults[kElevGeonamesGtopo30],
        LV_FIELD(m_ElevSources[kElevGeonamesGtopo30])),
    Int(L"ElevUsgs", G::ElevationSources, kElevDefaults[kElevUsgs], LV_FIELD(m_ElevSources[kElevUsgs])),
    Int(L"ElevSrtm3Local", G::ElevationSources, kElevDefaults[kElevSrtm3Local],
        LV_FIELD(m_ElevSources[kElevSrtm3Local])),
    Int(L"ElevOpenElevation", G::ElevationSources, kElevDefaults[kElevOpenElevation],
        LV_FIELD(m_ElevSources[kElevOpenElevation])),
    Int(L"ElevSrtm1Local", G::ElevationSources, kElevDefaults[kElevSrtm1Local],
        LV_FIELD(m_ElevSources[kElevSrtm1Local])),
    Int(L"ElevTimeoutSecs", G::ElevationSources, 5, LV_FIELD(m_ElevTimeoutSecs)),
    Text(L"ElevGeonamesUsername", G::ElevationSources, L"", LV_FIELD(m_ElevGeonamesUsername)),
    Text(L"RegEntrySrtm1Path", G::ElevationSources, L"", LV_FIELD(m_RegEntrySrtm1Path)),
    Text(L"RegEntrySrtm3Path", G::ElevationSources, L"", LV_FIELD(m_RegEntrySrtm3Path)),
    Text(L"DownloadServers", G::None, L"default", LV_FIELD(m_DownloadServers)),
    Int(L"DownloadFairUseTileLimit", G::None, 50, LV_FIELD(m_DownloadFairUseTileLimit)),
    Int(L"DownloadBitsPerPixel", G::None, 8, LV_FIELD(m_DownloadBitsPerPixel)),
    Bool(L"DownloadGotoMap", G::None, true, LV_FIELD(m_DownloadGotoMap)),
    Bool(L"DownloadCalibrate", G::None, false, LV_FIELD(m_DownloadCalibrate)),
    Bool(L"CalibQuantizationEnable", G::None, false, LV_FIELD(m_CalibQuantizationEnable)),
    Bool(L"CalibQuantizationNoOverwrite", G::None, false, LV_FIELD(m_CalibQuantizationNoOverwrite)),
    Bool(L"CalibGotoMap", G::None, true, LV_FIELD(m_CalibGotoMap)),
    Text(L"CalibQuantizationTmpDir", G::None, L"", LV_FIELD(m_CalibQuantizationTmpDir)),
    Bool(L"ShadingEnable", G::ReliefShading, false, LV_FIELD(m_ShadingEnable)),
    Bool(L"ShadingMapEnable", G::ReliefShading, true, LV_FIELD(m_ShadingMapEnable)),
    Double(L"ShadingAltitude", G::ReliefShading, 65, LV_FIELD(m_ShadingAltitude)),
    Double(L"ShadingAzimuth", G::ReliefShading, 315, LV_FIELD(m_ShadingAzimuth)),
    Double(L"ShadingZFactor", G::ReliefShading, 2, LV_FIELD(m_ShadingZFactor)),
    Int(L"ShadingQuality", G::ReliefShading, 3, LV_FIELD(m_ShadingQuality)),
    Int(L"RoutingProfileType", G::Routing, 1, LV_FIELD(m_RoutingProfileType)),
    Int(L"RoutingProfileFlags", G::Routing, 0, LV_FIELD(m_RoutingProfileFlags)),
    Colour(L"RoutingTrackColor", G::None, LV_FIELD(m_RoutingTrackColor)),
    Int(L"RoutingTrackLine", G::None, 0, LV_FIELD(m_RoutingTrackLine), Clamp::TrackLine),
    Colour(L"DefaultWptColor", G::ItemLook, LV_FIELD(m_DefaultWptColor)),
    Colour(L"DefaultRouteColor", G::ItemLook, LV_FIELD(m_DefaultRouteColor)),
    Colour(L"DefaultTrackColor", G::ItemLook, LV_FIELD(m_DefaultTrackColor)),
    Int(L"DefaultTrackLine", G::ItemLook, 0, LV_FIELD(m_DefaultTrackLine), Clamp::TrackLine),
    Bool(L"MapMouseLButtonKeyEnabled", G::MapMouse, false, LV_FIELD(m_MapMouseLButtonKeyEnabled)),
    Bool(L"MapMouseMButtonKeyEnabled", G::MapMouse, false, LV_FIELD(m_MapMouseMButtonKeyEnabled)),
    Bool(L"MapMouseRButtonKeyEnabled", G::MapMouse, false, LV_FIELD(m_MapMouseRButtonKeyEnabled)),
    Int(L"MapMouseLButtonKeyCode", G::MapMouse, 'L', LV_FIELD(m_MapMouseLButtonKeyCode)),
    Int(L"MapMouseMButtonKeyCode", G::MapMouse, 'M', LV_FIELD(m_MapMouseMButtonKeyCode)),
    Int(L"MapMouseRButtonKeyCode", G::MapMouse, 'R', LV_FIELD(m_MapMouseRButtonKeyCode)),
    Int(L"MapMouseSnapFlags", G::None, 31, LV_FIELD(m_MapMouseSnapFlags)),
    Int(L"EscapeMode", G::None, 0, LV_FIELD(m_EscapeMode)),
    Int(L"MouseMoveZoomMode", G::MapMouse, 0, LV_FIELD(m_MouseMoveZoomMode)),
    Text(L"UpdateBaseUrl", G::None, L"", LV_FIELD(m_UpdateBaseUrl)),
    Bool(L"FitImportLapToWaypoint", G::FitImport, false, LV_FIELD(m_FitImportLapToWaypoint)),
    Bool(L"FitImportCptToWaypoint", G::FitImport, false, LV_FIELD(m_FitImportCptToWaypoint)),
    Bool(L"FitImportIndoorSupport", G::FitImport, true, LV_FIELD(m_FitImportIndoorSupport)),
    Bytes(L"GesturesV2", G::Gestures, LV_FIELD(m_GesturesV2), LoadDefaultGestureBlob),
    Int(L"GesturesSetupRecentCmd", G::None, 0, LV_FIELD(m_GesturesSetupRecentCmd)),
    Bool(L"GesturesEnable", G::Gestures, true, LV_FIELD(m_GesturesEnable)),
    Bytes(L"ShortcutsV2", G::Shortcuts, LV_FIELD(m_ShortcutsV2), LoadDefaultShortcutBlob),
    Int(L"ShortcutsSetupRecentCmd", G::None, 0, LV_FIELD(m_ShortcutsSetupRecentCmd)),
    Bool(L"ShortcutsEnable", G::Shortcuts, true, LV_FIELD(m_ShortcutsEnable)),
    Bool(L"PrintMapEnable", G::None, true, LV_FIELD(m_PrintMapEnable)),
    Bool(L"PrintMapPreserveAspectRatio", G::None, false, LV_FIELD(m_PrintMapPreserveAspectRatio)),
    Int(L"PrintMapTilesX", G::None, 1, LV_FIELD(m_PrintMapTilesX)),
    Int(L"PrintMapTilesY", G::None, 1, LV_FIELD(m_PrintMapTilesY)),
    Bool(L"PrintElevEnable", G::None, true, LV_FIELD(m_PrintElevEnable)),
    Bool(L"PrintElevPreserveRange", G::None, true, LV_FIELD(m_PrintElevPreserveRange)),
    Bool(L"PrintElevPreserveAspectRatio", G::None, false, LV_FIELD(m_PrintElevPreserveAspectRatio)),
    Bool(L"PrintDiagramsEnable", G::None, true, LV_FIELD(m_PrintDiagramsEnable)),
    Bool(L"PrintDiagramsPreserveRange", G::None, true, LV_FIELD(m_PrintDiagramsPreserveRange)),
    Bool(L"PrintDiagramsPreserveAspectRatio", G::None, false, LV_FIELD(m_PrintDiagramsPreserveAspectRatio)),
    Int(L"PrintMarginMillimeterLeft", G::None, 7, LV_FIELD(m_PrintMarginMillimeterLeft)),
    Int(L"PrintMarginMillimeterTop", G::None, 7, LV_FIELD(m_PrintMarginMillimeterTop)),
    Int(L"PrintMarginMillimeterRight", G::None, 7, LV_FIELD(m_PrintMarginMillimeterRight)),
    Int(L"PrintMarginMillimeterBottom", G::None, 7, LV_FIELD(m_PrintMarginMillimeterBottom)),
    Bool(L"PrintFooter", G::None, true, LV_FIELD(m_PrintFooter)),
    Text(L"ProxyHost", G::ElevationSources, L"", LV_FIELD(m_ProxyHost)),
    Text(L"ProxyUser", G::ElevationSources, L"", LV_FIELD(m_ProxyUser)),
    Text(L"ProxyPass", G::ElevationSources, L"", LV_FIELD(m_ProxyPass), FieldType::SecretUtf16),
    Text(L"GeonamesDefaultUsername", G::None, L"trelvakind", LV_FIELD(m_GeonamesDefaultUsername)),
    Text(L"RoutingDumpNextQueue", G::None, L"", LV_FIELD(m_RoutingDumpNextQueue), FieldType::Diagnostic),
    Text(L"RoutingMaxFrameBytes", G::None, L"", LV_FIELD(m_RoutingMaxFrameBytes), FieldType::Diagnostic),
};

#undef LV_FIELD

} // namespace

// Gives the rows in the order written above. The array lives as long as the program, so the span
// may be kept, and its length follows the array: a new row reaches each walk without a count to
// adjust. Members without a row, such as m_SmoothingRadius, m_MinMovingSpeed and
// m_UpdateBuiltinBase, are out of reach of such a walk.
std::span<const SettingsField> SettingsFields()
{
    return kFields;
}

// Compares one field of two records by the equality of the member's own type, so doubles must
// match exactly and texts differ by case. The row's `comparedWhen` is not consulted here; a caller
// that wants the condition respected has to test it as well.
bool FieldEqual(const SettingsField& field, const Settings& a, const Settings& b)
{
    // The visit picks the accessor's real type and calls the same accessor on both records, so the
    // two sides always have the same type. The accessors take a mutable record because they also
    // serve for writing; the casts only satisfy that signature, and nothing is changed here. A new
    // kind of accessor needs a member type that has `==`.
    return std::visit(
        [&](auto ref) { return ref(const_cast<Settings&>(a)) == ref(const_cast<Settings&>(b)); }, field.ref);
}

} // namespace model::detail
