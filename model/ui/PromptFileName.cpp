/*
 * Fills one request from the arguments and the remembered folder, shows it through the window
 * layer, and shows it a second time if the first run fails. Only an accepted dialog changes
 * anything for the caller or the settings: after a cancel or a second failure the filter index and
 * the stored folder keep their old values.
 */
#include "model/ui/PromptFileName.h"

#include <memory>

#include "model/settings/Profile.h"
#include "model/text/FilePaths.h"
#include "model/text/TitleTexts.h"
#include "model/text/VersionInfo.h"
#include "platform/gui/HelpContext.h"
#include "platform/gui/WindowLayer.h"

namespace {

FileDialogAnswer RunDialog(const FileDialogRequest& request)
{
    // The local shared_ptr keeps the layer alive while the dialog runs.
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    return layer ? layer->RunFileDialog(request) : FileDialogAnswer{};
}

} // namespace

std::wstring PromptFileName(bool open, std::optional<std::wstring_view> defaultExtension,
                            std::wstring_view fileName, uint32_t flags, std::wstring_view filter, HWND parent,
                            int titleId, const wchar_t* folderKey, uint32_t helpContext, int* filterIndex)
{
    FileDialogRequest request;
    request.open = open;
    request.title = JoinTitleRes(GetAppName(), titleId);
    if (defaultExtension)
        request.defaultExtension = std::wstring(*defaultExtension);
    request.fileName = fileName;
    request.filter = filter;
    request.flags = (flags & ~OFN_ALLOWMULTISELECT) | OFN_ENABLESIZING;
    request.owner = parent;
    request.helpContext = helpContext;
    if (filterIndex)
        request.filterIndex = *filterIndex;
    if (folderKey)
        request.folder = ProfileGetString(L"Settings", folderKey, L"");

    if (helpContext)
        SetFileDialogHelpContext(helpContext);
    FileDialogAnswer answer = RunDialog(request);
    if (answer.end == FileDialogEnd::InvalidFileName || answer.end == FileDialogEnd::Failed) {
        // Once more, without the name that may have made it fail.
        if (answer.end == FileDialogEnd::InvalidFileName)
            request.fileName.clear();
        // After Failed the request is repeated unchanged; a cancel is not repeated. The second
        // answer stands, whatever it is.
        answer = RunDialog(request);
    }
    // Reset after both runs and before the early return, so that a cancelled dialog leaves no help
    // context set.
    if (helpContext)
        SetFileDialogHelpContext(0);

    if (answer.end != FileDialogEnd::Ok)
        return {};
    if (filterIndex)
        *filterIndex = answer.filterIndex;
    if (folderKey)
        ProfileWriteString(L"Settings", folderKey, ExtractFolder(answer.path));
    return answer.path;
}
