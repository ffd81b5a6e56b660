// The map currently shown, written as a Windows bitmap file from the raster pixels of its
// map server: 4 or 8 bits through the server's palette (16 or 256 colours at most), else
// 24 bits.
#pragma once

#include <string>

class IMapServer;

class MapBitmapWriter {
public:
    // Writes the server's view pixels to `path`. The file appears only when complete: it is
    // written under a temporary name in the same folder and renamed, so that a failed
    // export leaves an older file as it was. A server without raster gives a 0 x 0 bitmap
    // of 24 bits. False when the file could not be written (or the view is too large for
    // the format); the server is not touched when the file cannot be created.
    static bool Write(IMapServer& server, const std::wstring& path);
};
