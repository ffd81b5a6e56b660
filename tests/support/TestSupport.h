// Helpers shared by the tests: fixture paths, temporary folders, real peer tools.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lvtest {

// A file under tests/data/.
std::filesystem::path DataPath(const std::string& relative);
// The source tree and the build tree. Only TestSupport.cpp knows them, so that the other
// test sources compile the same in every checkout and share the compiler cache.
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

// The whole content of a file, as bytes.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// A fresh folder under the system's temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable (null: removes it) for the object's life; the value it had
// comes back when the object goes.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // Another value while the object lives (null: removes it).
    void Set(const char* value);

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Whether a program is on PATH.
bool HaveTool(const std::string& name);

// Runs a shell command; returns its exit status and fills `output` with its standard output.
int RunCommand(const std::string& command, std::string* output = nullptr);

// The path of lvtool (built beside the tests).
std::string LvtoolPath();

} // namespace lvtest

// Skips the current test with a clear message when a peer tool is missing.
#define LV_REQUIRE_TOOL(name)                                                                                \
    do {                                                                                                     \
        if (!::lvtest::HaveTool(name))                                                                       \
            GTEST_SKIP() << "peer tool '" << (name) << "' is not installed (scripts/setup)";                 \
    } while (0)
