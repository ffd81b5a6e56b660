// lvtool itself holds the verbs that need only the model and the file formats, so that a
// file read or converted from a shell does not pay for loading the window toolkit, the
// map and network libraries (a hundred shared objects to relocate, more CPU than reading
// a large file). Every other verb, and the list of all of them, is lvtool-full's, which
// lies beside it and is run in its place with the same command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "Lvtool.h"

namespace {

void HandOver(char** argv)
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "lvtool: cannot find itself: %s\n", ec.message().c_str());
        return;
    }
    const std::string full = (self.parent_path() / "lvtool-full").string();
    std::fflush(nullptr);
    execv(full.c_str(), argv);
    std::fprintf(stderr, "lvtool: cannot run %s: %s\n", full.c_str(), std::strerror(errno));
}

} // namespace

int main(int argc, char** argv)
{
    return lvtool::Main(argc, argv, HandOver);
}
