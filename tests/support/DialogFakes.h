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

#include "core/commands/RenamePointsParams.h"
#include "core/services/DocDialogs.h"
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

struct DialogScript {
    template <class T> using Queue = std::deque<std::optional<T>>;

    Queue<std::wstring> inputs;
    Queue<Wpts> milestones;
    Queue<RenamePointsParams> renamings;
    std::deque<bool> courseWizards; // true: OK
    std::deque<bool> osmWizards;

    // What the dialogs were shown with, and the boxes their validators showed.
    std::vector<InputRequest> inputRequests;
    RecordingDialogOwner owner;
    std::vector<std::string> opened; // "input", "milestones", "renaming" …
    std::function<void(const InputRequest&)> onInput;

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

class FakeDlgInput : public IDlgInput {
public:
    explicit FakeDlgInput(DialogScript& script) : m_script(script) {}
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

private:
    DialogScript& m_script;
};

class FakeDlgMilestones : public IDlgMilestones {
public:
    explicit FakeDlgMilestones(DialogScript& script) : m_script(script) {}
    bool DoModal(const MetaItem&, const Settings&, Wpts& out) override
    {
        m_script.opened.push_back("milestones");
        std::optional<Wpts> answer = DialogScript::Next(m_script.milestones);
        if (answer)
            out = *answer;
        return answer.has_value();
    }

private:
    DialogScript& m_script;
};

class FakeDlgPointRenaming : public IDlgPointRenaming {
public:
    explicit FakeDlgPointRenaming(DialogScript& script) : m_script(script) {}
    bool DoModal(const MetaItem&, RenamePointsParams& out) override { return Answer(out); }
    bool DoModal(const ItemSelectionList&, RenamePointsParams& out) override { return Answer(out); }

private:
    bool Answer(RenamePointsParams& out)
    {
        m_script.opened.push_back("renaming");
        std::optional<RenamePointsParams> answer = DialogScript::Next(m_script.renamings);
        if (answer)
            out = *answer;
        return answer.has_value();
    }
    DialogScript& m_script;
};

class FakeDlgCourseWizard : public IDlgCourseWizard {
public:
    explicit FakeDlgCourseWizard(DialogScript& script) : m_script(script) {}
    bool DoModal(const MetaItem&, const Settings&, IElevationProvider*) override
    {
        m_script.opened.push_back("course wizard");
        return DialogScript::Next(m_script.courseWizards);
    }

private:
    DialogScript& m_script;
};

class FakeDlgOsmXmlWizard : public IDlgOsmXmlWizard {
public:
    explicit FakeDlgOsmXmlWizard(DialogScript& script) : m_script(script) {}
    bool DoModal(const MetaItem&, const Settings&) override
    {
        m_script.opened.push_back("osm wizard");
        return DialogScript::Next(m_script.osmWizards);
    }

private:
    DialogScript& m_script;
};

// The makers over one script: the dialogs that exist so far.
inline DocDialogs MakeFakeDialogs(DialogScript& script)
{
    DocDialogs dialogs;
    dialogs.input = [&script] { return std::make_unique<FakeDlgInput>(script); };
    dialogs.milestones = [&script] { return std::make_unique<FakeDlgMilestones>(script); };
    dialogs.pointRenaming = [&script] { return std::make_unique<FakeDlgPointRenaming>(script); };
    dialogs.courseWizard = [&script] { return std::make_unique<FakeDlgCourseWizard>(script); };
    dialogs.osmXmlWizard = [&script] { return std::make_unique<FakeDlgOsmXmlWizard>(script); };
    return dialogs;
}

} // namespace lvtest
