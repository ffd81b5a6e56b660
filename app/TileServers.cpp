/*
 * Hands out one function-local static factory, which callers must not delete.
 */
#include "app/TileServers.h"

#include "online/GeoMapTileServer.h"

IMapTileServerFactory* ProgramTileServers()
{
    static GeoMapTileServerFactory factory;
    return &factory;
}
