/*
 * Turns the result code of a file operation into readable text and shows it below the path in a
 * warning box.
 */
#include "core/FileErrorBox.h"

#include <iterator>

#include "core/services/IMainFrame.h"
#include "formats/Filter.h"
#include "formats/ImageGuard.h"
#include "model/text/TitleTexts.h"
#include "model/text/VersionInfo.h"

std::wstring FileErrorText(int code)
{
    static const wchar_t* const kTexts[] = {
        L"Successfully done.",
        L"File not found.",
        L"Error on open file.",
        L"Error on reading file.",
        L"Error on parsing file.",
        L"Error on writing file.",
        L"The selected file type is not yet supported.",
    };
    // Tested ahead of the range check: the table ends at code 6, so this code would otherwise read
    // "Unknown error.", and its text comes from ImageGuard.
    if (code == kFilterDecoderMissing)
        return ImageGuard::DecoderMissingText();
    if (code < 0 || code >= static_cast<int>(std::size(kTexts)))
        return L"Unknown error.";
    return kTexts[code];
}

void ShowFileErrorBox(IMainFrame* frame, int operationId, int code, const std::wstring& path)
{
    if (!frame)
        return;
    frame->MessageBox(path + L"\n\n" + FileErrorText(code), JoinTitleRes(GetAppName(), operationId),
                      BoxIcon::Warning, BoxButtons::Ok);
}
