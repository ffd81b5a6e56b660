#include "formats/detail/JngChunks.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <vector>

#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"

namespace formats::detail {

namespace {

using model::binary::ByteCursor;
using model::binary::ByteOrder;

constexpr std::string_view kJngSignature("\x8BJNG\r\n\x1A\n", 8);

struct JngChunk {
    std::string_view name;
    uint64_t start = 0; // the length field
    uint64_t body = 0;
    uint32_t length = 0;
    uint64_t end = 0; // after the CRC
};

uint32_t ChunkCrc(const uint8_t* name, uint32_t length)
{
    return static_cast<uint32_t>(crc32(crc32(0, name, 4), name + 4, length));
}

// The chunk at `at`: false when it runs past the end or its CRC is not the one the reader
// expects, which ends its walk with no image. The reader's CRC of a chunk without a body is 0
// until some chunk has had one (zlib's crc32 answers 0 for its null buffer).
bool ChunkAt(const ByteCursor& bytes, uint64_t at, bool bodySeen, JngChunk& chunk)
{
    uint32_t length = 0;
    if (!bytes.U32(at, length) || !bytes.Has(at + 8, uint64_t{length} + 4))
        return false;
    const uint8_t* name = bytes.At(at + 4, 4);
    chunk.name = std::string_view(reinterpret_cast<const char*>(name), 4);
    chunk.start = at;
    chunk.body = at + 8;
    chunk.length = length;
    chunk.end = chunk.body + length + 4;
    const uint32_t crc = length == 0 && !bodySeen ? 0 : ChunkCrc(name, length);
    return bytes.U32Or0(chunk.body + length) == crc;
}

bool Walk(std::string_view jng, JngImage& image, std::vector<std::string_view>& jdat)
{
    image = JngImage{};
    const ByteCursor bytes(reinterpret_cast<const uint8_t*>(jng.data()), jng.size(), ByteOrder::Big);
    if (jng.substr(0, kJngSignature.size()) != kJngSignature)
        return false;
    // The reader takes IDAT chunks for the alpha layer while the last JHDR says so.
    uint8_t alphaCompression = 0;
    JngChunk chunk;
    for (uint64_t at = kJngSignature.size(); ChunkAt(bytes, at, image.largestChunk > 0, chunk);
         at = chunk.end) {
        image.largestChunk = std::max<uint64_t>(image.largestChunk, chunk.length);
        const std::string_view body = jng.substr(chunk.body, chunk.length);
        if (chunk.name == "JHDR") {
            if (chunk.length != 16)
                return false;
            image.width = bytes.U32Or0(chunk.body);
            image.height = bytes.U32Or0(chunk.body + 4);
            alphaCompression = bytes.U8Or0(chunk.body + 13);
        } else if (chunk.name == "JDAT") {
            image.jpegBytes += chunk.length;
            jdat.push_back(body);
        } else if (chunk.name == "IDAT") {
            if (alphaCompression == 0)
                image.alphaBytes += chunk.length;
        } else if (chunk.name == "IEND") {
            return image.jpegBytes > 0;
        } else if (chunk.name == "MEND" || chunk.name == "IHDR") {
            return false;
        } else if (((chunk.name == "pHYs" || chunk.name == "bKGD") && chunk.length == 0) ||
                   (chunk.name == "tEXt" && body.find('\0') == std::string_view::npos)) {
            // The reader reads 8 bytes of a pHYs and 6 of a bKGD whatever their length
            // (ImageMagick writes a bKGD of 2 for grey): without one, those of the last chunk
            // with a body, or through a null pointer when none had one. It reads a tEXt's text
            // up to a NUL.
            return false;
        }
    }
    return false;
}

} // namespace

bool ReadJng(std::string_view jng, JngImage& image, std::string* jpeg)
{
    std::vector<std::string_view> jdat;
    if (!Walk(jng, image, jdat))
        return false;
    if (jpeg) {
        jpeg->clear();
        jpeg->reserve(image.jpegBytes);
        for (const std::string_view body : jdat)
            jpeg->append(body);
    }
    return true;
}

std::string JngWithJpeg(std::string_view jng, std::string_view jpeg)
{
    assert(jpeg.size() <= UINT32_MAX);
    const ByteCursor bytes(reinterpret_cast<const uint8_t*>(jng.data()), jng.size(), ByteOrder::Big);
    std::string out(kJngSignature);
    out.reserve(jng.size());
    bool placed = false, bodySeen = false;
    JngChunk chunk;
    for (uint64_t at = kJngSignature.size(); ChunkAt(bytes, at, bodySeen, chunk); at = chunk.end) {
        bodySeen |= chunk.length > 0;
        if (chunk.name != "JDAT") {
            out.append(jng.substr(chunk.start, chunk.end - chunk.start));
        } else if (!placed) {
            const auto length = static_cast<uint32_t>(jpeg.size());
            model::binary::AppendBe(out, length, 4);
            const size_t name = out.size();
            out.append("JDAT");
            out.append(jpeg);
            model::binary::AppendBe(out,
                                    ChunkCrc(reinterpret_cast<const uint8_t*>(out.data() + name), length), 4);
            placed = true;
        }
        if (chunk.name == "IEND")
            break;
    }
    return out;
}

bool JngAlphaFits(const JngImage& image, const JpegFrame& frame)
{
    return image.alphaBytes == 0 || (image.width == frame.width && image.height == frame.height);
}

uint64_t JngWorkBytes(const JngImage& image, const JpegFrame& frame)
{
    // FreeImage's memory streams grow by doubling from 4 KiB: at most twice what they hold.
    const auto stream = [](uint64_t bytes) { return 2 * bytes + 4096; };
    const uint64_t copies = stream(image.jpegBytes) + image.largestChunk;
    uint64_t alpha = 0;
    if (image.alphaBytes > 0) {
        // The IDAT bytes gathered, then wrapped as a PNG; the layer (up to two bytes a pixel)
        // and its 8-bit copy; the 32-bit image.
        alpha = 2 * stream(image.alphaBytes + 64) + uint64_t{frame.width} * frame.height * (3 + 4);
    }
    return copies + std::max(JpegWorkBytes(frame), alpha);
}

} // namespace formats::detail
