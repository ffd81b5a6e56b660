/*
 * Asks for the clipboard anew at each use and leaves the reading and writing to the shared command
 * helpers.
 */
#include "views/tree/ListCommands.h"

#include "core/WaitCursor.h"
#include "views/detail/CommandKit.h"
#include "views/tree/ITreeDocument.h"

IClipboard* ListCommands::Clipboard() const
{
    return views::detail::CurrentClipboard(m_clipboard);
}

bool ListCommands::IsClipboardFormatAvailable(const wchar_t* name) const
{
    return views::detail::IsFormatOnClipboard(Clipboard(), name);
}

void ListCommands::CopyText(ITreeDocument& doc, const std::function<std::wstring()>& make) const
{
    WaitCursor wait(&doc);
    // The text is made in full before the clipboard is touched.
    views::detail::PutTextOnClipboard(Clipboard(), make());
}
