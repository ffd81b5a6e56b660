// The desktop's default action for a web address or a file (the shell's default verb):
// `xdg-open` found on PATH, given the target as its one argument, never through a shell.
#pragma once

#include <string>

// Runs xdg-open on the target and waits for it; true when it reports success (exit 0).
// False for an empty target or one that starts with '-' (it would read as an option).
bool ShellOpen(const std::string& target);
