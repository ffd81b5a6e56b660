// Writing a whole file so that readers see either the old content or the new, never a
// part: the content goes to a file without a name in the target's folder, which is flushed
// to disk, given a temporary name and renamed over the target at once. A process killed
// before that moment leaves nothing behind. Where the file system has no unnamed files,
// the content goes to a temporary name from the start.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

class FilePieces;

// False when anything failed; the old file (if any) is then unchanged and no temporary
// file is left behind. A new file gets the permissions of the process's umask, an
// existing one keeps its own; a symbolic link is followed, so its target is replaced. An
// existing file that its user write-protected (IsWriteProtected, platform/FileSystem.h)
// is never replaced: false with errno EACCES.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same for content that a library writes by name: `write` gets a name of the new,
// empty file and returns whether it wrote it. The name opens the file (write through it,
// or truncate and write); it cannot be renamed or removed.
bool WriteFileAtomically(const std::filesystem::path& path,
                         const std::function<bool(const std::filesystem::path& temporary)>& write);

// The same for content made piece by piece: `produce` hands each piece to the sink (see
// platform/FilePieces.h) and returns whether it made the whole content.
bool WriteFileAtomicallyInPieces(const std::filesystem::path& path,
                                 const std::function<bool(FilePieces& sink)>& produce);

// One file of a set written as a unit.
struct AtomicFileWrite {
    std::filesystem::path path;
    std::function<bool(const std::filesystem::path& temporary)> write;
};

// Several files replaced as one, in their order: every new file is written and flushed
// before any old one goes, and each old one is kept under a temporary name until the last
// rename has succeeded. A failure at any step leaves every old file as it was (and no new
// one where there was none); `failed` then names the file whose step failed.
bool WriteFilesAtomically(const std::vector<AtomicFileWrite>& files, std::size_t* failed = nullptr);
