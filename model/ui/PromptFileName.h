// The file dialog that remembers its folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/WindowTypes.h"

// The one file dialog of the program, titled with the application name, " - " and string
// `titleId`. `flags` are OFN_ flags (platform/gui/WindowLayer.h): several files are never
// chosen, the dialog can always be resized. `filter` pairs description and patterns, each
// ended by "|" ("Maps (*.img)|*.img|All Files (*.*)|*.*||"). With a `folderKey` the dialog
// starts in the folder remembered under that key in the section "Settings" and remembers
// the chosen file's folder there. A `helpContext` other than 0 adds a Help button.
// `filterIndex`, when given, says which pair to start on (1 for the first) and receives the
// pair in use. `defaultExtension` is what a typed name without one gets
// (FileDialogRequest::defaultExtension). Returns the chosen path, or an empty text when the
// user cancels or the dialog fails twice.
std::wstring PromptFileName(bool open, std::optional<std::wstring_view> defaultExtension,
                            std::wstring_view fileName, uint32_t flags, std::wstring_view filter, HWND parent,
                            int titleId, const wchar_t* folderKey = nullptr, uint32_t helpContext = 0,
                            int* filterIndex = nullptr);
