// Writing a whole file so that readers see either the old content or the new, never a
// part: the content goes to a temporary file in the same folder, which is flushed to
// disk and then replaces the file.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

class FilePieces;

// False when anything failed; the old file (if any) is then unchanged and no temporary
// file is left behind. A new file gets the permissions of the process's umask, an
// existing one keeps its own; a symbolic link is followed, so its target is replaced.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same for content that a library writes by name: `write` gets the temporary file
// (already created, empty) and returns whether it wrote it.
bool WriteFileAtomically(const std::filesystem::path& path,
                         const std::function<bool(const std::filesystem::path& temporary)>& write);

// The same for content made piece by piece: `produce` hands each piece to the sink (see
// platform/FilePieces.h) and returns whether it made the whole content.
bool WriteFileAtomicallyInPieces(const std::filesystem::path& path,
                                 const std::function<bool(FilePieces& sink)>& produce);
