/*
 * Carries project items between the document and the clipboard. On a copy, Collect fills a
 * temporary project and the set of format numbers, and WriteGpx turns the project into one text
 * and places it. On a paste, ReadFormat parses one format into a temporary project, and Paste
 * wraps the matching list in a MetaItem as the source of a CmdInsertItems that the document
 * executes. The methods that open the clipboard also close it before they return; WriteGpx does
 * neither and needs it open already.
 */
#include "core/ui/ProjectClipboard.h"

#include <vector>

#include "core/CAppDoc.h"
#include "core/CmdMacro.h"
#include "core/commands/CmdInsertItems.h"
#include "formats/FilterGPX.h"
#include "model/text/XmlIndent.h"
#include "platform/gui/WindowLayer.h"

namespace {

const wchar_t kPasteCaption[] = L"Paste";

// Points from another list lose what does not belong in a track: comment, symbol and
// display mode. In a route they lose the display mode only.
void StripPoints(SmartArray<Waypoint>& points, bool forTrack)
{
    for (unsigned i = 0; i < points.GetCount(); ++i) {
        Waypoint& point = *points.GetAt(i);
        point.SetDisplayMode(Waypoint::kNoDisplayMode);
        if (forTrack) {
            point.SetComment({});
            point.SetSymbol(Waypoint::kNoSymbol);
        }
    }
}

// The item path of a list: ItemOf(&MetaItem::SetRouteList, project.m_routes).
template <class T> MetaItem ItemOf(void (MetaItem::*set)(T*), T& list)
{
    // The item is given the list's address, so the list must outlive the item's use.
    MetaItem item;
    (item.*set)(&list);
    return item;
}

// Copies of the chosen elements appended to `to`, and the format added; false, nothing
// added, when an index lies beyond the source's count.
template <class T>
bool CopyChosen(const SmartArray<T>& from, const IndexSet& indices, SmartArray<T>& to,
                ProjectClipboard::FormatSet& formats, unsigned format)
{
    if (!from.CheckIndices(indices))
        return false;
    to.CopyFrom(from, indices, -1);
    formats.insert(format);
    return true;
}

} // namespace

unsigned ProjectClipboard::Registered(int index)
{
    // Filled once, on the first call. The order must match the indices passed by the Format
    // functions, from 0 for projects to 4 for track segments.
    static const unsigned formats[] = {
        RegisterClipboardFormat(L"GPX Project"), RegisterClipboardFormat(L"GPX Waypoints"),
        RegisterClipboardFormat(L"GPX Routes"), RegisterClipboardFormat(L"GPX Tracks"),
        RegisterClipboardFormat(L"GPX Track Segments")};
    return formats[index];
}

void ProjectClipboard::RegisterFormats()
{
    // Any valid index would do: the first call initialises the whole array and so registers all
    // five.
    Registered(0);
}

ProjectClipboard::ProjectClipboard() : m_layer(GetWindowLayer())
{
    if (m_layer)
        m_clipboard = m_layer->GetClipboard();
}

ProjectClipboard::ProjectClipboard(IClipboard* clipboard, HWND owner) : m_clipboard(clipboard), m_owner(owner)
{
}

ProjectClipboard::~ProjectClipboard() = default;

bool ProjectClipboard::Open()
{
    return m_clipboard && m_clipboard->Open(m_owner);
}

bool ProjectClipboard::Collect(ProjectData& target, FormatSet& formats, const ItemSelection& selection)
{
    const MetaItem& item = selection.m_container;
    const IndexSet& indices = selection.m_indexes;
    if (!item.GetObject())
        return false;
    switch (item.GetKind()) {
    case MetaItem::kProject: {
        ProjectData& project = *item.GetProject();
        const MetaItem lists[] = {ItemOf(&MetaItem::SetWaypointList, project.m_waypoints),
                                  ItemOf(&MetaItem::SetRouteList, project.m_routes),
                                  ItemOf(&MetaItem::SetTrackList, project.m_tracks)};
        bool all = true;
        // A project is collected list by list, without regard to the chosen indices. Collect
        // stands left of the && so that one failing list does not keep the next from being
        // collected.
        for (const MetaItem& list : lists)
            all = Collect(target, formats,
                          ItemSelection{list, IndexSet(0, static_cast<int32_t>(list.GetCount()))}) &&
                  all;
        return all;
    }
    // Points from all three containers become waypoints of the target, so a paste finds them under
    // one format wherever they came from.
    case MetaItem::kWaypointList:
    case MetaItem::kRoute:
    case MetaItem::kTrackSegment:
        return CopyChosen(item.GetPointList()->m_points, indices, target.m_waypoints.m_points, formats,
                          FormatWaypoints());
    case MetaItem::kRouteList:
        return CopyChosen(*item.GetRouteList(), indices, target.m_routes, formats, FormatRoutes());
    case MetaItem::kTrackList:
        return CopyChosen(*item.GetTrackList(), indices, target.m_tracks, formats, FormatTracks());
    case MetaItem::kTrack: {
        // One new track holds the chosen segments.
        auto track = std::make_unique<Track>();
        if (!CopyChosen(item.GetTrack()->m_segments, indices, track->m_segments, formats,
                        FormatTrackSegments()))
            return false;
        // Added only after the copy succeeded; a refused index drops the new track and leaves the
        // target unchanged.
        target.m_tracks.Add(std::move(track));
        return true;
    }
    default:
        return false;
    }
}

bool ProjectClipboard::WriteGpx(const ProjectData& project, const FormatSet& formats)
{
    if (formats.empty() || !m_clipboard)
        return false;
    std::string text;
    XmlIndent indent(0, 2);
    if (!FilterGPX::Write(text, indent, project))
        return false;
    bool placed = false;
    // Each format gets the same complete text, which can therefore hold more than the format's
    // name says. SetData stands left of the || so that it runs for the remaining formats after one
    // was placed.
    for (unsigned format : formats)
        placed = m_clipboard->SetData(format, text) || placed;
    return placed;
}

bool ProjectClipboard::Copy(const ItemSelection& selection)
{
    if (!Open())
        return false;
    ProjectData project;
    FormatSet formats;
    bool ok = false;
    // Collecting comes before emptying, so a selection that cannot be collected leaves the earlier
    // clipboard content in place.
    if (Collect(project, formats, selection)) {
        formats.insert(CF_TEXT);
        ok = m_clipboard->Empty() && WriteGpx(project, formats);
    }
    m_clipboard->Close();
    return ok;
}

bool ProjectClipboard::CopySelections(const ItemSelectionList& selections)
{
    if (!Open())
        return false;
    bool ok = false;
    if (m_clipboard->Empty()) {
        ProjectData project;
        FormatSet formats;
        bool collected = false;
        // One collected selection is enough for the copy to go on; a failing one does not stop the
        // rest.
        for (const ItemSelection& selection : selections)
            collected = Collect(project, formats, selection) || collected;
        if (collected) {
            // Waypoints plus routes give two formats, which are replaced by the project format;
            // two selections of routes give one, which stays. The test must come before CF_TEXT is
            // inserted, or a single kind would count as two.
            if (formats.size() > 1)
                formats = {FormatProject()};
            formats.insert(CF_TEXT);
            ok = m_clipboard->Empty() && WriteGpx(project, formats);
        }
    }
    m_clipboard->Close();
    return ok;
}

bool ProjectClipboard::ReadFormat(ProjectData& target, unsigned format)
{
    if (!Open())
        return false;
    std::string bytes;
    const bool found = m_clipboard->GetData(format, bytes);
    // The bytes are in a local string by now, so the clipboard is not held open during the parse.
    m_clipboard->Close();
    return found && FilterGPX::Parse(target, bytes.data(), bytes.data() + bytes.size());
}

bool ProjectClipboard::ReadProject(ProjectData& target)
{
    // The first format that parses wins. A whole project placed by Copy carries no project format,
    // but its text under the waypoint format holds the routes and tracks too.
    for (unsigned format : {FormatProject(), FormatWaypoints(), FormatRoutes(), FormatTracks()})
        if (ReadFormat(target, format))
            return true;
    return false;
}

bool ProjectClipboard::Paste(CAppDoc& doc, const MetaItem& target, int position)
{
    if (!target.GetObject())
        return false;
    // The source items below point into this local project, or into locals filled from it, so the
    // command must not use them after Paste returns.
    ProjectData pasted;
    switch (target.GetKind()) {
    case MetaItem::kProject: {
        if (!ReadProject(pasted))
            return false;
        ProjectData& project = *target.GetProject();
        // The macro bundles the three inserts into one command and carries the caption, so the
        // inserts themselves have empty names.
        auto macro = std::make_unique<CmdMacro>(kPasteCaption);
        macro->Add(std::make_unique<CmdInsertItems>(
            L"", &doc, ItemOf(&MetaItem::SetWaypointList, project.m_waypoints),
            ItemOf(&MetaItem::SetWaypointList, pasted.m_waypoints), position));
        macro->Add(
            std::make_unique<CmdInsertItems>(L"", &doc, ItemOf(&MetaItem::SetRouteList, project.m_routes),
                                             ItemOf(&MetaItem::SetRouteList, pasted.m_routes), position));
        macro->Add(
            std::make_unique<CmdInsertItems>(L"", &doc, ItemOf(&MetaItem::SetTrackList, project.m_tracks),
                                             ItemOf(&MetaItem::SetTrackList, pasted.m_tracks), position));
        return doc.ExecuteCommand(std::move(macro));
    }
    case MetaItem::kWaypointList:
        if (!ReadFormat(pasted, FormatWaypoints()))
            return false;
        return doc.ExecuteCommand(std::make_unique<CmdInsertItems>(
            kPasteCaption, &doc, target, ItemOf(&MetaItem::SetWaypointList, pasted.m_waypoints), position));
    case MetaItem::kRouteList:
        if (!ReadFormat(pasted, FormatRoutes()))
            return false;
        return doc.ExecuteCommand(std::make_unique<CmdInsertItems>(
            kPasteCaption, &doc, target, ItemOf(&MetaItem::SetRouteList, pasted.m_routes), position));
    case MetaItem::kTrackList:
        if (!ReadFormat(pasted, FormatTracks()))
            return false;
        return doc.ExecuteCommand(std::make_unique<CmdInsertItems>(
            kPasteCaption, &doc, target, ItemOf(&MetaItem::SetTrackList, pasted.m_tracks), position));
    case MetaItem::kRoute: {
        if (!ReadFormat(pasted, FormatWaypoints()))
            return false;
        // The insert command moves elements between containers of one kind.
        Route points;
        points.m_points = std::move(pasted.m_waypoints.m_points);
        StripPoints(points.m_points, false);
        MetaItem source;
        source.SetRoute(&points);
        return doc.ExecuteCommand(
            std::make_unique<CmdInsertItems>(kPasteCaption, &doc, target, source, position));
    }
    case MetaItem::kTrack: {
        // Copied segments take precedence; points are tried only when no track with segments can
        // be read.
        if (ReadFormat(pasted, FormatTrackSegments()) && pasted.m_tracks.GetCount() > 0) {
            MetaItem source;
            source.SetTrack(pasted.m_tracks.GetAt(0));
            return doc.ExecuteCommand(
                std::make_unique<CmdInsertItems>(kPasteCaption, &doc, target, source, position));
        }
        // The first read may have succeeded without yielding a track, so its content is dropped
        // before the second one.
        pasted.Clear();
        if (!ReadFormat(pasted, FormatWaypoints()) || pasted.m_waypoints.m_points.IsEmpty())
            return false;
        StripPoints(pasted.m_waypoints.m_points, true);
        Track& track = *target.GetTrack();
        Track holder;
        TrkSeg* segment = holder.m_segments.Add(std::make_unique<TrkSeg>());
        segment->m_points = std::move(pasted.m_waypoints.m_points);
        // Source and container must be of one kind. A track without segments receives the holder's
        // segment, track to track; otherwise the points go into the last segment, segment to
        // segment.
        MetaItem container = target;
        MetaItem source;
        if (track.m_segments.IsEmpty()) {
            source.SetTrack(&holder); // a new segment holding the points
        } else {
            container.SetTrackSegment(track.m_segments.GetAt(track.m_segments.GetCount() - 1), &track);
            source.SetTrackSegment(segment, nullptr);
        }
        // The caller's position counts segments of the track and does not apply to points, so -1
        // appends.
        return doc.ExecuteCommand(
            std::make_unique<CmdInsertItems>(kPasteCaption, &doc, container, source, -1));
    }
    case MetaItem::kTrackSegment: {
        if (!ReadFormat(pasted, FormatWaypoints()))
            return false;
        StripPoints(pasted.m_waypoints.m_points, true);
        // A segment without an owning track serves as a source of the same kind as the target.
        TrkSeg points;
        points.m_points = std::move(pasted.m_waypoints.m_points);
        MetaItem source;
        source.SetTrackSegment(&points, nullptr);
        return doc.ExecuteCommand(
            std::make_unique<CmdInsertItems>(kPasteCaption, &doc, target, source, position));
    }
    default:
        return false;
    }
}

bool ProjectClipboard::SetText(std::wstring_view text)
{
    return m_clipboard && SetClipboardText(*m_clipboard, m_owner, text);
}

bool ProjectClipboard::SetBitmap(const ClipboardImage& image)
{
    return m_clipboard && SetClipboardImage(*m_clipboard, m_owner, image);
}
