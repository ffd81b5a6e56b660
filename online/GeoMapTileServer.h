// The client of a web-map tile server: a URL template with "{{x}}", "{{y}}" and "{{z}}",
// one request per tile, the tiles decoded only from the common web formats (PNG, JPEG,
// GIF, WebP), only up to kMaxTileBytes and only when their header announces the grid's
// 256 x 256 pixels, and the last kCacheSize decoded tiles kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/services/IMapTileServer.h"
#include "online/GeoServerBase.h"

class GeoMapTileServer : public GeoServerBase, public IMapTileServer {
public:
    // The web-mercator grid's tiles; any other size is a failed tile.
    static constexpr int kTileSide = 256;
    static constexpr std::size_t kCacheSize = 32;
    // Every cached tile has the grid's size, so the count bounds the cache's bytes.
    static constexpr std::size_t kCacheBytes = kCacheSize * kTileSide * kTileSide * 3;
    static_assert(kCacheBytes <= std::size_t{8} << 20);
    // Tiles are a few tens of KiB; anything much larger is no tile.
    static constexpr std::size_t kMaxTileBytes = std::size_t{8} << 20;

    explicit GeoMapTileServer(std::wstring urlTemplate);
    ~GeoMapTileServer() override;

    std::wstring GetDisplayName() const override { return m_template; }

    bool GetTile(TileBitmap& tile, int x, int y, int z) override;
    void SetCancelHook(std::function<bool()> cancelled) override
    {
        GeoServerBase::SetCancelHook(std::move(cancelled));
    }
    std::wstring GetFailureText() const override;

    // False for a negative x, y or z.
    bool MakeUrl(int x, int y, int z, std::string& url) const;
    // One request; true when it ended without error, `bytes` holding the body.
    bool Download(const std::string& url, std::string& bytes);
    // The tile of encoded bytes, or false when they are not a PNG, JPEG, GIF or WebP image
    // of 256 x 256 pixels or do not decode. `decoderMissing` tells when the image decoder
    // could not be started.
    static bool Decode(const std::string& bytes, TileBitmap& tile, bool* decoderMissing = nullptr);

    std::size_t GetCachedCount() const { return m_cache.size(); }

private:
    struct Cached {
        int x;
        int y;
        int z;
        TileBitmap image;
    };
    std::wstring m_template;
    std::vector<Cached> m_cache;
    // The oldest entry, replaced next once the cache is full.
    std::size_t m_nextSlot = 0;
    // A tile failed because the image decoder could not be started.
    bool m_decoderMissing = false;
};

// The factory the program installs: clients with the settings' proxy. Tests point the
// templates at a loopback server and trust its certificate.
class GeoMapTileServerFactory : public IMapTileServerFactory {
public:
    std::unique_ptr<IMapTileServer> CreateTileServer(const std::wstring& urlTemplate,
                                                     const TileServerOptions& options) override;

    // When set, stands for the scheme and host of every template ("http://127.0.0.1:PORT").
    void SetBaseUrl(std::wstring url) { m_baseUrl = std::move(url); }
    void SetCaFile(std::string path) { m_caFile = std::move(path); }

private:
    std::wstring m_baseUrl;
    std::string m_caFile;
};
