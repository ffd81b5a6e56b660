// What the project tree's and the point list's commands share: the commands both answer,
// the clipboard they read and write, and the column set-up dialog.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "resources/CommandIds.h"

class IClipboard;
class ITreeDocument;

// What the column set-up dialog offers and returns, in column indexes of the current table.
struct HeaderSetupRequest {
    std::vector<int> columns; // offered, in table order
    std::vector<std::wstring> titles;
    std::vector<int> defaults;
    std::vector<int> selection; // chosen now, in display order
};
// True on OK with the chosen columns in display order.
using HeaderSetupDialog = std::function<bool(const HeaderSetupRequest& request, std::vector<int>& chosen)>;

class ListCommands {
public:
    // The clipboard Paste looks at and Copy CSV writes to; without one set, the window
    // layer's at the time of the call.
    void SetClipboard(std::function<IClipboard*()> clipboard) { m_clipboard = std::move(clipboard); }
    // Without the dialog, Arrange Fields is greyed.
    void SetHeaderSetup(HeaderSetupDialog dialog) { m_headerSetup = std::move(dialog); }

protected:
    // The Edit commands and the point commands of the Project menu that both lists answer.
    static constexpr unsigned kSharedIds[] = {
        kCmdInsert,
        kCmdDelete,
        kCmdProperties,
        kCmdCopyCsv,
        kCmdClearElevation,
        kCmdObtainElevation,
        kCmdCorrectTimeStamps,
        kCmdRenamePoints,
        kCmdSendRoute,
        kCmdSendTrack,
        kCmdArrangeFields,
        kCmdCopy,
        kCmdCut,
        kCmdPaste,
    };
    // The shared commands followed by a list's own.
    template <size_t N>
    static constexpr std::array<unsigned, std::size(kSharedIds) + N> WithShared(const unsigned (&own)[N])
    {
        std::array<unsigned, std::size(kSharedIds) + N> ids{};
        size_t i = 0;
        for (unsigned id : kSharedIds)
            ids[i++] = id;
        for (unsigned id : own)
            ids[i++] = id;
        return ids;
    }

    IClipboard* Clipboard() const;
    bool IsClipboardFormatAvailable(const wchar_t* name) const;
    // Puts the text `make` writes on the clipboard, under the document's wait cursor.
    void CopyText(ITreeDocument& doc, const std::function<std::wstring()>& make) const;
    bool CanArrangeFields() const { return static_cast<bool>(m_headerSetup); }

    HeaderSetupDialog m_headerSetup;

private:
    std::function<IClipboard*()> m_clipboard;
};
