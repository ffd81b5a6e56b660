// The device probe of the preference page: device-probe.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "GarminTool.h"
#include "Lvtool.h"
#include "device/DeviceProbe.h"
#include "device/GarminDevice.h"
#include "device/GarminUsbTransport.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

// Runs one device search or link test from the command line and prints what it tried and how it
// ended. DeviceProbeVerb turns the arguments into a job and hands it to DeviceSearchWorker with a
// report made of lambdas and a ToolLinks that opens the links. With --cancel-after a second thread
// plays the user: it waits for the first link to open, then sets the cancel flag and calls the
// wake function. One mutex guards what both threads touch, and that thread is joined before the
// cancel times are read.
const char kUsage[] =
    "device-probe MODE [--interface I] [--port N] [--baud B] [--strict] [--usb-fake SCRIPT] [--cancel-after "
    "MS]   "
    "(MODE 0 search transfer device, 1 search live-tracking device, 2 test transfer link, 3 test "
    "live-tracking "
    "link; COM ports as LOMVARENDO_COM_PORTS names them. Prints \"probe K N PERCENT LABEL\" per candidate "
    "tried, then \"found INTERFACE PORT BAUD\" when a device answered properly, then \"text TEXT\" with the "
    "result message escaped, then \"end done|cancelled\". --cancel-after presses Cancel MS after the first "
    "link began to open, as the progress dialog does, and adds \"cancel PRESSED ENDED\": the ms from that "
    "open to the press, and from the press to the end of the run)";

// The system's ports and openers, with the USB fake in place of libusb when given.
class ToolLinks : public DeviceProbeLinks {
public:
    explicit ToolLinks(std::string usbFake) : m_usbFake(std::move(usbFake)) {}
    // An empty script path leaves the opening to the base class. A script that fails to load
    // counts as a device that did not open, because the null transport stops the && before
    // OpenUsb.
    bool OpenGarminUsb(GarminDevice& device, bool strict) override
    {
        if (m_usbFake.empty())
            return DeviceProbeLinks::OpenGarminUsb(device, strict);
        std::string error;
        std::unique_ptr<GarminUsbTransport> transport = LoadUsbFake(m_usbFake, error);
        return transport && device.OpenUsb(strict, std::move(transport));
    }

private:
    std::string m_usbFake;
};

int DeviceProbeVerb(const Args& args)
{
    if (args.empty())
        return Usage(kUsage);
    DeviceProbeJob job;
    job.mode = std::atoi(args[0].c_str());
    // atoi alone would read "2x" as 2, so a character other than a digit is refused too.
    if (job.mode < 0 || job.mode > 3 || args[0].find_first_not_of("0123456789") != std::string::npos)
        return Usage(kUsage);
    std::string usbFake;
    // Negative means nobody presses Cancel; 0 presses it as soon as a link begins to open.
    int cancelAfterMs = -1;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--strict") {
            job.strict = true;
            continue;
        }
        if (i + 1 >= args.size())
            return Usage(kUsage);
        // Steps onto the value, so the option's name is at i - 1 from here on.
        const std::string& value = args[++i];
        if (args[i - 1] == "--interface")
            job.interface = std::atoi(value.c_str());
        else if (args[i - 1] == "--port")
            job.port = std::atoi(value.c_str());
        else if (args[i - 1] == "--baud")
            job.baud = std::atoi(value.c_str());
        else if (args[i - 1] == "--usb-fake")
            usbFake = value;
        else if (args[i - 1] == "--cancel-after")
            cancelAfterMs = std::atoi(value.c_str());
        else
            return Usage(kUsage);
    }
    ToolLinks links(usbFake);
    ComPortFlags ports{};
    links.ListPorts(ports);
    // Built here just for its size, the N of the probe lines.
    const size_t n = BuildDeviceProbes(job, ports).size();
    std::wstring label;
    int k = 0;
    DeviceProbeReport report;
    report.text = [&label](const std::wstring& text) { label = text; };
    // The line is printed on the percentage, so it carries the label that the text callback stored
    // last.
    report.percent = [&](int percent) {
        std::printf("probe %d %zu %d %s\n", ++k, n, percent, WideToUtf8(label).c_str());
        // Shows each candidate while the run goes on, even when stdout is a pipe.
        std::fflush(stdout);
    };
    // The user's side of the progress dialog: the cancel flag and the wake of the open link.
    using Clock = std::chrono::steady_clock;
    // Guards the flags, the wake function and the time of opening while the user thread runs.
    std::mutex mutex;
    std::condition_variable changed;
    bool cancel = false, finished = false, opened = false;
    std::function<void()> wake;
    Clock::time_point openedAt, pressedAt;
    report.cancelled = [&] {
        std::lock_guard lock(mutex);
        return cancel;
    };
    report.setWake = [&](std::function<void()> w) {
        std::lock_guard lock(mutex);
        wake = std::move(w);
        // The first wake function that isn't empty marks the first opening. Later ones replace the
        // function but leave openedAt alone, so the delay counts from the first link.
        if (wake && !opened) {
            opened = true;
            openedAt = Clock::now();
            changed.notify_all();
        }
    };
    std::thread user;
    if (cancelAfterMs >= 0)
        user = std::thread([&] {
            std::unique_lock lock(mutex);
            // Waiting for finished as well lets the thread end when the run never opens a link.
            changed.wait(lock, [&] { return opened || finished; });
            // True means the run finished first, and nothing is pressed. With --cancel-after 200,
            // a run that ends 150 ms after the opening returns here; one still going at 200 ms is
            // cancelled.
            if (changed.wait_until(lock, openedAt + std::chrono::milliseconds(cancelAfterMs),
                                   [&] { return finished; }))
                return;
            // The flag is set before the wake, so an open that is woken finds it. The lock stays
            // held, which keeps setWake from swapping the function during the call; wake must
            // therefore not call cancelled or setWake on this thread, or it would deadlock.
            cancel = true;
            pressedAt = Clock::now();
            if (wake)
                wake();
        });
    const bool done = DeviceSearchWorker(job, report, links);
    // Taken before the join, so the wait for the user thread isn't counted.
    const Clock::time_point endedAt = Clock::now();
    if (user.joinable()) {
        {
            // Changed under the lock, or the notification could fall between the thread's test and
            // its wait and be lost.
            std::lock_guard lock(mutex);
            finished = true;
        }
        changed.notify_all();
        user.join();
    }
    if (job.found)
        std::printf("found %d %d %d\n", job.interface, job.port, job.baud);
    std::string text;
    AppendEscaped(text, WideToUtf8(job.text));
    std::printf("text %s\n", text.c_str());
    // The thread has been joined, so the flag and times can be read without the lock. A press 203
    // ms after the opening and an end 15 ms later print "cancel 203 15".
    if (cancel) {
        const auto ms = [](Clock::duration d) {
            return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
        };
        std::printf("cancel %lld %lld\n", ms(pressedAt - openedAt), ms(endedAt - pressedAt));
    }
    std::printf("end %s\n", done ? "done" : "cancelled");
    // A cancelled or fruitless run also returns 0; the outcome is in the printed lines.
    return 0;
}

} // namespace
} // namespace lvtool

LV_TOOL_COMMAND("device-probe", lvtool::kUsage, lvtool::DeviceProbeVerb);
