#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/FilePieces.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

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
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

// The open flags of this process's descriptor of `path`, or -1 when it has none.
long OpenFlagsOf(const fs::path& path)
{
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec) != path)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string key;
        while (info >> key) {
            if (key == "flags:") {
                std::string octal;
                info >> octal;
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
    const ScopedUmask mask(027);
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        lvtest::TempDir dir;
        const fs::path path = dir / "a.png";
        ASSERT_TRUE(form.write(path, "new"));
        EXPECT_EQ(lvtest::ReadFileBytes(path), "new");
        EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0640));
        fs::permissions(path, static_cast<fs::perms>(0604));
        ASSERT_TRUE(form.write(path, "again"));
        EXPECT_EQ(lvtest::ReadFileBytes(path), "again");
        EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0604));
        EXPECT_EQ(FilesIn(dir.Path()), 1u);
    }
}

TEST(AtomicFile, CallbackGetsATemporaryBesideTheTargetClosedOnExec)
{
    lvtest::TempDir dir;
    const fs::path path = dir / "a.png";
    fs::path seen;
    long flags = -1;
    ASSERT_TRUE(WriteFileAtomically(path, [&](const fs::path& temporary) {
        seen = temporary;
        flags = OpenFlagsOf(temporary);
        lvtest::WriteFileBytes(temporary, "png");
        return true;
    }));
    EXPECT_EQ(seen.parent_path(), dir.Path());
    EXPECT_NE(seen, path);
    ASSERT_NE(flags, -1) << "the temporary is open while the writer runs";
    EXPECT_NE(flags & O_CLOEXEC, 0) << "a program started meanwhile must not inherit it";
    EXPECT_EQ(lvtest::ReadFileBytes(path), "png");
}

TEST(AtomicFile, CallbackTakesWhateverHasTheTemporaryNameAndCleansUpOnFailure)
{
    lvtest::TempDir dir;
    const fs::path path = dir / "a.png";
    lvtest::WriteFileBytes(path, "old");
    // A writer that makes its file elsewhere and moves it over the temporary.
    ASSERT_TRUE(WriteFileAtomically(path, [&](const fs::path& temporary) {
        lvtest::WriteFileBytes(dir / "side", "moved");
        return std::rename((dir / "side").c_str(), temporary.c_str()) == 0;
    }));
    EXPECT_EQ(lvtest::ReadFileBytes(path), "moved");

    const struct {
        const char* name;
        std::function<bool(const fs::path&)> write;
    } failing[] = {
        {"writer fails after a partial write",
         [](const fs::path& temporary) {
             lvtest::WriteFileBytes(temporary, "half");
             return false;
         }},
        {"writer removes the temporary", [](const fs::path& temporary) { return fs::remove(temporary); }},
    };
    for (const auto& row : failing) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(WriteFileAtomically(path, row.write));
        EXPECT_EQ(lvtest::ReadFileBytes(path), "moved");
        EXPECT_EQ(FilesIn(dir.Path()), 1u);
    }
}

TEST(AtomicFile, PiecesFailWholeWhenAWriteOrTheProducerFails)
{
    lvtest::TempDir dir;
    const fs::path path = dir / "a.gpx";
    lvtest::WriteFileBytes(path, "old content");
    const std::string piece(10, 'x');
    {
        // The write fails on its own thread; the producer learns of it a few pieces later
        // at most, and can stop making the rest.
        lvtest::FileSizeLimit limit(16);
        size_t offered = 0;
        EXPECT_FALSE(WriteFileAtomicallyInPieces(path, [&](FilePieces& sink) {
            while (offered < 1000 && sink.Write(piece))
                ++offered;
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
