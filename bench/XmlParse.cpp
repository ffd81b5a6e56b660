// Parses a generated 100 MB GPX file and reports throughput and peak memory, beside the
// time xmllint's streaming reader takes for the same file.
//   bench_XmlParse [megabytes]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    for (long i = 0; written < targetBytes; ++i) {
        if (i % 1000 == 0) {
            n = std::snprintf(line, sizeof line, "    </trkseg>\n    <trkseg>\n      <!-- segment %ld -->\n",
                              i / 1000);
            put(line, n);
        }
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
    bool ok = std::fclose(file) == 0;
    return ok ? written : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 100.0;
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
    const long baseKb = PeakKilobytes();

    // Best of three parses, each into a fresh tree.
    double best = 1e9, first = 0;
    size_t nodes = 0, points = 0;
    for (int run = 0; run < 3; ++run) {
        XmlDocument document;
        XmlElement root;
        start = Clock::now();
        bool ok = XmlElement::Parse(document, root, bytes.data(), bytes.data() + bytes.size());
        const double seconds = Seconds(start);
        best = std::min(best, seconds);
        if (run == 0)
            first = seconds;
        if (!ok) {
            std::fprintf(stderr, "parse failed: %s\n", XmlErrorText(document.GetError()));
            return 1;
        }
        if (run == 0) {
            for (const XmlElement* node = root.GetFirstChild(); node; node = node->NextInDocument(&root))
                ++nodes;
            // What a reader adds: every point's attributes, texts and extensions decoded.
            static const XmlTextCodec codec;
            start = Clock::now();
            size_t checksum = 0;
            const XmlElement* trk = root.FindPath("gpx/trk");
            for (auto seg = trk->FindChild("trkseg", trk->begin()); seg != trk->end();
                 seg = trk->FindChild("trkseg", std::next(seg))) {
                for (auto pt = seg->FindChild("trkpt", seg->begin()); pt != seg->end();
                     pt = seg->FindChild("trkpt", std::next(pt))) {
                    AttributeMap attributes = ParseAttributes(pt->GetAttributeText());
                    checksum += attributes.Get("lat").size() + codec.Decode(pt->GetChildText("name")).size();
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
    std::printf("memory\tpeak %.0f MB\t%.2f x file\t(file buffer and tree; %.0f MB before parsing)\n",
                peakKb / 1024.0, peakKb / 1024.0 / (static_cast<double>(bytes.size()) / 1048576.0),
                baseKb / 1024.0);

    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        std::string command = "xmllint --noout --stream '" + path.string() + "'";
        start = Clock::now();
        int status = std::system(command.c_str());
        double seconds = Seconds(start);
        if (status == 0)
            std::printf("xmllint\t%.3f s\t%.0f MB/s\t(--noout --stream)\n", seconds, mb / seconds);
        else
            std::printf("xmllint\tfailed with status %d\n", status);
    }
    return 0;
}
