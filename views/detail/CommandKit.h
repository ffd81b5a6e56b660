// What the project tree's and the point list's commands share: the clipboard they use and
// the registration of their handlers.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/gui/CommandRouter.h"

class IClipboard;

namespace views::detail {

// The clipboard `chosen` gives; without one set, the window layer's at the time of the call.
IClipboard* CurrentClipboard(const std::function<IClipboard*()>& chosen);
bool IsFormatOnClipboard(IClipboard* clipboard, const wchar_t* name);
// Puts the text on the clipboard as Unicode text; an empty text or no clipboard does nothing.
void PutTextOnClipboard(IClipboard* clipboard, const std::wstring& text);

// The command and update handlers of every id on `target`, calling Run and IsEnabled.
template <class Commands>
void RegisterCommands(CommandTarget& target, std::span<const unsigned> ids, Commands& commands)
{
    for (unsigned id : ids) {
        target.OnCommand(id, [&commands](unsigned command) { commands.Run(command); });
        target.OnUpdate(id, [&commands](CCmdUI& ui) { ui.Enable(commands.IsEnabled(ui.GetID())); });
    }
}

} // namespace views::detail
