// Scripted dialogs of the document's tools. Each dialog takes the next queued answer of its
// kind; an empty queue, or an empty answer, is Cancel. The input box confirms its queued
// texts in turn until its validator accepts one, as a user retypes after a refusal.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/TimePlanner.h"
#include "core/commands/RenamePointsParams.h"
#include "core/services/DocDialogs.h"
#include "model/items/ProjectData.h"
#include "model/items/Wpts.h"

namespace lvtest {

// Records the boxes a validator shows; answers each with OK.
class RecordingDialogOwner : public IDialogOwner {
public:
    BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon, BoxButtons) override
    {
        boxes.emplace_back(text);
        if (onBox)
            onBox(boxes.back(), caption);
        return BoxAnswer::Ok;
    }
    std::vector<std::wstring> boxes;
    std::function<void(const std::wstring& text, std::wstring_view caption)> onBox;
};

// What the time planner yields on OK.
struct TimePlannerAnswer {
    TimePlannerSettings settings;
    bool obtainElevations = false;
    bool courseWizard = false;
};

struct DialogScript {
    template <class T> using Queue = std::deque<std::optional<T>>;
    // An editor's OK: edits the copy and returns whether it changed it; an empty function
    // changes nothing.
    template <class T> using Edit = std::function<bool(T&)>;
    // The point editor's OK: edits the copy and returns the changed-field mask.
    using PointEdit = std::function<unsigned(Waypoint&)>;

    Queue<std::wstring> inputs;
    Queue<Wpts> milestones;
    Queue<RenamePointsParams> renamings;
    std::deque<bool> courseWizards; // true: OK
    std::deque<bool> osmWizards;
    Queue<Edit<ProjectData>> projectEdits;
    Queue<Edit<Route>> routeEdits;
    Queue<Edit<Track>> trackEdits;
    Queue<PointEdit> pointEdits;
    Queue<TimePlannerAnswer> timePlanners;
    // Answers worked out when the dialog opens, from what it is opened on (lvtool runs the
    // dialogs' records there); they go before the queues above. An empty answer is Cancel.
    std::deque<std::function<std::optional<Wpts>(const MetaItem&, const Settings&)>> milestoneForms;
    std::deque<std::function<std::optional<RenamePointsParams>()>> renamingForms;
    std::deque<std::function<std::optional<TimePlannerAnswer>(const MetaItem&, IElevationProvider*)>>
        timePlannerForms;

    // What the dialogs were shown with, and the boxes their validators showed.
    std::vector<InputRequest> inputRequests;
    RecordingDialogOwner owner;
    std::vector<std::string> opened;      // "input", "milestones", "renaming" …
    std::vector<unsigned> editorCaptions; // the caption string of each editor opened
    std::vector<WptEditOptions> pointOptions;
    std::function<void(const InputRequest&)> onInput;
    // The check box of an input: the state the user leaves it in, and the labels shown.
    std::deque<bool> checks;
    std::vector<std::wstring> checkLabels;
    // The information boxes shown.
    std::vector<InfoRequest> infos;

    // The undo and redo lists: whether ShowAt succeeds; for each list made, its command id
    // and where it was shown; the hooks of the last one, which the test calls as a user
    // would make the list call them; how many lists live.
    bool cmdListShows = true;
    struct CmdListOpen {
        CmdProcessor* processor;
        int commandId;
        int x = -1, y = -1;
    };
    std::vector<CmdListOpen> cmdLists;
    CmdListHooks cmdListHooks;
    int cmdListsAlive = 0;

    template <class T> static std::optional<T> Next(Queue<T>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<T> answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
    static bool Next(std::deque<bool>& queue)
    {
        if (queue.empty())
            return false;
        const bool answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

// A fake dialog answering from the script.
class ScriptedDialog {
public:
    explicit ScriptedDialog(DialogScript& script) : m_script(script) {}

protected:
    DialogScript& m_script;
};

class FakeDlgInput : public IDlgInput, ScriptedDialog {
public:
    using ScriptedDialog::ScriptedDialog;
    bool DoModal(const InputRequest& request, std::wstring& text) override
    {
        m_script.opened.push_back("input");
        m_script.inputRequests.push_back(request);
        if (m_script.onInput)
            m_script.onInput(request);
        while (std::optional<std::wstring> typed = DialogScript::Next(m_script.inputs)) {
            if (!request.validator || request.validator(m_script.owner, *typed)) {
                text = *typed;
                return true;
            }
        }
        return false;
    }
    bool DoModalChecked(CheckedInputRequest& request, std::wstring& text) override
    {
        m_script.checkLabels.push_back(request.checkLabel);
        if (!DoModal(request, text))
            return false;
        request.checked = DialogScript::Next(m_script.checks);
        return true;
    }
};

class FakeDlgInfo : public IDlgInfo, ScriptedDialog {
public:
    using ScriptedDialog::ScriptedDialog;
    void DoModal(const InfoRequest& request) override
    {
        m_script.opened.push_back("info");
        m_script.infos.push_back(request);
    }
};

class FakeDlgMilestones : public IDlgMilestones, ScriptedDialog {
public:
    using ScriptedDialog::ScriptedDialog;
    bool DoModal(const MetaItem& item, const Settings& settings, Wpts& out) override
    {
        m_script.opened.push_back("milestones");
        std::optional<Wpts> answer;
        if (!m_script.milestoneForms.empty()) {
            auto form = std::move(m_script.milestoneForms.front());
            m_script.milestoneForms.pop_front();
            answer = form(item, settings);
        } else {
            answer = DialogScript::Next(m_script.milestones);
        }
        if (answer)
            out = *answer;
        return answer.has_value();
    }
};

class FakeDlgPointRenaming : public IDlgPointRenaming, ScriptedDialog {
public:
    using ScriptedDialog::ScriptedDialog;
    bool DoModal(const MetaItem&, RenamePointsParams& out) override { return Answer(out); }
    bool DoModal(const ItemSelectionList&, RenamePointsParams& out) override { return Answer(out); }

private:
    bool Answer(RenamePointsParams& out)
    {
        m_script.opened.push_back("renaming");
        std::optional<RenamePointsParams> answer;
        if (!m_script.renamingForms.empty()) {
            auto form = std::move(m_script.renamingForms.front());
            m_script.renamingForms.pop_front();
            answer = form();
        } else {
            answer = DialogScript::Next(m_script.renamings);
        }
        if (answer)
            out = *answer;
        return answer.has_value();
    }
};

// The project, route and track editors.
template <class T> class FakeDlgItemEdit : public IDlgItemEdit<T>, ScriptedDialog {
public:
    FakeDlgItemEdit(DialogScript& script, DialogScript::Queue<DialogScript::Edit<T>>& answers,
                    const char* name)
        : ScriptedDialog(script), m_answers(answers), m_name(name)
    {
    }
    bool DoModal(unsigned captionId, T& copy, bool& changed) override
    {
        m_script.opened.push_back(m_name);
        m_script.editorCaptions.push_back(captionId);
        std::optional<DialogScript::Edit<T>> answer = DialogScript::Next(m_answers);
        if (!answer)
            return false;
        changed = *answer && (*answer)(copy);
        return true;
    }

private:
    DialogScript::Queue<DialogScript::Edit<T>>& m_answers;
    const char* m_name;
};

class FakeDlgWptEdit : public IDlgWptEdit, ScriptedDialog {
public:
    using ScriptedDialog::ScriptedDialog;
    bool DoModal(unsigned captionId, Waypoint& copy, const WptEditOptions& options,
                 unsigned& changedMask) override
    {
        m_script.opened.push_back("point");
        m_script.editorCaptions.push_back(captionId);
        m_script.pointOptions.push_back(options);
        std::optional<DialogScript::PointEdit> answer = DialogScript::Next(m_script.pointEdits);
        if (!answer)
            return false;
        changedMask = *answer ? (*answer)(copy) : 0;
        return true;
    }
};

class FakeDlgTimePlanner : public IDlgTimePlanner, ScriptedDialog {
public:
    using ScriptedDialog::ScriptedDialog;
    bool DoModal(const MetaItem& item, const Settings&, IElevationProvider* elevations) override
    {
        m_script.opened.push_back("time planner");
        std::optional<TimePlannerAnswer> answer;
        if (!m_script.timePlannerForms.empty()) {
            auto form = std::move(m_script.timePlannerForms.front());
            m_script.timePlannerForms.pop_front();
            answer = form(item, elevations);
        } else {
            answer = DialogScript::Next(m_script.timePlanners);
        }
        if (answer)
            m_answer = *answer;
        return answer.has_value();
    }
    const TimePlannerSettings& GetPlannerSettings() const override { return m_answer.settings; }
    bool MustObtainElevations() const override { return m_answer.obtainElevations; }
    bool InvokeCourseWizard() const override { return m_answer.courseWizard; }

private:
    TimePlannerAnswer m_answer;
};

class FakeDlgCourseWizard : public IDlgCourseWizard, ScriptedDialog {
public:
    using ScriptedDialog::ScriptedDialog;
    bool DoModal(const MetaItem&, const Settings&, IElevationProvider*) override
    {
        m_script.opened.push_back("course wizard");
        return DialogScript::Next(m_script.courseWizards);
    }
};

class FakeDlgOsmXmlWizard : public IDlgOsmXmlWizard, ScriptedDialog {
public:
    using ScriptedDialog::ScriptedDialog;
    bool DoModal(const MetaItem&, const Settings&) override
    {
        m_script.opened.push_back("osm wizard");
        return DialogScript::Next(m_script.osmWizards);
    }
};

class FakeDlgCmdList : public IDlgCmdList, ScriptedDialog {
public:
    FakeDlgCmdList(DialogScript& script, CmdProcessor& processor, int commandId, CmdListHooks hooks)
        : ScriptedDialog(script)
    {
        m_script.opened.push_back("cmdlist");
        m_script.cmdLists.push_back({&processor, commandId});
        m_script.cmdListHooks = std::move(hooks);
        ++m_script.cmdListsAlive;
    }
    ~FakeDlgCmdList() override { --m_script.cmdListsAlive; }
    bool ShowAt(int x, int y) override
    {
        m_script.cmdLists.back().x = x;
        m_script.cmdLists.back().y = y;
        return m_script.cmdListShows;
    }
};

// The makers over one script: every dialog of the tools and the undo and redo list.
inline DocDialogs MakeFakeDialogs(DialogScript& script)
{
    DocDialogs dialogs;
    dialogs.input = [&script] { return std::make_unique<FakeDlgInput>(script); };
    dialogs.milestones = [&script] { return std::make_unique<FakeDlgMilestones>(script); };
    dialogs.pointRenaming = [&script] { return std::make_unique<FakeDlgPointRenaming>(script); };
    dialogs.courseWizard = [&script] { return std::make_unique<FakeDlgCourseWizard>(script); };
    dialogs.osmXmlWizard = [&script] { return std::make_unique<FakeDlgOsmXmlWizard>(script); };
    dialogs.projectEdit = [&script] {
        return std::make_unique<FakeDlgItemEdit<ProjectData>>(script, script.projectEdits, "project");
    };
    dialogs.routeEdit = [&script] {
        return std::make_unique<FakeDlgItemEdit<Route>>(script, script.routeEdits, "route");
    };
    dialogs.trackEdit = [&script] {
        return std::make_unique<FakeDlgItemEdit<Track>>(script, script.trackEdits, "track");
    };
    dialogs.wptEdit = [&script] { return std::make_unique<FakeDlgWptEdit>(script); };
    dialogs.timePlanner = [&script] { return std::make_unique<FakeDlgTimePlanner>(script); };
    dialogs.info = [&script] { return std::make_unique<FakeDlgInfo>(script); };
    dialogs.cmdList = [&script](CmdProcessor& processor, int commandId, CmdListHooks hooks) {
        return std::make_unique<FakeDlgCmdList>(script, processor, commandId, std::move(hooks));
    };
    return dialogs;
}

} // namespace lvtest
