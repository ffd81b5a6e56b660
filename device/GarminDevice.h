// One conversation with a Garmin receiver: the link (serial or USB), the product and its
// capabilities, command packets for its link protocol, the live position stream, and the
// data records that carry waypoints, routes and tracks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/services/IGarminDevice.h"
#include "device/GarminPacket.h"
#include "device/GarminPhysicalLayer.h"
#include "device/GarminProtocolTable.h"
#include "model/items/NoValue.h"

struct Waypoint;
class GarminUsbTransport;

// A point of a track record (D300, D301, D302).
struct GarminTrackPoint {
    double lat = 0, lon = 0; // degrees
    int64_t time = 0;        // seconds since 1970; 0 = none
    double ele = kNoValue;   // metres
    bool newSegment = false;
};

// A track header record (D310, D312: display flag, colour code, name; D311: an index).
struct GarminTrackHeader {
    bool display = true;
    int colorCode = 255;
    std::wstring name;
    int index = 0;
};

// A route header record (D200: number; D201: number and comment; D202: name).
struct GarminRouteHeader {
    int number = 0;
    std::wstring text; // the comment of D201, the name of D202
};

// The result codes of the live stream and the transfers are the face's: kDone, kFailed,
// kNotSupported, kCancelled.
class GarminDevice : public IGarminDevice {
public:
    // Packet ids that do not depend on the link protocol.
    static constexpr int kTrkDataPid = 34;
    static constexpr int kPvtDataPid = 51;
    static constexpr int kRteLinkPid = 98;
    static constexpr int kTrkHdrPid = 99;
    static constexpr int kSatelliteDataPid = 114;
    static constexpr int kExtProductDataPid = 248;
    static constexpr int kProtocolArrayPid = 253;
    static constexpr int kProductRqstPid = 254;
    static constexpr int kProductDataPid = 255;

    // Commands (the u16 data of Command_Data).
    static constexpr int kCmdAbortTransfer = 0;
    static constexpr int kCmdTransferRoutesA010 = 4;
    static constexpr int kCmdTransferTracks = 6;
    static constexpr int kCmdTransferWaypointsA010 = 7;
    static constexpr int kCmdTransferRoutesA011 = 8;
    static constexpr int kCmdTransferWaypointsA011 = 21;
    static constexpr int kCmdStartPvtData = 49;
    static constexpr int kCmdStopPvtData = 50;
    // The Records count is a u16: a transfer of more fails before it starts.
    static constexpr unsigned kMaxRecords = 0xFFFF;

    static constexpr size_t kPvtSize = 64;
    static constexpr size_t kSatelliteSize = 84;
    // Packets the product request takes after Product_Data at most, and skips before it:
    // a device that never stops sending must not keep the open from returning.
    static constexpr int kMaxProductPackets = 64;
    // How long the product request skips packets that are not its reply.
    static constexpr int kProductReplyMs = 3000;

    GarminDevice() = default;
    ~GarminDevice() override;
    GarminDevice(const GarminDevice&) = delete;
    GarminDevice& operator=(const GarminDevice&) = delete;

    // Close, open the link, then request the product; false (and closed) when either
    // fails. OpenUsb takes the libusb transport unless another is given.
    bool OpenCom(unsigned port) override;
    bool OpenUsb(bool strict) override;
    bool OpenUsb(bool strict, std::unique_ptr<GarminUsbTransport> transport);
    // The same over a link already open (tests).
    bool OpenLink(std::unique_ptr<GarminPhysicalLayer> link);
    void Close();
    bool IsOpen() const { return m_link && m_link->IsOpen(); }
    // Ends the wait of a call running on another thread at once. For good: the link
    // fails every call after it, and every open that follows fails too, so that a cancel
    // that comes while the link is being opened is not lost. Safe from any thread while
    // the object lives.
    void Cancel() override;
    // The first text of the product description.
    std::string GetProductName() const override;

    // The transfers (codes 0 done, 1 failure, 2 not supported, 3 cancelled by the
    // callback). A download of waypoints adds them only when every record arrived; one
    // of routes or tracks adds them as they come. A count beyond kMaxRecords fails with
    // 1 before anything is sent.
    int DownloadWaypoints(Wpts& points, ProgressCallback callback = nullptr, void* data = nullptr) override;
    int DownloadRoutes(SmartArray<Route>& routes, ProgressCallback callback = nullptr,
                       void* data = nullptr) override;
    int DownloadTracks(SmartArray<Track>& tracks, ProgressCallback callback = nullptr,
                       void* data = nullptr) override;
    int UploadWaypoints(const Wpts& points, ProgressCallback callback = nullptr,
                        void* data = nullptr) override;
    int UploadRoutes(const SmartArray<Route>& routes, ProgressCallback callback = nullptr,
                     void* data = nullptr) override;
    int UploadTracks(const SmartArray<Track>& tracks, ProgressCallback callback = nullptr,
                     void* data = nullptr) override;
    // The route number of the route at `index` named `name`: the index's low byte XOR
    // the low byte of every UTF-16 code unit of the name.
    static int RouteNumber(unsigned index, std::wstring_view name);

    bool RequestProduct();
    // Command_Data for the link protocol; false without a link or for a link protocol
    // other than L001 and L002.
    bool MakeCommandPacket(GarminPacket& packet, int command) const;
    void AbortTransfer();

    int RecordsPid() const;
    int RteHdrPid() const;
    int RteWptPid() const;
    int WptPid() const;
    int XferCmpltPid() const;
    int RteLinkPid() const { return kRteLinkPid; }

    bool SendPacket(const GarminPacket& packet) { return m_link && m_link->Send(packet); }
    bool ReceivePacket(GarminPacket& packet) { return m_link && m_link->Receive(packet); }

    // The live position stream: `callback` gets the PVT data (64 bytes) or null, the
    // satellite data (84 bytes) or null, and `context`, and answers false to stop.
    // Packets of another size pass neither. Without a callback the first packet ends
    // the call with 0 (a probe).
    using PvtCallback = bool (*)(const uint8_t* pvt, const uint8_t* satellites, void* context);
    int ReadPvt(PvtCallback callback, void* context);
    // Tells a device that streams positions (A800) to stop, without waiting for an answer,
    // also after Cancel, which stays in force: a device left streaming answers the next
    // open with positions. Call it once no other thread reads the device.
    void StopPvt();

    const GarminProtocolTable& GetProtocolTable() const { return m_protocols; }
    uint16_t GetProductId() const { return m_productId; }
    int GetSoftwareVersion() const { return m_softwareVersion; }
    // Product_Data from offset 4: NUL-separated texts.
    const std::string& GetProductDescription() const { return m_description; }
    const std::string& GetExtProductData() const { return m_extProductData; }
    size_t GetMaxDataSize() const { return m_link ? m_link->GetMaxDataSize() : 255; }

    // Data records. Encode: false for a data type it cannot write. Decode: false for a
    // data type it cannot read, a record shorter than its fixed part, or a latitude
    // beyond ±90°.
    bool EncodeWaypoint(GarminPacket& packet, int packetId, int dataType, const Waypoint& waypoint) const;
    static bool EncodeWaypoint(GarminPacket& packet, int packetId, int dataType, const Waypoint& waypoint,
                               size_t maxDataSize);
    static bool DecodeWaypoint(const GarminPacket& packet, int dataType, Waypoint& waypoint);
    static bool EncodeTrackPoint(GarminPacket& packet, int dataType, const GarminTrackPoint& point);
    static bool DecodeTrackPoint(const GarminPacket& packet, int dataType, GarminTrackPoint& point);
    static bool EncodeTrackHeader(GarminPacket& packet, int dataType, const GarminTrackHeader& header);
    static bool DecodeTrackHeader(const GarminPacket& packet, int dataType, GarminTrackHeader& header);
    static bool EncodeRouteHeader(GarminPacket& packet, int packetId, int dataType,
                                  const GarminRouteHeader& header);
    static bool DecodeRouteHeader(const GarminPacket& packet, int dataType, GarminRouteHeader& header);
    // D210: class 3, no subclass, no ident.
    static void EncodeRouteLink(GarminPacket& packet);

    // Text helpers of the records. A fixed field: ANSI, upper-cased, cut to `width`,
    // NUL-filled; read back without trailing blanks and NULs.
    static void CopyToFixedField(char* field, size_t width, std::wstring_view text);
    static std::wstring ReadFixedString(const char* field, size_t width);
    // Up to six texts, each ANSI and NUL-terminated, from `offset` of `data` on (the data
    // grows to it); a text that would pass `maxDataSize` is cut so that its NUL stays, and
    // those after it are left out. The number written; 0 when the offset lies beyond the
    // data or the limit.
    static int WritePacketStrings(std::string& data, size_t offset, const std::wstring* texts, int count,
                                  size_t maxDataSize);
    // Up to `count` (at most six) NUL-terminated texts from `offset`; the number found.
    // A last text without its NUL ends with the data.
    static int ReadPacketStrings(const GarminPacket& packet, size_t offset, std::wstring* texts, int count);
    // ANSI, cut to size - 1 bytes, NUL-terminated.
    static void CopyFixedString(char* buffer, size_t size, std::wstring_view text);

    struct LinkIds;

private:
    bool OpenWith(std::unique_ptr<GarminPhysicalLayer> link);
    // Command_Data with `command` sent; false when it could not be made or sent.
    bool SendCommand(int command);
    // Records with `count`; false for a count beyond the u16 or a failed send.
    bool SendRecords(unsigned count);
    // Sends `command`, receives Records, then each record it announces: the callback hears
    // of it, then `take` gets it (false: the download fails). kDone after the last record,
    // before Xfer_Cmplt.
    int ReceiveEachRecord(int command, ProgressCallback callback, void* data,
                          const std::function<bool(const GarminPacket&)>& take);
    // Receives Records and reads its count; false for anything else.
    bool ReceiveRecords(unsigned& count);
    // Receives the last packet of a download: kDone for Xfer_Cmplt, else kFailed.
    int ReceiveXferCmplt();
    // Sends Xfer_Cmplt with `command`: kDone when it went out, else kFailed.
    int SendXferCmplt(int command);
    // What one kind of transfer uses: `code` is kFailed without a link, kNotSupported
    // without the protocols, else kDone. The command by A010/A011; the protocol A100,
    // A200 before A201, A300 before A301 before A302; its header, point and link types.
    struct TransferTypes {
        int code = kDone;
        int command = 0;
        int protocol = 0;
        int headerType = -1;
        int pointType = -1;
        int linkType = -1;
    };
    TransferTypes WaypointTypes() const;
    TransferTypes RouteTypes() const;
    // A download needs A010 for its command; an upload does not.
    TransferTypes TrackTypes(bool download) const;
    // The callback after a packet of an upload; when it says stop, the device is told to
    // abort and the answer is false.
    bool UploadStep(unsigned sent, unsigned total, ProgressCallback callback, void* data);
    int LinkProtocol() const { return m_link ? m_protocols.GetLinkProtocol() : 0; }
    // The id of the packet `field` names for the link protocol; 0 for another protocol.
    int LinkPid(int LinkIds::*field) const;

    // Assigned and reset under the mutex, which Cancel holds while it reaches the link.
    std::unique_ptr<GarminPhysicalLayer> m_link;
    std::mutex m_linkMutex;
    std::atomic<bool> m_cancelled{false};
    GarminProtocolTable m_protocols;
    uint16_t m_productId = 0;
    int m_softwareVersion = 0;
    std::string m_description;
    std::string m_extProductData;
};
