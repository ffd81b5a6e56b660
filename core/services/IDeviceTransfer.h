// A transfer between the document and a Garmin receiver: a worker opens the device, sends
// or receives the records and closes the device again, while a threaded progress dialog
// shows the records and offers Cancel. The document makes the request; core/ui runs it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/services/IGarminDevice.h"
#include "model/items/MetaItemCopy.h"

// The settings a transfer needs, copied when it starts so that the worker never reads
// the document.
struct DeviceTransferOptions {
    int deviceInterface = 0; // 0 serial, 1 USB, anything else opens nothing
    unsigned comPort = 1;
    bool usbStrict = false;
    int trackShow = 2; // tracks sent: 0 hidden, 1 shown, 2 as they are
    uint32_t trackColor = 0xFF000000;
};

struct DeviceTransferRequest {
    std::wstring caption; // of the progress dialog
    DeviceTransferOptions options;
    // New and closed; null when none could be made (the transfer then cannot open it).
    std::unique_ptr<IGarminDevice> device;
    // Sending: a container of copies of exactly the chosen elements. Receiving: an empty
    // container of the target's kind.
    MetaItemCopy items;
};

class IDeviceTransfer {
public:
    virtual ~IDeviceTransfer() = default;
    // Each takes the request over: a worker that outlives a cancelled dialog (it is never
    // killed) keeps it alive and writes only into it. True when the transfer succeeded;
    // else false with the text to show in `errorText`.
    virtual bool Send(DeviceTransferRequest request, std::wstring& errorText) = 0;
    // On success `received` holds the request's container with what arrived (maybe nothing).
    virtual bool Receive(DeviceTransferRequest request, MetaItemCopy& received, std::wstring& errorText) = 0;
};
