// Decoding a FIT activity of 200,000 records (position, altitude, heart rate, cadence,
// power, distance and speed, as a device records them once a second, with timer stops
// and laps), beside gpsbabel reading the same file. Reports the decoder alone (every
// message handed to a listener that does nothing), the whole import into a project,
// and gpsbabel's read, each the best of three.
//   bench_FitDecode [records]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "formats/FilterFIT.h"
#include "formats/fit/Decode.h"
#include "formats/fit/Encode.h"
#include "formats/fit/MesgListeners.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"

namespace {

using bench::Clock;
using bench::Seconds;

std::string MakeActivity(long records)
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
        if (i % 20000 == 19999) {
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

class Nothing : public fit::MesgListener {
public:
    void OnMesg(fit::Mesg& mesg) override { fields += static_cast<size_t>(mesg.GetNumFields()); }
    size_t fields = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const long records = argc > 1 ? std::atol(argv[1]) : 200000;
    const bench::TempFolder folder("lv_bench_fit_");
    if (folder.Path().empty()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::filesystem::path path = folder.Path() / "bench.fit";
    const std::string bytes = MakeActivity(records);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const double mb = static_cast<double>(bytes.size()) / 1e6;
    std::printf("file\t%ld records\t%.1f MB\n", records, mb);

    double decodeSeconds = 1e9, importSeconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        Nothing nothing;
        auto start = Clock::now();
        fit::Decode().Read(bytes, nothing);
        decodeSeconds = std::min(decodeSeconds, Seconds(start));

        FilterFIT filter;
        ProjectData project;
        start = Clock::now();
        if (!filter.Import(Utf8ToWide(path.string()), project) || project.m_tracks.GetCount() != 1 ||
            project.m_tracks.GetAt(0)->CountPoints() != static_cast<unsigned>(records)) {
            std::fprintf(stderr, "import failed: %d\n", filter.GetLastError());
            return 1;
        }
        importSeconds = std::min(importSeconds, Seconds(start));
    }
    std::printf("ours\tdecode %.3f s (%.0f MB/s)\timport into a project %.3f s (%.0f MB/s)\n", decodeSeconds,
                mb / decodeSeconds, importSeconds, mb / importSeconds);

    if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0) {
        std::printf("gpsbabel\tnot installed\n");
        return 0;
    }
    double babelSeconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        double seconds = 0;
        long peakKb = 0;
        if (!bench::Run({"gpsbabel", "-t", "-i", "garmin_fit", "-f", path.string(), "-x",
                         "nuketypes,waypoints,routes,tracks", "-o", "gpx", "-F", "/dev/null"},
                        seconds, peakKb)) {
            std::printf("gpsbabel\tfailed\n");
            return 1;
        }
        babelSeconds = std::min(babelSeconds, seconds);
    }
    std::printf("gpsbabel\tread %.3f s (%.0f MB/s)\n", babelSeconds, mb / babelSeconds);
    std::printf("ratio\tdecode %.1f x and import %.1f x faster than gpsbabel's read\n",
                babelSeconds / decodeSeconds, babelSeconds / importSeconds);
    return 0;
}
