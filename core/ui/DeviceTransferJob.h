// One transfer between the document and a Garmin receiver, as the worker of the threaded
// progress dialog runs it. The caller and the worker own the job jointly: a worker that
// outlives the dialog (it is never killed) still writes into live memory, and the caller
// then ignores what it writes.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/services/IDeviceTransfer.h"
#include "model/items/MetaItemCopy.h"

class UPDialogState;

struct DeviceTransferJob {
    DeviceTransferOptions options;
    // Made on the user-interface thread, opened and used by the worker only; deleted by
    // the worker under the mutex, which CancelDevice holds too.
    std::unique_ptr<IGarminDevice> device;
    std::mutex deviceMutex;
    // The product name once the device is open; shown in the progress text.
    std::wstring deviceName;
    // Empty exactly when the transfer succeeded.
    std::wstring errorText;
    // Sending: a container of copies of the chosen elements. Receiving: an empty container
    // of the target's kind that the worker fills.
    MetaItemCopy items;

    // Wakes the worker from a wait for the device (the dialog's Cancel); any thread.
    void CancelDevice()
    {
        std::lock_guard lock(deviceMutex);
        if (device)
            device->Cancel();
    }
};

// The workers, run on the dialog's thread with the job as the state's data.
bool SendToDeviceWorker(UPDialogState& state);
bool ReceiveFromDeviceWorker(UPDialogState& state);
// Reports the record to the dialog (text and percent; a total of 0 shows a busy bar) and
// answers false once Cancel was pressed, setting the job's error text.
bool DeviceProgressCallback(unsigned done, unsigned total, void* state);
