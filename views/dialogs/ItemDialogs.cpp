/*
 * Puts the modal dialogs behind the interfaces that DocDialogs hands out. AddItemDialogs installs
 * one maker per dialog; a maker builds a fresh wrapper, and DoModal builds the real dialog on the
 * stack, runs it and, when it was accepted, takes the results out before the dialog is destroyed.
 * The owner is held in a QPointer throughout, so a window destroyed in between becomes a null
 * parent instead of a dangling pointer.
 */
#include "views/dialogs/ItemDialogs.h"

#include <QPointer>

#include "core/TimePlanner.h"
#include "model/items/ProjectData.h"
#include "views/dialogs/CDlgItemEdit.h"
#include "views/dialogs/CDlgMilestones.h"
#include "views/dialogs/CDlgPointRenaming.h"
#include "views/dialogs/CDlgTimePlanner.h"

namespace {

class MilestonesDialog final : public IDlgMilestones {
public:
    explicit MilestonesDialog(QWidget* owner) : m_owner(owner) {}
    bool DoModal(const MetaItem& item, const Settings& settings, Wpts& out) override
    {
        CDlgMilestones dialog(m_owner.data(), item, settings);
        // exec() blocks until the dialog closes. Any result but Accepted returns before `out` is
        // assigned, so the caller's points stay as they were.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        out = std::move(dialog.Points());
        return true;
    }

private:
    QPointer<QWidget> m_owner;
};

class PointRenamingDialog final : public IDlgPointRenaming {
public:
    explicit PointRenamingDialog(QWidget* owner) : m_owner(owner) {}
    bool DoModal(const MetaItem& item, RenamePointsParams& out) override
    {
        CDlgPointRenaming dialog(m_owner.data(), item);
        return Run(dialog, out);
    }
    bool DoModal(const ItemSelectionList& selection, RenamePointsParams& out) override
    {
        CDlgPointRenaming dialog(m_owner.data(), selection);
        return Run(dialog, out);
    }

private:
    // Both overloads end here, since they differ only in what the dialog is built from. `out` is
    // written after acceptance only.
    static bool Run(CDlgPointRenaming& dialog, RenamePointsParams& out)
    {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        out = dialog.Params();
        return true;
    }
    QPointer<QWidget> m_owner;
};

class TimePlannerDialog final : public IDlgTimePlanner {
public:
    explicit TimePlannerDialog(QWidget* owner) : m_owner(owner) {}
    bool DoModal(const MetaItem& item, const Settings& settings, IElevationProvider* elevations) override
    {
        CDlgTimePlanner dialog(m_owner.data(), item, settings, elevations);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Copied into members because the dialog dies with this call while the getters are asked
        // afterwards. A cancelled run leaves the earlier values in place, so the getters describe
        // this run only when DoModal returned true.
        m_settings = dialog.Form().Result();
        m_obtain = dialog.Form().MustObtainElevations();
        m_courseWizard = dialog.Form().values.courseWizard;
        return true;
    }
    const TimePlannerSettings& GetPlannerSettings() const override { return m_settings; }
    bool MustObtainElevations() const override { return m_obtain; }
    bool InvokeCourseWizard() const override { return m_courseWizard; }

private:
    QPointer<QWidget> m_owner;
    TimePlannerSettings m_settings;
    bool m_obtain = false;
    bool m_courseWizard = false;
};

// One wrapper serves the project, route and track editors. The dialog gets the address of the
// caller's `copy`, not a duplicate of it, and `changed` is set on acceptance only, so it tells
// nothing after a false return.
template <class T, class Dialog> class ItemEditDialog final : public IDlgItemEdit<T> {
public:
    explicit ItemEditDialog(QWidget* owner) : m_owner(owner) {}
    bool DoModal(unsigned captionId, T& copy, bool& changed) override
    {
        Dialog dialog(m_owner.data(), captionId, &copy);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        changed = dialog.Changed();
        return true;
    }

private:
    QPointer<QWidget> m_owner;
};

} // namespace

void AddItemDialogs(DocDialogs& dialogs, QWidget* owner)
{
    // The makers run after this function has returned, so they capture this QPointer by value and
    // ask it for the window at each call.
    QPointer<QWidget> window(owner);
    dialogs.milestones = [window]() -> std::unique_ptr<IDlgMilestones> {
        return std::make_unique<MilestonesDialog>(window.data());
    };
    dialogs.pointRenaming = [window]() -> std::unique_ptr<IDlgPointRenaming> {
        return std::make_unique<PointRenamingDialog>(window.data());
    };
    dialogs.timePlanner = [window]() -> std::unique_ptr<IDlgTimePlanner> {
        return std::make_unique<TimePlannerDialog>(window.data());
    };
    dialogs.projectEdit = [window]() -> std::unique_ptr<IDlgProjectEdit> {
        return std::make_unique<ItemEditDialog<ProjectData, CDlgProjectEdit>>(window.data());
    };
    dialogs.routeEdit = [window]() -> std::unique_ptr<IDlgRouteEdit> {
        return std::make_unique<ItemEditDialog<Route, CDlgRouteEdit>>(window.data());
    };
    dialogs.trackEdit = [window]() -> std::unique_ptr<IDlgTrackEdit> {
        return std::make_unique<ItemEditDialog<Track, CDlgTrackEdit>>(window.data());
    };
}
