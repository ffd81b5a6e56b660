// The picture the Top50 map server last drew on the screen and the state it was drawn in.
#pragma once

#include <memory>

#include "platform/gui/Bitmap.h"
#include "platform/gui/DC.h"
#include "raster/top50/Top50MapServer.h"

struct Top50MapServer::CachedPicture {
    std::unique_ptr<CDC> dc;
    std::unique_ptr<CBitmap> bitmap;
    const Top50Map* map = nullptr;
    double zoom = 0;
    double centerX = 0; // the centre pixel the picture was drawn around
    double centerY = 0;
    CRect clip;
    CRect client;
};
