/*
 * Gives tests their paths, file contents and temporary state, and runs outside programs through
 * the shell. TempDir and ScopedEnv undo in their destructors what they set up, so cleanup follows
 * scope. HaveTool rests on RunCommand and LvtoolPath on BinaryDir.
 */
#include "support/TestSupport.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace lvtest {

std::filesystem::path DataPath(const std::string& relative)
{
    return std::filesystem::path(LV_TEST_DATA) / relative;
}

std::filesystem::path SourceDir()
{
    return LV_SOURCE_DIR;
}

std::filesystem::path BinaryDir()
{
    return LV_BINARY_DIR;
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TempDir::TempDir()
{
    std::random_device rd;
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("lvtest-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // False for a folder that already exists, so two new numbers are drawn and the destructor
        // never removes a folder this object did not create.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    // Copied into a string, because the setenv below may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name))
        m_old = old;
    Set(value);
}

ScopedEnv::~ScopedEnv()
{
    Set(m_old ? m_old->c_str() : nullptr);
}

void ScopedEnv::Set(const char* value)
{
    if (value)
        ::setenv(m_name.c_str(), value, 1);
    else
        ::unsetenv(m_name.c_str());
}

bool HaveTool(const std::string& name)
{
    return RunCommand("command -v '" + name + "' >/dev/null 2>&1") == 0;
}

int RunCommand(const std::string& command, std::string* output)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (output)
            output->append(buffer, n);
    }
    int status = ::pclose(pipe);
    // A shell ended by a signal has no exit status and gives -1, as a failed popen does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LvtoolPath()
{
    // An empty LVTOOL counts as unset.
    if (const char* env = std::getenv("LVTOOL"); env && *env)
        return env;
    return (BinaryDir() / "tests" / "lvtool").string();
}

} // namespace lvtest
