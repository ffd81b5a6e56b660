// A web-map tile server as the raster download sees it: tiles by x, y and zoom, decoded to
// plain 24-bit pixels so that the raster code never sees the network or the codecs. The
// online clients implement it; the program installs their factory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A decoded tile or composed area: rows from the top, blue, green, red per pixel, no
// padding.
struct TileBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    std::uint8_t* Row(int y) { return bgr.data() + static_cast<std::size_t>(y) * width * 3; }
    const std::uint8_t* Row(int y) const { return bgr.data() + static_cast<std::size_t>(y) * width * 3; }
};

class IMapTileServer {
public:
    virtual ~IMapTileServer() = default;
    // Fills `tile` with tile (x, y, z); false on any failure (the caller counts it missed).
    virtual bool GetTile(TileBitmap& tile, int x, int y, int z) = 0;
    // Asked while a request runs; true ends it (the progress dialog's Cancel).
    virtual void SetCancelHook(std::function<bool()> cancelled) = 0;
    // Why tiles fail where the cause is not the tile's own (the image decoder cannot be
    // started), for the user's message; empty otherwise.
    virtual std::wstring GetFailureText() const { return {}; }
};

struct TileServerOptions {
    std::wstring proxyHost;
    std::wstring proxyUser;
    std::wstring proxyPass;
};

class IMapTileServerFactory {
public:
    virtual ~IMapTileServerFactory() = default;
    // A client for the URL template ("{{x}}", "{{y}}", "{{z}}" stand for the tile).
    virtual std::unique_ptr<IMapTileServer> CreateTileServer(const std::wstring& urlTemplate,
                                                             const TileServerOptions& options) = 0;
};
