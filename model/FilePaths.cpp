/*
 * Asks the user for a file name through the window layer and takes paths apart as plain text, with
 * the forward slash as separator. PromptFileName is the only function here that keeps something
 * between calls: the folder of the last accepted file, stored in the profile under the caller's
 * key. The path helpers report failure through their result, either an empty string or the path as
 * it was given.
 */
#include "model/FilePaths.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "model/Profile.h"
#include "model/TextEncoding.h"
#include "model/TitleTexts.h"
#include "model/VersionInfo.h"
#include "platform/HelpContext.h"
#include "platform/WindowLayer.h"

namespace {

constexpr size_t kMaxFullPath = 4096;

FileDialogAnswer RunDialog(const FileDialogRequest& request)
{
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    return layer ? layer->RunFileDialog(request) : FileDialogAnswer{};
}

} // namespace

// Returns an empty string unless the dialog ends with Ok, and in that case leaves both filterIndex
// and the stored folder as they were.
std::wstring PromptFileName(bool open, std::wstring_view defaultExtension,
                            std::wstring_view fileName, uint32_t flags, std::wstring_view filter,
                            HWND parent, int titleId, const wchar_t* folderKey,
                            uint32_t helpContext, int* filterIndex)
{
    FileDialogRequest request;
    request.open = open;
    request.title = JoinTitleRes(GetAppName(), titleId);
    request.defaultExtension = defaultExtension;
    request.fileName = fileName;
    request.filter = filter;
    // Multiple selection is masked out because a single path is returned.
    request.flags = (flags & ~OFN_ALLOWMULTISELECT) | OFN_ENABLESIZING;
    request.owner = parent;
    request.helpContext = helpContext;
    if (filterIndex)
        request.filterIndex = *filterIndex;
    if (folderKey)
        request.folder = ProfileGetString(L"Settings", folderKey, L"");

    // Stays set across the second attempt too, and is cleared before the early return below.
    if (helpContext)
        SetFileDialogHelpContext(helpContext);
    FileDialogAnswer answer = RunDialog(request);
    if (answer.end == FileDialogEnd::InvalidFileName || answer.end == FileDialogEnd::Failed) {
        // Once more, without the name that may have made it fail.
        if (answer.end == FileDialogEnd::InvalidFileName)
            request.fileName.clear();
        // The second answer is final, so a dialog that keeps failing is run twice at most.
        answer = RunDialog(request);
    }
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

// "/home/map.txt" gives "/home" and "/map.txt" gives "/", keeping the root; a bare name gives an
// empty string.
std::wstring ExtractFolder(std::wstring_view path)
{
    size_t slash = path.rfind(L'/');
    if (slash == std::wstring_view::npos)
        return {};
    return std::wstring(slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
}

std::wstring ExtractFileTitle(std::wstring_view path)
{
    size_t slash = path.rfind(L'/');
    std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind(L'.');
    // A leading dot belongs to the name: ".profile" stays whole, while "a.tar.gz" loses only
    // ".gz".
    if (dot != std::wstring_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::wstring(name);
}

std::wstring GetFullPath(std::wstring_view path)
{
    if (path.empty())
        return {};
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(WideToUtf8(path), ec);
    if (ec)
        return std::wstring(path);
    // Folds "." and ".." by text alone, without following symbolic links: "/a/../b" becomes "/b".
    std::string text = full.lexically_normal().native();
    // Counts UTF-8 bytes, not characters.
    if (text.size() >= kMaxFullPath)
        return std::wstring(path);
    return Utf8ToWide(text);
}

std::wstring GetModulePath()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::wstring() : Utf8ToWide(exe.native());
}
