// The memory that edits of single points keep for undo: 200 edits of one point's fields
// each on a segment of 100,000 points, all kept in the history of a command processor.
// The bytes held through operator new are counted before and after; they should grow with
// the points changed, not with the segment (two copies of the segment per edit would be
// about 200 x 2 x 100,000 points).
//   bench_SetFields [POINTS [EDITS]]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "BenchSupport.h"
#include "core/CmdProcessor.h"
#include "core/commands/CmdSetItems.h"
#include "model/items/ProjectData.h"

namespace {

// Bytes in use through operator new; each block carries its size in front of it.
std::atomic<long long> g_live{0};
constexpr size_t kHeader = alignof(std::max_align_t);

} // namespace

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* block = std::malloc(size + kHeader);
    if (!block)
        return nullptr;
    *static_cast<size_t*>(block) = size;
    g_live += static_cast<long long>(size);
    return static_cast<char*>(block) + kHeader;
}

void* operator new(size_t size)
{
    void* p = operator new(size, std::nothrow);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    void* block = static_cast<char*>(p) - kHeader;
    g_live -= static_cast<long long>(*static_cast<size_t*>(block));
    std::free(block);
}

void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    operator delete(p);
}

int main(int argc, char** argv)
{
    const unsigned points = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 100000;
    const unsigned edits = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 200;
    ProjectData project;
    auto track = std::make_unique<Track>();
    TrkSeg* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
    for (unsigned i = 0; i < points; ++i) {
        auto p = std::make_unique<Waypoint>();
        p->m_lat = 47 + i * 1e-5;
        p->m_lon = 8;
        p->SetName(L"Trackpoint " + std::to_wstring(i));
        segment->m_points.Add(std::move(p));
    }
    Track* owned = project.m_tracks.Add(std::move(track));
    MetaItem item;
    item.SetTrackSegment(segment, owned);

    const long long segmentBytes = g_live.load();
    CmdProcessor processor;
    Waypoint values;
    values.SetName(L"edited");
    values.m_ele = 812;
    const long long before = g_live.load();
    const auto start = bench::Clock::now();
    for (unsigned e = 0; e < edits; ++e) {
        const int index = static_cast<int>((static_cast<unsigned long long>(e) * 7919) % points);
        if (!processor.Submit(std::make_unique<CmdSetItems>(L"Change Trackpoint", nullptr, item,
                                                            IndexSet(index), values,
                                                            CmdSetItems::kName | CmdSetItems::kElevation))) {
            std::fprintf(stderr, "edit %u failed\n", e);
            return 1;
        }
    }
    const double seconds = bench::Seconds(start);
    const long long after = g_live.load();
    const double added = static_cast<double>(after - before);
    std::printf("segment\t%u points\t%.1f MB on the heap\n", points, segmentBytes / 1048576.0);
    std::printf("edits\t%u one-point edits in %.3f s\theap added %.1f kB = %.0f bytes an edit (%.4f of the "
                "segment's size)\n",
                edits, seconds, added / 1024, added / edits,
                added / edits / static_cast<double>(segmentBytes));
    while (processor.Undo()) {
    }
    std::printf("undone\theap after undoing all %.1f kB above the start\n",
                (static_cast<double>(g_live.load()) - static_cast<double>(before)) / 1024);
    return 0;
}
