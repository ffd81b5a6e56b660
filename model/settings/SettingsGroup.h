// The groups of the settings record whose change the document announces.
#pragma once

// Numbered by their change code (UpdateCode): keep the numbers.
enum class SettingsGroup : int {
    None = 0,
    ItemLook = 1,
    Nmea = 2,
    Distances = 3,
    ElevationProfile = 4,
    ElevationSources = 5,
    GarminMap = 6,
    PlaceSearch = 7,
    Gestures = 8,
    Histograms = 9,
    Home = 10,
    FitImport = 11,
    MapTips = 12,
    MapMouse = 13,
    PositionMarker = 14,
    Routing = 15,
    ScaleBar = 16,
    ReliefShading = 17,
    SheetLines = 19,
    Shortcuts = 20,
    MapItems = 21,
    Top50Maps = 22,
    Units = 23,
    WorldProjections = 24,
    VisualStyles = 100, // compared on its own; has no change code
};
