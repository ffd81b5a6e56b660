/*
 * Answers questions about command ids from constant tables and builds tip texts, keeping no state
 * between calls. A status pane's tip goes from its id through TipStringId to the string table,
 * while ComposeToolTip works on whatever text and key name it is handed.
 */
#include "shell/mainframe/FrameCommands.h"

#include "resources/CommandIds.h"
#include "resources/StringTable.h"

namespace shell::mainframe {

// Both ends of a range count, and ids are compared by number. A new id whose number falls inside a
// range therefore goes to the map view as well.
bool IsMapViewCommand(unsigned id)
{
    static constexpr struct {
        unsigned first;
        unsigned last;
    } kRanges[] = {
        {kCmdToggleBookmark, kCmdNextBookmarkInMap},
        {kCmdShowSubdivisions, kCmdMapItemInfo},
        {kCmdZoomIn, kCmdZoomOut},
        {kCmdZoom100, kCmdGotoPosition},
        {kCmdRasterMaps, kCmdGarminMap},
        {kCmdMapInfo, kCmdDownloadMap},
        {kCmdRasterMapExplorer, kCmdShadingReduceQuality},
        {kCmdStartLiveTracking, kCmdStopLiveTracking},
        {kCmdMapScale, kCmdMapScale},
        {kPaneMapName, kPaneMapName},
        {kPaneProfile, kPaneProfile},
    };
    for (const auto& range : kRanges) {
        if (id >= range.first && id <= range.last)
            return true;
    }
    return false;
}

unsigned TipStringId(unsigned id)
{
    // The numbers do not follow the order of the cases: the object pane has 177 and the lock pane
    // 176. Other ids serve as their own string number.
    switch (id) {
    case kPaneMapName:
        return 173;
    case kPanePosition:
        return 174;
    case kPaneScale:
        return 175;
    case kPaneObject:
        return 177;
    case kPaneLock:
        return 176;
    case kPaneProfile:
        return 178;
    default:
        return id;
    }
}

std::span<const MapStatusPane> MapStatusPanes()
{
    // The lock pane comes before the length pane, as it always has.
    static constexpr MapStatusPane kPanes[] = {
        {kPaneMapName, L"----------------------------------"},
        {kPanePosition, L"-888.888888 E, -888.888888 N, 888m (############)"},
        {kPaneScale, L"1:8 000 000 (500%)"},
        {kPaneLock, L" MAP LOCKED"},
        {kPaneObject, L"##############"},
        {kPaneProfile, L"#"},
    };
    // The table is static, so the returned span stays valid after the call.
    return kPanes;
}

std::wstring PaneTip(unsigned id)
{
    return LoadStringResource(static_cast<int>(TipStringId(id)));
}

std::wstring ComposeToolTip(std::wstring_view text, std::wstring_view keyText)
{
    // Cuts at the last line feed and keeps a text without one whole: "Open a file\nOpen" with
    // "Ctrl+O" gives "Open (Ctrl+O)". A text ending in a line feed gives an empty tip, without the
    // keys.
    if (const size_t feed = text.rfind(L'\n'); feed != std::wstring_view::npos)
        text.remove_prefix(feed + 1);
    std::wstring tip(text);
    if (!tip.empty() && !keyText.empty()) {
        tip += L" (";
        tip += keyText;
        tip += L")";
    }
    return tip;
}

} // namespace shell::mainframe
