/*
 * Feeds sequences of key presses and releases to KeyRepeat and checks its verdict on the last
 * press. Such a press counts as a repeat if it is flagged so, or if the event just before it
 * released the same key at the same time.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "shell/help/KeyRepeat.h"

namespace {

struct KeyEvent {
    bool press;
    int key;
    std::uint64_t time;
    bool autoRepeat;
};

constexpr int kLeft = 1;
constexpr int kRight = 2;

} // namespace

// Whether the last press of each row repeats a key held down.
TEST(KeyRepeat, APressAtTheTimeOfItsKeysReleaseRepeats)
{
    // A release at 900 followed by a press at 900 is a repeat, while a press at 901 is a new one.
    // A time of 0 means that none is known, so equal zeros prove nothing.
    const struct {
        const char* name;
        std::vector<KeyEvent> events;
        bool repeat;
    } rows[] = {
        {"a first press", {{true, kLeft, 500, false}}, false},
        {"flagged so", {{true, kLeft, 500, false}, {true, kLeft, 533, true}}, true},
        {"released and pressed at one time",
         {{true, kLeft, 500, false}, {false, kLeft, 900, false}, {true, kLeft, 900, false}},
         true},
        {"pressed again later", {{false, kLeft, 900, false}, {true, kLeft, 901, false}}, false},
        {"another key released at that time",
         {{false, kRight, 900, false}, {true, kLeft, 900, false}},
         false},
        {"a press between",
         {{false, kLeft, 900, false}, {true, kRight, 900, false}, {true, kLeft, 900, false}},
         false},
        {"events without a time",
         {{true, kLeft, 0, false}, {false, kLeft, 0, false}, {true, kLeft, 0, false}},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh object for each row, so no release remembered from one row can affect the next.
        KeyRepeat keys;
        bool repeat = false;
        for (const KeyEvent& event : row.events) {
            if (event.press)
                repeat = keys.Press(event.key, event.time, event.autoRepeat);
            else
                keys.Release(event.key, event.time);
        }
        EXPECT_EQ(repeat, row.repeat);
    }
}
