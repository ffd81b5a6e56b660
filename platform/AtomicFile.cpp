#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <system_error>

#include "platform/FileDescriptor.h"
#include "platform/FilePieces.h"
#include "platform/FileSystem.h"
#include "platform/UnnamedFile.h"

namespace fs = std::filesystem;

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

fs::path FolderOf(const fs::path& target)
{
    const fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

void SyncFolder(const fs::path& folder)
{
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsOpen())
        ::fsync(fd.Get());
}

// Gives `name` a name beside the target that nothing has yet (the target's name, a point
// and six random letters) through `take`, which makes it and fails with EEXIST when the
// name is taken. Empty when that failed.
template <class Take> bool TakeFreeName(const fs::path& target, std::string& name, Take take)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target.string() + '.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[generator() % (sizeof kLetters - 1)];
        if (take(name))
            return true;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

// One file being replaced: the target (a symbolic link resolved), the mode the new file
// gets, and the new file, unnamed until just before it replaces the target.
class Replacement {
public:
    Replacement() = default;
    ~Replacement() { Discard(); }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Refuses a target that is no file or is write-protected, and makes the new file.
    bool Begin(const fs::path& path)
    {
        std::error_code ec;
        m_target = path;
        if (fs::is_symlink(path, ec)) {
            m_target = fs::weakly_canonical(path, ec);
            if (ec)
                return false;
        }
        struct stat old {};
        if (::stat(m_target.c_str(), &old) == 0) {
            if (!S_ISREG(old.st_mode)) {
                errno = EISDIR;
                return false;
            }
            // A user who write-protects a file means it, also where the system would let
            // the process write (root, or a folder it may write in).
            if (IsWriteProtected(m_target)) {
                errno = EACCES;
                return false;
            }
            m_mode = old.st_mode & 07777;
            m_existed = true;
        } else {
            m_mode = 0666 & ~CurrentUmask();
        }
        m_fd = OpenUnnamedFile(FolderOf(m_target));
        if (m_fd.IsOpen()) {
            // Writers by name, and the link that names the file at the end, reach it
            // through its descriptor's entry in /proc.
            m_link = "/proc/self/fd/" + std::to_string(m_fd.Get());
            if (::access(m_link.c_str(), W_OK) == 0)
                return true;
            m_fd.Reset();
            m_link.clear();
        }
        m_temp = m_target.string() + ".XXXXXX";
        m_fd.Reset(::mkostemp(m_temp.data(), O_CLOEXEC));
        if (!m_fd.IsOpen()) {
            m_temp.clear();
            return false;
        }
        return true;
    }

    const fs::path& Target() const { return m_target; }
    bool Existed() const { return m_existed; }
    const FileDescriptor& File() const { return m_fd; }
    fs::path WriterName() const { return m_link.empty() ? fs::path(m_temp) : fs::path(m_link); }

    // After a writer by name: a named file may have been replaced rather than written
    // into, so what is flushed and renamed is whatever now has the temporary name.
    bool TakeWritten()
    {
        if (m_link.empty())
            m_fd.Reset(::open(m_temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        return m_fd.IsOpen();
    }

    // Gives the file its mode and puts it on disk.
    bool Seal()
    {
        if (!m_fd.IsOpen() || ::fchmod(m_fd.Get(), m_mode) != 0 || ::fsync(m_fd.Get()) != 0)
            return false;
        return !m_link.empty() || m_fd.Close();
    }

    // Names an unnamed file beside its target, once it is complete.
    bool Name()
    {
        if (m_link.empty())
            return true;
        const bool named = TakeFreeName(m_target, m_temp, [this](const std::string& name) {
            return ::linkat(AT_FDCWD, m_link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
        m_link.clear();
        return m_fd.Close() && named;
    }

    bool Rename()
    {
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
            return false;
        m_temp.clear();
        return true;
    }

    // Closes the new file and removes its name, if it has one.
    void Discard()
    {
        const int saved = errno;
        m_fd.Reset();
        m_link.clear();
        if (!m_temp.empty())
            ::unlink(m_temp.c_str());
        m_temp.clear();
        errno = saved;
    }

private:
    fs::path m_target;
    mode_t m_mode = 0;
    bool m_existed = false;
    FileDescriptor m_fd;
    std::string m_link; // the descriptor's name in /proc while the file has none
    std::string m_temp; // the temporary name, once the file has one
};

bool Replace(const fs::path& path, const std::function<bool(Replacement& file)>& fill)
{
    Replacement file;
    if (!file.Begin(path) || !fill(file) || !file.Seal() || !file.Name() || !file.Rename())
        return false;
    SyncFolder(FolderOf(file.Target()));
    return true;
}

// Gives the old target a second name that keeps it; where the file system has no hard
// links it is moved aside, and for a moment the target has no file.
bool KeepOld(const fs::path& target, std::string& kept)
{
    if (TakeFreeName(target, kept, [&target](const std::string& name) {
            return ::link(target.c_str(), name.c_str()) == 0;
        }))
        return true;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return false;
    return TakeFreeName(target, kept, [&target](const std::string& name) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::rename(target.c_str(), name.c_str()) == 0;
    });
}

} // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view bytes)
{
    return Replace(path,
                   [bytes](Replacement& file) { return file.File().WriteAll(bytes.data(), bytes.size()); });
}

bool WriteFileAtomically(const fs::path& path, const std::function<bool(const fs::path& temporary)>& write)
{
    return Replace(path,
                   [&write](Replacement& file) { return write(file.WriterName()) && file.TakeWritten(); });
}

bool WriteFileAtomicallyInPieces(const fs::path& path, const std::function<bool(FilePieces& sink)>& produce)
{
    return Replace(path, [&produce](Replacement& file) {
        FilePieces sink(file.File());
        const bool made = produce(sink);
        return sink.Finish() && made;
    });
}

bool WriteFilesAtomically(const std::vector<AtomicFileWrite>& files, std::size_t* failed)
{
    const std::size_t count = files.size();
    std::vector<Replacement> set(count);
    const auto fail = [failed](std::size_t at) {
        if (failed)
            *failed = at;
        return false;
    };
    for (std::size_t i = 0; i < count; ++i) {
        Replacement& file = set[i];
        if (!file.Begin(files[i].path) || !files[i].write(file.WriterName()) || !file.TakeWritten() ||
            !file.Seal())
            return fail(i);
    }
    // Only now, with every new file complete on disk, do they get names.
    for (std::size_t i = 0; i < count; ++i) {
        if (!set[i].Name())
            return fail(i);
    }
    std::vector<std::string> kept(count);
    std::size_t done = 0;
    while (done < count && (!set[done].Existed() || KeepOld(set[done].Target(), kept[done])) &&
           set[done].Rename())
        ++done;
    if (done < count) {
        const int saved = errno;
        // Back to the old files: each kept one takes its name again (a name that still
        // holds the same file is then removed); a new file where there was none goes.
        for (std::size_t i = 0; i <= done; ++i) {
            const char* target = set[i].Target().c_str();
            if (!kept[i].empty()) {
                if (::rename(kept[i].c_str(), target) == 0)
                    ::unlink(kept[i].c_str());
            } else if (i < done) {
                ::unlink(target);
            }
        }
        errno = saved;
        return fail(done);
    }
    std::set<fs::path> folders;
    for (std::size_t i = 0; i < count; ++i) {
        if (!kept[i].empty())
            ::unlink(kept[i].c_str());
        folders.insert(FolderOf(set[i].Target()));
    }
    for (const fs::path& folder : folders)
        SyncFolder(folder);
    return true;
}
