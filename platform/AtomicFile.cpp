#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/FileDescriptor.h"
#include "platform/FilePieces.h"

namespace {

// The umask without changing it (umask() itself would, for a moment, in every thread).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

void SyncFolder(const std::filesystem::path& folder)
{
    const char* name = folder.empty() ? "." : folder.c_str();
    const FileDescriptor fd(::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsOpen())
        ::fsync(fd.Get());
}

// Creates the temporary file beside the target, lets `fill` write it through the
// descriptor (which it may reopen), gives it the target's mode, flushes it to disk and
// renames it over the target; removes it on any failure.
bool Replace(const std::filesystem::path& path,
             const std::function<bool(FileDescriptor& fd, const std::string& temporary)>& fill)
{
    std::error_code ec;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, ec)) {
        target = std::filesystem::weakly_canonical(path, ec);
        if (ec)
            return false;
    }
    mode_t mode;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return false;
        mode = old.st_mode & 07777;
    } else {
        mode = 0666 & ~CurrentUmask();
    }

    std::string temp = target.string() + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.IsOpen())
        return false;
    bool ok = fill(fd, temp) && fd.IsOpen() && ::fchmod(fd.Get(), mode) == 0 && ::fsync(fd.Get()) == 0;
    ok = fd.Close() && ok;
    if (ok)
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    return Replace(path, [bytes](FileDescriptor& fd, const std::string&) {
        return fd.WriteAll(bytes.data(), bytes.size());
    });
}

bool WriteFileAtomically(const std::filesystem::path& path,
                         const std::function<bool(const std::filesystem::path& temporary)>& write)
{
    return Replace(path, [&write](FileDescriptor& fd, const std::string& temporary) {
        if (!write(temporary))
            return false;
        // The writer may have replaced the file rather than written into it: what is
        // flushed and renamed is whatever now has the temporary name.
        fd.Reset(::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        return fd.IsOpen();
    });
}

bool WriteFileAtomicallyInPieces(const std::filesystem::path& path,
                                 const std::function<bool(FilePieces& sink)>& produce)
{
    return Replace(path, [&produce](FileDescriptor& fd, const std::string&) {
        FilePieces sink(fd);
        const bool made = produce(sink);
        return sink.Finish() && made;
    });
}
