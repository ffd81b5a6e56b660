// A scripted window for the dialogs' records: records each box and the focused field, and
// answers questions from a queue (OK when it is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "views/dialogs/FormHost.h"

namespace formtest {

class ScriptedHost : public IFormHost {
public:
    BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon, BoxButtons) override
    {
        boxes.emplace_back(text);
        captions.emplace_back(caption);
        if (answers.empty())
            return BoxAnswer::Ok;
        const BoxAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void FocusField(int controlId) override { focused.push_back(controlId); }

    std::vector<std::wstring> boxes;
    std::vector<std::wstring> captions;
    std::vector<int> focused;
    std::deque<BoxAnswer> answers;
};

} // namespace formtest
