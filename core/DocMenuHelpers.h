// Helpers of the document's menu commands that views and dialogs call: opening the link
// of a point, the validator of the time stamp correction and the toolbar image of a
// command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/items/MetaItem.h"

class CAppDoc;
class IMainFrame;
class IMenuDialogs;

// What the link in a point's comment (the text between "<" and ">") may open. A comment
// of an imported file is outside input: only web addresses and existing image files open.
enum class LinkKind {
    None,      // the item is no point, or its comment holds no link
    Web,       // an http or https address; "www." ones get "http://"
    ImageFile, // an existing image file, by its name and its first bytes
    Refused,   // anything else: other schemes, programs, scripts, desktop entries, shares
};

// The link of the point and what it would open: the address, or the image file's absolute
// path. A relative path is taken from `documentPath`'s folder (or the working folder
// without one). `target` is the link as written when refused.
LinkKind ResolvePointLink(const MetaItem& item, const std::wstring& documentPath, std::wstring& target);

// "Open Link": after the user confirms, the address or image goes to the desktop's default
// program; a refused link is named in a message and nothing runs. True when the desktop
// reported success.
bool OpenLinkInBrowser(CAppDoc& doc, const MetaItem& item);

// The validator of the time stamp correction: "[+-]ddd hh:mm:ss" into `offset` (seconds);
// otherwise a box owned by `owner` (none without one) explains the format, and false.
bool ValidateTimeOffset(IMainFrame* owner, int64_t& offset, std::wstring_view text);

// The command's toolbar button image as Base64 PNG; false when no toolbar holds it (and
// always while no toolbars are installed).
bool GetCommandButtonImage(const IMenuDialogs* dialogs, unsigned commandId, std::string& text);
