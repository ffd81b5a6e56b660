// Numbers formatted the German way (a decimal comma) for the object's life, to show that
// what the code writes and reads does not follow the process locale.
#pragma once

#include <string>

namespace lvtest {

class GermanNumbers {
public:
    GermanNumbers();
    ~GermanNumbers();
    GermanNumbers(const GermanNumbers&) = delete;
    GermanNumbers& operator=(const GermanNumbers&) = delete;

    // False where de_DE.UTF-8 is not generated; the locale is then left as it was.
    bool Active() const { return m_active; }

private:
    std::string m_saved;
    bool m_active;
};

} // namespace lvtest

// Skips the current test where the German locale cannot be had.
#define LV_REQUIRE_GERMAN_NUMBERS(numbers)                                                                   \
    do {                                                                                                     \
        if (!(numbers).Active())                                                                             \
            GTEST_SKIP() << "de_DE.UTF-8 is not generated (scripts/setup makes it)";                         \
    } while (0)
