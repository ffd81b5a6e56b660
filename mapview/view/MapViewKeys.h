// The keys of CMapView: those that pan, zoom, select and leave modes, and those that act as
// mouse buttons.
#pragma once

#include "mapview/view/CMapView.h"

// Owned by the view; reaches it through its interface.
class MapViewKeys {
public:
    explicit MapViewKeys(CMapView& view) : m_view(view) {}
    MapViewKeys(const MapViewKeys&) = delete;
    MapViewKeys& operator=(const MapViewKeys&) = delete;

    bool PreTranslateKeyDown(unsigned key);
    // True when the key was one of those that pan, zoom, select and leave modes.
    bool HandleKey(unsigned key);
    // A key that acts as a mouse button presses it at the cursor; true when one did.
    bool PressButtonKey(unsigned key, bool repeat);
    // The release of a key that acts as a mouse button releases that button.
    void ReleaseButtonKey(unsigned key);
    bool ButtonKeyMatches(int code, unsigned key) const;

private:
    static constexpr int kArrowPan = 50;

    using enum CMapView::Mode;
    using enum CMapView::RightState;

    CMapView& m_view;
};
