/*
 * Provides compiled TYP files and the styles expected from them, one cached folder per seed and
 * generator content. GetTypFixture takes a lock per seed, looks for the folder, and if it is
 * absent runs the generator and mkgmap in a private work folder that is then renamed into place.
 * Failures come back as text in the result, so a caller must look at error before using the paths.
 */
#include "garmin/render/TypFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "platform/FileDescriptor.h"
#include "support/TestSupport.h"

namespace lvtest {
namespace {

namespace fs = std::filesystem;

// Keeps a path with spaces as one word in the shell command.
std::string Quote(const fs::path& p)
{
    return "'" + p.string() + "'";
}

// FNV-1a over the generator and the seed, so that a changed generator compiles anew.
std::string Key(const fs::path& generator, int seed)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : ReadFileBytes(generator) + "\n" + std::to_string(seed)) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    // Sixteen hex digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace

TypFixture GetTypFixture(int seed)
{
    const fs::path generator = lvtest::SourceDir() / "tests/peers/typ_text.py";
    const fs::path cache = lvtest::BinaryDir() / "tests" / "garmin-fixtures";
    const std::string name = "typ" + std::to_string(seed);
    const fs::path dir = cache / (name + "-" + Key(generator, seed));
    std::error_code ec;
    fs::create_directories(cache, ec);
    TypFixture fixture{dir / "typ.typ", dir / "expected.tsv", {}};

    // One process compiles, the others wait for it and read its result.
    FileDescriptor lock(::open((cache / (name + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    // If the lock file cannot be opened, the work goes on without waiting.
    if (lock.IsOpen())
        ::flock(lock.Get(), LOCK_EX);
    // Looked up only after the lock is held, so a process that waited finds the folder the other
    // one made.
    if (!fs::exists(dir)) {
        const fs::path work = cache / (name + ".tmp." + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left.
        fs::remove_all(work, ec);
        fs::create_directories(work, ec);
        const std::string command =
            "cd " + Quote(work) + " && python3 " + Quote(generator) + " generate " + std::to_string(seed) +
            " typ.txt expected.tsv && mkgmap --family-id=" + std::to_string(4000 + seed) +
            " --code-page=1252 typ.txt >mkgmap.log 2>&1";
        if (RunCommand(command) != 0 || !fs::exists(work / "typ.typ"))
            fixture.error =
                "compiling " + name + " failed: " + command + "\n" + ReadFileBytes(work / "mkgmap.log");
        else
            fs::rename(work, dir, ec); // complete folders only ever appear
        // Without an earlier error, ec holds the outcome of the rename.
        if (fixture.error.empty() && ec)
            fixture.error = "cannot keep the compiled " + name + ": " + ec.message();
        // After a successful rename nothing is left here; after a failure this deletes the log,
        // which is why its text was copied into the error first.
        fs::remove_all(work, ec);
    }
    return fixture;
}

} // namespace lvtest
