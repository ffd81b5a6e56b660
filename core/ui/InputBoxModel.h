// What the input box does apart from its widgets: the text it opens with and the steps of
// a confirmation (validate, then remember the text in the request's section).
#pragma once

#include <string>

#include "core/services/DocDialogs.h"

class InputBoxModel {
public:
    explicit InputBoxModel(InputRequest request) : m_request(std::move(request)) {}

    const InputRequest& GetRequest() const { return m_request; }
    // The "Value" last accepted under the section; the request's initial text without one.
    std::wstring GetInitialText() const;
    // The user confirmed `text`: false when the validator refused it (the box stays open);
    // otherwise the text is remembered and true.
    bool Confirm(IDialogOwner& box, const std::wstring& text);

    // The check box's state as last accepted under the section ("Checked"); the request's
    // own without one.
    static bool GetInitialChecked(const CheckedInputRequest& request);
    // Keeps the accepted state under the section, if any.
    static void RememberChecked(const CheckedInputRequest& request);

private:
    InputRequest m_request;
};
