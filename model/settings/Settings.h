// The record of every user preference with its factory defaults, loaded from and saved to
// the section "Settings" of the settings store. A plain copyable value: the document owns
// the live record, the preference sheet edits a copy, and the document applies the copy
// by comparing it with the live record group by group (SettingsGroupChanged).
//
// Every persisted field is one row of a single field table (model/settings/detail/SettingsTable.cpp):
// its key, type, default, group and load rule. The constructor, Load, Save, the group
// comparison and DumpSettings all walk that table, so a field is never known to one of
// them and forgotten by another.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/items/NoValue.h"
#include "model/settings/GarminMapConfig.h"
#include "model/settings/MapProjectionSettings.h"
#include "model/settings/SettingsGroup.h"

// The elevation sources, by the kind number of the elevation-source factory. Each value
// holds the enabled flag in bit 0 and the rank (0 is asked first) above it.
enum ElevationSourceKind {
    kElevTop50,
    kElevGeonamesSrtm3,
    kElevGeonamesAstergdem,
    kElevGeonamesGtopo30,
    kElevUsgs,
    kElevSrtm3Local,
    kElevOpenElevation,
    kElevSrtm1Local,
    kElevSourceCount
};

class Settings {
public:
    Settings(); // every default

    // Reads every field from the store; a missing key keeps the current value (for the
    // byte strings, the sets, the saved map list and the secrets: gives an empty one).
    // Out-of-range values are clamped or ignored as the field table says.
    void Load();
    // Writes every field to the section "Settings" and flushes the store. Secrets are
    // written sealed (never in the clear); the section "Diagnostic" is not written.
    void Save() const;

    // The GeoNames account, or the built-in one when the field is empty.
    std::wstring GetSearchGeonamesUsername() const;
    std::wstring GetElevGeonamesUsername() const;
    // "[Diagnostic]\n" and "key=value\n" for each diagnostic value that is set; empty when
    // none is set.
    void FormatDiagnostic(std::wstring& text) const;

    bool operator==(const Settings&) const = default;

    int m_Method; // 0 Vincenty on WGS84, 1 great circle, 2 rhumb line
    bool m_ConcatTrkSeg;
    std::wstring m_Top50Dir;
    bool m_Top50TileGrid;
    bool m_MapAutoSwitch;
    bool m_HomeShowIcon;
    double m_HomeLat;
    double m_HomeLon;
    bool m_LabelsShow;
    bool m_SheetlinesShow;
    bool m_SymbolsShow;
    bool m_DirectionalArrowsShow;
    bool m_MapTipsShow;
    int m_MapDrawItemsTimeout; // ms, 0 no limit
    bool m_VisualStyles;
    double m_AscDscDist;      // m
    double m_AscDscThreshold; // m
    int m_AscDscSampleLimit;
    double m_SmoothingRadius; // m, not stored
    bool m_ElevSmoothDownload;
    bool m_ElevShowWaypoints;
    double m_ElevProximity;      // m
    double m_ElevProximityLimit; // m
    double m_ElevProximityLabel; // m, 0 no labels
    std::wstring m_RegEntryElevHistogramInc;
    std::wstring m_RegEntryBpmHistogramInc;
    std::wstring m_RegEntryCadHistogramInc;
    std::wstring m_RegEntryPowerHistogramInc;
    double m_MinMovingSpeed; // m/s, not stored
    int m_DeviceComGps;
    int m_DeviceInterface; // 0 serial, 1 USB
    int m_DeviceTrackShow; // 0 never, 1 always visible, 2 user defined
    uint32_t m_DeviceTrackColor;
    bool m_DeviceUsbStrict;
    bool m_NmeaActive;
    int m_NmeaInterface; // 0 NMEA, 1 Garmin USB, 2 Garmin serial
    int m_NmeaComPort;
    int m_NmeaBaudRate;
    int m_NmeaIntervalmsec;
    bool m_NmeaCenterCursor;
    bool m_NmeaShowInfo;
    bool m_NmeaEnableLog;
    std::wstring m_NmeaLogFolder;
    bool m_NmeaBacklightOn;
    double m_NmeaTmgThreshold; // m/s
    MapProjectionSettings m_WorldProj1;
    MapProjectionSettings m_WorldProj2;
    GarminMapConfig m_GarminMap; // "GarminMapPath" ... "GarminMapFlags"
    MapProjectionSettings m_GarminMapProj;
    std::wstring m_GarminRecentMaps; // saved configurations (GarminMapConfigList), NULs inside
    bool m_ScaleBarEnable;
    std::wstring m_CopyCsvSeparator; // with the escapes \t \r \n
    bool m_CopyCsvHeader;
    int m_FileExportFilterIndex;
    int m_FileImportFilterIndex;
    int m_ActivePropPageIndex;
    int m_SystemOfMeasurement; // 0 metric, 1 imperial
    std::wstring m_UnitsLatFormat;
    std::wstring m_UnitsLonFormat;
    bool m_UnitsSwapLatLon;
    bool m_StartupRestoreWindow;
    bool m_StartupRestoreMap;
    bool m_StartupRestoreMapPos;
    bool m_StartupRestorePosHome;
    int m_PosTrackerLook; // 0 gun sight, 1 cross hairs
    uint32_t m_PosTrackerColor;
    std::set<int32_t> m_MapBlackList;
    bool m_SearchNominatim;
    bool m_SearchGeonames;
    std::wstring m_SearchGeonamesUsername;
    bool m_SearchGoogleMaps;
    std::wstring m_SearchGoogleMapsKey; // a secret: stored sealed
    int m_SearchTimeoutSecs;
    int m_ElevSources[kElevSourceCount]; // rank * 2 + enabled
    int m_ElevTimeoutSecs;
    std::wstring m_ElevGeonamesUsername;
    std::wstring m_RegEntrySrtm1Path;
    std::wstring m_RegEntrySrtm3Path;
    std::wstring m_DownloadServers;
    int m_DownloadFairUseTileLimit;
    int m_DownloadBitsPerPixel;
    bool m_DownloadGotoMap;
    bool m_DownloadCalibrate;
    bool m_CalibQuantizationEnable;
    bool m_CalibQuantizationNoOverwrite;
    bool m_CalibGotoMap;
    std::wstring m_CalibQuantizationTmpDir;
    bool m_ShadingEnable;
    bool m_ShadingMapEnable;
    double m_ShadingAltitude; // degrees
    double m_ShadingAzimuth;  // degrees
    double m_ShadingZFactor;
    int m_ShadingQuality;
    int m_RoutingProfileType;  // 0 off, 1 car, 2 racing bike, 3 mountain bike, 4 city bike, 5 on foot
    int m_RoutingProfileFlags; // bit 0 no ferries, 1 no toll roads, 2 no tracks
    uint32_t m_RoutingTrackColor;
    int m_RoutingTrackLine; // 0..2
    uint32_t m_DefaultWptColor;
    uint32_t m_DefaultRouteColor;
    uint32_t m_DefaultTrackColor;
    int m_DefaultTrackLine; // 0..2
    bool m_MapMouseLButtonKeyEnabled;
    bool m_MapMouseMButtonKeyEnabled;
    bool m_MapMouseRButtonKeyEnabled;
    int m_MapMouseLButtonKeyCode;
    int m_MapMouseMButtonKeyCode;
    int m_MapMouseRButtonKeyCode;
    int m_MapMouseSnapFlags;          // bit 0 home, 1 waypoints, 2 reticle, 4 bookmarks
    int m_EscapeMode;                 // 0 ask, 1 cancel, 2 finish
    int m_MouseMoveZoomMode;          // 0 mouse wheel, 1 touch pad
    std::wstring m_UpdateBuiltinBase; // not stored: used while m_UpdateBaseUrl is empty
    std::wstring m_UpdateBaseUrl;
    bool m_FitImportLapToWaypoint;
    bool m_FitImportCptToWaypoint;
    bool m_FitImportIndoorSupport;
    std::string m_GesturesV2;
    int m_GesturesSetupRecentCmd;
    bool m_GesturesEnable;
    std::string m_ShortcutsV2;
    int m_ShortcutsSetupRecentCmd;
    bool m_ShortcutsEnable;
    bool m_PrintMapEnable;
    bool m_PrintMapPreserveAspectRatio;
    int m_PrintMapTilesX;
    int m_PrintMapTilesY;
    bool m_PrintElevEnable;
    bool m_PrintElevPreserveRange;
    bool m_PrintElevPreserveAspectRatio;
    bool m_PrintDiagramsEnable;
    bool m_PrintDiagramsPreserveRange;
    bool m_PrintDiagramsPreserveAspectRatio;
    int m_PrintMarginMillimeterLeft;
    int m_PrintMarginMillimeterTop;
    int m_PrintMarginMillimeterRight;
    int m_PrintMarginMillimeterBottom;
    bool m_PrintFooter;
    std::wstring m_ProxyHost;
    std::wstring m_ProxyUser;
    std::wstring m_ProxyPass;               // in the clear in memory only; stored sealed
    std::wstring m_GeonamesDefaultUsername; // used where a GeoNames account is left empty
    std::wstring m_RoutingDumpNextQueue;    // section "Diagnostic", read only
    std::wstring m_RoutingMaxFrameBytes;    // section "Diagnostic", read only
};

// The factory defaults: constructed once, never loaded or saved.
const Settings& DefaultSettings();

// Whether any field of the group differs between the two records. `NmeaLogFolder` counts
// only while the newer record has logging on.
bool SettingsGroupChanged(SettingsGroup group, const Settings& older, const Settings& newer);

// Every stored field's key and value as text (sections other than "Settings" put in front
// of the key, "Diagnostic\RoutingMaxFrameBytes"); secrets show only whether they are set.
std::vector<std::pair<std::wstring, std::wstring>> DumpSettings(const Settings& settings);

// The integer of the key in the section "Settings", or `current` when the stored value is
// outside [minimum, maximum].
int SettingsGetIntInRange(const wchar_t* key, int current, int minimum, int maximum);
void SettingsWriteIntSet(const wchar_t* key, const std::set<int32_t>& set);

// The built-in gesture set; `bytes` is left as it was when the program holds none.
void LoadDefaultGestureBlob(std::string& bytes);
// The built-in shortcuts: the main accelerator table in the shortcut table's byte form.
void LoadDefaultShortcutBlob(std::string& bytes);
