#include "core/ui/DeviceTransfer.h"

#include <memory>
#include <vector>

#include "core/CAppDoc.h"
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

// Runs the dialog over `job` and tells whether the transfer succeeded; a cancelled one
// gets its text here, whatever the worker may still write.
bool RunTransfer(const std::shared_ptr<DeviceTransferJob>& job, bool (*worker)(UPDialogState&),
                 const std::wstring& caption, std::wstring& errorText)
{
    // The worker's function keeps the job alive for as long as the worker runs.
    CUPDialog dialog(
        nullptr, [job, worker](UPDialogState& state) { return worker(state); }, job.get(), caption, true);
    // A device that does not answer would keep the worker past the dialog's waits.
    dialog.GetState()->SetCancelHandler([job] { job->CancelDevice(); });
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

} // namespace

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

namespace {

// The transfer of a sending job; -1 for a container of another kind.
int Send(DeviceTransferJob& job, UPDialogState& state)
{
    const MetaItem& items = job.items.GetItem();
    switch (items.GetKind()) {
    case MetaItem::kWaypointList:
        return job.device->UploadWaypoints(*items.GetWaypointList(), DeviceProgressCallback, &state);
    case MetaItem::kRouteList:
        return job.device->UploadRoutes(*items.GetRouteList(), DeviceProgressCallback, &state);
    case MetaItem::kTrackList: {
        // The device gets the display flag and colour of the settings, not the project's.
        SmartArray<Track>& tracks = *items.GetTrackList();
        std::vector<MetaItem> copies(tracks.GetCount());
        for (unsigned i = 0; i < tracks.GetCount(); ++i)
            copies[i].SetTrack(tracks.GetAt(i));
        CAppDoc::SetItemsVisibleAndColour(copies, job.options.trackShow, job.options.trackColor);
        return job.device->UploadTracks(tracks, DeviceProgressCallback, &state);
    }
    default:
        return -1;
    }
}

// The transfer of a receiving job into its holder; what arrived before a failure is kept
// there too (the caller drops it).
int Receive(DeviceTransferJob& job, UPDialogState& state)
{
    const MetaItem& holder = job.items.GetItem();
    int code = -1;
    if (holder.GetKind() == MetaItem::kWaypointList) {
        code = job.device->DownloadWaypoints(*holder.GetWaypointList(), DeviceProgressCallback, &state);
    } else if (holder.GetKind() == MetaItem::kRouteList) {
        SmartArray<Route> received;
        code = job.device->DownloadRoutes(received, DeviceProgressCallback, &state);
        holder.GetRouteList()->CopyAllFrom(received, -1);
    } else if (holder.GetKind() == MetaItem::kTrackList) {
        SmartArray<Track> received;
        code = job.device->DownloadTracks(received, DeviceProgressCallback, &state);
        holder.GetTrackList()->CopyAllFrom(received, -1);
    }
    return code;
}

// Opens the device, runs the transfer and closes the device again.
bool RunWorker(UPDialogState& state, int (*transfer)(DeviceTransferJob&, UPDialogState&))
{
    DeviceTransferJob& job = JobOf(state);
    bool ok = false;
    if (OpenDevice(state, job)) {
        const int code = transfer(job, state);
        ok = code >= 0 && CAppDoc::DeviceErrorText(code, job.errorText);
    }
    std::lock_guard lock(job.deviceMutex);
    job.device.reset();
    return ok;
}

} // namespace

bool SendToDeviceWorker(UPDialogState& state)
{
    return RunWorker(state, Send);
}

bool ReceiveFromDeviceWorker(UPDialogState& state)
{
    return RunWorker(state, Receive);
}

namespace {

// A job over the request, which the job owns from here on.
std::shared_ptr<DeviceTransferJob> MakeJob(DeviceTransferRequest& request)
{
    auto job = std::make_shared<DeviceTransferJob>();
    job->options = request.options;
    job->device = std::move(request.device);
    job->items = std::move(request.items);
    return job;
}

} // namespace

bool DeviceTransfer::Send(DeviceTransferRequest request, std::wstring& errorText)
{
    return RunTransfer(MakeJob(request), SendToDeviceWorker, request.caption, errorText);
}

bool DeviceTransfer::Receive(DeviceTransferRequest request, MetaItemCopy& received, std::wstring& errorText)
{
    auto job = MakeJob(request);
    if (!RunTransfer(job, ReceiveFromDeviceWorker, request.caption, errorText))
        return false; // whatever arrived before the failure is dropped with the job
    // The worker has returned: the holder is the caller's alone now.
    received = std::move(job->items);
    return true;
}
