// Decoding a FIT activity of 1,000,000 records (position, altitude, heart rate, cadence,
// power, distance and speed, as a device records them once a second, with timer stops
// and laps), beside gpsbabel reading the same file. Reports the decoder alone (every
// message handed to a listener that does nothing, and again with the records decoded
// straight into their fields as the import takes them; best of three), and, by turns in
// processes of their own, our whole import into a project and gpsbabel's read: medians
// of their times, of the ratios of each turn, and of their peak memory against the
// file's size. Beside them the floor: a process making as many empty points alone, its
// time and its peak memory (the points and the segment's array of them), which the
// import's peak can only exceed by what reading adds; and the import's peak for the same
// records in one segment, without timer stops (one long array of points).
//   bench_FitDecode [records [runs]]
//   bench_FitDecode --write FILE [records [--no-stops]]   (only writes the file, for profiling)
// The points alone take 2.6 x the file (a 56-byte point and its pointer for a 25-byte
// record); the import adds little above them, so the memory aim waits on smaller points.
// aim: import-vs-gpsbabel /import ([\d.]+) x faster than gpsbabel/ >= 6 x
// aim: import-peak-memory /its peak memory [\d.]+ MB = ([\d.]+) x file/ <= 2 x
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "formats/FilterFIT.h"
#include "formats/fit/Decode.h"
#include "formats/fit/Encode.h"
#include "formats/fit/MesgListeners.h"
#include "model/items/ProjectData.h"
#include "model/items/TrkSeg.h"
#include "model/text/TextEncoding.h"

namespace {

using bench::Clock;
using bench::Seconds;

// With `stops`, the timer stops and starts again every 20,000 records, after a lap.
std::string MakeActivity(long records, bool stops = true)
{
    std::ostringstream stream;
    fit::Encode encode;
    encode.Open(stream);
    const uint32_t start = 1000000000;
    fit::Mesg fileId(fit::MesgNum::kFileId);
    fileId.SetFieldRawValue(fit::FileIdField::kType, fit::FileType::kActivity);
    fileId.SetFieldRawValue(fit::FileIdField::kManufacturer, 1);
    fileId.SetFieldRawValue(fit::FileIdField::kTimeCreated, start);
    encode.Write(fileId);
    fit::Mesg event(fit::MesgNum::kEvent);
    event.SetLocalNum(1);
    fit::Mesg record(fit::MesgNum::kRecord);
    record.SetLocalNum(2);
    fit::Mesg lap(fit::MesgNum::kLap);
    lap.SetLocalNum(3);
    auto timer = [&](uint32_t time, uint8_t type) {
        event.SetFieldRawValue(fit::kTimestampField, time);
        event.SetFieldRawValue(fit::EventField::kEvent, fit::EventValue::kTimer);
        event.SetFieldRawValue(fit::EventField::kEventType, type);
        encode.Write(event);
    };
    using namespace fit::RecordField;
    timer(start, fit::EventTypeValue::kStart);
    for (long i = 0; i < records; ++i) {
        const uint32_t time = start + static_cast<uint32_t>(i);
        record.SetFieldRawValue(fit::kTimestampField, time);
        record.SetFieldRawValue(kPositionLat,
                                static_cast<int32_t>((46.9 + static_cast<double>(i) * 1e-5) * 11930465));
        record.SetFieldRawValue(kPositionLong,
                                static_cast<int32_t>((7.4 + static_cast<double>(i) * 1.3e-5) * 11930465));
        record.SetFieldValue(kAltitude, 500 + static_cast<double>(i % 700) * 0.4);
        record.SetFieldRawValue(kHeartRate, 90 + i % 80);
        record.SetFieldRawValue(kCadence, 60 + i % 40);
        record.SetFieldRawValue(kPower, 150 + i % 200);
        record.SetFieldValue(kDistance, static_cast<double>(i) * 1.5);
        record.SetFieldValue(kSpeed, 1.5);
        encode.Write(record);
        if (stops && i % 20000 == 19999) {
            timer(time, fit::EventTypeValue::kStopAll);
            lap.SetFieldRawValue(fit::kTimestampField, time);
            lap.SetFieldRawValue(fit::LapField::kEndPositionLat,
                                 record.GetField(kPositionLat)->GetSINT32Value());
            lap.SetFieldRawValue(fit::LapField::kEndPositionLong,
                                 record.GetField(kPositionLong)->GetSINT32Value());
            lap.SetFieldValue(fit::LapField::kTotalElapsedTime, 20000);
            encode.Write(lap);
            timer(time + 1, fit::EventTypeValue::kStart);
        }
    }
    fit::Mesg session(fit::MesgNum::kSession);
    session.SetFieldRawValue(fit::kTimestampField, start + static_cast<uint32_t>(records));
    session.SetFieldRawValue(fit::SessionField::kStartTime, start);
    session.SetFieldRawValue(fit::SessionField::kSport, 2);
    encode.Write(session);
    encode.Close();
    return stream.str();
}

class Nothing : public fit::MesgListener, public fit::RecordFieldsListener {
public:
    void OnMesg(fit::Mesg& mesg) override { fields += static_cast<size_t>(mesg.GetNumFields()); }
    void OnRecord(fit::RecordFields& record) override { fields += record.positionLat.valid; }
    size_t fields = 0;
};

// The child process: imports the file; prints the import's seconds, the resident memory
// before it and the peak after it, and the points read.
int ImportChild(const char* path)
{
    const long baseKb = bench::StatusKilobytes("VmRSS:");
    FilterFIT filter;
    ProjectData project;
    const auto start = Clock::now();
    if (!filter.Import(Utf8ToWide(path), project) || project.m_tracks.GetCount() != 1) {
        std::fprintf(stderr, "import failed: %d\n", filter.GetLastError());
        return 1;
    }
    std::printf("%.4f %ld %ld %u\n", Seconds(start), baseKb, bench::StatusKilobytes("VmHWM:"),
                project.m_tracks.GetAt(0)->CountPoints());
    return 0;
}

// The child process of the floor: makes `count` empty points in a segment, as the import
// does, in a fresh process; prints the seconds, the resident memory before and the peak
// after. On a virtual machine the first writes to the points' pages cost most of the time.
int PointsChild(const char* count)
{
    const long points = std::atol(count);
    const long baseKb = bench::StatusKilobytes("VmRSS:");
    const auto start = Clock::now();
    TrkSeg segment;
    for (long i = 0; i < points; ++i)
        segment.m_points.Add(std::make_unique<Waypoint>());
    std::printf("%.4f %ld %ld\n", Seconds(start), baseKb, bench::StatusKilobytes("VmHWM:"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--import-child") == 0)
        return ImportChild(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--points-child") == 0)
        return PointsChild(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
        const bool stops = !(argc > 4 && std::strcmp(argv[4], "--no-stops") == 0);
        const std::string bytes = MakeActivity(argc > 3 ? std::atol(argv[3]) : 1000000, stops);
        std::ofstream out(argv[2], std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return out ? 0 : 1;
    }
    const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bench::TempFolder folder("lv_bench_fit_");
    if (folder.Path().empty()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::filesystem::path path = folder.Path() / "bench.fit";
    const std::string bytes = MakeActivity(records);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::filesystem::path onePath = folder.Path() / "one-segment.fit";
    const std::string oneBytes = MakeActivity(records, false);
    std::ofstream(onePath, std::ios::binary)
        .write(oneBytes.data(), static_cast<std::streamsize>(oneBytes.size()));
    const double mb = static_cast<double>(bytes.size()) / 1e6;
    std::printf("file\t%ld records\t%.1f MB\n", records, mb);

    const double decodeSeconds = bench::Best([&] {
        Nothing nothing;
        fit::Decode().Read(bytes, nothing);
    });
    const double fieldsSeconds = bench::Best([&] {
        Nothing nothing;
        fit::Decode().Read(bytes, nothing, &nothing);
    });
    std::printf("ours\tdecode %.3f s (%.0f MB/s) into messages, %.3f s (%.0f MB/s) with records into their "
                "fields; best of 3\n",
                decodeSeconds, mb / decodeSeconds, fieldsSeconds, mb / fieldsSeconds);

    const bool babel = std::system("command -v gpsbabel >/dev/null 2>&1") == 0;
    if (!babel)
        std::printf("gpsbabel\tnot installed\n");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string childOutput = (folder.Path() / "child.txt").string();
    // Imports the file in a process of its own: the import's seconds and its peak above
    // the resident memory before it, and the process's wall time and peak.
    auto import = [&](const std::filesystem::path& file, double& seconds, double& peakMb, double& wall,
                      long& processKb) {
        if (!bench::RunAlone({self, "--import-child", file.string()}, wall, processKb, childOutput.c_str()))
            return false;
        long baseKb = 0, importPeakKb = 0;
        unsigned read = 0;
        std::FILE* f = std::fopen(childOutput.c_str(), "r");
        const bool figures =
            f && std::fscanf(f, "%lf %ld %ld %u", &seconds, &baseKb, &importPeakKb, &read) == 4;
        if (f)
            std::fclose(f);
        peakMb = static_cast<double>(importPeakKb - baseKb) / 1024.0;
        return figures && read == static_cast<unsigned>(records);
    };
    std::vector<double> importSeconds, importPeakMb, processSeconds, processPeakMb, onePeakMb;
    std::vector<double> babelSeconds, babelPeakMb, ratios, processRatios, pointsSeconds, pointsPeakMb;
    for (int run = 0; run < runs; ++run) {
        double wall = 0, seconds = 0, peakMb = 0, oneSeconds = 0, oneMb = 0, oneWall = 0;
        long peakKb = 0, oneKb = 0;
        if (!import(path, seconds, peakMb, wall, peakKb) ||
            !import(onePath, oneSeconds, oneMb, oneWall, oneKb)) {
            std::fprintf(stderr, "import child failed\n");
            return 1;
        }
        importSeconds.push_back(seconds);
        importPeakMb.push_back(peakMb);
        onePeakMb.push_back(oneMb);
        double pointsWall = 0;
        long pointsKb = 0;
        if (bench::RunAlone({self, "--points-child", std::to_string(records)}, pointsWall, pointsKb,
                            childOutput.c_str())) {
            if (std::FILE* points = std::fopen(childOutput.c_str(), "r")) {
                double made = 0;
                long pointsBaseKb = 0, pointsPeakKb = 0;
                if (std::fscanf(points, "%lf %ld %ld", &made, &pointsBaseKb, &pointsPeakKb) == 3) {
                    pointsSeconds.push_back(made);
                    pointsPeakMb.push_back(static_cast<double>(pointsPeakKb - pointsBaseKb) / 1024.0);
                }
                std::fclose(points);
            }
        }
        processSeconds.push_back(wall);
        processPeakMb.push_back(static_cast<double>(peakKb) / 1024.0);
        if (!babel)
            continue;
        double babelWall = 0;
        long babelKb = 0;
        if (!bench::RunAlone({"gpsbabel", "-t", "-i", "garmin_fit", "-f", path.string(), "-x",
                              "nuketypes,waypoints,routes,tracks", "-o", "gpx", "-F", "/dev/null"},
                             babelWall, babelKb)) {
            std::printf("gpsbabel\tfailed\n");
            return 1;
        }
        babelSeconds.push_back(babelWall);
        babelPeakMb.push_back(static_cast<double>(babelKb) / 1024.0);
        ratios.push_back(babelWall / seconds);
        processRatios.push_back(babelWall / wall);
    }
    const double fileMb = static_cast<double>(bytes.size()) / 1048576.0;
    using bench::Median;
    std::printf("runs\t%d, by turns; medians\n", runs);
    std::printf("ours\timport into a project %.3f s (%.0f MB/s), its peak memory %.1f MB = %.2f x file\t"
                "process %.3f s, peak %.1f MB = %.2f x file\n",
                Median(importSeconds), mb / Median(importSeconds), Median(importPeakMb),
                Median(importPeakMb) / fileMb, Median(processSeconds), Median(processPeakMb),
                Median(processPeakMb) / fileMb);
    std::printf("ours\tthe same records in one segment: import peak %.1f MB = %.2f x file\n",
                Median(onePeakMb), Median(onePeakMb) / (static_cast<double>(oneBytes.size()) / 1048576.0));
    std::printf("floor\tmaking the %ld empty points alone %.3f s, peak %.1f MB = %.2f x file (%zu bytes each "
                "and a pointer)\n",
                records, Median(pointsSeconds), Median(pointsPeakMb), Median(pointsPeakMb) / fileMb,
                sizeof(Waypoint));
    if (!babel)
        return 0;
    std::printf("gpsbabel\tread %.3f s (%.0f MB/s), peak %.1f MB = %.2f x file\n", Median(babelSeconds),
                mb / Median(babelSeconds), Median(babelPeakMb), Median(babelPeakMb) / fileMb);
    std::printf("ratio\timport %.1f x faster than gpsbabel's read (whole processes %.1f x)\n", Median(ratios),
                Median(processRatios));
    return 0;
}
