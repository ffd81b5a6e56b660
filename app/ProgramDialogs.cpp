/*
 * Fills the table of dialog makers that the document calls. The makers set here return a new
 * object behind an interface: either the dialog class itself or a small adapter. An adapter keeps
 * only the owner and builds the real dialog inside DoModal, so that dialog lives for one call.
 */
#include "app/ProgramDialogs.h"

#include <QPointer>
#include <QWidget>

#include "core/ui/CDlgCourseWizard.h"
#include "core/ui/CDlgInput.h"
#include "core/ui/CDlgOsmXmlWizard.h"
#include "views/dialogs/CDlgInfo.h"
#include "views/dialogs/CDlgWptEdit.h"
#include "views/dialogs/ItemDialogs.h"

namespace {

class CourseWizardDialog final : public IDlgCourseWizard {
public:
    explicit CourseWizardDialog(QWidget* owner) : m_owner(owner) {}

    bool DoModal(const MetaItem& item, const Settings& settings, IElevationProvider* elevations) override
    {
        // The owner is looked up at the call, not at construction; if it was destroyed in between,
        // the parent is null and not a dangling pointer.
        CDlgCourseWizard dialog(m_owner.data(), item, &settings, elevations);
        // A new profile is named in the program's own input box.
        dialog.askProfileName = [](QWidget* parent, std::wstring& name) {
            // `name` gives the initial text and also takes the answer; the box's own result goes
            // back to the wizard.
            CDlgInput input(parent);
            InputRequest request;
            request.caption = L"Create Course Profile";
            request.prompt = L"Please insert a profile name";
            request.initial = name;
            return input.DoModal(request, name);
        };
        // Runs until the wizard closes; an end other than Accepted reads as false.
        return dialog.exec() == QDialog::Accepted;
    }

private:
    QPointer<QWidget> m_owner;
};

class OsmXmlWizardDialog final : public IDlgOsmXmlWizard {
public:
    explicit OsmXmlWizardDialog(QWidget* owner) : m_owner(owner) {}

    bool DoModal(const MetaItem& item, const Settings& settings) override
    {
        CDlgOsmXmlWizard dialog(m_owner.data(), item, &settings);
        return dialog.exec() == QDialog::Accepted;
    }

private:
    QPointer<QWidget> m_owner;
};

// The read-only text boxes of the views (map information), in the requested fixed font.
class InfoDialog : public IDlgInfo {
public:
    explicit InfoDialog(QWidget* owner) : m_owner(owner) {}

    void DoModal(const InfoRequest& request) override
    {
        CDlgInfo dialog(m_owner.data(), request.caption, request.text, request.section);
        // Set before DoModal, which blocks, so the box already has the font when it opens.
        dialog.SetFont(request.fontFace, request.fontPoints);
        dialog.DoModal();
    }

private:
    QPointer<QWidget> m_owner;
};

} // namespace

DocDialogs ProgramDocDialogs(QWidget* mainWindow)
{
    DocDialogs dialogs;
    // The makers capture this guarded pointer by value, since they are called after this function
    // has returned and possibly after the window is gone.
    QPointer<QWidget> owner(mainWindow);
    dialogs.input = [owner]() -> std::unique_ptr<IDlgInput> {
        return std::make_unique<CDlgInput>(owner.data());
    };
    dialogs.courseWizard = [owner]() -> std::unique_ptr<IDlgCourseWizard> {
        return std::make_unique<CourseWizardDialog>(owner.data());
    };
    dialogs.osmXmlWizard = [owner]() -> std::unique_ptr<IDlgOsmXmlWizard> {
        return std::make_unique<OsmXmlWizardDialog>(owner.data());
    };
    dialogs.info = [owner]() -> std::unique_ptr<IDlgInfo> {
        return std::make_unique<InfoDialog>(owner.data());
    };
    dialogs.wptEdit = [owner]() -> std::unique_ptr<IDlgWptEdit> {
        return std::make_unique<CDlgWptEdit>(owner.data());
    };
    AddItemDialogs(dialogs, mainWindow);
    return dialogs;
}
