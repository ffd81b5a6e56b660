// The warning box of a failed file operation: the path and the text of the result code
// (the filters' codes and 1 for a missing file), titled with the application name and
// the operation.
#pragma once

#include <string>

class IMainFrame;

// The operations, as the string table names them.
constexpr int kStrOpenFile = 129;
constexpr int kStrSaveFile = 130;
constexpr int kStrExport = 138;
constexpr int kStrImport = 139;

// "File not found." for 1 and so on (for 7 the image decoder's name and where it was looked
// for); "Unknown error." for a code without a text.
std::wstring FileErrorText(int code);

// The box over the main window ("Lomvarendo - Open File"); nothing without a frame.
void ShowFileErrorBox(IMainFrame* frame, int operationId, int code, const std::wstring& path);
