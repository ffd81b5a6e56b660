// Course and map export of long tracks: a 500,000-point track written as a FIT course and
// converted to OpenStreetMap XML (aim: under 1 s each), and the course wizard taking a
// 100,000-point track down to 2,000 points with its default leg limit and saving it as FIT.
// aim: BM_FitCourse500k cpu <= 1 s
// aim: BM_OsmXml500k cpu <= 1 s
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "core/CourseWizard.h"
#include "formats/FilterFITCourse.h"
#include "formats/OsmXmlConverter.h"
#include "model/items/ProjectData.h"
#include "model/settings/Settings.h"

namespace {

// A wandering track with times and elevations, about 5 m between points.
std::unique_ptr<ProjectData> Project(int points)
{
    auto project = std::make_unique<ProjectData>();
    auto track = std::make_unique<Track>();
    track->m_name = L"long";
    auto segment = std::make_unique<TrkSeg>();
    double lat = 46.0, lon = 7.0;
    for (int i = 0; i < points; ++i) {
        auto point = std::make_unique<Waypoint>();
        lat += 0.00004 * std::cos(i * 0.001);
        lon += 0.00005 * std::sin(i * 0.0007);
        point->m_lat = lat;
        point->m_lon = lon;
        point->m_ele = 500 + 200 * std::sin(i * 0.0001);
        point->m_time = 1700000000 + i * 2;
        segment->m_points.Add(std::move(point));
    }
    track->m_segments.Add(std::move(segment));
    project->m_tracks.Add(std::move(track));
    return project;
}

void BM_FitCourse500k(benchmark::State& state)
{
    const auto project = Project(500000);
    for (auto _ : state) {
        std::string bytes;
        benchmark::DoNotOptimize(FilterFITCourse::Write(*project, 1700000000, bytes));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_FitCourse500k)->Unit(benchmark::kMillisecond);

void BM_OsmXml500k(benchmark::State& state)
{
    auto project = Project(500000);
    MetaItem item;
    item.SetProject(project.get());
    for (auto _ : state) {
        std::string xml, report;
        benchmark::DoNotOptimize(OsmXmlConverter::Convert(item, xml, report));
        benchmark::DoNotOptimize(xml.data());
    }
}
BENCHMARK(BM_OsmXml500k)->Unit(benchmark::kMillisecond);

class SilentHost : public ICourseWizardHost {
public:
    explicit SilentHost(std::wstring path) : m_path(std::move(path)) {}
    BoxAnswer MessageBox(std::wstring_view, std::wstring_view, BoxIcon, BoxButtons) override
    {
        return BoxAnswer::Ok;
    }
    std::wstring PromptFileName(const FilePrompt&, const std::wstring&) override { return m_path; }
    void ShowPreview(const Wpts&, const std::wstring&) override {}

private:
    std::wstring m_path;
};

void BM_CourseWizard100kTo2000(benchmark::State& state)
{
    auto project = Project(100000);
    MetaItem item;
    item.SetTrack(project->m_tracks.GetAt(0));
    const Settings settings;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "bench_course.fit";
    SilentHost host(path.wstring());
    for (auto _ : state) {
        CourseWizard wizard(item, &settings, nullptr, &host);
        wizard.SetDefaults();
        wizard.CourseName() = L"long";
        wizard.Values().maxTrackpointsEnabled = 1;
        wizard.Values().updateElevationMode = 0;
        benchmark::DoNotOptimize(wizard.MakeCourse(false, CourseWizard::Format::Fit));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_CourseWizard100kTo2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
