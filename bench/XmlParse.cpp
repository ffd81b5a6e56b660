// Parses a generated 100 MB GPX file and reports throughput and peak memory; then, as
// whole processes run by turns (reading the file and parsing it), our parse into a tree,
// our parse that drops each element as it ends (as the GPX reader drops its points), and
// xmllint's streaming reader: medians of the wall times and of the peak memory against
// the file's size.
//   bench_XmlParse [megabytes [runs]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/text/XmlAttributes.h"
#include "model/text/XmlElement.h"
#include "model/text/XmlTextCodec.h"
#include "platform/FileBytes.h"

namespace {

using bench::Clock;
using bench::PeakKilobytes;
using bench::Seconds;

// A track as devices and planners write it: indented points with elevation, time and
// heart rate and cadence extensions, and now and then a named waypoint.
size_t WriteGpx(const std::filesystem::path& path, size_t targetBytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    // Counts the bytes handed to put; the loop below uses it to know when the target size is
    // reached.
    size_t written = 0;
    auto put = [&](const char* text, int length) {
        std::fwrite(text, 1, static_cast<size_t>(length), file);
        written += static_cast<size_t>(length);
    };
    char line[512];
    int n =
        std::snprintf(line, sizeof line,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"bench\"\n"
                      "  xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n"
                      "  <trk>\n    <name>Bench &amp; more</name>\n    <trkseg>\n");
    put(line, n);
    // The size is tested before each point, so the file ends a little above the target: by the
    // rest of the last point and the closing tags.
    for (long i = 0; written < targetBytes; ++i) {
        // Closes the open segment and starts the next. This also happens at point 0, so the
        // segment opened by the header stays empty and the later ones hold up to 1000 points each.
        if (i % 1000 == 0) {
            n = std::snprintf(line, sizeof line, "    </trkseg>\n    <trkseg>\n      <!-- segment %ld -->\n",
                              i / 1000);
            put(line, n);
        }
        // One point a second, with the hours wrapping at 24 while the date stays: point 90061 is
        // 25 h 1 min 1 s after the start and gets 01:01:01. The name holds a character reference
        // and entities, so that reading it needs real decoding.
        n = std::snprintf(line, sizeof line,
                          "      <trkpt lat=\"%.7f\" lon=\"%.7f\">\n"
                          "        <ele>%.1f</ele>\n"
                          "        <time>2024-05-01T%02ld:%02ld:%02ldZ</time>\n"
                          "        <name>P&#252;nkt &lt;%ld&gt;</name>\n"
                          "        <extensions>\n"
                          "          <gpxtpx:TrackPointExtension>\n"
                          "            <gpxtpx:hr>%ld</gpxtpx:hr>\n"
                          "            <gpxtpx:cad>%ld</gpxtpx:cad>\n"
                          "          </gpxtpx:TrackPointExtension>\n"
                          "        </extensions>\n"
                          "      </trkpt>\n",
                          47.0 + i * 1e-6, 8.0 + i * 2e-6, 400.0 + (i % 700) * 0.5, (i / 3600) % 24,
                          (i / 60) % 60, i % 60, i, 90 + i % 80, 60 + i % 40);
        put(line, n);
    }
    n = std::snprintf(line, sizeof line, "    </trkseg>\n  </trk>\n</gpx>\n");
    put(line, n);
    // Closing flushes what is still buffered, so a failure here also means an incomplete file; the
    // caller then gets 0, the same as when the file can't be opened.
    bool ok = std::fclose(file) == 0;
    return ok ? written : 0;
}

// Drops every element as it ends: the tree holds only the open elements.
class DropAll : public XmlElement::Handler {
public:
    XmlVerdict OnElementEnd(const XmlElement&) override
    {
        ++elements;
        return XmlVerdict::Drop;
    }
    size_t elements = 0;
};

// The child process of the whole-process runs: reads the file and parses it.
int ParseChild(const char* path, bool drop)
{
    // Declared before the document and the root, so the buffer that is parsed is released after
    // them.
    FileBytes file;
    if (!file.Read(path))
        return 1;
    const std::string_view bytes = file.GetBytes();
    XmlDocument document;
    XmlElement root;
    DropAll dropAll;
    // Without a handler the whole tree is kept; with one, each element is dropped as it ends. The
    // result becomes the exit status: 0 for success, 1 for a failed read or parse.
    return XmlElement::Parse(document, root, bytes.data(), bytes.data() + bytes.size(),
                             drop ? &dropAll : nullptr)
               ? 0
               : 1;
}

// A program to run with its measurements. Entry i of both lists comes from run i, and after a
// complete RunByTurns every process has the same number of entries; main relies on this when it
// pairs the runs.
struct Process {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> seconds, peakMb;
};

// Runs the processes by turns, `runs` times; false when one fails.
bool RunByTurns(std::vector<Process>& processes, int runs)
{
    // The runs are the outer loop, so the order is A, B, C, A, B, C and not A, A, B, B, C, C.
    for (int run = 0; run < runs; ++run) {
        for (Process& process : processes) {
            double seconds = 0;
            long peakKb = 0;
            // The program's output goes to /dev/null, so it doesn't mix with the report. The first
            // failure ends the whole series, and main then prints no medians.
            if (!bench::RunAlone(process.argv, seconds, peakKb, "/dev/null")) {
                std::fprintf(stderr, "%s failed\n", process.name);
                return false;
            }
            process.seconds.push_back(seconds);
            process.peakMb.push_back(static_cast<double>(peakKb) / 1024.0);
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The child call has to be recognised before anything else, or each child would generate a
    // file of its own. It takes three arguments, while the documented use has at most two, so the
    // two can't be confused.
    if (argc == 4 && std::strcmp(argv[1], "--parse-child") == 0)
        return ParseChild(argv[2], std::strcmp(argv[3], "drop") == 0);
    // Text that is not a number counts as 0 here, which gives a file of only the header and the
    // closing tags. The number of runs is raised to at least 1, so the medians have a value to
    // work on.
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 100.0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bench::TempFolder folder("lv_bench_xml_");
    if (folder.Path().empty()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::filesystem::path path = folder.Path() / "bench.gpx";

    auto start = Clock::now();
    const size_t size = WriteGpx(path, static_cast<size_t>(megabytes * 1e6));
    FileBytes file;
    if (size == 0 || !file.Read(path)) {
        std::fprintf(stderr, "cannot write or read %s\n", path.c_str());
        return 1;
    }
    const std::string_view bytes = file.GetBytes();
    const double mb = static_cast<double>(bytes.size()) / 1e6;
    std::printf("file\t%.1f MB\tgenerated in %.2f s\n", mb, Seconds(start));
    // Taken with the file in memory but before the first parse, so the memory line can show how
    // much of the peak was there before the tree.
    const long baseKb = PeakKilobytes();

    // Best of three parses, each into a fresh tree.
    double best = 1e9, first = 0;
    size_t nodes = 0, points = 0;
    // The document and the root are made anew for each run. The time is taken before they go out
    // of scope, so freeing the tree isn't part of it.
    for (int run = 0; run < 3; ++run) {
        XmlDocument document;
        XmlElement root;
        start = Clock::now();
        bool ok = XmlElement::Parse(document, root, bytes.data(), bytes.data() + bytes.size());
        const double seconds = Seconds(start);
        best = std::min(best, seconds);
        // The first parse is also reported by itself, since the best of three would hide a slower
        // cold start.
        if (run == 0)
            first = seconds;
        if (!ok) {
            std::fprintf(stderr, "parse failed: %s\n", XmlErrorText(document.GetError()));
            return 1;
        }
        // One walk over the first tree is enough, as all three parses read the same bytes. It
        // comes after the parse time is taken and doesn't change it.
        if (run == 0) {
            for (const XmlElement* node = root.GetFirstChild(); node; node = node->NextInDocument(&root))
                ++nodes;
            // What a reader adds: every point's attributes, texts and extensions decoded.
            static const XmlTextCodec codec;
            // Restarted here so that counting the nodes above isn't charged to the reading.
            start = Clock::now();
            // Sums up what is decoded and is printed at the end, so the compiler can't remove the
            // decoding as unused.
            size_t checksum = 0;
            // The pointer is used without a test: the file parsed is the one WriteGpx made, which
            // has a track in any case.
            const XmlElement* trk = root.FindPath("gpx/trk");
            // FindChild searches from the given position on, so each step starts one past the last
            // match; starting at the match itself would find it again forever.
            for (auto seg = trk->FindChild("trkseg", trk->begin()); seg != trk->end();
                 seg = trk->FindChild("trkseg", std::next(seg))) {
                for (auto pt = seg->FindChild("trkpt", seg->begin()); pt != seg->end();
                     pt = seg->FindChild("trkpt", std::next(pt))) {
                    AttributeMap attributes = ParseAttributes(pt->GetAttributeText());
                    checksum += attributes.Get("lat").size() + codec.Decode(pt->GetChildText("name")).size();
                    // The file writes these elements with the prefix gpxtpx, the path has none,
                    // and so the match is by local name. Point 0 adds 90 to the checksum here,
                    // point 79 adds 169.
                    checksum += pt->GetPathInt("extensions/TrackPointExtension/hr", 0, XmlMatch::LocalName);
                    ++points;
                }
            }
            std::printf(
                "read\t%zu points\t%.2f s\t%.0f MB/s\t(attributes, texts, extensions; checksum %zu)\n",
                points, Seconds(start), mb / Seconds(start), checksum);
        }
    }
    const long peakKb = PeakKilobytes();
    std::printf("parse\t%.3f s\t%.0f MB/s\tbest of 3 (first: %.3f s, %.0f MB/s)\t%zu nodes of %zu bytes\n",
                best, mb / best, first, mb / first, nodes, sizeof(XmlElement));
    // Memory is counted in units of 1048576 bytes, while the speeds above use 1e6, so the file
    // size is converted to match. A file of 100,000,000 bytes counts as 95.4, and a peak of 286
    // gives 3.00 x file.
    std::printf("memory\tpeak %.0f MB\t%.2f x file\t(file buffer and tree; %.0f MB before parsing)\n",
                peakKb / 1024.0, peakKb / 1024.0 / (static_cast<double>(bytes.size()) / 1048576.0),
                baseKb / 1024.0);

    // Whole processes by turns, so that a busy moment of the machine slows all alike.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<Process> processes = {
        {"ours, tree", {self, "--parse-child", path.string(), "tree"}, {}, {}},
        {"ours, dropping", {self, "--parse-child", path.string(), "drop"}, {}, {}},
    };
    const bool xmllint = std::system("command -v xmllint >/dev/null 2>&1") == 0;
    // Must be added last: the comparison below takes processes.back() as xmllint whenever it is
    // installed.
    if (xmllint)
        processes.push_back({"xmllint --stream", {"xmllint", "--noout", "--stream", path.string()}, {}, {}});
    else
        std::printf("xmllint\tnot installed\n");
    if (!RunByTurns(processes, runs))
        return 1;
    const double fileMb = static_cast<double>(bytes.size()) / 1048576.0;
    std::printf("processes\tmedians of %d runs by turns (wall time with start-up; peak memory)\n", runs);
    for (const Process& process : processes) {
        const double seconds = bench::Median(process.seconds);
        const double peak = bench::Median(process.peakMb);
        std::printf("%s\t%.3f s\t%.0f MB/s\tpeak %.1f MB = %.2f x file", process.name, seconds, mb / seconds,
                    peak, peak / fileMb);
        // Each of our runs is divided into the xmllint run of the same turn, and the median is
        // taken of these ratios, not of the times: 3.0 s against 1.5 s gives 2.00 x. Above 1 we
        // are faster. The memory figure is a ratio of two medians, and below 1 we need less.
        if (xmllint && &process != &processes.back()) {
            std::vector<double> ratios;
            for (size_t i = 0; i < process.seconds.size(); ++i)
                ratios.push_back(processes.back().seconds[i] / process.seconds[i]);
            std::printf("\t%.2f x xmllint's speed, %.1f x its memory", bench::Median(ratios),
                        peak / bench::Median(processes.back().peakMb));
        }
        std::printf("\n");
    }
    return 0;
}
