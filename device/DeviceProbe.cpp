/*
 * Looks for a device by trying one link after another. DeviceSearchWorker lists the COM ports, has
 * BuildDeviceProbes turn the job into an ordered list of probes, and opens, tests and closes one
 * link per probe. WaitForDeviceData sums up each test as a code: 0 for a usable device, 1 for an
 * open link without usable data, 2 for no open link and 3 for a cancel. The first success ends the
 * search and is written into the job. The worker's return value tells only whether it ran
 * uncancelled; whether a device was found is in the job.
 */
#include "device/DeviceProbe.h"

#include <chrono>
#include <thread>

#include "device/GarminDevice.h"
#include "formats/NmeaPort.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/SerialPorts.h"

namespace {

const wchar_t kPreparing[] = L"Preparing tests ...";
const wchar_t kSearchUsb[] = L"Searching Garmin USB devices ...";
const wchar_t kSearchCom[] = L"Searching Garmin COM devices ...";
const wchar_t kSearchNmea[] = L"Searching NMEA COM devices ...";
const wchar_t kTestUsb[] = L"Testing Garmin USB device ...";
const wchar_t kTestCom[] = L"Testing Garmin COM device ...";
const wchar_t kTestNmea[] = L"Testing NMEA COM device ...";

using Clock = std::chrono::steady_clock;

bool Asked(const std::function<bool()>& cancelled)
{
    return cancelled && cancelled();
}

} // namespace

std::vector<DeviceProbe> BuildDeviceProbes(const DeviceProbeJob& job, const ComPortFlags& ports)
{
    std::vector<DeviceProbe> probes;
    const bool live = job.mode == 1 || job.mode == 3;
    switch (job.mode) {
    case 0:
    case 1:
        // In a probe, port 0 means USB and baud 0 a Garmin link, so the port loops start at 1.
        // With COM3 and COM5 present, mode 0 gives three probes; mode 1 adds one for each baud
        // rate on both ports.
        probes.push_back({live, 0, 0, kSearchUsb});
        for (int port = 1; port < static_cast<int>(ports.size()); ++port)
            if (ports[port])
                probes.push_back({live, port, 0, kSearchCom});
        if (live)
            for (int port = 1; port < static_cast<int>(ports.size()); ++port)
                if (ports[port])
                    for (int baud : kProbeBaudRates)
                        probes.push_back({true, port, baud, kSearchNmea});
        break;
    // The interface numbers depend on the mode: 0 is Garmin COM here but NMEA in mode 3, where
    // Garmin COM is 2.
    case 2:
        if (job.interface == 1)
            probes.push_back({false, 0, 0, kTestUsb});
        else if (job.interface == 0)
            probes.push_back({false, job.port, 0, kTestCom});
        break;
    case 3:
        if (job.interface == 1)
            probes.push_back({true, 0, 0, kTestUsb});
        else if (job.interface == 2)
            probes.push_back({true, job.port, 0, kTestCom});
        else if (job.interface == 0)
            probes.push_back({true, job.port, job.baud, kTestNmea});
        break;
    default:
        break;
    }
    return probes;
}

void DeviceProbeLinks::ListPorts(ComPortFlags& ports)
{
    ports.fill(false);
    ProbeComPorts(ports.data(), ports.size());
}

bool DeviceProbeLinks::OpenGarminCom(GarminDevice& device, unsigned port)
{
    return device.OpenCom(port);
}

bool DeviceProbeLinks::OpenGarminUsb(GarminDevice& device, bool strict)
{
    return device.OpenUsb(strict);
}

bool DeviceProbeLinks::OpenNmea(NmeaPort& nmea, unsigned port, unsigned baud, unsigned timeoutMs)
{
    return nmea.Open(port, baud, timeoutMs);
}

int WaitForDeviceData(GarminDevice* device, NmeaPort* nmea, bool waitForData,
                      const std::function<bool()>& cancelled, unsigned waitMs)
{
    // Asked before the link is checked, so that a link left unopened by a cancel counts as
    // cancelled and not as missing.
    if (Asked(cancelled))
        return 3;
    if ((device && !device->IsOpen()) || (nmea && !nmea->IsOpen()) || (!device && !nmea))
        return 2;
    if (!waitForData)
        return 0;
    const auto start = Clock::now();
    auto nextCheck = start + std::chrono::milliseconds(kProbeCancelCheckMs);
    const auto end = start + std::chrono::milliseconds(waitMs);
    while (Clock::now() < end) {
        if (Clock::now() >= nextCheck) {
            if (Asked(cancelled))
                return 3;
            nextCheck += std::chrono::milliseconds(kProbeCancelCheckMs);
        }
        if (device) {
            const auto before = Clock::now();
            const int code = device->ReadPvt(nullptr, nullptr);
            if (code == GarminDevice::kDone)
                return 0;
            if (code == GarminDevice::kNotSupported)
                return Asked(cancelled) ? 3 : 1; // no live stream at all: waiting cannot help
            // A link that fails at once must not spin.
            if (Clock::now() - before < std::chrono::milliseconds(50))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } else {
            const auto before = Clock::now();
            if (nmea->ReadSentence()) {
                // A sentence that does not parse proves no device, so the loop reads on until the
                // time is up.
                if (nmea->ParseSentence())
                    return 0;
            } else if (Clock::now() - before < std::chrono::milliseconds(20)) {
                // A cancelled or broken port fails each read at once.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    // A cancel since the last periodic check would otherwise be reported as a timeout.
    return Asked(cancelled) ? 3 : 1;
}

std::wstring FormatDeviceDescription(const GarminDevice& device)
{
    std::string text = device.GetProductDescription();
    // The texts end with a NUL each: the last one ends the description.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    // Example: A, NUL, B, NUL has lost its last NUL by now and becomes A and B on two lines.
    std::string joined;
    for (char c : text) {
        if (c == '\0')
            joined += "\r\n";
        else
            joined += c;
    }
    return AnsiToWideString(joined);
}

bool DeviceSearchWorker(DeviceProbeJob& job, const DeviceProbeReport& report, DeviceProbeLinks& links)
{
    // The job is both input and result. These two fields are reset first, so a cancelled or
    // fruitless search leaves a valid answer; port, interface and baud keep their input values
    // until a probe is accepted.
    job.found = false;
    job.text = L"No suitable device found";
    if (report.text)
        report.text(kPreparing);
    ComPortFlags ports{};
    links.ListPorts(ports);
    const std::vector<DeviceProbe> probes = BuildDeviceProbes(job, ports);
    const bool live = job.mode == 1 || job.mode == 3;
    const bool transfer = !live;
    GarminDevice device;
    NmeaPort nmea;
    bool cancelled = false;
    const size_t n = probes.size();
    for (size_t k = 0; k < n; ++k) {
        if (Asked(report.cancelled)) {
            cancelled = true;
            break;
        }
        const DeviceProbe& probe = probes[k];
        if (report.text)
            report.text(probe.label);
        // Reported before the probe runs: three probes give 33, 66 and 100.
        if (report.percent)
            report.percent(static_cast<int>(100 * (k + 1) / n));
        int result = 2;
        std::wstring description;
        if (probe.port > 0 && probe.baud > 0) {
            // The wake function lets the caller interrupt a read that is blocking. It refers to a
            // local object, so it is withdrawn again before the link is closed.
            if (report.setWake)
                report.setWake([&nmea] { nmea.Cancel(); });
            // The result can be ignored, as WaitForDeviceData checks IsOpen itself and answers 2
            // for a port that did not open.
            links.OpenNmea(nmea, static_cast<unsigned>(probe.port), static_cast<unsigned>(probe.baud),
                           kProbeNmeaTimeoutMs);
            result = WaitForDeviceData(nullptr, &nmea, probe.waitForData, report.cancelled);
            if (report.setWake)
                report.setWake(nullptr);
            nmea.Close();
        } else {
            if (report.setWake)
                report.setWake([&device] { device.Cancel(); });
            if (probe.port > 0)
                links.OpenGarminCom(device, static_cast<unsigned>(probe.port));
            else
                links.OpenGarminUsb(device, !probe.waitForData && job.strict);
            result = WaitForDeviceData(&device, nullptr, probe.waitForData, report.cancelled);
            // The description has to be fetched while the device is still open, ahead of the Close
            // below.
            if (device.IsOpen())
                description = FormatDeviceDescription(device);
            if (probe.waitForData && device.IsOpen())
                device.StopPvt();
            if (report.setWake)
                report.setWake(nullptr);
            device.Close();
        }
        if (result == 3) {
            cancelled = true;
            break;
        }
        // Code 1 is accepted only when there is a single probe, so that the user learns about the
        // incompatible device; with several probes the search moves on. In that case found stays
        // false although port and interface are filled in.
        if (result == 0 || (result == 1 && n == 1)) {
            job.found = result == 0;
            job.port = probe.port;
            if (probe.baud > 0) {
                job.interface = 0;
                job.baud = probe.baud;
                job.text = StrFormat(L"Found NMEA device on COM%i (%i baud).", probe.port, probe.baud);
            } else if (probe.port > 0) {
                // Uses the numbering that BuildDeviceProbes expects for a later test: Garmin COM
                // is 0 for transfers and 2 for live data, where 0 means NMEA.
                job.interface = transfer ? 0 : 2;
                job.text = StrFormat(L"Found device on COM%i:\n%s", probe.port, description.c_str());
            } else {
                job.interface = 1;
                job.text = StrFormat(L"Found device on USB:\n%s", description.c_str());
            }
            if (result == 1)
                job.text += L"\nThe device is incompatible due to an unsupported data format!";
            break;
        }
    }
    return !cancelled;
}
