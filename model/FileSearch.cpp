/*
 * Walks a folder, and its subfolders on request, handing each regular file to a callback that can
 * end the walk. The open folders sit on a stack whose top is the one being listed; a subfolder is
 * pushed as soon as it is met, and its parent resumes once it is popped. Errors on single entries
 * or folders are passed over and do not end the walk.
 */
#include "model/FileSearch.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/NativePath.h"

namespace fs = std::filesystem;

namespace {

// Avoids a doubled slash when the folder is the root: "/" and "a" give "/a".
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    if (!folder.empty() && folder.back() == L'/')
        return folder + name;
    return folder + L'/' + name;
}

int64_t ToUnixSeconds(fs::file_time_type time)
{
    auto system = fs::file_time_type::clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

struct Level {
    std::wstring folder;
    fs::directory_iterator it;
};

} // namespace

// False for a null callback, an empty folder name or a walk stopped by the callback; a folder that
// cannot be opened gives true without any call.
bool ForEachFile(const FileCallback& callback, std::wstring_view folder, unsigned flags)
{
    if (!callback || folder.empty())
        return false;
    // Depth first in listing order, with a stack of open folders in place of recursion, so
    // that deep trees cannot exhaust the stack.
    std::vector<Level> stack;
    std::error_code ec;
    fs::directory_iterator first(NativePath(folder), ec);
    if (ec)
        return true;
    stack.push_back({std::wstring(folder), std::move(first)});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.it == fs::directory_iterator()) {
            stack.pop_back();
            continue;
        }
        const fs::directory_entry& entry = *level.it;
        std::wstring name = WidePath(entry.path().filename());
        // Links to folders are not entered, so a link back to a parent cannot make the walk
        // endless. A link to a regular file is still reported, as is_regular_file follows it.
        bool isLink = entry.is_symlink(ec);
        bool isFolder = !ec && !isLink && entry.is_directory(ec);
        bool isFile = !ec && !isFolder && entry.is_regular_file(ec);
        std::wstring subFolder;
        if (isFile) {
            FileFindData data;
            data.name = name;
            data.size = entry.file_size(ec);
            if (ec)
                data.size = 0;
            auto time = entry.last_write_time(ec);
            data.lastWriteTime = ec ? 0 : ToUnixSeconds(time);
            if (!callback(level.folder, data))
                return false;
        } else if (isFolder && (flags & kForEachFileRecurse)) {
            subFolder = JoinPath(level.folder, name);
        }
        // Has to come before the push below, which may move the stack's elements and leave level
        // dangling; it also makes the parent resume at the next entry.
        level.it.increment(ec);
        if (ec)
            level.it = fs::directory_iterator(); // a folder that fails midway ends there
        if (!subFolder.empty()) {
            fs::directory_iterator sub(NativePath(subFolder), ec);
            if (!ec)
                stack.push_back({std::move(subFolder), std::move(sub)});
        }
    }
    return true;
}

// Appends to the list without clearing it. The callback never stops the walk, so false means an
// empty folder name.
bool FindFilesRecursive(std::wstring_view folder, std::list<std::wstring>& paths)
{
    return ForEachFile(
        [&paths](const std::wstring& where, const FileFindData& file) {
            paths.push_back(JoinPath(where, file.name));
            return true;
        },
        folder, kForEachFileRecurse);
}
