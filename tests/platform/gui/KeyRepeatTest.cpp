#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/KeyRepeat.h"

namespace {

struct KeyEvent {
    char type; // 'p' press, 'r' release, 's' the waiting release's time runs out
    unsigned key;
    std::uint64_t time;
    bool flagged;
};

constexpr unsigned kL = 1;
constexpr unsigned kR = 2;

// One letter per event: the verdict, then whether a waiting release settled before it.
std::string Verdicts(const std::vector<KeyEvent>& events, KeyRepeat& keys)
{
    std::string out;
    for (const KeyEvent& event : events) {
        if (event.type == 's') {
            out += keys.Settle() ? "S " : "- ";
            continue;
        }
        const KeyRepeat::Verdict verdict = event.type == 'p'
                                               ? keys.Press(event.key, event.time, event.flagged)
                                               : keys.Release(event.key, event.time, event.flagged);
        out += verdict.repeat ? 'R' : verdict.waits ? 'W' : event.type == 'p' ? 'P' : 'U';
        out += verdict.settled ? "s " : " ";
    }
    return out;
}

} // namespace

// P first press, R a held key's press or release, W a release that waits, U a release that
// acts at once; s: the release that waited acted before this event; S: it acted when its
// time ran out.
TEST(KeyRepeat, TellsHeldKeysFromKeysLetGo)
{
    const struct {
        const char* name;
        std::vector<KeyEvent> events;
        const char* verdicts;
    } rows[] = {
        {"a first press", {{'p', kL, 500, false}}, "P "},
        {"flagged pair", {{'p', kL, 500, false}, {'r', kL, 533, true}, {'p', kL, 533, true}}, "P R R "},
        {"unflagged pair at one time",
         {{'p', kL, 500, false},
          {'r', kL, 900, false},
          {'p', kL, 900, false},
          {'r', kL, 930, false},
          {'s', 0, 0, false}},
         "P W R W S "},
        {"pressed again later",
         {{'p', kL, 500, false}, {'r', kL, 900, false}, {'p', kL, 901, false}},
         "P W Ps "},
        {"another key at that time",
         {{'p', kL, 500, false}, {'r', kL, 900, false}, {'p', kR, 900, false}},
         "P W Ps "},
        {"another release settles the first",
         {{'p', kL, 500, false}, {'p', kR, 600, false}, {'r', kL, 900, false}, {'r', kR, 910, false}},
         "P P W Ws "},
        {"a press between", {{'r', kL, 900, false}, {'p', kR, 900, false}, {'p', kL, 900, false}}, "W Ps P "},
        {"pressed again without a release (detectable repeat)",
         {{'p', kL, 500, false}, {'p', kL, 530, false}},
         "P R "},
        {"events without a time act at once",
         {{'p', kL, 0, false}, {'r', kL, 0, false}, {'p', kL, 0, false}, {'s', 0, 0, false}},
         "P U P - "},
        {"a press after the time ran out is new",
         {{'p', kL, 500, false}, {'r', kL, 900, false}, {'s', 0, 0, false}, {'p', kL, 900, false}},
         "P W S P "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KeyRepeat keys;
        EXPECT_EQ(Verdicts(row.events, keys), row.verdicts);
    }
}

TEST(KeyRepeat, ResetForgetsHeldKeysAndTheWaitingRelease)
{
    KeyRepeat keys;
    keys.Press(kL, 500, false);
    keys.Press(kR, 510, false);
    keys.Release(kR, 900, false);
    ASSERT_TRUE(keys.Waits());
    keys.Reset();
    EXPECT_FALSE(keys.Waits());
    EXPECT_FALSE(keys.Press(kL, 1000, false).repeat);
    EXPECT_FALSE(keys.Press(kR, 900, false).repeat) << "the pair of a forgotten release";
}
