/*
 * Builds waypoints from search hits in a temporary list and hands that list to the document in one
 * InsertItems call. The modal point editor comes first, with the point itself for one place or a
 * pattern for several, so cancelling leaves the project untouched.
 */
#include "views/panes/FoundPlaces.h"

#include <memory>

#include "core/CAppDoc.h"
#include "core/CExView.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"
#include "model/items/Wpts.h"

namespace {

constexpr unsigned kEditWaypointCaption = 132; // "Edit Waypoint"
constexpr unsigned kOneWaypointFields = 0x87F;
constexpr unsigned kTemplateFields = 0x30; // symbol and display mode
constexpr const wchar_t* kTemplateName = L"<search result>";

// The list owns the new point; the reference lets the caller go on filling it in place.
Waypoint& AddPoint(Wpts& points, const FoundPlace& place)
{
    Waypoint& point = *points.m_points.Add(std::make_unique<Waypoint>());
    point.SetName(place.name);
    point.m_lat = place.latitude;
    point.m_lon = place.longitude;
    return point;
}

} // namespace

bool InsertFoundPlaces(const CExView& pane, const std::vector<FoundPlace>& places)
{
    CAppDoc* doc = pane.GetDocument();
    if (!doc || places.empty() || !doc->GetDialogs().wptEdit)
        return false;
    const Settings& settings = doc->GetSettings();
    auto options = [&](unsigned fields) {
        return WptEditOptions{settings.m_UnitsLatFormat, settings.m_UnitsLonFormat,
                              settings.m_SystemOfMeasurement, fields};
    };
    Wpts points;
    unsigned changed = 0;
    // The editor sets this, but it is not consulted: confirming without an edit still inserts.
    if (places.size() == 1) {
        Waypoint& point = AddPoint(points, places.front());
        if (!doc->GetDialogs().wptEdit()->DoModal(kEditWaypointCaption, point, options(kOneWaypointFields),
                                                  changed))
            return false;
    } else {
        Waypoint pattern;
        pattern.SetName(kTemplateName);
        if (!doc->GetDialogs().wptEdit()->DoModal(kEditWaypointCaption, pattern, options(kTemplateFields),
                                                  changed))
            return false;
        for (const FoundPlace& place : places) {
            Waypoint& point = AddPoint(points, place);
            // Just these two values come from the pattern. The name stays the place's own, so the
            // pattern's placeholder name does not reach the project.
            point.SetSymbol(pattern.Symbol());
            point.SetDisplayMode(pattern.DisplayMode());
        }
    }
    // The editor may have been up long enough for the project to be replaced.
    if (pane.GetDocument() != doc)
        return false;
    // The index -1 appends to the project's waypoints.
    MetaItem container;
    container.SetWaypointList(&doc->GetProject().m_waypoints);
    MetaItem source;
    source.SetWaypointList(&points);
    return doc->InsertItems(container, source, -1);
}
