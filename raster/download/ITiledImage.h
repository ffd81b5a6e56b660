// A large picture assembled from many small images (downloaded tiles), handed out a
// rectangle at a time as one 24-bit image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/services/IMapTileServer.h"

class ITiledImage {
public:
    enum : int { kComposed = 0, kNoMemory = 3, kStopped = 5 };

    // Rectangles are [left, right) x [top, bottom) in pixels of the picture.
    struct Area {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    // (done, total, user value); false stops the composition.
    using Progress = bool (*)(int done, int total, void* user);

    // No image is composed larger than this; a bigger area answers kNoMemory (Linux grants
    // nearly any allocation and kills the process once the pages are touched).
    static constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 30;

    virtual ~ITiledImage() = default;
    // Composes `area` (without one: out's present size from the origin) into `out`, which
    // is resized as needed; what no tile covers stays light grey (235, 235, 235).
    virtual int ComposeImage(TileBitmap& out, const Area* area, Progress progress, void* user) = 0;
};
