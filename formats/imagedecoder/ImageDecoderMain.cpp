// lomvarendo-imagedecoder: decodes the images the program did not make, in a process that
// can do nothing else. Some of FreeImage's readers write past their buffers or allocate
// whatever a header or a thumbnail announces; here that costs this process, never the
// program. The program starts it with its socket as standard input and sends requests
// (formats/detail/ImageDecoderProtocol.h) until it closes the socket.
//
// Before the first byte of a request is read the process closes every other descriptor and
// installs a seccomp filter: reading and writing its own descriptors, memory, time and its
// own limits; no open, no socket, no exec. Each request runs under an address-space limit
// derived from the bytes it may decode and under a CPU-time limit. Library messages (libtiff
// writes its warnings to standard error) go to a pipe of its own and back with the answer.
//
// Built without sanitizers: AddressSanitizer reserves terabytes of address space, which an
// address-space limit forbids, and the filter would refuse its own system calls. Valgrind
// cannot run it either (it does not know seccomp, and the process refuses to decode without
// its filter): valgrind --trace-children=yes wants --trace-children-skip='*/lomvarendo-imagedecoder'.
#include <fcntl.h>
#include <malloc.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <FreeImage.h>

#include "formats/FreeImageHandles.h"
#include "formats/detail/ImageDecoderProtocol.h"
#include "formats/detail/JngChunks.h"
#include "formats/detail/JpegSegments.h"
#include "model/binary/ByteCursor.h"

// Whether an allocation failed since the flag was last cleared. A reader that meets a
// failed allocation often goes on without the part it wanted (a thumbnail, a metadata
// block); the decoder then answers as if the image failed, so that a hidden size is refused
// instead of passed over.
bool g_allocationFailed = false;

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

// Every allocation of the process and its libraries comes here first (the executable's
// definitions take precedence over the C library's).
void* malloc(size_t size)
{
    void* block = __libc_malloc(size);
    g_allocationFailed |= block == nullptr;
    return block;
}

void* calloc(size_t count, size_t size)
{
    void* block = __libc_calloc(count, size);
    g_allocationFailed |= block == nullptr && count != 0 && size != 0;
    return block;
}

void* realloc(void* block, size_t size)
{
    void* moved = __libc_realloc(block, size);
    g_allocationFailed |= moved == nullptr && size != 0;
    return moved;
}

void* memalign(size_t alignment, size_t size)
{
    void* block = __libc_memalign(alignment, size);
    g_allocationFailed |= block == nullptr;
    return block;
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** to, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *to = block;
    return 0;
}
}

namespace {

using namespace formats::detail;

constexpr int kSocket = 0;
constexpr size_t kHeapKept = size_t{16} << 20;
uint64_t g_base = 0; // the address space at the start
uint64_t g_most = 0; // beyond it, what any request may use

int g_captureFd = -1;
std::string g_messages;

void Keep(std::string_view text)
{
    const size_t room = kMaxMessageBytes - std::min<size_t>(g_messages.size(), kMaxMessageBytes);
    g_messages.append(text.substr(0, room));
}

void OnMessage(FREE_IMAGE_FORMAT format, const char* text)
{
    const char* name = format >= 0 ? FreeImage_GetFormatFromFIF(format) : nullptr;
    Keep(name ? name : "FreeImage");
    Keep(": ");
    Keep(text ? text : "");
    Keep("\n");
}

// What libraries wrote to standard error since the last call.
void DrainCapture()
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(g_captureFd, buffer, sizeof buffer);
        if (got <= 0)
            return;
        Keep(std::string_view(buffer, static_cast<size_t>(got)));
    }
}

bool ReadAll(void* data, size_t size)
{
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(kSocket, at, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(const void* data, size_t size)
{
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(kSocket, at, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// The process's address space now, from /proc (read before the filter forbids opening).
uint64_t AddressSpaceNow()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long long pages = 0;
    const int read = std::fscanf(file, "%llu", &pages);
    std::fclose(file);
    return read == 1 ? pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

bool SetLimit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit old{};
    if (::getrlimit(resource, &old) != 0)
        return false;
    // A limit the program runs under (ulimit -v) is kept when it is lower.
    if (old.rlim_max != RLIM_INFINITY)
        hard = std::min(hard, old.rlim_max);
    const rlimit limit{std::min(soft, hard), hard};
    return ::setrlimit(resource, &limit) == 0;
}

bool AllowOnFd(scmp_filter_ctx filter, int call, int fd)
{
    return seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1,
                            SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(fd))) == 0;
}

// Reading and writing our own descriptors, memory, time, our own limits and ending.
bool InstallFilter()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!filter)
        return false;
    bool ok = AllowOnFd(filter, SCMP_SYS(read), kSocket) && AllowOnFd(filter, SCMP_SYS(read), g_captureFd);
    for (const int fd : {kSocket, STDOUT_FILENO, STDERR_FILENO})
        ok = ok && AllowOnFd(filter, SCMP_SYS(write), fd);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        ok = ok && AllowOnFd(filter, SCMP_SYS(writev), fd);
    // Memory, but none made executable.
    const scmp_datum_t exec = PROT_EXEC;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1,
                                SCMP_A2(SCMP_CMP_MASKED_EQ, exec, 0)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1,
                                SCMP_A2(SCMP_CMP_MASKED_EQ, exec, 0)) == 0;
    for (const int call : {SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(brk), SCMP_SYS(madvise)})
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    // Its own limits only (setrlimit is prlimit64 on the process itself).
    for (const scmp_datum_t resource : {RLIMIT_AS, RLIMIT_CPU})
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 2, SCMP_A0(SCMP_CMP_EQ, 0),
                                    SCMP_A1(SCMP_CMP_EQ, resource)) == 0;
    for (const int call :
         {SCMP_SYS(exit), SCMP_SYS(exit_group), SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask),
          SCMP_SYS(futex), SCMP_SYS(getrusage), SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday),
          SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(sched_yield), SCMP_SYS(getrandom), SCMP_SYS(sysinfo)})
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    // Signals to itself only (abort and raise): the process never forks, so its id is fixed
    // now. No other allowed call reaches another process: kill, tkill, rt_sigqueueinfo, the
    // pidfd and process_vm calls are refused, prlimit64 names this process (0) only.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                                SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()))) == 0;
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

// Everything but the socket closed; standard output and error into a pipe of our own.
bool PrepareDescriptors()
{
    if (::close_range(3, ~0U, 0) != 0) {
        for (int fd = 3; fd < 1024; ++fd)
            ::close(fd);
    }
    int capture[2];
    if (::pipe2(capture, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    // A library that writes more than the pipe holds loses the rest instead of blocking.
    if (::dup2(capture[1], STDOUT_FILENO) < 0 || ::dup2(capture[1], STDERR_FILENO) < 0)
        return false;
    ::close(capture[1]);
    g_captureFd = capture[0];
    return true;
}

// libwebp's worker interface (src/utils/thread_utils.h, not installed with its headers):
// the decoder of lossy images from 512 pixels wide hands its filtering to a worker thread,
// and creating a thread makes system calls the filter refuses. Here a worker runs its job
// at once in the calling thread, as libwebp does when built without threads.
extern "C" {
enum WebPWorkerStatus { kWorkerNotOk = 0, kWorkerOk, kWorkerWork };
struct WebPWorker {
    void* impl;
    WebPWorkerStatus status;
    int (*hook)(void*, void*);
    void* data1;
    void* data2;
    int hadError;
};
struct WebPWorkerInterface {
    void (*init)(WebPWorker*);
    int (*reset)(WebPWorker*);
    int (*sync)(WebPWorker*);
    void (*launch)(WebPWorker*);
    void (*execute)(WebPWorker*);
    void (*end)(WebPWorker*);
};
int WebPSetWorkerInterface(const WebPWorkerInterface* workerInterface);
}

const WebPWorkerInterface kWorkerInOneThread{
    [](WebPWorker* worker) {
        std::memset(worker, 0, sizeof *worker);
        worker->status = kWorkerNotOk;
    },
    [](WebPWorker* worker) {
        worker->hadError = 0;
        worker->status = kWorkerOk;
        return 1;
    },
    [](WebPWorker* worker) { return worker->hadError ? 0 : 1; },
    [](WebPWorker* worker) { kWorkerInOneThread.execute(worker); },
    [](WebPWorker* worker) {
        if (worker->hook)
            worker->hadError |= !worker->hook(worker->data1, worker->data2);
    },
    [](WebPWorker* worker) { worker->status = kWorkerNotOk; },
};

// What libwebp allocates beside its output for a lossless image: the whole image as 32-bit
// ARGB plus 32 cache rows (vp8l_dec.c, AllocateInternalBuffers32b), and for an alpha plane
// (ALPH, itself lossless) a byte a pixel twice. Chunks are walked through a bounded cursor;
// what does not walk adds nothing, and the reader then judges the file.
uint64_t WebpWorkBytes(std::string_view bytes)
{
    using model::binary::ByteCursor;
    const ByteCursor file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WEBP")
        return 0;
    uint64_t work = 0, canvas = 0;
    for (uint64_t at = 12; file.Has(at, 8);) {
        const std::string_view tag = bytes.substr(static_cast<size_t>(at), 4);
        const uint64_t length = file.U32Or0(at + 4);
        const uint64_t body = at + 8;
        if (tag == "VP8X" && file.Has(body, 10)) {
            uint32_t width = 0, height = 0;
            file.U24(body + 4, width);
            file.U24(body + 7, height);
            canvas = (uint64_t{width} + 1) * (uint64_t{height} + 1);
        } else if (tag == "VP8L" && file.Has(body, 5) && file.U8Or0(body) == 0x2F) {
            const uint32_t bits = file.U32Or0(body + 1);
            const uint64_t width = (bits & 0x3FFF) + 1, height = ((bits >> 14) & 0x3FFF) + 1;
            work += (width * height + 32 * width) * 4;
        } else if (tag == "ALPH") {
            work += 2 * canvas;
        }
        at = body + length + (length & 1);
    }
    return work;
}

// The depth FreeImage's JPEG reader gives a frame without load flags: grey, RGB, and CMYK
// turned into RGB; two components as a 16-bit bitmap; 0 for more than four, for which it
// makes no bitmap.
uint32_t JpegDepth(const JpegFrame& frame)
{
    switch (frame.components) {
    case 1:
        return 8;
    case 2:
        return 16;
    case 3:
    case 4:
        return 24;
    default:
        return 0;
    }
}

// A frame FreeImage's JPEG reader makes a bitmap of, with a sampling libjpeg's upsampler takes.
bool JpegDecodes(const JpegFrame& frame)
{
    return JpegSamplingDecodes(frame) && JpegDepth(frame) != 0;
}

void DescribeFrame(const JpegFrame& frame, uint64_t work, DecoderAnswer& answer)
{
    answer.width = frame.width;
    answer.height = frame.height;
    answer.type = FIT_BITMAP;
    answer.bpp = JpegDepth(frame);
    answer.workBytes = work;
}

// A JNG's JPEG (its JDAT chunks) gets what a JPEG file gets: its metadata dropped (the JNG
// reader hands it to the JPEG reader, which decodes an Exif thumbnail there too) and its room
// from its frame. False when the chunks do not walk to a JPEG the reader would decode, or to
// an alpha layer of another size than the JPEG's.
bool PrepareJng(std::string& bytes, JpegFrame& frame, uint64_t& work)
{
    JngImage image;
    std::string jpeg;
    if (!ReadJng(bytes, image, &jpeg))
        return false;
    const size_t kept = StripJpegMetadata(jpeg.data(), jpeg.size());
    if (kept < jpeg.size()) {
        jpeg.resize(kept);
        bytes = JngWithJpeg(bytes, jpeg);
        if (!ReadJng(bytes, image))
            return false;
    }
    if (!ReadJpegFrame(jpeg, frame) || !JngAlphaFits(image, frame))
        return false;
    work = JngWorkBytes(image, frame);
    return true;
}

void Describe(FIBITMAP* bitmap, uint64_t work, DecoderAnswer& answer)
{
    answer.workBytes = work;
    answer.width = FreeImage_GetWidth(bitmap);
    answer.height = FreeImage_GetHeight(bitmap);
    answer.type = static_cast<uint32_t>(FreeImage_GetImageType(bitmap));
    answer.bpp = FreeImage_GetBPP(bitmap);
    answer.redMask = FreeImage_GetRedMask(bitmap);
    answer.greenMask = FreeImage_GetGreenMask(bitmap);
    answer.blueMask = FreeImage_GetBlueMask(bitmap);
    answer.dotsPerMeterX = FreeImage_GetDotsPerMeterX(bitmap);
    answer.dotsPerMeterY = FreeImage_GetDotsPerMeterY(bitmap);
}

bool SendAnswer(DecoderAnswer& answer, FIBITMAP* bitmap)
{
    DrainCapture();
    const RGBQUAD* palette = nullptr;
    const BYTE* alpha = nullptr;
    const BYTE* pixels = nullptr;
    if (bitmap) {
        palette = FreeImage_GetPalette(bitmap);
        answer.paletteCount = palette ? FreeImage_GetColorsUsed(bitmap) : 0;
        answer.transparent = FreeImage_IsTransparent(bitmap) ? 1 : 0;
        alpha = FreeImage_GetTransparencyTable(bitmap);
        answer.transparencyCount = alpha ? FreeImage_GetTransparencyCount(bitmap) : 0;
        pixels = FreeImage_GetBits(bitmap);
        answer.pixelLength = pixels ? uint64_t{FreeImage_GetPitch(bitmap)} * answer.height : 0;
    }
    answer.messageLength = static_cast<uint32_t>(g_messages.size());
    std::string head;
    AppendRecord(head, answer);
    head += g_messages;
    g_messages.clear();
    return WriteAll(head.data(), head.size()) &&
           WriteAll(palette, size_t{answer.paletteCount} * sizeof(RGBQUAD)) &&
           WriteAll(alpha, answer.transparencyCount) && WriteAll(pixels, answer.pixelLength);
}

// Lets the process use `bytes` of address space beyond its start (and the encoded bytes).
bool Allow(uint64_t bytes)
{
    return SetLimit(RLIMIT_AS, g_base + std::min(bytes, g_most), g_base + g_most);
}

bool Refuse(DecoderAnswer& answer, DecoderStatus status)
{
    const uint32_t sequence = answer.sequence;
    answer = DecoderAnswer{};
    answer.sequence = sequence;
    answer.status = static_cast<uint32_t>(status);
    return SendAnswer(answer, nullptr);
}

bool Serve(const DecoderRequest& request, std::string& bytes)
{
    DecoderAnswer answer;
    answer.sequence = request.sequence;
    const auto format = static_cast<FREE_IMAGE_FORMAT>(request.format);
    const bool known = request.format >= 0 && request.format < FreeImage_GetFIFCount() &&
                       FreeImage_FIFSupportsReading(format) && !bytes.empty() && bytes.size() <= UINT32_MAX;
    const bool header = FreeImage_FIFSupportsNoPixels(format);
    const auto op = static_cast<DecoderOp>(request.op);
    if (!known || (op != DecoderOp::kHeader && op != DecoderOp::kDecode) ||
        (op == DecoderOp::kHeader && !header))
        return Refuse(answer, DecoderStatus::kRefused);
    // Readers allocate in proportion to the image beyond their fixed working room. A JPEG's
    // metadata (an Exif thumbnail, which FreeImage decodes even for the header) goes before
    // any reader sees the bytes, and its header comes from the segment walk: libjpeg decodes
    // every scan of a progressive file before it reports the size.
    uint64_t work = 0;
    bool described = false;
    if (format == FIF_JPEG) {
        bytes.resize(StripJpegMetadata(bytes.data(), bytes.size()));
        JpegFrame frame;
        // What the walk cannot follow to the first scan libjpeg refuses, or would read with
        // bytes it made up; a reader never sees it unmeasured.
        if (!ReadJpegFrame(bytes, frame) || !JpegDecodes(frame))
            return Refuse(answer, DecoderStatus::kDamaged);
        work = JpegWorkBytes(frame);
        DescribeFrame(frame, work, answer);
        described = true;
    } else if (format == FIF_JNG) {
        JpegFrame frame;
        if (!PrepareJng(bytes, frame, work) || !JpegDecodes(frame))
            return Refuse(answer, DecoderStatus::kDamaged);
        // The reader's header-only load decodes the JPEG whole: refused before it when its
        // room is more than any request may have. An alpha layer only adds to the depth.
        DecoderAnswer framed = answer;
        DescribeFrame(frame, work, framed);
        if (op == DecoderOp::kHeader ? work > kMaxDecodedBytes : !FitsRequest(framed, request)) {
            framed.status = static_cast<uint32_t>(DecoderStatus::kTooLarge);
            return SendAnswer(framed, nullptr);
        }
    } else if (format == FIF_WEBP) {
        work = WebpWorkBytes(bytes);
    }
    const FreeImageMemory memory(
        FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
    if (!memory)
        return Refuse(answer, DecoderStatus::kNotDecoded);
    g_allocationFailed = false;
    if (header && !described) {
        // The header-only load has the working room alone: a thumbnail that the reader
        // decodes with it must fit there.
        if (!Allow(bytes.size() + kDecoderWorkBytes + work))
            return false;
        FreeImageBitmap probe(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
        if (!probe)
            return Refuse(answer, g_allocationFailed ? DecoderStatus::kNotDecoded : DecoderStatus::kDamaged);
        if (g_allocationFailed)
            return Refuse(answer, DecoderStatus::kNotDecoded);
        Describe(probe.get(), work, answer);
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
        described = true;
    }
    uint64_t room = request.maxBytes;
    if (described) {
        if (op == DecoderOp::kHeader) {
            answer.status = static_cast<uint32_t>(DecoderStatus::kHeader);
            return SendAnswer(answer, nullptr);
        }
        if (!FitsRequest(answer, request)) {
            answer.status = static_cast<uint32_t>(DecoderStatus::kTooLarge);
            return SendAnswer(answer, nullptr);
        }
        // Readers may hold the pixels twice (planes, then the bitmap).
        room = 2 * DecodedBytes(answer.width, answer.height, answer.bpp, 0);
    }
    if (!Allow(bytes.size() + room + kDecoderWorkBytes + work))
        return false;
    FreeImageBitmap bitmap(FreeImage_LoadFromMemory(format, memory.get(), request.flags));
    if (!bitmap || g_allocationFailed || !FreeImage_HasPixels(bitmap.get()) ||
        !FreeImage_GetBits(bitmap.get()))
        return Refuse(answer, DecoderStatus::kNotDecoded);
    Describe(bitmap.get(), work, answer);
    // A reader whose header lied, or that has none, is held to the request all the same.
    if (!FitsRequest(answer, request)) {
        answer.status = static_cast<uint32_t>(DecoderStatus::kTooLarge);
        return SendAnswer(answer, nullptr);
    }
    answer.status = static_cast<uint32_t>(DecoderStatus::kDecoded);
    return SendAnswer(answer, bitmap.get());
}

} // namespace

int main()
{
    std::signal(SIGPIPE, SIG_DFL);
    // Nothing of a crash is written to disk.
    ::prctl(PR_SET_DUMPABLE, 0);
    SetLimit(RLIMIT_CORE, 0, 0);
    if (!PrepareDescriptors())
        return 1;
    // Blocks past kHeapKept are mapped and unmapped, and the heap keeps no more free memory
    // than that, so that what one request used is given back before the next one's limit is
    // set; below it, a tile's buffers are reused rather than mapped anew (page faults cost a
    // tile's decoding time many times over).
    ::mallopt(M_MMAP_THRESHOLD, kHeapKept);
    ::mallopt(M_TRIM_THRESHOLD, kHeapKept);
    FreeImage_Initialise(FALSE);
    FreeImage_SetOutputMessage(OnMessage);
    if (!WebPSetWorkerInterface(&kWorkerInOneThread))
        return 1;
    g_base = AddressSpaceNow();
    g_most = DecoderAddressSpace(kMaxEncodedBytes, kMaxDecodedBytes);
    if (g_base == 0 || !SetLimit(RLIMIT_AS, g_base + g_most, g_base + g_most) || !InstallFilter())
        return 1;

    std::string bytes;
    for (;;) {
        DecoderRequest request;
        if (!ReadAll(&request, sizeof request) || request.magic != kDecoderRequestMagic)
            return 0;
        if (request.length > kMaxEncodedBytes || request.maxBytes > kMaxDecodedBytes)
            return 1;
        // The limits are set before the bytes arrive: the buffer counts too.
        rusage used{};
        ::getrusage(RUSAGE_SELF, &used);
        const rlim_t cpu =
            static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + request.cpuSeconds;
        if (!SetLimit(RLIMIT_CPU, cpu, RLIM_INFINITY) ||
            !Allow(DecoderAddressSpace(request.length, request.maxBytes)))
            return 1;
        bytes.resize(request.length);
        if (!ReadAll(bytes.data(), bytes.size()))
            return 0;
        if (!Serve(request, bytes))
            return 0;
        // Give a large request's memory back before the next limit is set.
        bytes.clear();
        if (request.length + request.maxBytes > kHeapKept) {
            bytes.shrink_to_fit();
            ::malloc_trim(0);
        }
    }
}
