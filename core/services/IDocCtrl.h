// What the project tree, the point list, the map view, the panes and the dialogs ask of the
// document: the project, its settings, default names, selecting and focusing items through a
// broadcast, the clipboard, and every edit, each one undoable command (often a macro) under a
// caption that names the kind of element it touches.
//
// Results are true when the command ran or had nothing to do, false when it failed (after
// the document's "Error in command" box) or when the arguments were inconsistent. Operations
// named ...Multi take selections over several items; their single forms are one-entry lists.
// The slot order is fixed: callers and fakes rely on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/items/IndexSet.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"
#include "model/items/Waypoint.h"
#include "core/services/UpdateCode.h"

class DeviceTraits;
class ProjectData;
class Wpts;

class IDocCtrl {
public:
    virtual ~IDocCtrl() = default;

    virtual ProjectData& GetProject() = 0;
    virtual const DeviceTraits* GetDeviceTraits() const = 0;
    // Broadcasts the selection of the item (code 27) to every view and pane but `sender`.
    virtual void SelectItem(const MetaItem& item, UpdateSender sender) = 0;
    // With `cut`, the elements go to the clipboard first; a cut whose copy fails deletes
    // nothing.
    virtual bool DeleteItems(const MetaItem& container, const IndexSet& indices, bool cut) = 0;
    virtual bool DeleteSelections(const ItemSelectionList& selections, bool cut) = 0;
    virtual bool CopyItems(const MetaItem& container, const IndexSet& indices) = 0;
    virtual bool CopySelections(const ItemSelectionList& selections) = 0;
    virtual bool Paste(const MetaItem& target, int position) = 0;
    // Copies of every element of `source` into `container` at `position`.
    virtual bool InsertItems(const MetaItem& container, const MetaItem& source, int position) = 0;
    virtual bool MergeItems(const MetaItem& container, const IndexSet& indices) = 0;
    virtual bool ShiftItems(const MetaItem& container, const IndexSet& indices, int position) = 0;
    virtual bool InvertOrder(const MetaItem& item) = 0;
    // The element at k becomes the one that was at order[k].
    virtual bool ReorderItems(const MetaItem& container, const std::vector<uint32_t>& order) = 0;
    virtual bool InvertOrderMulti(const ItemSelectionList& selections) = 0;
    // The chosen points take the fields of `values` that the mask (CmdSetItems::Field)
    // names; false, nothing built, for a mask without any of those fields.
    virtual bool SetItemsMulti(const ItemSelectionList& selections, const Waypoint& values,
                               uint32_t mask) = 0;
    // The elements at `indices` take the values of the elements at the same indices of
    // `source`.
    virtual bool SetItems(const MetaItem& container, const MetaItem& source, const IndexSet& indices) = 0;
    virtual bool SetItem(const MetaItem& container, int index, const MetaItem& source, int sourceIndex) = 0;
    // The elements at `indices` give way to copies of every element of `source`, which stand
    // where the first of them stood.
    virtual bool LinkItems(const MetaItem& container, const IndexSet& indices, const MetaItem& source) = 0;
    // The element at `position` gives way to copies of every element of `source`.
    virtual bool SplitItem(const MetaItem& container, int position, const MetaItem& source) = 0;
    // The elements first .. last - 1 give way to copies of every element of `source`.
    virtual bool ReplaceRange(const MetaItem& container, int first, int last, const MetaItem& source) = 0;
    // The i-th smallest target gives way to a copy of the i-th smallest source element;
    // false, nothing built, for sets of different sizes.
    virtual bool BranchItems(const MetaItem& container, const IndexSet& targets, const MetaItem& source,
                             const IndexSet& sourceIndices) = 0;
    // Broadcasts the focus on one point of the item (code 37) to everyone.
    virtual bool FocusPoint(const MetaItem& item, int index) = 0;
    virtual bool SendToDevice(const MetaItem& container, const IndexSet& indices, bool convert) = 0;
    virtual bool ReceiveFromDevice(const MetaItem& container, bool convert) = 0;
    // Submitted without an error box; whole items are smoothed afterwards when the settings
    // ask for it.
    virtual bool ObtainElevationMulti(const ItemSelectionList& selections) = 0;
    virtual bool ObtainElevation(const MetaItem& item, const IndexSet& indices) = 0;
    virtual bool ClearElevationMulti(const ItemSelectionList& selections) = 0;
    virtual bool ClearElevation(const MetaItem& item, const IndexSet& indices) = 0;
    virtual bool StraightenMulti(const ItemSelectionList& selections) = 0;
    virtual bool Straighten(const MetaItem& item) = 0;
    virtual bool SetVisibleState(const MetaItem& item, bool visible) = 0;
    // Hides everything, then shows the items of the selections.
    virtual bool ShowExclusively(const ItemSelectionList& selections) = 0;
    virtual bool GetLabelsShow() = 0;
    virtual bool GetDirectionalArrowsShow() = 0;
    virtual bool GetConcatTrkSeg() = 0;
    // Default names of new elements: the device's pattern for the first number, counting
    // up from the list's size, that no element of the list bears in any letter case.
    virtual bool MakeWaypointName(std::wstring& name) = 0;
    virtual bool MakeRouteName(std::wstring& name) = 0;
    virtual bool MakeTrackName(std::wstring& name) = 0;
    virtual bool MakePointName(const Wpts& points, std::wstring& name) = 0;
    // Takes over `properties` whatever happens.
    virtual bool SetProjectProperties(ProjectData& project, ProjectData* properties) = 0;
    virtual int GetMethod() = 0;
    virtual uint32_t GetDefaultWptColor() = 0;
    virtual uint32_t GetDefaultRouteColor() = 0;
    virtual uint32_t GetDefaultTrackColor() = 0;
    virtual int GetDefaultTrackLine() = 0;
    virtual int GetSystemOfMeasurement() = 0;
};
