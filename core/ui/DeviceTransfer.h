// The device transfers the program runs: the worker on a thread of its own under the
// threaded progress dialog of the window layer (without a layer that shows one, the worker
// runs alone).
#pragma once

#include <string>

#include "core/services/IDeviceTransfer.h"

class DeviceTransfer final : public IDeviceTransfer {
public:
    bool Send(DeviceTransferRequest request, std::wstring& errorText) override;
    bool Receive(DeviceTransferRequest request, MetaItemCopy& received, std::wstring& errorText) override;
};
