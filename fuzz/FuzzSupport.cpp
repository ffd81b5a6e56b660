/*
 * Turns broken invariants into aborts, which a fuzzer records as crashes. They arrive two ways: a
 * non-zero result passed to Check, or a failed gtest expectation caught by a listener registered
 * during static initialization. CheckPoints only returns its verdict, so a target must pass that
 * on to Check.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "model/items/ProjectData.h"
#include "support/TestSupport.h"

namespace lvfuzz {
namespace {

// The entry points of the tests check with EXPECT_*; outside a test run a failure would
// only be counted, so it ends the run here.
class AbortOnFailure : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (result.failed()) {
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                         result.line_number(), result.message());
            std::abort();
        }
    }
};

// Runs before main, so the listener is in place for the first input; Append takes ownership of it.
const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new AbortOnFailure);
    return true;
}();

} // namespace

int Check(int result, const char* entry)
{
    if (result != 0) {
        std::fprintf(stderr, "%s: invariant failed (%d)\n", entry, result);
        std::abort();
    }
    (void)kListening;
    return 0;
}

std::wstring ScratchFile(const uint8_t* data, size_t size, const char* extension)
{
    // The process id keeps parallel fuzzers apart; later calls with the same extension reuse the
    // path, so read the file before the next call.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lvfuzz-" + std::to_string(::getpid()) + extension);
    lvtest::WriteFileBytes(path, std::string(reinterpret_cast<const char*>(data), size));
    return path.wstring();
}

int CheckPoints(const ProjectData& project)
{
    std::vector<const Wpts*> lists = {&project.m_waypoints};
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r)
        lists.push_back(project.m_routes.GetAt(r));
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s)
            lists.push_back(track.m_segments.GetAt(s));
    }
    for (const Wpts* list : lists) {
        for (unsigned i = 0; i < list->m_points.GetCount(); ++i) {
            const Waypoint& p = *list->m_points.GetAt(i);
            // Negated as a whole so that NaN fails too: a NaN latitude makes `<= 90` false, and 1
            // is returned.
            if (!(std::fabs(p.m_lat) <= 90 && std::fabs(p.m_lon) <= 180 && std::isfinite(p.m_ele)))
                return 1;
        }
    }
    return 0;
}

} // namespace lvfuzz
