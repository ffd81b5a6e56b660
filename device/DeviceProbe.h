// The probe behind the device page's Search and Test buttons: a list of candidate links
// (Garmin over USB, Garmin or NMEA on each COM port and baud rate), tried in order until a
// device answers, with a progress text and percentage per candidate and a cancel checked
// between candidates and every 500 ms of a wait. Free of any window: the caller reports
// and cancels through DeviceProbeReport.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GarminDevice;
class NmeaPort;

// One run of the probe, shared by the button and the worker.
struct DeviceProbeJob {
    // 0 search transfer device, 1 search live-tracking device, 2 test transfer link,
    // 3 test live-tracking link.
    int mode = 0;
    bool strict = false;
    // In: the link to test (mode 2: 0 COM, 1 USB; mode 3: 0 NMEA, 1 Garmin USB, 2 Garmin COM).
    // Out: the link found, in the codes of the page's radio group of that mode.
    int interface = 0;
    int port = 0;
    int baud = 0;
    bool found = false;
    std::wstring text = L"No suitable device found";
};

// One candidate of the list.
struct DeviceProbe {
    bool waitForData = false; // the device must deliver position data
    int port = 0;             // COM port, 0 for USB
    int baud = 0;             // NMEA baud rate, 0 for the Garmin protocol
    std::wstring label;
};

constexpr std::size_t kDeviceProbePorts = 256;
using ComPortFlags = std::array<bool, kDeviceProbePorts>;

// The rates a live search tries on each port, in order.
constexpr std::array<int, 5> kProbeBaudRates{4800, 9600, 14400, 19200, 38400};
// How long a probe waits for position data, and how often it looks at the cancel flag.
constexpr unsigned kProbeDataWaitMs = 3000;
constexpr unsigned kProbeCancelCheckMs = 500;
// The NMEA read time-out of a probe: a cancel lands within one check.
constexpr unsigned kProbeNmeaTimeoutMs = kProbeCancelCheckMs;

std::vector<DeviceProbe> BuildDeviceProbes(const DeviceProbeJob& job, const ComPortFlags& ports);

// The seams of the probe: the port list and the openers. The defaults use the system's.
class DeviceProbeLinks {
public:
    virtual ~DeviceProbeLinks() = default;
    virtual void ListPorts(ComPortFlags& ports);
    virtual bool OpenGarminCom(GarminDevice& device, unsigned port);
    virtual bool OpenGarminUsb(GarminDevice& device, bool strict);
    virtual bool OpenNmea(NmeaPort& nmea, unsigned port, unsigned baud, unsigned timeoutMs);
};

// What the probe tells its progress window and asks of it.
struct DeviceProbeReport {
    std::function<void(const std::wstring&)> text;
    std::function<void(int)> percent;
    std::function<bool()> cancelled;
    // Set while a link is open: wakes a read blocked on it when Cancel is pressed (must
    // not block). Called with null when the link closes.
    std::function<void(std::function<void()>)> setWake;
};

// WaitForDeviceData: 0 data received, 1 no valid data within the wait, 2 link not open,
// 3 cancelled. Exactly one of `device` and `nmea` is given.
int WaitForDeviceData(GarminDevice* device, NmeaPort* nmea, bool waitForData,
                      const std::function<bool()>& cancelled, unsigned waitMs = kProbeDataWaitMs);

// The product description and its additional strings, each NUL between them as "\r\n",
// read as Windows-1252.
std::wstring FormatDeviceDescription(const GarminDevice& device);

// Runs the probes of the job; true unless cancelled.
bool DeviceSearchWorker(DeviceProbeJob& job, const DeviceProbeReport& report, DeviceProbeLinks& links);
