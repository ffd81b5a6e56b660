/*
 * Runs inputs through a fuzz entry one at a time and keeps the first that fails. FuzzReplay makes
 * a Replayer and hands it either the file named by LV_FUZZ_INPUT or, seed by seed, the seed
 * itself, what is derived from it and its mutants, which all come from one random generator. When
 * the entry returns, Replayer::Run judges the result and writes the file; when a sanitizer ends
 * the process, a callback writes it instead. That callback can reach the input only through the
 * global g_running, so only one Replayer may live at a time.
 */
#include "support/FuzzReplay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "platform/FileDescriptor.h"
#include "support/TestSupport.h"

namespace lvtest {
namespace {

namespace fs = std::filesystem;

// A number from 0 to n - 1, or 0 for n = 0, when nothing is drawn. The plain remainder gives the
// same mutants with every standard library: the standard fixes the output of std::mt19937, but not
// that of its distributions.
size_t Below(std::mt19937& random, size_t n)
{
    return n == 0 ? 0 : random() % n;
}

// A place to change: inside the data (for overwrites) or one past it too (for inserts).
size_t Place(std::mt19937& random, size_t size, const FuzzMutations& how, bool end)
{
    const size_t span = size + (end ? 1 : 0);
    // With a span of 10, focusBytes 4 and focusPercent 75, draws of 0 to 74 give an offset from 0
    // to 3, the others one from 0 to 9. The minimum keeps the offset inside data shorter than the
    // focus.
    if (how.focusBytes && Below(random, 100) < how.focusPercent)
        return Below(random, std::min(span, how.focusBytes));
    return Below(random, span);
}

void Change(std::string& b, std::mt19937& random, const FuzzMutations& how, FuzzChange kind)
{
    // These kinds accept a place one past the last byte, and so an empty string too; for Truncate
    // the place is the new length. The other kinds need a byte that exists.
    const bool inserts = kind == FuzzChange::InsertToken || kind == FuzzChange::InsertRandom ||
                         kind == FuzzChange::Copy || kind == FuzzChange::Truncate;
    if (b.empty() && !inserts)
        return;
    const size_t at = Place(random, b.size(), how, inserts);
    switch (kind) {
    case FuzzChange::FlipBit:
        b[at] = static_cast<char>(b[at] ^ (1u << Below(random, 8)));
        break;
    case FuzzChange::RandomByte:
        b[at] = static_cast<char>(random());
        break;
    case FuzzChange::ExtremeByte:
        if (!how.extremeBytes.empty())
            b[at] = static_cast<char>(how.extremeBytes[Below(random, how.extremeBytes.size())]);
        break;
    case FuzzChange::RandomRun:
        for (size_t i = at; i < std::min(b.size(), at + how.runLength); ++i)
            b[i] = static_cast<char>(random());
        break;
    case FuzzChange::ExtremeWord:
        if (!how.extremeWords.empty()) {
            const uint32_t v = how.extremeWords[Below(random, how.extremeWords.size())];
            // The word is cut off at the end of the data: with 5 bytes and at = 3, only its two
            // low bytes are written, and the size stays the same.
            for (size_t i = 0; i < 4 && at + i < b.size(); ++i)
                b[at + i] = static_cast<char>(v >> (8 * i));
        }
        break;
    case FuzzChange::InsertToken:
        if (!how.tokens.empty())
            b.insert(at, how.tokens[Below(random, how.tokens.size())]);
        break;
    case FuzzChange::InsertRandom: {
        std::string extra(1 + Below(random, std::max<size_t>(how.maxInsert, 1)), '\0');
        for (char& c : extra)
            c = static_cast<char>(random());
        b.insert(at, extra);
        break;
    }
    case FuzzChange::Erase:
        b.erase(std::min(at, b.size()), 1 + Below(random, std::max<size_t>(how.maxErase, 1)));
        break;
    case FuzzChange::Copy: {
        // A place one past the end gives an empty piece, and substr shortens a length that reaches
        // too far. The piece is a copy, so the insert below cannot disturb it.
        const std::string piece =
            b.substr(std::min(at, b.size()), 1 + Below(random, std::max<size_t>(how.maxCopy, 1)));
        b.insert(Below(random, b.size() + 1), piece);
        break;
    }
    case FuzzChange::Truncate:
        b.resize(at);
        break;
    }
}

// What a sanitizer's death callback writes: the input being run and where it goes. A
// report ends the process, so the input is saved from the callback, with plain system calls.
struct Running {
    const uint8_t* data = nullptr;
    size_t size = 0;
    char path[4096] = {};
    char message[8192] = {}; // how to replay it
};
// Global because the death callback takes no arguments. A Replayer fills path and message once,
// and each run sets data and size; null data means that no entry is running.
Running g_running;

#if defined(__SANITIZE_ADDRESS__)
void SaveRunningInput()
{
    // A report from outside an entry has no input to save, and an empty path means that the texts
    // did not fit their buffers.
    if (!g_running.data || !g_running.path[0])
        return;
    const FileDescriptor fd(::open(g_running.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.IsOpen())
        return;
    if (!fd.WriteAll(g_running.data, g_running.size))
        return;
    // Standard error stays open: it is written, not owned.
    const size_t length = std::char_traits<char>::length(g_running.message);
    if (::write(STDERR_FILENO, g_running.message, length) < 0)
        return;
}
#endif

// The file a failing input of the current test goes to, under the build folder.
fs::path FailurePath()
{
    std::string name = "fuzz";
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(test->test_suite_name()) + "." + test->name();
    // The name of a parameterised test contains slashes, which would turn into folders here.
    std::replace(name.begin(), name.end(), '/', '_');
    return lvtest::BinaryDir() / "tests" / "fuzz-failures" / (name + ".bin");
}

// Counts the failures recorded so far in the current test. Outside a test it is 0, which leaves
// only the entry's return value to go by.
int FailedParts()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return 0;
    int failed = 0;
    for (int i = 0; i < test->result()->total_part_count(); ++i)
        failed += test->result()->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// Builds a command line for the shell. The program is left out when its link cannot be read; the
// filter keeps the slashes that the file name replaces.
std::string ReplayHint(const fs::path& saved)
{
    std::string hint = "LV_FUZZ_INPUT=" + saved.string();
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        hint += " " + exe.string();
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
        hint += std::string(" --gtest_filter=") + test->test_suite_name() + "." + test->name();
    return hint;
}

// Keeps a reference to the entry, which must therefore outlive it, and the failure that Result
// hands out after the runs.
class Replayer {
public:
    explicit Replayer(const FuzzEntry& entry) : m_entry(entry), m_path(FailurePath())
    {
        std::error_code ec;
        fs::create_directories(m_path.parent_path(), ec);
        const std::string path = m_path.string();
        const std::string message = "\nthe input that stopped the fuzz replay is saved in " + path +
                                    "\nreplay: " + ReplayHint(m_path) + "\n";
        // Both texts are copied or neither is: a path cut short would name another file, and an
        // empty one turns the callback off.
        if (path.size() < sizeof g_running.path && message.size() < sizeof g_running.message) {
            std::memcpy(g_running.path, path.c_str(), path.size() + 1);
            std::memcpy(g_running.message, message.c_str(), message.size() + 1);
        }
#if defined(__SANITIZE_ADDRESS__)
        // Installed last, when the path and message it reads are complete; the destructor goes the
        // other way round and clears them after removing it.
        __sanitizer_set_death_callback(SaveRunningInput);
#endif
    }
    ~Replayer()
    {
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(nullptr);
#endif
        g_running = Running();
    }
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    // Runs one input; false (with the failure kept) when it fails. `what` names it in the
    // failure.
    template <typename Describe> bool Run(const std::string& input, const Describe& what)
    {
        ++m_runs;
        // A block of exactly the input's size: a std::string has room past its end.
        std::unique_ptr<uint8_t[]> block(new uint8_t[input.size()]);
        std::copy(input.begin(), input.end(), block.get());
        // Even for an empty input the block's pointer is not null, so the callback takes that
        // input as running too.
        g_running.data = block.get();
        g_running.size = input.size();
        // A failed expectation does not change what the entry returns, so it shows only as a
        // higher count. Comparing with the count before keeps earlier failures of the same test
        // from being blamed on this input.
        const int before = FailedParts();
        const int result = m_entry(block.get(), input.size());
        g_running.data = nullptr;
        if (result == 0 && FailedParts() == before)
            return true;
        WriteFileBytes(m_path, input);
        m_failure = testing::AssertionFailure()
                    << "fuzz input " << what() << " (" << input.size() << " bytes) failed"
                    << (result != 0 ? " with " + std::to_string(result) : std::string(" an expectation"))
                    << "; saved in " << m_path.string() << "\nreplay: " << ReplayHint(m_path);
        m_failed = true;
        return false;
    }

    size_t Runs() const
    {
        return m_runs;
    }
    testing::AssertionResult Result() const
    {
        return m_failed ? m_failure : testing::AssertionSuccess();
    }

private:
    const FuzzEntry& m_entry;
    fs::path m_path;
    size_t m_runs = 0;
    bool m_failed = false;
    testing::AssertionResult m_failure = testing::AssertionSuccess();
};

} // namespace

void Mutate(std::string& bytes, std::mt19937& random, const FuzzMutations& how)
{
    const size_t choices = how.kinds.size() + how.extra.size();
    if (choices == 0)
        return;
    const size_t steps = 1 + Below(random, std::max(how.maxSteps, 1u));
    for (size_t i = 0; i < steps; ++i) {
        // With 6 kinds and 2 extra changes, a pick of 0 to 5 is a kind and 7 is extra[1]. Since an
        // earlier step may have emptied the string, an extra change must cope with that.
        const size_t pick = Below(random, choices);
        if (pick < how.kinds.size())
            Change(bytes, random, how, how.kinds[pick]);
        else
            how.extra[pick - how.kinds.size()](bytes, random);
    }
}

FuzzDerive FuzzCuts(size_t divisor)
{
    return [divisor](const std::string& seed, const FuzzSink& run) {
        // With divisor 4 the lengths are 0, 1, 2, 3, 4, 6, 8, 11 and so on: dense at the start,
        // sparser further on.
        for (size_t cut = 0; cut < seed.size(); cut += 1 + cut / divisor) {
            if (!run(seed.substr(0, cut)))
                return;
        }
    };
}

testing::AssertionResult FuzzReplay(const std::vector<std::string>& seeds, const FuzzEntry& entry,
                                    const FuzzOptions& options, size_t* runs)
{
    Replayer replayer(entry);
    if (const char* saved = std::getenv("LV_FUZZ_INPUT"); saved && *saved) {
        if (!fs::is_regular_file(saved))
            return testing::AssertionFailure() << "LV_FUZZ_INPUT names no file: " << saved;
        replayer.Run(ReadFileBytes(saved), [saved] { return std::string(saved); });
    } else {
        std::mt19937 random(options.randomSeed);
        bool ok = true;
        for (size_t i = 0; ok && i < seeds.size(); ++i) {
            auto name = [i](const char* kind = nullptr, size_t n = 0) {
                return "seed " + std::to_string(i) +
                       (kind ? std::string(", ") + kind + " " + std::to_string(n) : "");
            };
            ok = replayer.Run(seeds[i], [&] { return name(); });
            size_t derived = 0;
            if (ok && options.derive) {
                options.derive(seeds[i], [&](const std::string& input) {
                    ++derived;
                    // Setting ok here also skips the mutants and the seeds that follow.
                    return ok = replayer.Run(input, [&] { return name("derived input", derived - 1); });
                });
            }
            for (unsigned m = 0; ok && m < options.mutantsPerSeed; ++m) {
                // Each mutant starts from the unchanged seed, but the generator runs on, so the
                // mutants of a later seed depend on the seeds and mutant counts before it.
                std::string mutant = seeds[i];
                Mutate(mutant, random, options.mutations);
                ok = replayer.Run(mutant, [&] { return name("mutant", m); });
            }
        }
    }
    if (runs)
        *runs = replayer.Runs();
    return replayer.Result();
}

int FuzzKeep(uint64_t checksum)
{
    // An empty statement that takes the value: it must be computed, and costs nothing.
    asm volatile("" : : "r"(checksum) : "memory");
    return 0;
}

} // namespace lvtest
