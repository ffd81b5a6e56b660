#include "formats/detail/JpegSegments.h"

#include <algorithm>
#include <cstring>

#include "model/binary/ByteCursor.h"

namespace formats::detail {

namespace {

using model::binary::ByteCursor;
using model::binary::ByteOrder;

struct JpegSegment {
    uint8_t code = 0;
    size_t start = 0; // the first 0xFF before the code
    size_t body = 0;  // after the length field; == end for a marker without one
    size_t end = 0;
};

bool IsStandalone(uint8_t code)
{
    return code == 0x01 || code == 0xD8 || code == 0xD9 || (code >= 0xD0 && code <= 0xD7);
}

// The next marker at or after `at`, found as libjpeg finds it: other bytes (entropy-coded
// data, or garbage it warns about) are passed over, as are fill bytes and the stuffed 0xFF00
// of entropy-coded data. False at the end of the bytes or at a segment whose length does not
// fit in them.
bool NextSegment(const ByteCursor& bytes, size_t& at, JpegSegment& segment)
{
    const size_t size = bytes.Size();
    for (;;) {
        // Entropy-coded data is most of a file: find its next 0xFF at memchr's speed.
        const void* mark = at < size ? std::memchr(bytes.Data() + at, 0xFF, size - at) : nullptr;
        at = mark ? static_cast<size_t>(static_cast<const uint8_t*>(mark) - bytes.Data()) : size;
        const size_t start = at;
        while (at < size && bytes.U8Or0(at) == 0xFF)
            ++at;
        if (at >= size)
            return false;
        const uint8_t code = bytes.U8Or0(at++);
        if (code == 0x00)
            continue;
        segment.code = code;
        segment.start = start;
        if (IsStandalone(code)) {
            segment.body = segment.end = at;
            return true;
        }
        uint16_t length = 0;
        if (!bytes.U16(at, length) || length < 2 || !bytes.Has(at, length))
            return false;
        segment.body = at + 2;
        segment.end = at = at + length;
        return true;
    }
}

bool IsFrameHeader(uint8_t code)
{
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

bool IsProgressive(uint8_t code)
{
    return code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE;
}

bool IsMetadata(uint8_t code)
{
    return (code >= 0xE1 && code <= 0xEF && code != 0xEE) || code == 0xFE;
}

bool ReadFrameHeader(const ByteCursor& bytes, const JpegSegment& segment, JpegFrame& frame)
{
    const size_t at = segment.body;
    frame.height = bytes.U16Or0(at + 1);
    frame.width = bytes.U16Or0(at + 3);
    frame.components = bytes.U8Or0(at + 5);
    frame.progressive = IsProgressive(segment.code);
    if (frame.width == 0 || frame.height == 0 || frame.components == 0 ||
        frame.components > kJpegMaxComponents || segment.end - at < 6 + size_t{3} * frame.components)
        return false;
    for (uint32_t c = 0; c < frame.components; ++c) {
        const uint8_t factors = bytes.U8Or0(at + 6 + 3 * c + 1);
        frame.hSampling[c] = factors >> 4;
        frame.vSampling[c] = factors & 15;
        if (frame.hSampling[c] < 1 || frame.hSampling[c] > 4 || frame.vSampling[c] < 1 ||
            frame.vSampling[c] > 4)
            return false;
    }
    return true;
}

uint64_t CeilDiv(uint64_t a, uint64_t b)
{
    return (a + b - 1) / b;
}

uint64_t RoundUp(uint64_t a, uint64_t b)
{
    return CeilDiv(a, b) * b;
}

} // namespace

bool ReadJpegFrame(std::string_view jpeg, JpegFrame& frame)
{
    frame = JpegFrame{};
    const ByteCursor bytes(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), ByteOrder::Big);
    if (bytes.U8Or0(0) != 0xFF || bytes.U8Or0(1) != 0xD8)
        return false;
    bool sawFrame = false;
    JpegSegment segment;
    for (size_t at = 2; NextSegment(bytes, at, segment);) {
        if (IsFrameHeader(segment.code)) {
            // libjpeg refuses a second frame header.
            if (sawFrame || !ReadFrameHeader(bytes, segment, frame))
                return false;
            sawFrame = true;
        } else if (segment.code == 0xDA) {
            if (!sawFrame || segment.end == segment.body)
                return false;
            frame.multiScan = frame.progressive || bytes.U8Or0(segment.body) < frame.components;
            return true;
        } else if (segment.code == 0xD9) {
            return false;
        }
    }
    return false;
}

uint64_t JpegWorkBytes(const JpegFrame& frame)
{
    uint64_t maxH = 1, maxV = 1;
    for (uint32_t c = 0; c < frame.components; ++c) {
        maxH = std::max<uint64_t>(maxH, frame.hSampling[c]);
        maxV = std::max<uint64_t>(maxV, frame.vSampling[c]);
    }
    uint64_t bytes = 0;
    for (uint32_t c = 0; c < frame.components; ++c) {
        const uint64_t h = frame.hSampling[c], v = frame.vSampling[c];
        // A component's blocks as jdinput.c counts them, padded to its MCU as jdcoefct.c
        // pads them.
        const uint64_t wide = RoundUp(CeilDiv(uint64_t{frame.width} * h, maxH * 8), h);
        const uint64_t high = RoundUp(CeilDiv(uint64_t{frame.height} * v, maxV * 8), v);
        if (frame.multiScan)
            bytes += wide * high * 64 * sizeof(int16_t);
        // The strips of the output pass: two row groups of samples with their context
        // (jdmainct.c), and the upsampler's rows at the full width (jdsample.c).
        bytes += wide * 8 * v * 8 * 2 + RoundUp(frame.width, maxH) * maxV * 8;
    }
    return bytes;
}

size_t StripJpegMetadata(char* data, size_t size)
{
    const ByteCursor bytes(reinterpret_cast<const uint8_t*>(data), size, ByteOrder::Big);
    if (bytes.U8Or0(0) != 0xFF || bytes.U8Or0(1) != 0xD8)
        return size;
    // [kept, at) is kept; [0, out) is what is kept so far, moved down over what went.
    size_t out = 0, kept = 0;
    const auto drop = [&](size_t from, size_t to) {
        std::memmove(data + out, data + kept, from - kept);
        out += from - kept;
        kept = to;
    };
    JpegSegment segment;
    for (size_t at = 2; NextSegment(bytes, at, segment);) {
        if (segment.code == 0xD9)
            break;
        if (IsMetadata(segment.code))
            drop(segment.start, segment.end);
    }
    drop(size, size);
    return out;
}

} // namespace formats::detail
