// A connection to a Garmin GPS receiver as the document's transfers use it: open over the
// serial link or USB, the product name, and the six transfers of waypoints, routes and
// tracks. The device library implements it; the program installs its factory in the
// document's services. Destroying the object closes the link.
//
// The transfers are called on a worker thread; a device object is used by one thread at
// a time.
#pragma once

#include <memory>
#include <string>

#include "model/items/Route.h"
#include "model/items/SmartArray.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

class IGarminDevice {
public:
    // Result codes of the transfers.
    static constexpr int kDone = 0;
    static constexpr int kFailed = 1;       // communication failure, also when not open
    static constexpr int kNotSupported = 2; // not among the device's protocols
    static constexpr int kCancelled = 3;    // the callback returned false

    // Called once per record: records done so far (from 1), the total the device
    // announced, and the caller's data. False stops the transfer with kCancelled.
    using ProgressCallback = bool (*)(unsigned done, unsigned total, void* data);

    virtual ~IGarminDevice() = default;

    // Open the link and run the product handshake; false (and closed) when either fails.
    virtual bool OpenCom(unsigned port) = 0;
    virtual bool OpenUsb(bool strict) = 0;
    // The product description after a successful open, as the device sends it.
    virtual std::string GetProductName() const = 0;
    // Ends at once the wait of a call running on another thread; that call and every one
    // after it fail. Safe from any thread while the object lives (the progress dialog's
    // Cancel calls it).
    virtual void Cancel() = 0;

    // Send the items in their order.
    virtual int UploadWaypoints(const Wpts& points, ProgressCallback callback = nullptr,
                                void* data = nullptr) = 0;
    virtual int UploadRoutes(const SmartArray<Route>& routes, ProgressCallback callback = nullptr,
                             void* data = nullptr) = 0;
    virtual int UploadTracks(const SmartArray<Track>& tracks, ProgressCallback callback = nullptr,
                             void* data = nullptr) = 0;
    // Append what the device sends. Routes and tracks that arrived before a failure stay
    // appended; waypoints are appended only once every record announced has arrived.
    virtual int DownloadWaypoints(Wpts& points, ProgressCallback callback = nullptr,
                                  void* data = nullptr) = 0;
    virtual int DownloadRoutes(SmartArray<Route>& routes, ProgressCallback callback = nullptr,
                               void* data = nullptr) = 0;
    virtual int DownloadTracks(SmartArray<Track>& tracks, ProgressCallback callback = nullptr,
                               void* data = nullptr) = 0;
};

class IGarminDeviceFactory {
public:
    virtual ~IGarminDeviceFactory() = default;
    // A new, closed device object; null when none can be made. Made on the user-interface
    // thread, then opened and used on a worker thread.
    virtual std::unique_ptr<IGarminDevice> CreateGarminDevice() = 0;
};
