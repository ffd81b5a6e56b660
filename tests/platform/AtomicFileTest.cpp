/*
 * Exercises atomic file replacement on a real file system: a write either puts the complete new
 * content under the target's name or leaves the folder as it was. The tests judge mostly by the
 * result, the bytes under the target and the number of entries in the folder, which reveals
 * leftovers. A table of wrapper lambdas runs the same rules against the single-file forms.
 * Failures come from a file size limit, injected faults, failing writers and killing a forked
 * child.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/FilePieces.h"
#include "tests/platform/FileFaultsTestUtil.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Names starting with a dot count too, so a hidden temporary file shows up as one more.
size_t FilesIn(const fs::path& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

// Sets the umask for the object's life.
class ScopedUmask {
public:
    // umask returns the mask it replaces, which the destructor puts back. The mask belongs to the
    // whole process, not to one thread.
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

// The open flags of this process's descriptor of the file `path` names, or -1 when it
// has none.
long OpenFlagsOf(const fs::path& path)
{
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0)
        return -1;
    // Matches by device and inode, not by name, so it also finds a file that has no name in any
    // folder. stat follows each link in /proc/self/fd to the open file itself.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        struct stat open {};
        if (::stat(entry.path().c_str(), &open) != 0 || open.st_dev != file.st_dev ||
            open.st_ino != file.st_ino)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string key;
        while (info >> key) {
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                // The kernel prints the flags in octal, so they are read in base 8 to be
                // comparable with the O_ constants.
                return std::stol(octal, nullptr, 8);
            }
        }
    }
    return -1;
}

using Writer = std::function<bool(const fs::path& path, const std::string& bytes)>;

// Every form, so that each rule is checked for all of them.
const struct Form {
    const char* name;
    Writer write;
} kForms[] = {
    {"bytes",
     [](const fs::path& path, const std::string& bytes) { return WriteFileAtomically(path, bytes); }},
    {"callback",
     [](const fs::path& path, const std::string& bytes) {
         return WriteFileAtomically(path, [&bytes](const fs::path& temporary) {
             lvtest::WriteFileBytes(temporary, bytes);
             return true;
         });
     }},
    {"pieces",
     [](const fs::path& path, const std::string& bytes) {
         // Pieces of two bytes make even short contents take several writes: "again" goes out as
         // "ag", "ai" and "n", as substr cuts the last one short.
         return WriteFileAtomicallyInPieces(path, [&bytes](FilePieces& sink) {
             for (size_t at = 0; at < bytes.size(); at += 2) {
                 if (!sink.Write(std::string_view(bytes).substr(at, 2)))
                     return false;
             }
             return true;
         });
     }},
};

} // namespace

TEST(AtomicFile, ReplacesContentAndKeepsPermissions)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.txt";
    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    EXPECT_EQ(lvtest::ReadFileBytes(path), "first");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileAtomically(path, std::string("se\0cond", 7)));
    EXPECT_EQ(lvtest::ReadFileBytes(path), std::string("se\0cond", 7));
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(AtomicFile, FollowsSymbolicLink)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "target", "old");
    fs::create_symlink(dir / "target", dir / "link");
    // A rename over the path as given would replace the link itself, so the link has to be
    // resolved first.
    ASSERT_TRUE(WriteFileAtomically(dir / "link", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "target"), "new");
}

TEST(AtomicFile, FailedWriteLeavesOldFile)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.txt";
    lvtest::WriteFileBytes(path, "old content");
    {
        // The limit lives only in this block, so the failures expected further down have their own
        // causes.
        lvtest::FileSizeLimit limit(16);
        EXPECT_FALSE(WriteFileAtomically(path, std::string(1000, 'x')));
    }
    EXPECT_EQ(lvtest::ReadFileBytes(path), "old content");
    EXPECT_EQ(FilesIn(dir.Path()), 1u); // no temporary file left behind
    EXPECT_FALSE(WriteFileAtomically(dir / "missing" / "a.txt", "x"));
    EXPECT_FALSE(WriteFileAtomically(dir.Path(), "x")); // a folder is never replaced
}

TEST(AtomicFile, EveryFormGivesNewFilesTheUmaskModeAndKeepsOldOnes)
{
    // With umask 027 an ordinary new file gets 0666 & ~027 = 0640, and the first write must give
    // the same.
    const ScopedUmask mask(027);
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        lvtest::TempDir dir;
        const fs::path path = dir / "a.png";
        ASSERT_TRUE(form.write(path, "new"));
        EXPECT_EQ(lvtest::ReadFileBytes(path), "new");
        EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0640));
        // This umask strips read permission for others, so 0604 after the second write can only
        // have been taken over from the old file.
        fs::permissions(path, static_cast<fs::perms>(0604));
        ASSERT_TRUE(form.write(path, "again"));
        EXPECT_EQ(lvtest::ReadFileBytes(path), "again");
        EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0604));
        EXPECT_EQ(FilesIn(dir.Path()), 1u);
    }
}

TEST(AtomicFile, CallbackGetsANamelessFileBesideTheTargetClosedOnExec)
{
    lvtest::TempDir dir;
    const fs::path path = dir / "a.png";
    // Starting values that the checks below reject, so a writer that is never called cannot pass.
    long flags = -1;
    bool beside = false;
    size_t namesMeanwhile = 99;
    ASSERT_TRUE(WriteFileAtomically(path, [&](const fs::path& temporary) {
        // Taken before WriteFileBytes opens the name itself, so the descriptor found is the one
        // WriteFileAtomically holds.
        flags = OpenFlagsOf(temporary);
        struct stat file {
        }, folder{};
        beside = ::stat(temporary.c_str(), &file) == 0 && ::stat(dir.Path().c_str(), &folder) == 0 &&
                 file.st_dev == folder.st_dev;
        lvtest::WriteFileBytes(temporary, "png");
        namesMeanwhile = FilesIn(dir.Path());
        return true;
    }));
    ASSERT_NE(flags, -1) << "the new file is open while the writer runs";
    EXPECT_NE(flags & O_CLOEXEC, 0) << "a program started meanwhile must not inherit it";
    EXPECT_TRUE(beside) << "on the target's file system, so that it can be renamed over it";
    EXPECT_EQ(namesMeanwhile, 0u) << "no name in the folder until it is complete";
    EXPECT_EQ(lvtest::ReadFileBytes(path), "png");
}

TEST(AtomicFile, CallbackFailuresLeaveTheOldFileAndNoName)
{
    lvtest::TempDir dir;
    const fs::path path = dir / "a.png";
    lvtest::WriteFileBytes(path, "old");
    // A writer that opens the name twice, truncating: the second content counts.
    ASSERT_TRUE(WriteFileAtomically(path, [&](const fs::path& temporary) {
        lvtest::WriteFileBytes(temporary, "first, longer");
        lvtest::WriteFileBytes(temporary, "second");
        return true;
    }));
    // Without truncation on the second open, the 6 bytes of "second" would only cover "first,",
    // leaving "second longer".
    EXPECT_EQ(lvtest::ReadFileBytes(path), "second");

    const struct {
        const char* name;
        std::function<bool(const fs::path&)> write;
    } failing[] = {
        {"writer fails after a partial write",
         [](const fs::path& temporary) {
             lvtest::WriteFileBytes(temporary, "half");
             return false;
         }},
        {"writer removes the name",
         [](const fs::path& temporary) {
             std::error_code ec;
             // If the removal works, the writer reports true for a name that is gone, and the
             // write must still fail. If it is refused, the false result makes it fail.
             return fs::remove(temporary, ec);
         }},
        {"writer moves another file over the name",
         [&dir](const fs::path& temporary) {
             // Puts a different file under the name, so a writer that reports true has not filled
             // the file it was given.
             lvtest::WriteFileBytes(dir / "side", "moved");
             const bool moved = std::rename((dir / "side").c_str(), temporary.c_str()) == 0;
             fs::remove(dir / "side");
             return moved;
         }},
    };
    for (const auto& row : failing) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(WriteFileAtomically(path, row.write));
        EXPECT_EQ(lvtest::ReadFileBytes(path), "second");
        EXPECT_EQ(FilesIn(dir.Path()), 1u);
    }
}

TEST(AtomicFile, PiecesFailWholeWhenAWriteOrTheProducerFails)
{
    lvtest::TempDir dir;
    const fs::path path = dir / "a.gpx";
    lvtest::WriteFileBytes(path, "old content");
    // Against the limit of 16 below, the first piece of 10 bytes fits and the second, reaching 20,
    // does not.
    const std::string piece(10, 'x');
    {
        // The write fails on its own thread; the producer learns of it a few pieces later
        // at most, and can stop making the rest.
        lvtest::FileSizeLimit limit(16);
        size_t offered = 0;
        EXPECT_FALSE(WriteFileAtomicallyInPieces(path, [&](FilePieces& sink) {
            // Counts accepted pieces only; the cap of 1000 keeps the loop finite if the failure
            // never comes back through Write.
            while (offered < 1000 && sink.Write(piece))
                ++offered;
            // True although a piece was refused, so the false result has to come from the failed
            // write and not from the producer.
            return true;
        }));
        EXPECT_LE(offered, FilePieces::kPendingPieces + 2);
    }
    EXPECT_FALSE(WriteFileAtomicallyInPieces(path, [&](FilePieces& sink) {
        sink.Write(piece);
        return false; // the producer gives up after a piece
    }));
    EXPECT_EQ(lvtest::ReadFileBytes(path), "old content");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// The writer of each form is killed between its first write and the rename: the folder
// holds the old file as it was and nothing else.
TEST(AtomicFile, KilledWriterLeavesNothingInTheFolder)
{
    using Pause = std::function<void()>;
    const struct {
        const char* name;
        std::function<void(const fs::path& path, const Pause& pause)> write;
    } forms[] = {
        {"callback",
         [](const fs::path& path, const Pause& pause) {
             WriteFileAtomically(path, [&](const fs::path& temporary) {
                 lvtest::WriteFileBytes(temporary, "half of it");
                 pause();
                 return true;
             });
         }},
        {"pieces",
         [](const fs::path& path, const Pause& pause) {
             WriteFileAtomicallyInPieces(path, [&](FilePieces& sink) {
                 sink.Write("half of it");
                 sink.Finish();
                 pause();
                 return true;
             });
         }},
        {"set",
         [](const fs::path& path, const Pause& pause) {
             // The first file is already complete when the second pauses, yet its name,
             // run.gpx.mpr, must not appear before the whole set is ready.
             WriteFilesAtomically({{path.string() + ".mpr",
                                    [](const fs::path& temporary) {
                                        lvtest::WriteFileBytes(temporary, "the tiles");
                                        return true;
                                    }},
                                   {path, [&](const fs::path& temporary) {
                                        lvtest::WriteFileBytes(temporary, "the header");
                                        pause();
                                        return true;
                                    }}});
         }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        lvtest::TempDir dir;
        const fs::path path = dir / "run.gpx";
        lvtest::WriteFileBytes(path, "old content");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(ready[0]);
            form.write(path, [&] {
                [[maybe_unused]] const ssize_t n = ::write(ready[1], "w", 1);
                // pause returns once a signal has been handled, so it is repeated: the child must
                // never go on to the rename.
                for (;;)
                    ::pause();
            });
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child has written and paused, so the kill does not depend on timing.
        // The parent has closed its own write end, so a child that exits early yields 0 bytes here
        // instead of an endless wait.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child wrote";
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting also makes sure that the child is gone before the folder is examined.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(FilesIn(dir.Path()), 1u);
        EXPECT_EQ(lvtest::ReadFileBytes(path), "old content");
    }
}

// A file whose mode lets nobody write (0444), or not its owner, is refused by every form:
// as root, whom the system would let write it, and as its owning user in a folder of their
// own. The user's writable file beside it is replaced.
TEST(AtomicFile, WriteProtectedFileIsNeverReplaced)
{
    // Tries the three forms and the set on one path and wants EACCES from each, 3 + 1 = 4
    // refusals. It returns a bool instead of using EXPECT because it also runs in a forked child,
    // whose test failures would not reach the parent.
    const auto refusesAll = [](const fs::path& path) {
        int refused = 0;
        for (const Form& form : kForms) {
            // Successful calls need not reset errno, so an EACCES left by the form before could
            // pass for this one's.
            errno = 0;
            if (!form.write(path, "new") && errno == EACCES)
                ++refused;
        }
        errno = 0;
        if (!WriteFilesAtomically({{path,
                                    [](const fs::path& t) {
                                        lvtest::WriteFileBytes(t, "new");
                                        return true;
                                    }}}) &&
            errno == EACCES)
            ++refused;
        return refused == static_cast<int>(std::size(kForms)) + 1;
    };
    lvtest::TempDir dir;
    // 0464 lets the group write but not the owner, so looking for just any write bit would not be
    // enough.
    for (const unsigned mode : {0444u, 0464u}) {
        SCOPED_TRACE(mode);
        const fs::path path = dir / "mine.gpx";
        lvtest::WriteFileBytes(path, "kept");
        ::chmod(path.c_str(), mode);
        EXPECT_TRUE(refusesAll(path));
        EXPECT_EQ(lvtest::ReadFileBytes(path), "kept");
        EXPECT_EQ(FilesIn(dir.Path()), 1u);
        fs::remove(path);
    }

    // The same for an ordinary user, who owns the folder and so could rename over the file.
    constexpr uid_t kNobody = 65534;
    // Ends the test here for other users; the loop above has already run.
    if (::geteuid() != 0)
        GTEST_SKIP() << "dropping to another user needs root";
    const fs::path home = dir / "home";
    fs::create_directory(home);
    const fs::path locked = home / "locked.gpx", open = home / "open.gpx";
    lvtest::WriteFileBytes(locked, "kept");
    lvtest::WriteFileBytes(open, "old");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    // The user gets the folder as well, since renaming over a file needs write permission on the
    // folder, not on the file.
    for (const fs::path& p : {home, locked, open})
        ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Only the child gives up root, so the parent can still inspect the files. The group goes
        // first: after setuid the process may no longer change it.
        const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        // This write must succeed for the same user, which shows that the refusals come from the
        // file's mode and not from the folder.
        const bool opened = WriteFileAtomically(open, "new");
        ::_exit(dropped && refusesAll(locked) && opened ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(lvtest::ReadFileBytes(locked), "kept");
    EXPECT_EQ(fs::status(locked).permissions(), static_cast<fs::perms>(0444));
    EXPECT_EQ(lvtest::ReadFileBytes(open), "new");
    EXPECT_EQ(FilesIn(home), 2u);
}

namespace {

// A set of two files, as a raster map's tiles and header.
std::vector<AtomicFileWrite> Pair(const fs::path& dir, bool& headerOk)
{
    // Index 0 is the tiles and 1 the header, as in the failed column below. headerOk is held by
    // reference and read when the header's writer runs, so the variable must outlive the write.
    return {{dir / "map.mpr",
             [](const fs::path& t) {
                 lvtest::WriteFileBytes(t, "new tiles");
                 return true;
             }},
            {dir / "map.mph", [&headerOk](const fs::path& t) {
                 lvtest::WriteFileBytes(t, "new header");
                 return headerOk;
             }}};
}

} // namespace

// Both files are replaced, or neither: a failure at any step of either leaves the old pair
// byte for byte, with no other name in the folder, and names the file that failed.
TEST(AtomicFile, SetIsReplacedWholeOrNotAtAll)
{
    lvtest::TempDir dir;
    const fs::path mpr = dir / "map.mpr", mph = dir / "map.mph";
    bool headerOk = true;
    ASSERT_TRUE(WriteFilesAtomically(Pair(dir.Path(), headerOk)));
    EXPECT_EQ(lvtest::ReadFileBytes(mpr), "new tiles");
    EXPECT_EQ(lvtest::ReadFileBytes(mph), "new header");

    // call, part and nth choose the system call to break. A part with a trailing dot, as in
    // "map.mph.", is meant for the longer names built on the file's own, not for the final name.
    const struct {
        const char* name;
        lvtest::FileCall call;
        const char* part;
        // The second Sync is the header's, as the tiles are flushed first; the second Link on
        // "map.mpr." is the one that keeps the old tiles. 99 is never reached, for the row where
        // the writer itself fails.
        int nth;
        bool headerOk;
        std::size_t failed;
    } rows[] = {
        {"the header's writer fails", lvtest::FileCall::Sync, "", 99, false, 1},
        {"the header's flush fails", lvtest::FileCall::Sync, "", 2, true, 1},
        {"the header gets no name", lvtest::FileCall::Link, "map.mph.", 1, true, 1},
        {"the old tiles cannot be kept", lvtest::FileCall::Link, "map.mpr.", 2, true, 0},
        {"the tiles' rename fails", lvtest::FileCall::Rename, "map.mpr", 1, true, 0},
        {"the header's rename fails", lvtest::FileCall::Rename, "map.mph", 1, true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        lvtest::WriteFileBytes(mpr, "old tiles");
        lvtest::WriteFileBytes(mph, "old header");
        headerOk = row.headerOk;
        std::size_t failed = 99;
        {
            const lvtest::FileFault fault(row.call, row.part, row.nth);
            EXPECT_FALSE(WriteFilesAtomically(Pair(dir.Path(), headerOk), &failed));
            // The fault must have struck in each row but the first, where headerOk is false;
            // otherwise the write failed for some other reason than the row names.
            EXPECT_EQ(fault.Hit(), row.headerOk);
        }
        EXPECT_EQ(failed, row.failed);
        EXPECT_EQ(lvtest::ReadFileBytes(mpr), "old tiles");
        EXPECT_EQ(lvtest::ReadFileBytes(mph), "old header");
        EXPECT_EQ(FilesIn(dir.Path()), 2u);
    }

    // Where there was no pair, a failed header leaves no tiles either.
    fs::remove(mpr);
    fs::remove(mph);
    {
        // headerOk is still true from the last row, so the rename is the only thing that fails.
        // With no old tiles to put back, undoing means removing the new ones.
        const lvtest::FileFault fault(lvtest::FileCall::Rename, "map.mph");
        EXPECT_FALSE(WriteFilesAtomically(Pair(dir.Path(), headerOk)));
    }
    EXPECT_EQ(FilesIn(dir.Path()), 0u);
}
