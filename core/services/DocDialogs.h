// The dialogs the document's tools open, as the document sees them: one face per dialog
// and one maker per face. The program installs the makers (app/); a maker left empty
// means the dialog is not there, and the commands that need it are greyed. Every dialog
// but the undo and redo list is modal over the main window; tests answer them by script.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/services/IElevationProvider.h"
#include "core/services/IMainFrame.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"

class CmdProcessor;
class ProjectData;
class Route;
class Settings;
class Track;
class Wpts;
struct RenamePointsParams;
struct TimePlannerSettings;
struct Waypoint;

// A dialog that is up, as the owner of the boxes its validator shows.
class IDialogOwner {
public:
    virtual ~IDialogOwner() = default;
    // A modal box over the dialog, titled `caption`.
    virtual BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                                 BoxButtons buttons) = 0;
};

// Called when the user confirms the input box: true accepts the text; false (after the
// validator showed why) keeps the box open with the focus on the text.
using InputValidator = std::function<bool(IDialogOwner& box, const std::wstring& text)>;

struct InputRequest {
    std::wstring caption;
    std::wstring prompt;
    std::wstring initial;
    InputValidator validator; // may be empty: every text is accepted
    // The settings section whose "Value" keeps the last accepted text and is offered next
    // time in place of `initial`; empty: nothing is kept.
    std::wstring section;
};

// An input with a check box below the text, which `checked` starts from and takes the
// state of on OK.
struct CheckedInputRequest : InputRequest {
    std::wstring checkLabel;
    bool checked = false;
};

// The one-line input box.
class IDlgInput {
public:
    virtual ~IDlgInput() = default;
    // True on OK, `text` then holding the accepted text.
    virtual bool DoModal(const InputRequest& request, std::wstring& text) = 0;
    // The same with the check box; a box without one leaves `checked` as it was.
    virtual bool DoModalChecked(CheckedInputRequest& request, std::wstring& text)
    {
        return DoModal(request, text);
    }
};

// A read-only text in a box of its own, in the given fixed font.
struct InfoRequest {
    std::wstring caption;
    std::wstring text;
    std::wstring section; // keeps the box's place; empty: none
    std::wstring fontFace;
    int fontPoints = 10;
};

class IDlgInfo {
public:
    virtual ~IDlgInfo() = default;
    virtual void DoModal(const InfoRequest& request) = 0;
};

// Milestone waypoints along a route or track.
class IDlgMilestones {
public:
    virtual ~IDlgMilestones() = default;
    // True on OK; `out` then holds the generated waypoints, possibly none.
    virtual bool DoModal(const MetaItem& item, const Settings& settings, Wpts& out) = 0;
};

// An editor of a copy of a project's properties, a route or a track. `captionId` names
// its caption in the string table.
template <class T> class IDlgItemEdit {
public:
    virtual ~IDlgItemEdit() = default;
    // True on OK; `changed` then tells whether the copy was changed.
    virtual bool DoModal(unsigned captionId, T& copy, bool& changed) = 0;
};
using IDlgProjectEdit = IDlgItemEdit<ProjectData>;
using IDlgRouteEdit = IDlgItemEdit<Route>;
using IDlgTrackEdit = IDlgItemEdit<Track>;

// The point editor: how positions and units are shown, and which fields it offers.
struct WptEditOptions {
    std::wstring latFormat; // UnitsLatFormat
    std::wstring lonFormat; // UnitsLonFormat
    int systemOfMeasurement = 0;
    unsigned fieldMask = 0; // 2175 waypoints, 2143 route points, 4045 track points
};

class IDlgWptEdit {
public:
    virtual ~IDlgWptEdit() = default;
    // True on OK; `changedMask` then holds the changed fields (low 12 bits, 0 for none).
    virtual bool DoModal(unsigned captionId, Waypoint& copy, const WptEditOptions& options,
                         unsigned& changedMask) = 0;
};

// Point renaming over one item or over a selection.
class IDlgPointRenaming {
public:
    virtual ~IDlgPointRenaming() = default;
    // True on OK, with the parameters in `out`.
    virtual bool DoModal(const MetaItem& item, RenamePointsParams& out) = 0;
    virtual bool DoModal(const ItemSelectionList& selection, RenamePointsParams& out) = 0;
};

// The time planner of a route or track.
class IDlgTimePlanner {
public:
    virtual ~IDlgTimePlanner() = default;
    virtual bool DoModal(const MetaItem& item, const Settings& settings, IElevationProvider* elevations) = 0;
    // After OK: the plan's parameters, whether elevations must be obtained (and smoothed)
    // first, and whether the result goes on to the course wizard.
    virtual const TimePlannerSettings& GetPlannerSettings() const = 0;
    virtual bool MustObtainElevations() const = 0;
    virtual bool InvokeCourseWizard() const = 0;
};

// The course wizard: writes the item as a course file.
class IDlgCourseWizard {
public:
    virtual ~IDlgCourseWizard() = default;
    // True when it ended with OK.
    virtual bool DoModal(const MetaItem& item, const Settings& settings, IElevationProvider* elevations) = 0;
};

// The OpenStreetMap XML export of an item.
class IDlgOsmXmlWizard {
public:
    virtual ~IDlgOsmXmlWizard() = default;
    // True when it ended with OK.
    virtual bool DoModal(const MetaItem& item, const Settings& settings) = 0;
};

// What the undo or redo list calls back: `onClose` once when it closes (the owner forgets
// it there); `onBeforeRun` after it is hidden and before the commands run (the main window
// repaints there); `onError` with the text of a command that failed.
struct CmdListHooks {
    std::function<void()> onClose;
    std::function<void()> onBeforeRun;
    std::function<void(const std::wstring&)> onError;
};

// The undo or redo drop-down of the main toolbar, a pop-up rather than a modal dialog: it
// runs the commands up to the entry chosen and closes itself then, on Escape or on a click
// elsewhere. Destroying it closes it without calling back.
class IDlgCmdList {
public:
    virtual ~IDlgCmdList() = default;
    // Shows the list with its top-left corner at (x, y) in screen coordinates, inside the
    // work area of the nearest screen; false when there is no screen.
    virtual bool ShowAt(int x, int y) = 0;
};

struct DocDialogs {
    template <class Face> using Maker = std::function<std::unique_ptr<Face>()>;

    Maker<IDlgInput> input;
    Maker<IDlgMilestones> milestones;
    Maker<IDlgProjectEdit> projectEdit;
    Maker<IDlgRouteEdit> routeEdit;
    Maker<IDlgTrackEdit> trackEdit;
    Maker<IDlgWptEdit> wptEdit;
    Maker<IDlgPointRenaming> pointRenaming;
    Maker<IDlgTimePlanner> timePlanner;
    Maker<IDlgCourseWizard> courseWizard;
    Maker<IDlgOsmXmlWizard> osmXmlWizard;
    Maker<IDlgInfo> info;
    // The list of the processor's commands to undo (57643) or redo (57644); the processor
    // outlives it.
    std::function<std::unique_ptr<IDlgCmdList>(CmdProcessor& processor, int commandId, CmdListHooks hooks)>
        cmdList;
};
