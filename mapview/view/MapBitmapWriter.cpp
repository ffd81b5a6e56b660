/*
 * Turns the server's view pixels into an uncompressed bitmap file: headers, then palette, then
 * rows from the bottom up. All sizes are worked out first, in 64 bits, because the headers state
 * them before any pixel is read. The pixels are read between BeginPixelAccess and EndPixelAccess,
 * and the first failed write ends the work. The whole file goes to a temporary path, which
 * WriteFileAtomically handles according to the result.
 */
#include "mapview/view/MapBitmapWriter.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/services/IMapServer.h"
#include "platform/AtomicFile.h"
#include "platform/NativePath.h"
#include "platform/gui/Gdi.h"

namespace {

constexpr uint32_t kHeadersSize = 14 + 40;

// Closes the file on the early returns. On success Write releases the pointer first and closes the
// file itself, because it needs the result of fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Low byte first, as the format wants: 0x1234 is stored as 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

bool WriteAll(std::FILE* file, const std::vector<uint8_t>& bytes)
{
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Headers, palette and rows of the server's view pixels.
bool WritePixels(IMapServer& server, std::FILE* file)
{
    // Each way out from here on has to call EndPixelAccess, including the return for a view that
    // is too large.
    server.BeginPixelAccess();
    CRect r;
    if (!server.GetViewPixelRect(&r) || r.IsRectEmpty())
        r = CRect();
    // A null buffer asks just for the number of palette entries. 0 gives 24 bits, 1 to 16 give 4,
    // 17 to 256 give 8.
    const unsigned colours = server.GetPalette(nullptr, 0);
    const unsigned bits = colours == 0 ? 24 : colours <= 16 ? 4 : colours <= 256 ? 8 : 24;
    const uint64_t w = uint64_t(int64_t(r.right) - r.left), h = uint64_t(int64_t(r.bottom) - r.top);
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes.
    const uint64_t stride = (bits * w + 31) / 32 * 4;
    const uint64_t imageSize = stride * h;
    const uint64_t paletteSize = uint64_t(colours) * 4;
    // The header's sizes are 32 bits.
    if (imageSize + paletteSize + kHeadersSize > UINT32_MAX) {
        server.EndPixelAccess();
        return false;
    }

    std::vector<uint8_t> head;
    head.push_back('B');
    head.push_back('M');
    PutU32(head, uint32_t(paletteSize + imageSize + kHeadersSize));
    PutU32(head, 0);
    // Offset of the first pixel: with 16 colours, 64 + 54 = 118.
    PutU32(head, uint32_t(paletteSize + kHeadersSize));
    PutU32(head, 40);
    PutU32(head, uint32_t(w));
    PutU32(head, uint32_t(h)); // positive: rows bottom-up
    PutU16(head, 1);
    PutU16(head, bits);
    PutU32(head, 0); // BI_RGB
    PutU32(head, 0);
    PutU32(head, 0);
    PutU32(head, 0);
    PutU32(head, bits < 16 ? colours : 0);
    PutU32(head, 0);
    bool ok = WriteAll(file, head);

    if (ok && colours > 0) {
        std::vector<RGBQUAD> palette(colours);
        const unsigned got = server.GetPalette(palette.data(), colours);
        std::vector<uint8_t> bytes;
        bytes.reserve(paletteSize);
        for (unsigned i = 0; i < colours; ++i) {
            // Entries the server does not deliver become black, so the palette keeps the length
            // already written in the headers.
            const RGBQUAD q = i < got ? palette[i] : RGBQUAD();
            bytes.insert(bytes.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
        }
        ok = WriteAll(file, bytes);
    }

    std::vector<uint8_t> row(static_cast<size_t>(stride));
    for (int64_t y = int64_t(r.bottom) - 1; ok && y >= r.top; --y) {
        // Clearing gives zero padding and leaves pixels the server cannot supply at 0. The 4-bit
        // case also needs it, as it ors its halves into the byte.
        std::fill(row.begin(), row.end(), uint8_t(0));
        for (int64_t x = r.left; x < r.right; ++x) {
            const size_t k = size_t(x - r.left);
            if (bits == 24) {
                uint32_t c = 0;
                if (server.GetPixelColor(unsigned(x), unsigned(y), &c)) {
                    row[3 * k] = uint8_t(c);
                    row[3 * k + 1] = uint8_t(c >> 8);
                    row[3 * k + 2] = uint8_t(c >> 16);
                }
                continue;
            }
            uint8_t index = 0;
            if (!server.GetPixelIndex(unsigned(x), unsigned(y), &index))
                continue;
            // At 4 bits two pixels share a byte, the left one in the high half: indices 3 and 10
            // give 0x3A.
            if (bits == 8)
                row[k] = index;
            else
                row[k / 2] |= uint8_t((index & 0x0F) << (k % 2 == 0 ? 4 : 0));
        }
        ok = WriteAll(file, row);
    }
    server.EndPixelAccess();
    return ok;
}

} // namespace

bool MapBitmapWriter::Write(IMapServer& server, const std::wstring& path)
{
    return WriteFileAtomically(NativePath(path), [&server](const std::filesystem::path& temporary) {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
        if (!file || !WritePixels(server, file.get()))
            return false;
        // Closing flushes what is still buffered: a full disk shows here.
        return std::fclose(file.release()) == 0;
    });
}
