// The message pane of the main window's status bar, for views that report progress there
// (a mouse gesture being drawn): a text, or the pane's idle prompt back. The main frame
// implements it beside IMainFrame, whichever layout its status bars have.
#pragma once

#include <string_view>

class IFrameMessages {
public:
    virtual ~IFrameMessages() = default;

    virtual void SetMessageText(std::wstring_view text) = 0;
    virtual void ShowIdleMessage() = 0;
};
