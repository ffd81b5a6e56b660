// The document's tools: each asks for its parameters in a dialog and runs one command or
// one macro of commands through ExecuteCommand.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/CAppDoc.h"
#include "core/CmdMacro.h"
#include "core/ToolValidators.h"
#include "core/commands/CmdInsertItems.h"
#include "core/commands/CmdMultiSplitItem.h"
#include "core/commands/CmdRenamePoints.h"
#include "core/commands/CmdSimplify.h"
#include "core/commands/CmdSmoothElevation.h"
#include "core/commands/CmdTimeStampOffset.h"
#include "core/commands/RenamePointsParams.h"
#include "core/detail/ModalDialog.h"
#include "core/services/DocDialogs.h"
#include "model/items/Wpts.h"
#include "model/text/Format.h"
#include "resources/CommandIds.h"

namespace {

using core::detail::RunModal;

const wchar_t kDefaultPointCount[] = L"500";

// The caption and prompt of a tool over routes and tracks, by what the selection holds.
struct ListToolTexts {
    // One text for each case: only routes chosen, only tracks, or a mix of the two.
    const wchar_t* routes;
    const wchar_t* tracks;
    const wchar_t* both;
};
// Split and simplify share these prompts; their captions are their own.
constexpr ListToolTexts kPointPrompts = {L"Please insert the maximum number of routepoints:",
                                         L"Please insert the maximum number of trackpoints:",
                                         L"Please insert the maximum number of points:"};

// Every entry must be the route list or the track list; false otherwise, and for an empty
// selection.
bool ChooseListTexts(const ItemSelectionList& selection, const ListToolTexts& captions, std::wstring& caption,
                     std::wstring& prompt)
{
    // The entries only set these two marks, so the number and order of the entries do not matter.
    // Any other kind ends the search at once, with both output texts untouched.
    bool routes = false;
    bool tracks = false;
    for (const ItemSelection& entry : selection) {
        const int kind = entry.m_container.GetKind();
        if (kind == MetaItem::kRouteList)
            routes = true;
        else if (kind == MetaItem::kTrackList)
            tracks = true;
        else
            return false;
    }
    if (!routes && !tracks)
        return false;
    // The two arrays run in parallel: captions fill `caption`, prompts fill `prompt`. For
    // SplitItem, one route list entry and one track list entry give "Split track/route" and the
    // prompt for "points".
    const ListToolTexts* texts[] = {&captions, &kPointPrompts};
    std::wstring* out[] = {&caption, &prompt};
    // The last choice can stand for tracks alone because the case of neither mark has already
    // returned.
    for (int i = 0; i < 2; ++i)
        *out[i] = routes && tracks ? texts[i]->both : routes ? texts[i]->routes : texts[i]->tracks;
    return true;
}

// Shows the input box; true on OK, the validator having stored its value.
bool AskInput(const DocDialogs& dialogs, const InputRequest& request)
{
    // The text the dialog hands back is dropped here; callers get their value from the validator,
    // which has parsed and stored it.
    std::wstring text;
    return RunModal(dialogs.input, request, text);
}

// `count` is meaningful only when this returns true. The validator writes to it by reference while
// the box is open, so the caller's variable has to live until the dialog ends.
bool AskPointCount(const DocDialogs& dialogs, const std::wstring& caption, const std::wstring& prompt,
                   const wchar_t* section, uint32_t& count)
{
    InputRequest request{caption, prompt, kDefaultPointCount,
                         [&count](IDialogOwner& box, const std::wstring& text) {
                             return ValidatePointCount(box, count, text);
                         },
                         section};
    return AskInput(dialogs, request);
}

} // namespace

std::span<const unsigned> CAppDoc::ToolCommandIds()
{
    // Static storage keeps the returned span valid after the call.
    static constexpr unsigned kIds[] = {
        kCmdInsert,       kCmdProperties,       kCmdSmoothElevation, kCmdCorrectTimeStamps,
        kCmdRenamePoints, kCmdCreateMilestones, kCmdSimplify,        kCmdSplit,
        kCmdCourseWizard, kCmdOsmXmlWizard,     kCmdPlanTimes};
    return kIds;
}

// A tool is enabled when the dialogs it needs are there; the selection plays no part here.
// Properties needs four because it may face a project, a route, a track or a waypoint, while
// Insert does without the project's.
bool CAppDoc::IsToolCommandEnabled(unsigned id) const
{
    const DocDialogs& d = m_services.dialogs;
    switch (id) {
    case kCmdCreateMilestones:
        return static_cast<bool>(d.milestones);
    case kCmdProperties:
        return d.projectEdit && d.routeEdit && d.trackEdit && d.wptEdit;
    case kCmdInsert:
        return d.routeEdit && d.trackEdit && d.wptEdit;
    case kCmdSplit:
    case kCmdSimplify:
    case kCmdSmoothElevation:
    case kCmdCorrectTimeStamps:
        return static_cast<bool>(d.input);
    case kCmdRenamePoints:
        return static_cast<bool>(d.pointRenaming);
    case kCmdPlanTimes:
        return static_cast<bool>(d.timePlanner);
    case kCmdCourseWizard:
        return static_cast<bool>(d.courseWizard);
    case kCmdOsmXmlWizard:
        return static_cast<bool>(d.osmXmlWizard);
    default:
        return false;
    }
}

// Returns the number of waypoints inserted. A cancelled dialog, an empty result and a failed
// command all give 0.
int CAppDoc::CreateMilestones(const MetaItem& item)
{
    Wpts generated;
    if (!RunModal(m_services.dialogs.milestones, item, m_settings, generated) || generated.m_points.IsEmpty())
        return 0;
    MetaItem target;
    target.SetWaypointList(&m_project.m_waypoints);
    MetaItem source;
    // The source item points at the local list, which therefore has to stay alive until
    // ExecuteCommand returns.
    source.SetWaypointList(&generated);
    // Counted before the command runs, so the result does not depend on what the command does with
    // the list.
    const int count = static_cast<int>(generated.m_points.GetCount());
    return ExecuteCommand(std::make_unique<CmdInsertItems>(GetCommandName(kCmdCreateMilestones), this, target,
                                                           source, -1))
               ? count
               : 0;
}

// All splits go into one macro and run as a single command. A selection holding anything but route
// and track lists is refused before the dialog opens.
bool CAppDoc::SplitItem(const ItemSelectionList& selection)
{
    std::wstring caption;
    std::wstring prompt;
    if (!ChooseListTexts(selection, {L"Split route", L"Split track", L"Split track/route"}, caption, prompt))
        return false;
    uint32_t maxPoints = 0;
    if (!AskPointCount(m_services.dialogs, caption, prompt, L"Appearance\\DlgMultisplit", maxPoints))
        return false;
    auto macro = std::make_unique<CmdMacro>(caption);
    // Highest index first: splitting inserts the pieces after their item, so the indices
    // of the items before it stay valid.
    for (const ItemSelection& entry : selection) {
        // With items 2 and 5 chosen, 5 is split first. Were 2 split into three pieces first, two
        // new items would follow it and the old item 5 would stand at 7, while its command still
        // said 5.
        for (auto it = entry.m_indexes.rbegin(); it != entry.m_indexes.rend(); ++it)
            macro->Add(
                std::make_unique<CmdMultiSplitItem>(caption, this, entry.m_container, *it, maxPoints, true));
    }
    return ExecuteCommand(std::move(macro));
}

// Same steps as SplitItem, but each command is given the item itself, not a container and an
// index.
bool CAppDoc::SimplifyItems(const ItemSelectionList& selection)
{
    std::wstring caption;
    std::wstring prompt;
    if (!ChooseListTexts(selection, {L"Simplify route", L"Simplify track", L"Simplify track/route"}, caption,
                         prompt))
        return false;
    uint32_t maxPoints = 0;
    if (!AskPointCount(m_services.dialogs, caption, prompt, L"Appearance\\DlgSimplify", maxPoints))
        return false;
    auto macro = std::make_unique<CmdMacro>(caption);
    for (const ItemSelection& entry : selection) {
        for (int32_t index : entry.m_indexes) {
            MetaItem item;
            // The items are all looked up while the macro is built, before any command runs. An
            // index that yields no item leaves the kind at kNone and is passed over.
            item.SetChild(entry.m_container, index);
            if (item.GetKind() != MetaItem::kNone)
                macro->Add(std::make_unique<CmdSimplify>(caption, this, item, maxPoints));
        }
    }
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::RenamePoints(const MetaItem& item)
{
    RenamePointsParams params;
    // The && matters: a cancelled dialog ends here, and the command is not even created.
    return RunModal(m_services.dialogs.pointRenaming, item, params) &&
           ExecuteCommand(std::make_unique<CmdRenamePoints>(L"Rename points", this, item, params));
}

// One command takes the whole selection with one set of parameters, so no macro is needed.
bool CAppDoc::RenamePointsMulti(const ItemSelectionList& selection)
{
    RenamePointsParams params;
    return RunModal(m_services.dialogs.pointRenaming, selection, params) &&
           ExecuteCommand(std::make_unique<CmdRenamePoints>(L"Rename points", this, selection, params));
}

bool CAppDoc::SmoothElevation(const std::vector<MetaItem>& items)
{
    const std::wstring caption = GetCommandName(kCmdSmoothElevation);
    // Receives the radius from the validator. It is used for this run alone; the recommended value
    // in the settings is not changed here.
    double radius = 0;
    // Prompt and default text both show the setting without decimals, so a setting of 29.7 appears
    // as 30, and accepting the default smooths with 30.
    InputRequest request{
        caption,
        StrFormat(L"Please insert the smoothing radius in meter (recommended: %.0lf)",
                  m_settings.m_SmoothingRadius),
        StrFormat(L"%.0lf", m_settings.m_SmoothingRadius),
        [&radius](IDialogOwner& box, const std::wstring& text) { return ValidateRadius(box, radius, text); },
        L"Appearance\\DlgSmoothElevation"};
    if (!AskInput(m_services.dialogs, request))
        return false;
    // The macro carries the caption, so its parts are given empty ones.
    auto macro = std::make_unique<CmdMacro>(caption);
    for (const MetaItem& item : items)
        macro->Add(std::make_unique<CmdSmoothElevation>(L"", this, item, radius));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::CorrectTimeStamps(const ItemSelectionList& selection)
{
    const std::wstring caption = GetCommandName(kCmdCorrectTimeStamps);
    // One signed offset for the whole selection; the box starts with a shift of zero.
    int64_t offset = 0;
    InputRequest request{caption, L"Please insert the time offset (+-dd hh:mm:ss)", L"+0 00:00:00",
                         [&offset](IDialogOwner& box, const std::wstring& text) {
                             return ValidateTimeStampOffset(box, offset, text);
                         },
                         L"Appearance\\DlgTimeStampCorrection"};
    if (!AskInput(m_services.dialogs, request))
        return false;
    auto macro = std::make_unique<CmdMacro>(caption);
    // One command for each container, with all its chosen indices, where SplitItem makes one for
    // each item.
    for (const ItemSelection& entry : selection)
        macro->Add(
            std::make_unique<CmdTimeStampOffset>(L"", this, entry.m_container, entry.m_indexes, offset));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::RunCourseWizard(const MetaItem& item)
{
    // The cast hands the document over as an elevation provider, so the wizard sees it only
    // through that interface. No command is run here: the result is the dialog's.
    return RunModal(m_services.dialogs.courseWizard, item, m_settings,
                    static_cast<IElevationProvider*>(this));
}

bool CAppDoc::OsmXmlWizard(const MetaItem& item)
{
    return RunModal(m_services.dialogs.osmXmlWizard, item, m_settings);
}
