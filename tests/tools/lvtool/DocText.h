// How the scripted runs print texts and message boxes: one field of a tab-separated record.
#pragma once

#include <string>
#include <string_view>

#include "core/services/IMainFrame.h"

namespace lvtool {

// The text in UTF-8 with tabs, line breaks and backslashes as \t \n \r \\, so that it
// stays in its column and on its line.
std::string Escaped(std::wstring_view text);
// The same, with "-" for an empty text, so that the record keeps its fields countable.
std::string EscapedOrDash(std::wstring_view text);

// A message box's icon as the "box" records name it.
const char* IconName(BoxIcon icon);
// The same for the icon bits of a box type (MB_ICON…); "none" when it has none.
const char* IconName(unsigned type);

} // namespace lvtool
