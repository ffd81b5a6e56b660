// The update codes the document broadcasts to its views and panes, and who sent one.
// Codes 1 to 24 (but 18) are the settings groups: SettingsChanged(group) names them.
#pragma once

#include <cstddef>

#include "model/settings/SettingsGroup.h"

class CExView;
class IAppView;

enum class UpdateCode : int {
    ProjectReplaced = 0, // the whole project was replaced: rebuild everything
    // A settings group changed: SettingsChanged(group) names these.
    SettingsItemLook = static_cast<int>(SettingsGroup::ItemLook),
    SettingsNmea = static_cast<int>(SettingsGroup::Nmea),
    SettingsDistances = static_cast<int>(SettingsGroup::Distances),
    SettingsElevationProfile = static_cast<int>(SettingsGroup::ElevationProfile),
    SettingsElevationSources = static_cast<int>(SettingsGroup::ElevationSources),
    SettingsGarminMap = static_cast<int>(SettingsGroup::GarminMap),
    SettingsPlaceSearch = static_cast<int>(SettingsGroup::PlaceSearch),
    SettingsGestures = static_cast<int>(SettingsGroup::Gestures),
    SettingsHistograms = static_cast<int>(SettingsGroup::Histograms),
    SettingsHome = static_cast<int>(SettingsGroup::Home),
    SettingsFitImport = static_cast<int>(SettingsGroup::FitImport),
    SettingsMapTips = static_cast<int>(SettingsGroup::MapTips),
    SettingsMapMouse = static_cast<int>(SettingsGroup::MapMouse),
    SettingsPositionMarker = static_cast<int>(SettingsGroup::PositionMarker),
    SettingsRouting = static_cast<int>(SettingsGroup::Routing),
    SettingsScaleBar = static_cast<int>(SettingsGroup::ScaleBar),
    SettingsReliefShading = static_cast<int>(SettingsGroup::ReliefShading),
    SettingsSheetLines = static_cast<int>(SettingsGroup::SheetLines),
    SettingsShortcuts = static_cast<int>(SettingsGroup::Shortcuts),
    SettingsMapItems = static_cast<int>(SettingsGroup::MapItems),
    SettingsTop50Maps = static_cast<int>(SettingsGroup::Top50Maps),
    SettingsUnits = static_cast<int>(SettingsGroup::Units),
    SettingsWorldProjections = static_cast<int>(SettingsGroup::WorldProjections),
    ElevationSources = 18, // the list of elevation sources was rebuilt
    MapReload = 25,
    ConcatTrackSegments = 26,
    SelectItem = 27,        // hint: the item
    ProjectProperties = 28, // hint: the project item
    Removed = 29,           // hint: container and the removed indexes (after)
    Removing = 30,          // hint: container and the indexes about to go (before)
    Inserted = 31,          // hint: container and the new elements' indexes
    Changed = 32,           // hint: container and the indexes changed in place
    Reordered = 33,         // hint: the item whose elements changed order
    Tracker = 34,           // hint: item and point index, or empty to hide
    VisibleState = 35,      // hint: container and the indexes
    Unused36 = 36,
    FocusPoint = 37,     // hint: item and point index
    ShowPosition = 38,   // question: position in x, y; answer in flag
    MapUpdateBegin = 39, // question: value in, flag out
    MapUpdateEnd = 40,   // value and flag in, flag out
    AskPosition = 41,    // question: x, y and flag out
    AskRoutableMap = 42, // question: the map source in value, flag out
    MapOperationBegin = 43,
    MapOperationEnd = 44,
    MayClose = 45, // question: flag preset true; a receiver refuses with false
};

inline constexpr int kUpdateCodeCount = 46;

// The code that announces a change of the settings group.
constexpr UpdateCode SettingsChanged(SettingsGroup group)
{
    return static_cast<UpdateCode>(static_cast<int>(group));
}

// Who caused a broadcast: a view, a pane, or nobody (commands and the document). Made only
// from those pointers, so a class with several bases always names the same subobject and
// is never told of its own broadcast.
class UpdateSender {
public:
    constexpr UpdateSender(std::nullptr_t = nullptr) {}
    UpdateSender(const IAppView* view) : m_who(view) {}
    UpdateSender(const CExView* pane) : m_who(pane) {}

    bool Is(const IAppView* view) const { return view && m_who == static_cast<const void*>(view); }
    bool Is(const CExView* pane) const { return pane && m_who == static_cast<const void*>(pane); }
    explicit operator bool() const { return m_who != nullptr; }

private:
    const void* m_who = nullptr;
};
