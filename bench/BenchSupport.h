// Helpers of the benchmark programs that time by hand: wall and thread CPU times, best of a
// few runs, peak memory, a peer program run and waited for, and a temporary folder.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The calling thread's CPU time in seconds: on a loaded machine it swings less than the
// wall time.
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The shortest of three timed calls.
template <typename F> double Best(F&& run)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        run();
        best = std::min(best, Seconds(start));
    }
    return best;
}

// The process's peak resident size so far, in kB.
inline long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A field of /proc/self/status, in kB: "VmRSS:" (resident now) or "VmHWM:" (its peak).
inline long StatusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    }
    return 0;
}

// Runs a program and waits for it; the wall time and the child's peak memory in kB. With
// `output`, the child's standard output goes to that file.
inline bool Run(const std::vector<std::string>& argv, double& seconds, long& peakKb,
                const char* output = nullptr)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = Clock::now();
    pid_t pid = 0;
    int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    seconds = Seconds(start);
    peakKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A fresh folder /tmp/<prefix>XXXXXX, removed with what it holds when the object goes;
// Path() is empty when it could not be made.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix)
    {
        std::string name = "/tmp/" + prefix + "XXXXXX";
        if (mkdtemp(name.data()))
            m_path = name;
    }
    ~TempFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The median of a few measurements (the mean of the middle two for an even count): on a
// shared machine it ignores the runs another process slowed down.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Run, with the peak memory the program's own: GNU time forks it from a small process and
// reports its peak. A program started from this process directly is charged with this
// process's peak, since its memory is the child's until the child's exec. `peakKb` is -1
// when /usr/bin/time is missing.
inline bool RunAlone(const std::vector<std::string>& argv, double& seconds, long& peakKb,
                     const char* output = nullptr)
{
    if (access("/usr/bin/time", X_OK) != 0) {
        peakKb = -1;
        long ignored = 0;
        return Run(argv, seconds, ignored, output);
    }
    char report[] = "/tmp/lv_bench_time_XXXXXX";
    const int fd = mkstemp(report);
    if (fd < 0)
        return false;
    close(fd);
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
    timed.insert(timed.end(), argv.begin(), argv.end());
    long ignored = 0;
    const bool ok = Run(timed, seconds, ignored, output);
    peakKb = -1;
    if (std::FILE* file = std::fopen(report, "r")) {
        if (std::fscanf(file, "%ld", &peakKb) != 1)
            peakKb = -1;
        std::fclose(file);
    }
    unlink(report);
    return ok;
}

} // namespace bench
