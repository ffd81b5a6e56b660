// One transfer between the document and a Garmin receiver, as the worker of the threaded
// progress dialog runs it. The caller and the worker own the job jointly: a worker that
// outlives the dialog (it is never killed) still writes into live memory, and the caller
// then ignores what it writes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/services/IGarminDevice.h"
#include "model/items/MetaItemCopy.h"

class UPDialogState;

// The settings a transfer needs, copied when it starts so that the worker never reads
// the document.
struct DeviceTransferOptions {
    int deviceInterface = 0; // 0 serial, 1 USB, anything else opens nothing
    unsigned comPort = 1;
    bool usbStrict = false;
    int trackShow = 2; // tracks sent: 0 hidden, 1 shown, 2 as they are
    uint32_t trackColor = 0xFF000000;
};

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

// "Send routes as tracks", "Receive waypoints" …; empty for a container that is neither
// the waypoint list, the route list nor the track list.
std::wstring DeviceTransferCaption(int kind, bool send, bool convert);

// The workers, run on the dialog's thread with the job as the state's data.
bool SendToDeviceWorker(UPDialogState& state);
bool ReceiveFromDeviceWorker(UPDialogState& state);
// Reports the record to the dialog (text and percent; a total of 0 shows a busy bar) and
// answers false once Cancel was pressed, setting the job's error text.
bool DeviceProgressCallback(unsigned done, unsigned total, void* state);
