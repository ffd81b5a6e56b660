// Writing a whole file so that readers see either the old content or the new, never a
// part: the bytes go to a temporary file in the same folder, which then replaces the file.
#pragma once

#include <filesystem>
#include <string_view>

// False when anything failed; the old file (if any) is then unchanged and no temporary
// file is left behind. A new file gets the permissions of the process's umask, an
// existing one keeps its own; a symbolic link is followed, so its target is replaced.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
