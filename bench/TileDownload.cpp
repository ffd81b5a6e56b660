// The web-map download's two long steps. Fetching: 256 tiles, one after the other, from the
// loopback tile server of the online tests answering each after 20 ms, through one tile
// client, whose kept connection is reused (aim: within 1.2 x 256 x 20 ms). Composing: an
// area of 8192 x 8192 pixels from 1024 tiles in the download's tile store (aim: under 1 s),
// beside ImageMagick pasting the same tiles with a chain of -composite. Each figure is the
// best of three runs, wall time and the thread's CPU time.
//   bench_TileDownload
// aim: fetch /^fetch .*wall ([\d.]+) s/ <= 6.144 s
// aim: compose /^compose .*thread CPU ([\d.]+) s/ <= 1 s
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "online/CurlGlobal.h"
#include "online/GeoMapTileServer.h"
#include "raster/download/TileStore.h"

namespace {

constexpr int kDelayMs = 20;
constexpr int kFetched = 256;
constexpr int kSide = 8192;
constexpr int kTile = 256;

// The loopback server as a child process; Port() is 0 when it did not start.
class Loopback {
public:
    explicit Loopback(const std::filesystem::path& folder)
    {
        const std::string script = std::string(LV_SOURCE_DIR) + "/tests/online/loopback_server.py";
        const std::string log = (folder / "requests").string();
        const std::string portFile = (folder / "port").string();
        std::vector<std::string> argv = {"python3", script, log};
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, portFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int error = posix_spawnp(&m_pid, "python3", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            m_pid = -1;
            return;
        }
        for (int i = 0; i < 600 && m_port == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(portFile);
            in >> m_port;
        }
    }
    ~Loopback()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

struct Times {
    double wall = 1e9;
    double cpu = 1e9;
    void Take(double w, double c)
    {
        wall = std::min(wall, w);
        cpu = std::min(cpu, c);
    }
};

int Fetch(int port)
{
    Times times;
    long connects = 0;
    int missed = 0;
    for (int run = 0; run < 3; ++run) {
        // A new client each run: its cache must not answer for the server.
        GeoMapTileServer client(L"http://127.0.0.1:" + std::to_wstring(port) +
                                L"/tile/{{z}}/{{x}}/{{y}}.png?ms=" + std::to_wstring(kDelayMs));
        TileBitmap tile;
        missed = 0;
        const auto start = bench::Clock::now();
        const double cpu = bench::ThreadSeconds();
        for (int i = 0; i < kFetched; ++i) {
            if (!client.GetTile(tile, i % 16, i / 16, 8))
                ++missed;
        }
        times.Take(bench::Seconds(start), bench::ThreadSeconds() - cpu);
        connects = client.GetConnectCount();
    }
    const double aim = 1.2 * kFetched * kDelayMs / 1000.0;
    std::printf("fetch %d tiles at %d ms each: wall %.3f s, thread CPU %.3f s, connections %ld, missed %d "
                "(aim <= %.3f s: %s)\n",
                kFetched, kDelayMs, times.wall, times.cpu, connects, missed, aim,
                times.wall <= aim ? "met" : "MISSED");
    return missed == 0 ? 0 : 1;
}

TileBitmap PatternTile(int n)
{
    TileBitmap tile;
    tile.width = tile.height = kTile;
    tile.bgr.resize(static_cast<std::size_t>(kTile) * kTile * 3);
    for (std::size_t i = 0; i < tile.bgr.size(); ++i)
        tile.bgr[i] = static_cast<std::uint8_t>(i * 31 + static_cast<std::size_t>(n) * 7);
    return tile;
}

void Compose(const std::filesystem::path& folder)
{
    TileStore store;
    store.SetSize(kSide, kSide);
    const int per = kSide / kTile;
    for (int n = 0; n < per * per; ++n)
        store.AddTile(PatternTile(n), (n % per) * kTile, (n / per) * kTile);
    Times times;
    int result = -1;
    for (int run = 0; run < 3; ++run) {
        TileBitmap out;
        const auto start = bench::Clock::now();
        const double cpu = bench::ThreadSeconds();
        const ITiledImage::Area all{0, 0, kSide, kSide};
        result = store.ComposeImage(out, &all, nullptr, nullptr);
        times.Take(bench::Seconds(start), bench::ThreadSeconds() - cpu);
    }
    std::printf("compose %dx%d from %d tiles: result %d, wall %.3f s, thread CPU %.3f s (aim < 1 s: %s)\n",
                kSide, kSide, per * per, result, times.wall, times.cpu, times.wall < 1 ? "met" : "MISSED");

    // The machine's floor for the same bytes: a fresh buffer filled grey, then copied whole.
    Times floor;
    const std::size_t bytes = static_cast<std::size_t>(kSide) * kSide * 3;
    const std::vector<std::uint8_t> source(bytes, 7);
    for (int run = 0; run < 3; ++run) {
        const auto start = bench::Clock::now();
        const double cpu = bench::ThreadSeconds();
        std::vector<std::uint8_t> grey(bytes, 235);
        std::memcpy(grey.data(), source.data(), bytes);
        floor.Take(bench::Seconds(start), bench::ThreadSeconds() - cpu);
        if (grey[bytes / 2] != 7)
            std::printf("?\n");
    }
    std::printf("compose floor (fill and copy of the same bytes): wall %.3f s, thread CPU %.3f s\n",
                floor.wall, floor.cpu);

    // The peer: one PNG tile pasted 1024 times onto a grey canvas.
    const std::string tile = (folder / "tile.png").string();
    double seconds = 0;
    long peakKb = 0;
    if (!bench::Run({"convert", "-size", "256x256", "gradient:red-blue", tile}, seconds, peakKb)) {
        std::printf("compose peer: convert is missing\n");
        return;
    }
    std::vector<std::string> argv = {"convert", "-size", std::to_string(kSide) + "x" + std::to_string(kSide),
                                     "xc:rgb(235,235,235)"};
    for (int n = 0; n < per * per; ++n) {
        char geometry[32];
        std::snprintf(geometry, sizeof geometry, "+%d+%d", (n % per) * kTile, (n / per) * kTile);
        argv.insert(argv.end(), {tile, "-geometry", geometry, "-composite"});
    }
    argv.push_back("-depth");
    argv.push_back("8");
    argv.push_back("RGB:" + (folder / "out.rgb").string());
    if (bench::RunAlone(argv, seconds, peakKb))
        std::printf("compose peer ImageMagick -composite chain: wall %.3f s, peak %ld kB\n", seconds, peakKb);
    else
        std::printf("compose peer ImageMagick failed (resource limits?)\n");
}

} // namespace

int main()
{
    const CurlGlobal curl;
    bench::TempFolder folder("lv_bench_tiles_");
    Loopback server(folder.Path());
    int status = 0;
    if (server.Port() == 0) {
        std::printf("fetch: the loopback server did not start (python3?)\n");
        status = 1;
    } else {
        status = Fetch(server.Port());
    }
    Compose(folder.Path());
    return status;
}
