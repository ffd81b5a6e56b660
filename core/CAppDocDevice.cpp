// The document's transfers to and from a Garmin receiver: what is sent and where what
// arrives goes. The transfer itself (worker, progress dialog) is a service of the program.
#include <memory>
#include <string>

#include "core/CAppDoc.h"
#include "core/commands/CmdInsertItems.h"

namespace {

// A request with the transfer settings and a new, closed device.
DeviceTransferRequest MakeRequest(const CAppDoc& doc, std::wstring caption)
{
    const Settings& settings = doc.GetSettings();
    DeviceTransferRequest request;
    request.caption = std::move(caption);
    request.options.deviceInterface = settings.m_DeviceInterface;
    request.options.comPort = static_cast<unsigned>(settings.m_DeviceComGps);
    request.options.usbStrict = settings.m_DeviceUsbStrict;
    request.options.trackShow = settings.m_DeviceTrackShow;
    request.options.trackColor = settings.m_DeviceTrackColor;
    // Without a device factory request.device keeps its default value, and the request is returned
    // all the same.
    if (IGarminDeviceFactory* devices = doc.GetDeviceFactory())
        request.device = devices->CreateGarminDevice();
    return request;
}

} // namespace

// An empty caption is also the sign that the kind cannot be transferred, which both transfer
// methods test before anything else. Sending a route list with convert set gives "Send routes as
// tracks"; for waypoints convert has no effect.
std::wstring CAppDoc::DeviceTransferCaption(int kind, bool send, bool convert)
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

// False covers a container that cannot be sent, a missing transfer service and a failed transfer,
// but only the last one shows a message.
bool CAppDoc::SendToDevice(const MetaItem& container, const IndexSet& indices, bool convert)
{
    std::wstring caption = DeviceTransferCaption(container.GetKind(), true, convert);
    if (caption.empty() || !container.GetObject() || !m_services.createDeviceTransfer)
        return false;
    auto transfer = m_services.createDeviceTransfer();
    if (!transfer)
        return false;
    DeviceTransferRequest request = MakeRequest(*this, std::move(caption));
    // Copies of exactly the chosen elements, in ascending order, made before the worker
    // starts: the worker never reads the project.
    request.items.CreateEmpty(container);
    const MetaItem& copies = request.items.GetItem();
    switch (container.GetKind()) {
    case MetaItem::kWaypointList:
        copies.GetWaypointList()->m_points.CopyFrom(container.GetWaypointList()->m_points, indices, -1);
        break;
    case MetaItem::kRouteList:
        copies.GetRouteList()->CopyFrom(*container.GetRouteList(), indices, -1);
        break;
    // The caption check above lets three kinds through, so what reaches this branch is a track
    // list.
    default:
        copies.GetTrackList()->CopyFrom(*container.GetTrackList(), indices, -1);
        break;
    }
    std::wstring error;
    // The request is moved away here, and `copies` refers into it, so neither may be used after
    // this call.
    const bool ok = transfer->Send(std::move(request), error);
    if (!ok)
        MessageBox(error, BoxIcon::Warning);
    return ok;
}

// True means that the transfer itself succeeded. It is returned as well when nothing arrived or
// when the insert command fails.
bool CAppDoc::ReceiveFromDevice(const MetaItem& container, bool convert)
{
    const std::wstring caption = DeviceTransferCaption(container.GetKind(), false, convert);
    if (caption.empty() || !container.GetObject() || !m_services.createDeviceTransfer)
        return false;
    auto transfer = m_services.createDeviceTransfer();
    if (!transfer)
        return false;
    // The caption is copied, not moved as in SendToDevice, because the insert command below uses
    // it again as its name.
    DeviceTransferRequest request = MakeRequest(*this, caption);
    // Nothing is copied into this list: it stays empty, and what arrives goes into `received`.
    request.items.CreateEmpty(container);
    MetaItemCopy received;
    std::wstring error;
    if (!transfer->Receive(std::move(request), received, error)) {
        MessageBox(error, BoxIcon::Warning);
        return false;
    }
    const MetaItem& holder = received.GetItem();
    // An empty result runs no command, so a transfer that brings nothing leaves the project
    // untouched.
    if (holder.GetObject() && holder.GetCount() > 0)
        ExecuteCommand(std::make_unique<CmdInsertItems>(caption, this, container, holder, -1));
    return true;
}
