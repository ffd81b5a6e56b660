// The web-map tile servers the program gives the download dialog.
#pragma once

class IMapTileServerFactory;

IMapTileServerFactory* ProgramTileServers();
