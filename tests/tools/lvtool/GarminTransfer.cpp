// Transfers with a Garmin device: garmin-get, garmin-put.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DocTool.h"
#include "GarminTool.h"
#include "ItemFile.h"
#include "Lvtool.h"
#include "device/GarminDevice.h"
#include "device/GarminDeviceFactory.h"
#include "device/GarminUsbTransport.h"
#include "formats/FilterGPX.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

const char kGetUsage[] = "garmin-get waypoints|routes|tracks --tty PATH|--usb-fake SCRIPT OUT.gpx "
                         "[--cancel-after K]   (prints the result code: 0 done, 1 failure, 2 not "
                         "supported, 3 cancelled; OUT.gpx holds what arrived; the transfer's time "
                         "goes to standard error)";
const char kPutUsage[] = "garmin-put waypoints|routes|tracks --tty PATH|--usb-fake SCRIPT IN.gpx "
                         "[--cancel-after K]   (prints the result code)";

// Lives on Transfer's stack for the whole transfer, because the progress callback reads
// cancelAfter through a pointer into it.
struct Request {
    std::string kind, how, where, file;
    unsigned cancelAfter = 0; // the record at which the callback says stop; 0: never
};

// Takes four positional arguments, or six when --cancel-after and its number follow them. The
// option is accepted in that last place only, and the kind is checked at the end, so the fields
// may be partly filled when the answer is false.
bool Parse(const Args& args, Request& request)
{
    if (args.size() != 4 && args.size() != 6)
        return false;
    request.kind = args[0];
    request.how = args[1];
    request.where = args[2];
    request.file = args[3];
    if (args.size() == 6) {
        if (args[4] != "--cancel-after")
            return false;
        // Text without a leading number reads as 0 and is refused with the negatives. An explicit
        // 0 is refused too, since 0 in cancelAfter already means no cancelling.
        const long k = std::atol(args[5].c_str());
        if (k <= 0)
            return false;
        request.cancelAfter = static_cast<unsigned>(k);
    }
    return request.kind == "waypoints" || request.kind == "routes" || request.kind == "tracks";
}

// True lets the transfer go on. With cancelAfter 3 the answer is true for done 0, 1 and 2 and
// false from 3 on.
bool Progress(unsigned done, unsigned, void* data)
{
    const unsigned cancelAfter = *static_cast<const unsigned*>(data);
    return cancelAfter == 0 || done < cancelAfter;
}

// Both commands run through here; `put` picks the direction. The exit status tells whether a
// transfer was run and its file handled, while the device's own result code goes to standard
// output, so a cancelled transfer still ends with status 0.
int Transfer(const Args& args, bool put)
{
    Request request;
    if (!Parse(args, request))
        return Usage(put ? kPutUsage : kGetUsage);
    ProjectData project;
    std::string error;
    // The input is read before the device is opened, so an unreadable file ends the command
    // without touching the device.
    if (put && !ReadItemFile(request.file, project, error))
        return Fail(error);
    GarminDevice device;
    if (!OpenDevice(request.how, request.where, device, error))
        return Fail(error);
    void* data = &request.cancelAfter;
    // The clock covers the transfer call alone, leaving out reading the file, opening the device
    // and writing the result.
    const auto start = std::chrono::steady_clock::now();
    int code;
    if (request.kind == "waypoints")
        code = put ? device.UploadWaypoints(project.m_waypoints, Progress, data)
                   : device.DownloadWaypoints(project.m_waypoints, Progress, data);
    else if (request.kind == "routes")
        code = put ? device.UploadRoutes(project.m_routes, Progress, data)
                   : device.DownloadRoutes(project.m_routes, Progress, data);
    else
        code = put ? device.UploadTracks(project.m_tracks, Progress, data)
                   : device.DownloadTracks(project.m_tracks, Progress, data);
    const auto took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "transfer\t%lld ms\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    // Written whatever the code says, so a cancelled download still leaves the items received up
    // to then. It comes before the code is printed: when the file can't be written, no code
    // appears on standard output.
    if (!put && !FilterGPX().Export(lvtool::PathArg(request.file), project))
        return Fail(request.file + ": cannot write");
    std::printf("%d\n", code);
    return 0;
}

int GarminGet(const Args& args)
{
    return Transfer(args, false);
}

int GarminPut(const Args& args)
{
    return Transfer(args, true);
}

} // namespace

// device real --tty PATH | --usb-fake SCRIPT: the document's send and receive go to a real
// device (the program's factory) on that port or USB fake, through the settings.
bool DeviceReal(DocSession& s, const Words& words, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    if (words.size() != 4 || (words[2] != "--tty" && words[2] != "--usb-fake"))
        return false;
    const bool usb = words[2] == "--usb-fake";
    // The session's script gets a raw pointer to the factory, which must therefore outlive this
    // call. Static storage holds it until a later call puts another in its place.
    static std::unique_ptr<GarminDeviceFactory> factory;
    if (usb) {
        const std::string script = words[3];
        // A trial load whose result is dropped. It reports a bad script here, with a message,
        // because the factory's function below has nowhere to send one.
        if (!LoadUsbFake(script, error))
            return false;
        // Each device plays the script from its start.
        factory = std::make_unique<GarminDeviceFactory>([script] {
            std::string ignored;
            return LoadUsbFake(script, ignored);
        });
    } else {
        if (!MapToolPort(words[3])) {
            error = "cannot name the port";
            return false;
        }
        factory = std::make_unique<GarminDeviceFactory>();
    }
    // Changes a copy and applies it whole, so the settings not named here keep their values.
    Settings settings = s.doc->GetSettings();
    settings.m_DeviceInterface = usb ? 1 : 0;
    settings.m_DeviceComGps = static_cast<int>(kToolPort);
    s.doc->ApplySettings(settings);
    auto script = std::make_shared<lvtest::GarminDeviceScript>();
    script->real = factory.get();
    s.fakes.devices.script = script;
    DocSession::Print("device\treal");
    return true;
}

LV_TOOL_COMMAND("garmin-get", kGetUsage, GarminGet);
LV_TOOL_COMMAND("garmin-put", kPutUsage, GarminPut);

} // namespace lvtool
