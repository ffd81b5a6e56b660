// The tools that edit one element in its editor (Properties, Insert; DocItemEditor does
// the work) and the time planner.
#include <memory>
#include <string>
#include <utility>

#include "core/CAppDoc.h"
#include "core/CmdMacro.h"
#include "core/DocItemEditor.h"
#include "core/commands/CmdObtainElevation.h"
#include "core/commands/CmdSmoothElevation.h"
#include "core/commands/CmdTimePlanner.h"
#include "core/services/DocDialogs.h"
#include "model/items/ProjectData.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "resources/CommandIds.h"

namespace {

// The planner's elevation lookup, which fails only when the user cancels it: that needs
// no error box.
class PlannerLookup : public CmdObtainElevation {
public:
    // The index set starts at 0 and takes the item's point count, so the lookup covers the whole
    // item.
    PlannerLookup(IDocView* view, IElevationProvider* provider, const MetaItem& item,
                  std::shared_ptr<bool> cancelled)
        : CmdObtainElevation(L"", view, provider, item, IndexSet(0, static_cast<int32_t>(item.GetCount()))),
          m_cancelled(std::move(cancelled))
    {
    }
    // Takes a false result for a cancel and notes it in the shared flag, which PlanTimes reads
    // after it has given the macro away.
    bool Do() override
    {
        const bool done = CmdObtainElevation::Do();
        *m_cancelled = !done;
        return done;
    }

private:
    std::shared_ptr<bool> m_cancelled;
};

} // namespace

bool CAppDoc::EditProperties(const MetaItem& item)
{
    return m_itemEditor->EditProperties(item);
}

bool CAppDoc::InsertItem(const MetaItem& container, int position)
{
    return m_itemEditor->InsertItem(container, position);
}

bool CAppDoc::PlanTimes(const MetaItem& item)
{
    if (!m_services.dialogs.timePlanner)
        return false;
    std::unique_ptr<IDlgTimePlanner> planner = m_services.dialogs.timePlanner();
    if (!planner || !planner->DoModal(item, m_settings, this))
        return false;
    auto macro = std::make_unique<CmdMacro>(GetCommandName(kCmdPlanTimes));
    auto cancelled = std::make_shared<bool>(false);
    if (planner->MustObtainElevations()) {
        // The parts run in this order: smoothing needs the elevations just obtained. As one macro
        // they make one undo step.
        macro->Add(std::make_unique<PlannerLookup>(this, this, item, cancelled));
        macro->Add(std::make_unique<CmdSmoothElevation>(L"", this, item, m_settings.m_SmoothingRadius));
    }
    macro->Add(std::make_unique<CmdTimePlanner>(L"", this, item, planner->GetPlannerSettings(),
                                                &m_project.m_waypoints));
    // If the time planner part fails, the macro first undoes the smoothing and then the lookup, so
    // the item keeps its old elevations.
    if (!ExecuteCommand(std::move(macro), CmdProcessor::kNoMarker, true)) {
        if (!*cancelled) {
            // The processor holds the whole macro as the failed command, so the box names the
            // planner action and not the part that failed.
            const Cmd* failed = m_cmdProcessor.GetFailedCommand();
            const std::wstring name = failed ? failed->GetName() : std::wstring();
            MessageBox(StrFormat(L"Error in command <%s>.", name.c_str()), BoxIcon::Warning);
        }
        return false;
    }
    // Runs after the command, so the wizard starts from the planned times.
    if (planner->InvokeCourseWizard())
        RunCourseWizard(item);
    return true;
}
