// The document's transfers to and from a Garmin receiver.
#include <memory>

#include "core/CAppDoc.h"
#include "core/commands/CmdInsertItems.h"
#include "core/ui/DeviceTransferJob.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/UPDialog.h"

namespace {

const wchar_t kUnableToOpen[] = L"Unable to open device.";
const wchar_t kCanceled[] = L"Process canceled.";

DeviceTransferJob& JobOf(UPDialogState& state)
{
    return *static_cast<DeviceTransferJob*>(state.GetData());
}

// Opens the job's device by the settings; false with the error text set.
bool OpenDevice(UPDialogState& state, DeviceTransferJob& job)
{
    if (state.HasWindow() && !state.IsCancelled())
        state.SendText(L"Open device...");
    bool open = false;
    if (job.device) {
        if (job.options.deviceInterface == 0)
            open = job.device->OpenCom(job.options.comPort);
        else if (job.options.deviceInterface == 1)
            open = job.device->OpenUsb(job.options.usbStrict);
    }
    if (!open) {
        job.errorText = kUnableToOpen;
        return false;
    }
    job.deviceName = AnsiToWideString(job.device->GetProductName());
    return true;
}

// The worker's answer for a transfer code; the device is closed on the way out.
bool Finish(DeviceTransferJob& job, int code)
{
    job.device.reset();
    return CAppDoc::DeviceErrorText(code, job.errorText);
}

// Runs the dialog over `job` and tells whether the transfer succeeded; a cancelled one
// gets its text here, whatever the worker may still write.
bool RunTransfer(const std::shared_ptr<DeviceTransferJob>& job, bool (*worker)(UPDialogState&),
                 const std::wstring& caption, std::wstring& errorText)
{
    // The worker's function keeps the job alive for as long as the worker runs.
    CUPDialog dialog(
        nullptr, [job, worker](UPDialogState& state) { return worker(state); }, job.get(), caption, true);
    switch (dialog.DoModal()) {
    case UPDialogEnd::Cancelled:
        errorText = kCanceled;
        return false;
    case UPDialogEnd::Done:
    case UPDialogEnd::Failed:
        break;
    }
    errorText = job->errorText;
    return errorText.empty();
}

// A job with the transfer settings and a new, closed device.
std::shared_ptr<DeviceTransferJob> MakeJob(const CAppDoc& doc)
{
    const Settings& settings = doc.GetSettings();
    auto job = std::make_shared<DeviceTransferJob>();
    job->options.deviceInterface = settings.m_DeviceInterface;
    job->options.comPort = static_cast<unsigned>(settings.m_DeviceComGps);
    job->options.usbStrict = settings.m_DeviceUsbStrict;
    job->options.trackShow = settings.m_DeviceTrackShow;
    job->options.trackColor = settings.m_DeviceTrackColor;
    if (IGarminDeviceFactory* devices = doc.GetDeviceFactory())
        job->device = devices->CreateGarminDevice();
    return job;
}

} // namespace

std::wstring DeviceTransferCaption(int kind, bool send, bool convert)
{
    const std::wstring verb = send ? L"Send" : L"Receive";
    switch (kind) {
    case MetaItem::kWaypointList:
        return verb + L" waypoints";
    case MetaItem::kRouteList:
        return verb + L" routes" + (convert ? L" as tracks" : L"");
    case MetaItem::kTrackList:
        return verb + L" tracks" + (convert ? L" as routes" : L"");
    default:
        return {};
    }
}

bool DeviceProgressCallback(unsigned done, unsigned total, void* data)
{
    UPDialogState& state = *static_cast<UPDialogState*>(data);
    DeviceTransferJob& job = JobOf(state);
    const std::wstring text = StrFormat(L"%s\r\nRecords: %Iu of %Iu", job.deviceName.c_str(),
                                        static_cast<size_t>(done), static_cast<size_t>(total));
    if (state.HasWindow() && !state.IsCancelled())
        state.SendText(text);
    if (!state.HasWindow()) {
        if (!state.IsCancelled())
            return true;
        job.errorText = kCanceled;
        return false;
    }
    if (state.IsCancelled()) {
        job.errorText = kCanceled;
        return false;
    }
    // The device may announce no total: the bar then shows that it is busy.
    state.SendPercent(total == 0 ? -1 : static_cast<int>(static_cast<uint64_t>(done) * 100 / total));
    if (state.IsCancelled()) {
        job.errorText = kCanceled;
        return false;
    }
    return true;
}

bool SendToDeviceWorker(UPDialogState& state)
{
    DeviceTransferJob& job = JobOf(state);
    if (!OpenDevice(state, job)) {
        job.device.reset();
        return false;
    }
    const MetaItem& items = job.items.GetItem();
    int code = IGarminDevice::kFailed;
    switch (items.GetKind()) {
    case MetaItem::kWaypointList:
        code = job.device->UploadWaypoints(*items.GetWaypointList(), DeviceProgressCallback, &state);
        break;
    case MetaItem::kRouteList:
        code = job.device->UploadRoutes(*items.GetRouteList(), DeviceProgressCallback, &state);
        break;
    case MetaItem::kTrackList: {
        // The device gets the display flag and colour of the settings, not the project's.
        SmartArray<Track>& tracks = *items.GetTrackList();
        std::vector<MetaItem> copies(tracks.GetCount());
        for (unsigned i = 0; i < tracks.GetCount(); ++i)
            copies[i].SetTrack(tracks.GetAt(i));
        CAppDoc::SetItemsVisibleAndColour(copies, job.options.trackShow, job.options.trackColor);
        code = job.device->UploadTracks(tracks, DeviceProgressCallback, &state);
        break;
    }
    default:
        job.device.reset();
        return false;
    }
    return Finish(job, code);
}

bool ReceiveFromDeviceWorker(UPDialogState& state)
{
    DeviceTransferJob& job = JobOf(state);
    if (!OpenDevice(state, job)) {
        job.device.reset();
        return false;
    }
    const MetaItem& holder = job.items.GetItem();
    int code = IGarminDevice::kFailed;
    switch (holder.GetKind()) {
    case MetaItem::kWaypointList:
        code = job.device->DownloadWaypoints(*holder.GetWaypointList(), DeviceProgressCallback, &state);
        break;
    case MetaItem::kRouteList: {
        SmartArray<Route> received;
        code = job.device->DownloadRoutes(received, DeviceProgressCallback, &state);
        holder.GetRouteList()->CopyAllFrom(received, -1);
        break;
    }
    case MetaItem::kTrackList: {
        SmartArray<Track> received;
        code = job.device->DownloadTracks(received, DeviceProgressCallback, &state);
        holder.GetTrackList()->CopyAllFrom(received, -1);
        break;
    }
    default:
        job.device.reset();
        return false;
    }
    return Finish(job, code);
}

bool CAppDoc::SendToDevice(const MetaItem& container, const IndexSet& indices, bool convert)
{
    const std::wstring caption = DeviceTransferCaption(container.GetKind(), true, convert);
    if (caption.empty() || !container.GetObject())
        return false;
    auto job = MakeJob(*this);
    // Copies of exactly the chosen elements, in ascending order, made before the worker
    // starts: the worker never reads the project.
    job->items.CreateEmpty(container);
    const MetaItem& copies = job->items.GetItem();
    switch (container.GetKind()) {
    case MetaItem::kWaypointList:
        copies.GetWaypointList()->m_points.CopyFrom(container.GetWaypointList()->m_points, indices, -1);
        break;
    case MetaItem::kRouteList:
        copies.GetRouteList()->CopyFrom(*container.GetRouteList(), indices, -1);
        break;
    default:
        copies.GetTrackList()->CopyFrom(*container.GetTrackList(), indices, -1);
        break;
    }
    std::wstring error;
    const bool ok = RunTransfer(job, SendToDeviceWorker, caption, error);
    if (!ok)
        MessageBox(error, BoxIcon::Warning);
    return ok;
}

bool CAppDoc::ReceiveFromDevice(const MetaItem& container, bool convert)
{
    const std::wstring caption = DeviceTransferCaption(container.GetKind(), false, convert);
    if (caption.empty() || !container.GetObject())
        return false;
    auto job = MakeJob(*this);
    job->items.CreateEmpty(container);
    std::wstring error;
    if (!RunTransfer(job, ReceiveFromDeviceWorker, caption, error)) {
        // Whatever arrived before the failure is dropped with the job.
        MessageBox(error, BoxIcon::Warning);
        return false;
    }
    // The worker has returned: the holder is the caller's alone now.
    const MetaItem& holder = job->items.GetItem();
    if (holder.GetCount() > 0)
        ExecuteCommand(new CmdInsertItems(caption, this, container, holder, -1));
    return true;
}
