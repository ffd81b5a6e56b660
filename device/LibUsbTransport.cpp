/*
 * Carries the link's interrupt and bulk traffic through libusb, as asynchronous transfers that the
 * calling thread waits for, and answers the driver's two information codes itself. Open must
 * succeed first: it stores the handle and endpoint addresses that IoControl, Read and Write pass
 * on to Transfer. Transfer publishes the running transfer in `pending`, so that Cancel can end it
 * from another thread; m_pendingMutex guards that pointer, and m_cancelled keeps new transfers
 * from starting.
 */
#include "device/LibUsbTransport.h"

#include <algorithm>

#include <libusb.h>

#include "model/binary/Endian.h"

namespace {

struct ContextDeleter {
    void operator()(libusb_context* context) const { libusb_exit(context); }
};
// Also runs for a handle whose interface was never claimed, when Open fails half-way; the release
// then only returns an error, which is ignored.
struct HandleDeleter {
    void operator()(libusb_device_handle* handle) const
    {
        libusb_release_interface(handle, 0);
        libusb_close(handle);
    }
};
struct ConfigDeleter {
    void operator()(libusb_config_descriptor* config) const { libusb_free_config_descriptor(config); }
};

} // namespace

struct LibUsbTransport::Private {
    // Declared before `handle` and so destroyed after it: a device handle has to be closed before
    // its context ends.
    std::unique_ptr<libusb_context, ContextDeleter> context;
    std::unique_ptr<libusb_device_handle, HandleDeleter> handle;
    // Not owned: it points to the transfer held by the running call of Transfer, and is null
    // between transfers.
    libusb_transfer* pending = nullptr; // under m_pendingMutex
    unsigned char bulkIn = 0;
    unsigned char bulkOut = 0;
    unsigned char interruptIn = 0;
    uint16_t bulkOutPacketSize = 0;
};

LibUsbTransport::LibUsbTransport() : m_private(std::make_unique<Private>()) {}

LibUsbTransport::~LibUsbTransport()
{
    Close();
}

bool LibUsbTransport::IsOpen() const
{
    return m_private->handle != nullptr;
}

void LibUsbTransport::Close()
{
    // The handle goes first, as closing it still needs the context.
    m_private->handle.reset();
    m_private->context.reset();
}

bool LibUsbTransport::Open()
{
    Close();
    m_cancelled = false;
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0)
        return false;
    m_private->context.reset(context);
    m_private->handle.reset(libusb_open_device_with_vid_pid(context, kVendorGarmin, kProductGps));
    libusb_device_handle* handle = m_private->handle.get();
    if (!handle) {
        Close();
        return false;
    }
    // The claim below fails while a kernel driver holds the interface. Errors here, such as on
    // platforms without this call, are passed over because the claim decides.
    if (libusb_kernel_driver_active(handle, 0) == 1)
        libusb_detach_kernel_driver(handle, 0);
    libusb_config_descriptor* raw = nullptr;
    if (libusb_claim_interface(handle, 0) != 0 ||
        libusb_get_active_config_descriptor(libusb_get_device(handle), &raw) != 0) {
        Close();
        return false;
    }
    // Owns the descriptor from here on, so each return below frees it.
    std::unique_ptr<libusb_config_descriptor, ConfigDeleter> config(raw);
    Private& p = *m_private;
    // 0 stands for not found. It cannot be mistaken for a result, as endpoint 0 is the control
    // endpoint. Clearing also drops addresses kept from an earlier Open.
    p.bulkIn = p.bulkOut = p.interruptIn = 0;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
        for (int i = 0; i < setting.bNumEndpoints; ++i) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[i];
            const int kind = endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
            // The top bit of the address gives the direction: 0x81 is an in endpoint, 0x02 an out
            // endpoint. If several endpoints match one kind, the last one is kept.
            const bool in = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0;
            if (kind == LIBUSB_TRANSFER_TYPE_BULK && in)
                p.bulkIn = endpoint.bEndpointAddress;
            else if (kind == LIBUSB_TRANSFER_TYPE_BULK) {
                p.bulkOut = endpoint.bEndpointAddress;
                p.bulkOutPacketSize = endpoint.wMaxPacketSize;
            } else if (kind == LIBUSB_TRANSFER_TYPE_INTERRUPT && in)
                p.interruptIn = endpoint.bEndpointAddress;
        }
    }
    if (p.bulkIn == 0 || p.bulkOut == 0 || p.interruptIn == 0) {
        Close();
        return false;
    }
    return true;
}

namespace {

// Called by libusb from within its event handling; the flag it sets is the `completed` that
// Transfer waits on.
void LIBUSB_CALL OnTransferDone(libusb_transfer* transfer)
{
    *static_cast<int*>(transfer->user_data) = 1;
}

struct TransferDeleter {
    void operator()(libusb_transfer* transfer) const { libusb_free_transfer(transfer); }
};

} // namespace

// The flag and the running transfer are handled under the lock that Transfer holds while
// submitting. Either Transfer sees the flag and submits nothing, or `pending` is already set and
// gets cancelled. The cancel is only a request: the transfer ends later, in Transfer's event loop.
void LibUsbTransport::Cancel()
{
    std::lock_guard lock(m_pendingMutex);
    m_cancelled = true;
    if (m_private->pending)
        libusb_cancel_transfer(m_private->pending);
}

// Runs one transfer to its end. `data` must stay valid until the return, as libusb works on it
// directly. On a time-out the result is true and `done` may be less than `size`, even 0.
bool LibUsbTransport::Transfer(unsigned char endpoint, bool interrupt, uint8_t* data, size_t size,
                               size_t& done, int timeoutMs)
{
    done = 0;
    Private& p = *m_private;
    std::unique_ptr<libusb_transfer, TransferDeleter> transfer(libusb_alloc_transfer(0));
    if (!transfer || !IsOpen())
        return false;
    // The callback writes here through a pointer, so once the transfer is submitted, this function
    // must not return before the value is 1.
    int completed = 0;
    // libusb waits without limit for a time-out of 0.
    const unsigned timeout = timeoutMs < 0 ? 0 : static_cast<unsigned>(std::max(timeoutMs, 1));
    if (interrupt)
        libusb_fill_interrupt_transfer(transfer.get(), p.handle.get(), endpoint, data, static_cast<int>(size),
                                       OnTransferDone, &completed, timeout);
    else
        libusb_fill_bulk_transfer(transfer.get(), p.handle.get(), endpoint, data, static_cast<int>(size),
                                  OnTransferDone, &completed, timeout);
    {
        // Check, submit and publication form one step; a Cancel falling between them would
        // otherwise find nothing to cancel and the wait would go on.
        std::lock_guard lock(m_pendingMutex);
        if (m_cancelled || libusb_submit_transfer(transfer.get()) != 0)
            return false;
        p.pending = transfer.get();
    }
    // Event handling can return before this transfer is done, so the flag is tested again each
    // time. An interrupted call is simply repeated.
    while (!completed) {
        const int rc = libusb_handle_events_completed(p.context.get(), &completed);
        if (rc != 0 && rc != LIBUSB_ERROR_INTERRUPTED) {
            // The transfer still belongs to libusb: take it back before it is freed.
            {
                std::lock_guard lock(m_pendingMutex);
                libusb_cancel_transfer(transfer.get());
            }
            while (!completed)
                libusb_handle_events_completed(p.context.get(), &completed);
            break;
        }
    }
    {
        // Cleared before the transfer is freed on return, so Cancel cannot reach a freed one.
        std::lock_guard lock(m_pendingMutex);
        p.pending = nullptr;
    }
    done = static_cast<size_t>(std::max(transfer->actual_length, 0));
    // A time-out is no error: what moved before it counts.
    return transfer->status == LIBUSB_TRANSFER_COMPLETED || transfer->status == LIBUSB_TRANSFER_TIMED_OUT;
}

bool LibUsbTransport::IoControl(uint32_t code, uint8_t* out, size_t size, size_t& done, int timeoutMs)
{
    done = 0;
    if (!IsOpen() || m_cancelled)
        return false;
    switch (code) {
    case kIoApiVersion:
        if (size < 4)
            return false;
        model::binary::StoreLe(out, 0x0101, 4); // our emulation's version; nobody reads it
        done = 4;
        return true;
    case kIoPacketSize:
        if (size < 4)
            return false;
        // The 16-bit packet size is widened to four little-endian bytes: 64 becomes 40 00 00 00,
        // which GarminUsbLayer::Open loads back as 64.
        model::binary::StoreLe(out, m_private->bulkOutPacketSize, 4);
        done = 4;
        return true;
    case kIoInterruptIn:
        return Transfer(m_private->interruptIn, true, out, std::min(size, kInterruptSize), done, timeoutMs);
    default:
        return false;
    }
}

// A time-out counts as success with whatever arrived; GarminUsbLayer::ReadBulk takes a read of 0
// bytes as the end of the bulk data.
bool LibUsbTransport::Read(uint8_t* buffer, size_t size, size_t& done, int timeoutMs)
{
    done = 0;
    return IsOpen() && Transfer(m_private->bulkIn, false, buffer, size, done, timeoutMs);
}

bool LibUsbTransport::Write(const uint8_t* data, size_t size, int timeoutMs)
{
    // libusb takes a non-const buffer for both directions; an out transfer only reads it.
    uint8_t empty = 0;
    // An empty write still hands libusb a valid address, whatever `data` is.
    uint8_t* bytes = size == 0 ? &empty : const_cast<uint8_t*>(data);
    size_t done = 0;
    // Transfer accepts a time-out, so the comparison with `size` is what makes a partly sent write
    // fail.
    return IsOpen() && Transfer(m_private->bulkOut, false, bytes, size, done, timeoutMs) && done == size;
}
