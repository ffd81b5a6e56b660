/*
 * Fetches map tiles over HTTP, turns them into packed BGR rows and keeps the latest ones. GetTile
 * looks in the cache first, then runs MakeUrl, Download and Decode in that order and stops at the
 * first step that fails, so only a fully decoded tile is cached. The factory at the end builds
 * such clients and can put another host in front of a template's path.
 */
#include "online/GeoMapTileServer.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include <FreeImage.h>

#include "formats/ImageGuard.h"
#include "model/text/TextEncoding.h"

namespace {

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
struct CloseMemory {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement that contains `what` cannot
    // loop. `what` must not be empty, since an empty text is found everywhere.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

GeoMapTileServer::GeoMapTileServer(std::wstring urlTemplate) : m_template(std::move(urlTemplate)) {}

GeoMapTileServer::~GeoMapTileServer() = default;

bool GeoMapTileServer::MakeUrl(int x, int y, int z, std::string& url) const
{
    if (x < 0 || y < 0 || z < 0)
        return false;
    url = WideToAnsiString(m_template);
    ReplaceAll(url, "{{x}}", std::to_string(x));
    ReplaceAll(url, "{{y}}", std::to_string(y));
    ReplaceAll(url, "{{z}}", std::to_string(z));
    return true;
}

bool GeoMapTileServer::Download(const std::string& url, std::string& bytes)
{
    bytes.clear();
    // The limit ends the transfer as soon as the body grows past it, so an oversized tile is never
    // held whole.
    HttpReply reply(kMaxTileBytes);
    if (!Get(url, reply))
        return false;
    bytes = reply.GetBytes();
    return true;
}

bool GeoMapTileServer::Decode(const std::string& bytes, TileBitmap& tile, bool* decoderMissing)
{
    // The upper bound also keeps the size within the DWORD it is cast to below.
    if (bytes.empty() || bytes.size() > kMaxTileBytes)
        return false;
    // FreeImage reads straight from this buffer without copying it, so `bytes` has to outlive
    // `memory`. The const_cast only suits the C signature.
    std::unique_ptr<FIMEMORY, CloseMemory> memory(FreeImage_OpenMemory(
        reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<DWORD>(bytes.size())));
    if (!memory)
        return false;
    // Network bytes go only to the readers of the web's own formats (told by their signature,
    // which decodes nothing), and those run in the decoder process.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (format != FIF_PNG && format != FIF_JPEG && format != FIF_GIF && format != FIF_WEBP)
        return false;
    // A tile of at most 16 bits a channel, the reader's own copy of it (a progressive JPEG's
    // coefficients, up to 8 bytes a pixel for four components; a lossless WebP's ARGB image),
    // its 24-bit copy and the copy handed out. A few hundred bytes can announce gigabytes, in
    // the header or in a thumbnail: the first is refused before decoding, the second by the
    // decoder's limit.
    constexpr ImageGuard::Limits kTile{uint64_t{kTileSide} * kTileSide * (8 + 8 + 6), kTileSide, 6};
    // The first limit above works out at 256 * 256 * 22 = 1,441,792 bytes.
    ImageGuard::Verdict verdict;
    std::unique_ptr<FIBITMAP, Unload> loaded(ImageGuard::LoadMemory(bytes, format, kTile, verdict));
    // The returns above leave the flag unwritten, so the caller has to initialise it, as GetTile
    // does.
    if (decoderMissing)
        *decoderMissing = verdict == ImageGuard::Verdict::kDecoderMissing;
    if (!loaded || FreeImage_GetWidth(loaded.get()) != kTileSide ||
        FreeImage_GetHeight(loaded.get()) != kTileSide)
        return false;
    // Tiles of 16 bits a channel (RGB, RGBA, grey) keep each channel's high byte.
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(loaded.get());
    // 16-bit grey goes through 8 bits first because FreeImage's 24-bit conversion does not take
    // it. The new bitmap is made before reset() frees the old one.
    if (type == FIT_UINT16)
        loaded.reset(FreeImage_ConvertTo8Bits(loaded.get()));
    else if (type != FIT_BITMAP && type != FIT_RGB16 && type != FIT_RGBA16)
        return false;
    // `loaded` is null here when the grey conversion failed.
    std::unique_ptr<FIBITMAP, Unload> rgb(loaded ? FreeImage_ConvertTo24Bits(loaded.get()) : nullptr);
    if (!rgb)
        return false;
    const int width = static_cast<int>(FreeImage_GetWidth(rgb.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(rgb.get()));
    if (width != kTileSide || height != kTileSide)
        return false;
    tile.width = width;
    tile.height = height;
    // Rows are packed without padding: 256 * 256 * 3 = 196,608 bytes.
    tile.bgr.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(rgb.get(), height - 1 - y);
        std::uint8_t* to = tile.Row(y);
        for (int x = 0; x < width; ++x, line += 3, to += 3) {
            // The FI_RGBA constants give each channel's place in the platform's byte order; the
            // tile is blue, green, red whatever that order is.
            to[0] = line[FI_RGBA_BLUE];
            to[1] = line[FI_RGBA_GREEN];
            to[2] = line[FI_RGBA_RED];
        }
    }
    return true;
}

std::wstring GeoMapTileServer::GetFailureText() const
{
    return m_decoderMissing ? ImageGuard::DecoderMissingText() : std::wstring();
}

bool GeoMapTileServer::GetTile(TileBitmap& tile, int x, int y, int z)
{
    // A hit does not move the entry, so tiles are replaced in the order they came in, not by their
    // last use.
    for (const Cached& entry : m_cache) {
        if (entry.x == x && entry.y == y && entry.z == z) {
            tile = entry.image;
            return true;
        }
    }
    std::string url, bytes;
    TileBitmap decoded;
    bool decoderMissing = false;
    if (!MakeUrl(x, y, z, url) || !Download(url, bytes) || !Decode(bytes, decoded, &decoderMissing)) {
        // Once set, the flag stays set: a later failure of another kind, or a success, does not
        // clear it.
        m_decoderMissing = m_decoderMissing || decoderMissing;
        return false;
    }
    if (m_cache.size() < kCacheSize) {
        m_cache.push_back({x, y, z, decoded});
    } else {
        // With 32 slots the 33rd tile replaces slot 0 and the 34th slot 1; after slot 31 the turn
        // comes back to 0.
        m_cache[m_nextSlot] = {x, y, z, decoded};
        m_nextSlot = (m_nextSlot + 1) % kCacheSize;
    }
    tile = std::move(decoded);
    return true;
}

std::unique_ptr<IMapTileServer> GeoMapTileServerFactory::CreateTileServer(const std::wstring& urlTemplate,
                                                                          const TileServerOptions& options)
{
    std::wstring url = urlTemplate;
    if (!m_baseUrl.empty()) {
        const std::size_t scheme = url.find(L"://");
        const std::size_t path = scheme == std::wstring::npos ? 0 : url.find(L'/', scheme + 3);
        url = m_baseUrl + (path == std::wstring::npos ? std::wstring() : url.substr(path));
    }
    auto server = std::make_unique<GeoMapTileServer>(url);
    // An empty user is passed as null, which makes SetProxy ignore the password too.
    server->SetProxy(options.proxyHost.c_str(),
                     options.proxyUser.empty() ? nullptr : options.proxyUser.c_str(),
                     options.proxyPass.c_str());
    if (!m_caFile.empty())
        server->SetCaFile(m_caFile);
    return server;
}
