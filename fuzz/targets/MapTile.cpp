// The web-map tile decoder on a server's answer: a tile it decodes has the grid's size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "online/GeoMapTileServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TileBitmap tile;
    if (!GeoMapTileServer::Decode(std::string(reinterpret_cast<const char*>(data), size), tile))
        return 0;
    const int side = GeoMapTileServer::kTileSide;
    const bool whole =
        tile.width == side && tile.height == side && tile.bgr.size() == static_cast<size_t>(side) * side * 3;
    return lvfuzz::Check(whole ? 0 : 1, "GeoMapTileServer::Decode");
}
