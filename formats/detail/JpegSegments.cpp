#include "formats/detail/JpegSegments.h"

#include <algorithm>
#include <cstring>

#include "model/binary/ByteCursor.h"

namespace formats::detail {

namespace {

using model::binary::ByteCursor;
using model::binary::ByteOrder;

// libjpeg's JPEG_MAX_DIMENSION, MAX_COMPS_IN_SCAN, NUM_HUFF_TBLS, NUM_QUANT_TBLS and the
// number of arithmetic conditioning values a DAC segment may set.
constexpr uint32_t kMaxSide = 65500;
constexpr uint32_t kMaxScanComponents = 4;
constexpr uint32_t kTables = 4;
constexpr uint32_t kArithmeticTables = 16;

// Markers whose two-byte length follows them: the frame types, DHT and DAC (C0..CF), SOS,
// DQT, DNL, DRI, APPn and COM. Every other one, known or not, stands alone.
bool HasLength(uint8_t code)
{
    return (code >= 0xC0 && code <= 0xCF) || (code >= 0xDA && code <= 0xDD) ||
           (code >= 0xE0 && code <= 0xEF) || code == 0xFE;
}

// Segments libjpeg skips by their length, reading one below 2 as empty.
bool IsSkipped(uint8_t code)
{
    return (code >= 0xE0 && code <= 0xEF) || code == 0xFE || code == 0xDC;
}

ByteCursor Cursor(std::string_view bytes)
{
    return ByteCursor(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ByteOrder::Big);
}

ByteCursor BodyOf(const ByteCursor& bytes, const JpegSegment& segment)
{
    return ByteCursor(bytes.Data() + segment.body, segment.end - segment.body, ByteOrder::Big);
}

// SOF0, SOF1, SOF2, SOF9 and SOF10: the frame types libjpeg decodes; the lossless and
// hierarchical ones and JPG (C8) it refuses. The checks are those of get_sof and of the
// library's setup at the first scan.
bool ReadFrameHeader(const ByteCursor& body, uint8_t code, JpegFrame& frame,
                     uint8_t (&ids)[kJpegMaxComponents])
{
    frame.height = body.U16Or0(1);
    frame.width = body.U16Or0(3);
    frame.components = body.U8Or0(5);
    frame.progressive = code == 0xC2 || code == 0xCA;
    if (body.U8Or0(0) != 8 || frame.width == 0 || frame.height == 0 || frame.width > kMaxSide ||
        frame.height > kMaxSide || frame.components == 0 || frame.components > kJpegMaxComponents ||
        body.Size() != 6 + uint64_t{3} * frame.components)
        return false;
    for (uint32_t c = 0; c < frame.components; ++c) {
        ids[c] = body.U8Or0(6 + 3 * c);
        const uint8_t factors = body.U8Or0(6 + 3 * c + 1);
        frame.hSampling[c] = factors >> 4;
        frame.vSampling[c] = factors & 15;
        if (frame.hSampling[c] < 1 || frame.hSampling[c] > 4 || frame.vSampling[c] < 1 ||
            frame.vSampling[c] > 4)
            return false;
    }
    return true;
}

// A scan names 1 to 4 components, each once, from the frame's first four; libjpeg's search
// skips a frame component by the slot of the scan's list that has its index (kept, since
// it decides which files open).
bool ReadScanHeader(const ByteCursor& body, const uint8_t (&ids)[kJpegMaxComponents], JpegFrame& frame)
{
    const uint32_t count = body.U8Or0(0);
    if (count < 1 || count > kMaxScanComponents || body.Size() != 4 + uint64_t{2} * count)
        return false;
    int chosen[kMaxScanComponents] = {-1, -1, -1, -1};
    const uint32_t searched = std::min(frame.components, kMaxScanComponents);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t id = body.U8Or0(1 + 2 * i);
        int found = -1;
        for (uint32_t c = 0; c < searched && found < 0; ++c) {
            if (ids[c] == id && chosen[c] < 0)
                found = static_cast<int>(c);
        }
        if (found < 0 || std::find(chosen, chosen + i, found) != chosen + i)
            return false;
        chosen[i] = found;
    }
    frame.multiScan = frame.progressive || count < frame.components;
    return true;
}

// DHT: tables of a class and index below 4, each with at most 256 values, filling the
// segment exactly.
bool HuffmanTablesFit(const ByteCursor& body)
{
    uint64_t at = 0;
    while (body.Size() - at > 16) {
        const uint32_t index = body.U8Or0(at);
        uint32_t count = 0;
        for (uint64_t i = 1; i <= 16; ++i)
            count += body.U8Or0(at + i);
        at += 17;
        if (count > 256 || count > body.Size() - at || (index & ~0x10u) >= kTables)
            return false;
        at += count;
    }
    return at == body.Size();
}

// DQT: tables of index below 4, of 64 one- or two-byte values, filling the segment exactly.
bool QuantTablesFit(const ByteCursor& body)
{
    uint64_t at = 0;
    while (at < body.Size()) {
        const uint8_t head = body.U8Or0(at);
        if ((head & 15) >= kTables)
            return false;
        at += 1 + ((head >> 4) != 0 ? 128 : 64);
    }
    return at == body.Size();
}

// DAC: pairs of a table and its value; a DC table's lower bound may not exceed its upper.
bool ArithmeticTablesFit(const ByteCursor& body)
{
    if (body.Size() % 2 != 0)
        return false;
    for (uint64_t at = 0; at < body.Size(); at += 2) {
        const uint8_t index = body.U8Or0(at), value = body.U8Or0(at + 1);
        if (index >= 2 * kArithmeticTables || (index < kArithmeticTables && (value & 15) > (value >> 4)))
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

JpegSegmentWalk::JpegSegmentWalk(std::string_view jpeg) : m_bytes(jpeg), m_at(jpeg.size())
{
    // libjpeg takes no garbage or fill before the SOI.
    if (jpeg.size() >= 2 && jpeg[0] == '\xFF' && jpeg[1] == '\xD8')
        m_at = 2;
}

bool JpegSegmentWalk::Next(JpegSegment& segment)
{
    const ByteCursor bytes = Cursor(m_bytes);
    const size_t size = m_bytes.size();
    for (;;) {
        // Entropy-coded data is most of a file: find its next 0xFF at memchr's speed.
        const void* mark = m_at < size ? std::memchr(m_bytes.data() + m_at, 0xFF, size - m_at) : nullptr;
        size_t at = mark ? static_cast<size_t>(static_cast<const char*>(mark) - m_bytes.data()) : size;
        const size_t start = at;
        while (at < size && bytes.U8Or0(at) == 0xFF)
            ++at;
        m_at = size;
        if (at >= size)
            return false;
        const uint8_t code = bytes.U8Or0(at++);
        if (code == 0x00) {
            m_at = at;
            continue;
        }
        segment.code = code;
        segment.start = start;
        if (!HasLength(code)) {
            segment.body = segment.end = m_at = at;
            return true;
        }
        uint16_t length = 0;
        if (!bytes.U16(at, length))
            return false;
        if (length < 2) {
            if (!IsSkipped(code))
                return false;
            length = 2;
        }
        if (!bytes.Has(at, length))
            return false;
        segment.body = at + 2;
        segment.end = m_at = at + length;
        return true;
    }
}

bool IsJpegMetadata(uint8_t code)
{
    return (code >= 0xE1 && code <= 0xEF && code != 0xEE) || code == 0xFE;
}

bool ReadJpegFrame(std::string_view jpeg, JpegFrame& frame)
{
    frame = JpegFrame{};
    const ByteCursor bytes = Cursor(jpeg);
    uint8_t ids[kJpegMaxComponents] = {};
    bool sawFrame = false;
    JpegSegmentWalk walk(jpeg);
    JpegSegment segment;
    while (walk.Next(segment)) {
        const ByteCursor body = BodyOf(bytes, segment);
        switch (segment.code) {
        case 0xC0:
        case 0xC1:
        case 0xC2:
        case 0xC9:
        case 0xCA:
            if (sawFrame || !ReadFrameHeader(body, segment.code, frame, ids))
                return false;
            sawFrame = true;
            break;
        case 0xC3:
        case 0xC5:
        case 0xC6:
        case 0xC7:
        case 0xC8:
        case 0xCB:
        case 0xCD:
        case 0xCE:
        case 0xCF:
        case 0xD8: // a second SOI
        case 0xD9: // the end before any scan
            return false;
        case 0xC4:
            if (!HuffmanTablesFit(body))
                return false;
            break;
        case 0xCC:
            if (!ArithmeticTablesFit(body))
                return false;
            break;
        case 0xDB:
            if (!QuantTablesFit(body))
                return false;
            break;
        case 0xDD:
            if (body.Size() != 2)
                return false;
            break;
        case 0xDA:
            return sawFrame && ReadScanHeader(body, ids, frame);
        default:
            break;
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

bool JpegSamplingDecodes(const JpegFrame& frame)
{
    uint32_t maxH = 1, maxV = 1;
    for (uint32_t c = 0; c < frame.components; ++c) {
        maxH = std::max<uint32_t>(maxH, frame.hSampling[c]);
        maxV = std::max<uint32_t>(maxV, frame.vSampling[c]);
    }
    for (uint32_t c = 0; c < frame.components; ++c) {
        if (frame.hSampling[c] == 0 || frame.vSampling[c] == 0 || maxH % frame.hSampling[c] != 0 ||
            maxV % frame.vSampling[c] != 0)
            return false;
    }
    return frame.components > 0;
}

size_t StripJpegMetadata(char* data, size_t size)
{
    // [kept, at) is kept; [0, out) is what is kept so far, moved down over what went.
    size_t out = 0, kept = 0;
    const auto drop = [&](size_t from, size_t to) {
        std::memmove(data + out, data + kept, from - kept);
        out += from - kept;
        kept = to;
    };
    JpegSegmentWalk walk(std::string_view(data, size));
    JpegSegment segment;
    // libjpeg reads nothing after the EOI.
    while (walk.Next(segment) && segment.code != 0xD9) {
        if (IsJpegMetadata(segment.code))
            drop(segment.start, segment.end);
    }
    drop(size, size);
    return out;
}

} // namespace formats::detail
