// The replay driver of the fuzz tests: a seed corpus, inputs derived from it without chance
// (cut short …) and deterministic mutations of it, each fed to a fuzz entry point of
// libFuzzer's shape under the sanitizers of the test build, until libFuzzer itself is in
// the build and can be handed the same entry points.
//
// The first input that fails (the entry returns non-zero, an expectation inside it fails,
// or a sanitizer stops the process) is saved under the build folder, and the failure names
// the file. Running the test again with LV_FUZZ_INPUT=<that file> replays that input alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lvtest {

// 0 when every invariant holds (the shape of LLVMFuzzerTestOneInput). The data lies in a
// heap block of exactly `size` bytes, so AddressSanitizer sees a read past its end.
using FuzzEntry = std::function<int(const uint8_t* data, size_t size)>;

// One change of a mutant; a mutant is one to FuzzMutations::maxSteps of them.
enum class FuzzChange {
    FlipBit,      // one bit of a byte
    RandomByte,   // a byte set to any value
    ExtremeByte,  // a byte set to one of extremeBytes
    RandomRun,    // runLength bytes set to any values
    ExtremeWord,  // four bytes (little-endian) set to one of extremeWords: counts and offsets at their limits
    InsertToken,  // one of tokens inserted
    InsertRandom, // 1 to maxInsert bytes of any value inserted
    Erase,        // 1 to maxErase bytes removed
    Copy,         // 1 to maxCopy bytes repeated at another place
    Truncate,     // cut short at any place
};

// A change that knows the format (a sub-file picked first, a field of a header …).
using FuzzMutator = std::function<void(std::string& bytes, std::mt19937& random)>;

struct FuzzMutations {
    std::vector<FuzzChange> kinds = {FuzzChange::FlipBit, FuzzChange::RandomByte, FuzzChange::ExtremeWord,
                                     FuzzChange::Erase,   FuzzChange::Copy,       FuzzChange::Truncate};
    unsigned maxSteps = 3;
    std::vector<std::string> tokens; // pieces of the format's syntax
    std::vector<uint8_t> extremeBytes = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    std::vector<uint32_t> extremeWords = {0, 1, 0xFF, 0x100, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    size_t maxErase = 32;
    size_t maxCopy = 64;
    size_t maxInsert = 16;
    size_t runLength = 3;
    // focusPercent of the changes land in the first focusBytes (headers, tables), the rest
    // anywhere.
    size_t focusBytes = 0;
    unsigned focusPercent = 0;
    // Changes special to the format; each step picks among `kinds` and these alike.
    std::vector<FuzzMutator> extra;
};

// One mutant: 1 to how.maxSteps changes of the kinds asked for.
void Mutate(std::string& bytes, std::mt19937& random, const FuzzMutations& how);

// Inputs made from a seed without chance; `run` returns false once an input failed.
using FuzzSink = std::function<bool(const std::string& input)>;
using FuzzDerive = std::function<void(const std::string& seed, const FuzzSink& run)>;

// The seed cut short: lengths 0, 1, 2 … below its size, each 1 + length / divisor beyond
// the last (every length with the default).
FuzzDerive FuzzCuts(size_t divisor = SIZE_MAX);

struct FuzzOptions {
    uint32_t randomSeed = 1; // fixed, so that every run makes the same mutants
    unsigned mutantsPerSeed = 0;
    FuzzMutations mutations;
    FuzzDerive derive; // none when empty
};

// Runs every seed whole, then what options.derive makes of it, then its mutants; stops at
// the first input that fails, saves it and returns a failure naming the file. `runs`, when
// given, receives the number of inputs run.
testing::AssertionResult FuzzReplay(const std::vector<std::string>& seeds, const FuzzEntry& entry,
                                    const FuzzOptions& options, size_t* runs = nullptr);

// Hands a checksum of what an entry read to the outside, so that no read is left out by
// the optimiser; returns 0, the entry's result.
int FuzzKeep(uint64_t checksum);

} // namespace lvtest
