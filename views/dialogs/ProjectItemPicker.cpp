/*
 * Builds a tree of a project's routes and tracks to pick from and decides which rows count as a
 * choice. The constructor fills the tree once, so later changes to the project's lists add or
 * remove no rows here. Accept then checks the selected row's kind.
 */
#include "views/dialogs/ProjectItemPicker.h"

#include "model/items/ProjectData.h"

ProjectItemPicker::ProjectItemPicker(ProjectData& project, bool segmentsAllowed)
    : m_segmentsAllowed(segmentsAllowed)
{
    m_root.item.SetProject(&project);
    m_root.text = project.m_name;
    m_root.expanded = true;

    ProjectPickerRow routes;
    routes.item.SetRouteList(&project.m_routes);
    routes.text = L"Routes";
    routes.expanded = true;
    for (unsigned i = 0; i < project.m_routes.GetCount(); ++i) {
        ProjectPickerRow row;
        row.item.SetRoute(project.m_routes.GetAt(i));
        row.text = project.m_routes.GetAt(i)->m_name;
        routes.children.push_back(std::move(row));
    }

    ProjectPickerRow tracks;
    tracks.item.SetTrackList(&project.m_tracks);
    tracks.text = L"Tracks";
    tracks.expanded = true;
    for (unsigned i = 0; i < project.m_tracks.GetCount(); ++i) {
        Track* track = project.m_tracks.GetAt(i);
        ProjectPickerRow row;
        row.item.SetTrack(track);
        row.text = track->m_name;
        // Segments appear only when they may be chosen. Each is set together with its track, and
        // all of them carry the same text, so only their order tells them apart.
        if (segmentsAllowed) {
            for (unsigned s = 0; s < track->m_segments.GetCount(); ++s) {
                ProjectPickerRow segment;
                segment.item.SetTrackSegment(track->m_segments.GetAt(s), track);
                segment.text = L"Segment";
                row.children.push_back(std::move(segment));
            }
            row.expanded = true;
        }
        tracks.children.push_back(std::move(row));
    }
    // The two groups are moved in last, when their children are complete; rows added to the locals
    // afterwards would not reach the tree.
    m_root.children.push_back(std::move(routes));
    m_root.children.push_back(std::move(tracks));
}

bool ProjectItemPicker::Accept(const ProjectPickerRow* selected, MetaItem& result,
                               std::wstring& message) const
{
    if (!selected) {
        message = L"No item selected.";
        return false;
    }
    const int kind = selected->item.GetKind();
    // The project row and the "Routes" and "Tracks" headings can be selected but fail this test.
    // `result` is written only on success and `message` only on refusal.
    if (kind == MetaItem::kRoute || kind == MetaItem::kTrack ||
        (kind == MetaItem::kTrackSegment && m_segmentsAllowed)) {
        result = selected->item;
        return true;
    }
    message = m_segmentsAllowed ? L"Please select a route, track or track segment."
                                : L"Please select a route or a track.";
    return false;
}
