#include "FuzzSupport.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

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
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lvfuzz-" + std::to_string(::getpid()) + extension);
    lvtest::WriteFileBytes(path, std::string(reinterpret_cast<const char*>(data), size));
    return path.wstring();
}

int CheckPoints(const ProjectData& project)
{
    bool sound = true;
    auto check = [&sound](const Wpts& list) {
        for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
            const Waypoint& p = *list.m_points.GetAt(i);
            sound = sound && std::fabs(p.m_lat) <= 90 && std::fabs(p.m_lon) <= 180 && std::isfinite(p.m_ele);
        }
    };
    check(project.m_waypoints);
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r)
        check(*project.m_routes.GetAt(r));
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        for (unsigned s = 0; s < project.m_tracks.GetAt(t)->m_segments.GetCount(); ++s)
            check(*project.m_tracks.GetAt(t)->m_segments.GetAt(s));
    }
    return sound ? 0 : 1;
}

} // namespace lvfuzz
