// A document's IDocCtrl with a recorder in front: each edit is written as one line
// ("SetItems route 0 route(4) {2}") and then handed to the document. The few settings the
// map items ask for are the recorder's own, so that tests can set them.
#pragma once

#include <string>
#include <vector>

#include "core/CAppDoc.h"
#include "core/services/IDocCtrl.h"
#include "model/items/ProjectData.h"

namespace lvtest {

inline std::string Indices(const IndexSet& set);

// Forwards to the document and writes each edit as one line: "SetItems route 0 {2}".
class RecordingDocCtrl : public IDocCtrl {
public:
    // Keeps a reference, not a copy, so the document must outlive the recorder. Edits made on the
    // document directly, without going through this object, leave no line in calls.
    explicit RecordingDocCtrl(CAppDoc& doc) : m_doc(doc) {}

    // Lines in the order the calls came. This class only appends, so a test that wants just the
    // lines of its next step clears the vector itself. A line says that a call was made, not that
    // it succeeded: it is written before the document answers, and the document's result goes only
    // to the caller.
    std::vector<std::string> calls;

    ProjectData& GetProject() override { return m_doc.GetProject(); }
    const DeviceTraits* GetDeviceTraits() const override { return m_doc.GetDeviceTraits(); }
    void SelectItem(const MetaItem& item, UpdateSender sender) override;
    bool DeleteItems(const MetaItem& container, const IndexSet& indices, bool cut) override;
    bool DeleteSelections(const ItemSelectionList& selections, bool cut) override;
    // Goes to the document without a line in calls, unlike CopySelections. The same holds for the
    // other methods whose body here is a plain forward, such as MergeItems, ShiftItems and
    // ReorderItems, so their absence from calls proves nothing.
    bool CopyItems(const MetaItem& c, const IndexSet& i) override { return m_doc.CopyItems(c, i); }
    bool CopySelections(const ItemSelectionList& selections) override;
    bool Paste(const MetaItem& target, int position) override;
    bool InsertItems(const MetaItem& container, const MetaItem& source, int position) override;
    bool MergeItems(const MetaItem& c, const IndexSet& i) override { return m_doc.MergeItems(c, i); }
    bool ShiftItems(const MetaItem& c, const IndexSet& i, int p) override
    {
        return m_doc.ShiftItems(c, i, p);
    }
    bool InvertOrder(const MetaItem& item) override { return m_doc.InvertOrder(item); }
    bool ReorderItems(const MetaItem& c, const std::vector<uint32_t>& o) override
    {
        return m_doc.ReorderItems(c, o);
    }
    bool InvertOrderMulti(const ItemSelectionList& selections) override;
    bool SetItemsMulti(const ItemSelectionList& s, const Waypoint& v, uint32_t m) override
    {
        return m_doc.SetItemsMulti(s, v, m);
    }
    bool SetItems(const MetaItem& container, const MetaItem& source, const IndexSet& indices) override;
    bool SetItem(const MetaItem& container, int index, const MetaItem& source, int sourceIndex) override;
    bool LinkItems(const MetaItem& container, const IndexSet& indices, const MetaItem& source) override;
    bool SplitItem(const MetaItem& container, int position, const MetaItem& source) override;
    bool ReplaceRange(const MetaItem& container, int first, int last, const MetaItem& source) override;
    bool BranchItems(const MetaItem& container, const IndexSet& targets, const MetaItem& source,
                     const IndexSet& sourceIndices) override;
    bool FocusPoint(const MetaItem& item, int index) override;
    bool SendToDevice(const MetaItem& container, const IndexSet& indices, bool convert) override;
    // Reaches the document and leaves no line, the opposite of SendToDevice, which leaves a line
    // and stops there.
    bool ReceiveFromDevice(const MetaItem& c, bool convert) override
    {
        return m_doc.ReceiveFromDevice(c, convert);
    }
    bool ObtainElevationMulti(const ItemSelectionList& selections) override;
    // The form for one item is not recorded; ObtainElevationMulti is. ClearElevation, Straighten
    // and InvertOrder differ from their Multi forms in the same way.
    bool ObtainElevation(const MetaItem& i, const IndexSet& s) override
    {
        return m_doc.ObtainElevation(i, s);
    }
    bool ClearElevationMulti(const ItemSelectionList& selections) override;
    bool ClearElevation(const MetaItem& i, const IndexSet& s) override { return m_doc.ClearElevation(i, s); }
    bool StraightenMulti(const ItemSelectionList& selections) override;
    bool Straighten(const MetaItem& item) override { return m_doc.Straighten(item); }
    bool SetVisibleState(const MetaItem& item, bool visible) override
    {
        return m_doc.SetVisibleState(item, visible);
    }
    bool ShowExclusively(const ItemSelectionList& selections) override;
    // This and the next two getters, like GetDefaultTrackLine, read the public fields below and
    // not the document, so a test changes the answer by assigning the field, with effect from the
    // next call.
    bool GetLabelsShow() override { return labels; }
    bool GetDirectionalArrowsShow() override { return arrows; }
    bool GetConcatTrkSeg() override { return concat; }
    bool MakeWaypointName(std::wstring& name) override { return m_doc.MakeWaypointName(name); }
    bool MakeRouteName(std::wstring& name) override { return m_doc.MakeRouteName(name); }
    bool MakeTrackName(std::wstring& name) override { return m_doc.MakeTrackName(name); }
    bool MakePointName(const Wpts& p, std::wstring& name) override { return m_doc.MakePointName(p, name); }
    bool SetProjectProperties(ProjectData& p, ProjectData* q) override
    {
        return m_doc.SetProjectProperties(p, q);
    }
    int GetMethod() override { return m_doc.GetMethod(); }
    uint32_t GetDefaultWptColor() override { return m_doc.GetDefaultWptColor(); }
    uint32_t GetDefaultRouteColor() override { return m_doc.GetDefaultRouteColor(); }
    uint32_t GetDefaultTrackColor() override { return m_doc.GetDefaultTrackColor(); }
    int GetDefaultTrackLine() override { return lineType; }
    // Fixed: it depends neither on the document nor on a field that a test could set.
    int GetSystemOfMeasurement() override { return 0; }

    // Answers of the getters above; the document neither sees nor changes them.
    bool labels = false;
    bool arrows = false;
    bool concat = false;
    int lineType = 1;

    // How an item appears in the lines: "route 1", "track 0", "segment 0.1", "waypoints",
    // "point 3", "routes", "list of 2".
    std::string Name(const MetaItem& item);

private:
    std::string Selections(const ItemSelectionList& selections);
    // Takes the finished line by value and moves it into calls. The recorded methods call it
    // before they forward, because Name looks items up in the project as it stands: after a
    // deletion or an insertion the same item could have another index or none.
    void Record(std::string line) { calls.push_back(std::move(line)); }

    CAppDoc& m_doc;
};

inline std::string Indices(const IndexSet& set)
{
    // The opening brace is already there, so a size above 1 means that a number has been written
    // and a comma is due. For 2 and 5 the text grows from "{" to "{2" to "{2,5" and ends as
    // "{2,5}"; an empty set gives "{}".
    std::string out = "{";
    for (int32_t i : set)
        out += (out.size() > 1 ? "," : "") + std::to_string(i);
    return out + "}";
}

// An item found in the project is named by its index there. One outside it, such as a source built
// by a test, has no index and shows its count in parentheses: the project's second route is "route
// 1", a loose route with a count of 4 is "route(4)". Expected lines can thus tell the two apart.
inline std::string RecordingDocCtrl::Name(const MetaItem& item)
{
    ProjectData& project = m_doc.GetProject();
    MetaItem container;
    int index = -1;
    // Gives both the answer whether the project holds the item and its index in its container. The
    // cases below use the index in place of the count when it does.
    const bool inProject = item.GetContainer(project, container, index);
    switch (item.GetKind()) {
    case MetaItem::kProject:
        return "project";
    case MetaItem::kWaypointList:
        // Compares addresses, not contents: a copy of the project's waypoint list is still written
        // as "points(3)" when it holds three. The route and track lists below are told apart in
        // the same way.
        return item.GetWaypointList() == &project.m_waypoints
                   ? "waypoints"
                   : "points(" + std::to_string(item.GetCount()) + ")";
    case MetaItem::kRouteList:
        return item.GetRouteList() == &project.m_routes ? "routes"
                                                        : "routes(" + std::to_string(item.GetCount()) + ")";
    case MetaItem::kTrackList:
        return item.GetTrackList() == &project.m_tracks ? "tracks"
                                                        : "tracks(" + std::to_string(item.GetCount()) + ")";
    case MetaItem::kRoute:
        return inProject ? "route " + std::to_string(index)
                         : "route(" + std::to_string(item.GetCount()) + ")";
    case MetaItem::kTrack:
        return inProject ? "track " + std::to_string(index)
                         : "track(" + std::to_string(item.GetCount()) + ")";
    case MetaItem::kTrackSegment: {
        // A segment needs two indices, so its parent track is looked up in the project as well.
        // Track index 0 from this lookup and segment index 1 from the first one give "segment
        // 0.1". When the track is not in the project, the count is written instead.
        MetaItem track;
        track.SetTrack(item.GetParent());
        int trackIndex = -1;
        MetaItem list;
        if (!track.GetContainer(project, list, trackIndex))
            return "segment(" + std::to_string(item.GetCount()) + ")";
        return "segment " + std::to_string(trackIndex) + "." + std::to_string(index);
    }
    case MetaItem::kPoint:
        // A point outside the project is the bare word, with no count after it.
        return inProject ? "point " + std::to_string(index) : "point";
    default:
        // Reached by a kind that has no case above.
        return "none";
    }
}

inline std::string RecordingDocCtrl::Selections(const ItemSelectionList& selections)
{
    // Each selection gives its container and then its indices, with one space between selections:
    // "track 0 {1,2} track 1 {0}". An empty list gives empty text, so the recorded line then keeps
    // the space after the method name, as in "CopySelections ", and a test must expect it.
    std::string out;
    for (const ItemSelection& s : selections)
        out += (out.empty() ? "" : " ") + Name(s.m_container) + " " + Indices(s.m_indexes);
    return out;
}

inline void RecordingDocCtrl::SelectItem(const MetaItem& item, UpdateSender sender)
{
    // The sender is passed on but not written, so lines from different senders look alike.
    Record("SelectItem " + Name(item));
    m_doc.SelectItem(item, sender);
}

inline bool RecordingDocCtrl::DeleteItems(const MetaItem& container, const IndexSet& indices, bool cut)
{
    // The flag shows only when set: "DeleteItems routes {0,2} cut" against "DeleteItems routes
    // {0,2}". The names must be taken here, while the items are still in place.
    Record("DeleteItems " + Name(container) + " " + Indices(indices) + (cut ? " cut" : ""));
    return m_doc.DeleteItems(container, indices, cut);
}

inline bool RecordingDocCtrl::DeleteSelections(const ItemSelectionList& selections, bool cut)
{
    Record("DeleteSelections " + Selections(selections) + (cut ? " cut" : ""));
    return m_doc.DeleteSelections(selections, cut);
}

inline bool RecordingDocCtrl::CopySelections(const ItemSelectionList& selections)
{
    Record("CopySelections " + Selections(selections));
    return m_doc.CopySelections(selections);
}

inline bool RecordingDocCtrl::Paste(const MetaItem& target, int position)
{
    // The position is written as it came, with no range check; what it means is left to the
    // document.
    Record("Paste " + Name(target) + " " + std::to_string(position));
    return m_doc.Paste(target, position);
}

inline bool RecordingDocCtrl::InsertItems(const MetaItem& container, const MetaItem& source, int position)
{
    Record("InsertItems " + Name(container) + " " + Name(source) + " " + std::to_string(position));
    return m_doc.InsertItems(container, source, position);
}

inline bool RecordingDocCtrl::InvertOrderMulti(const ItemSelectionList& selections)
{
    Record("InvertOrderMulti " + Selections(selections));
    return m_doc.InvertOrderMulti(selections);
}

inline bool RecordingDocCtrl::SetItems(const MetaItem& container, const MetaItem& source,
                                       const IndexSet& indices)
{
    // The source comes before the indices, following the parameters. LinkItems has them the other
    // way round, so expected lines for the two differ in order.
    Record("SetItems " + Name(container) + " " + Name(source) + " " + Indices(indices));
    return m_doc.SetItems(container, source, indices);
}

inline bool RecordingDocCtrl::SetItem(const MetaItem& container, int index, const MetaItem& source,
                                      int sourceIndex)
{
    // Each index follows the item it belongs to: "SetItem route 0 2 route(4) 1" puts index 1 of
    // the loose source at index 2 of route 0.
    Record("SetItem " + Name(container) + " " + std::to_string(index) + " " + Name(source) + " " +
           std::to_string(sourceIndex));
    return m_doc.SetItem(container, index, source, sourceIndex);
}

inline bool RecordingDocCtrl::LinkItems(const MetaItem& container, const IndexSet& indices,
                                        const MetaItem& source)
{
    Record("LinkItems " + Name(container) + " " + Indices(indices) + " " + Name(source));
    return m_doc.LinkItems(container, indices, source);
}

inline bool RecordingDocCtrl::SplitItem(const MetaItem& container, int position, const MetaItem& source)
{
    Record("SplitItem " + Name(container) + " " + std::to_string(position) + " " + Name(source));
    return m_doc.SplitItem(container, position, source);
}

inline bool RecordingDocCtrl::ReplaceRange(const MetaItem& container, int first, int last,
                                           const MetaItem& source)
{
    // Both bounds are written as given; the line does not say whether the last one is included.
    Record("ReplaceRange " + Name(container) + " " + std::to_string(first) + " " + std::to_string(last) +
           " " + Name(source));
    return m_doc.ReplaceRange(container, first, last, source);
}

inline bool RecordingDocCtrl::BranchItems(const MetaItem& container, const IndexSet& targets,
                                          const MetaItem& source, const IndexSet& sourceIndices)
{
    // Two index sets, each after its own item: the targets belong to the container, the second set
    // to the source.
    Record("BranchItems " + Name(container) + " " + Indices(targets) + " " + Name(source) + " " +
           Indices(sourceIndices));
    return m_doc.BranchItems(container, targets, source, sourceIndices);
}

inline bool RecordingDocCtrl::FocusPoint(const MetaItem& item, int index)
{
    Record("FocusPoint " + Name(item) + " " + std::to_string(index));
    return m_doc.FocusPoint(item, index);
}

inline bool RecordingDocCtrl::SendToDevice(const MetaItem& container, const IndexSet& indices, bool convert)
{
    // The one recorded call that is not handed on: the document never hears of it, so a test sends
    // nothing to a device. The caller is told true whatever the items are, and the recorded line
    // is the only trace.
    Record("SendToDevice " + Name(container) + " " + Indices(indices) + (convert ? " convert" : ""));
    return true;
}

inline bool RecordingDocCtrl::ObtainElevationMulti(const ItemSelectionList& selections)
{
    Record("ObtainElevationMulti " + Selections(selections));
    return m_doc.ObtainElevationMulti(selections);
}

inline bool RecordingDocCtrl::ClearElevationMulti(const ItemSelectionList& selections)
{
    Record("ClearElevationMulti " + Selections(selections));
    return m_doc.ClearElevationMulti(selections);
}

inline bool RecordingDocCtrl::StraightenMulti(const ItemSelectionList& selections)
{
    Record("StraightenMulti " + Selections(selections));
    return m_doc.StraightenMulti(selections);
}

inline bool RecordingDocCtrl::ShowExclusively(const ItemSelectionList& selections)
{
    Record("ShowExclusively " + Selections(selections));
    return m_doc.ShowExclusively(selections);
}

} // namespace lvtest
