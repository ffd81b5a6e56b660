// How dialogs below the help system reach it. The main window keeps the help context of the
// file dialog that is open, so that F1 pressed there opens that dialog's topic; a dialog's
// Help button asks for its topic at once, through the handler the help system installs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// 0 when no file dialog with help is open.
void SetFileDialogHelpContext(uint32_t context);
uint32_t GetFileDialogHelpContext();

// Installs the help system's entry (an empty function removes it).
void SetHelpTopicHandler(std::function<void(uint32_t context)> handler);
// Opens the topic; nothing happens before the help system is installed.
void ShowHelpTopic(uint32_t context);
// Whether a handler is installed: a dialog's Help button stays disabled until then.
bool HasHelpTopicHandler();

// The same for a topic named by its page ("HELP_GARMIN_MAP_KEY"): pages the program makes
// have no context number.
void SetNamedHelpTopicHandler(std::function<void(const std::wstring& topic)> handler);
void ShowNamedHelpTopic(const std::wstring& topic);
bool HasNamedHelpTopicHandler();
