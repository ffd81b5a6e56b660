// Owning handles for FreeImage's bitmaps and memory streams.
#pragma once

#include <memory>

#include <FreeImage.h>

// unique_ptr calls its deleter only for a non-null pointer, so an empty handle, or one emptied by
// release(), never reaches FreeImage_Unload.
struct FreeImageUnload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
struct FreeImageCloseMemory {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using FreeImageBitmap = std::unique_ptr<FIBITMAP, FreeImageUnload>;
using FreeImageMemory = std::unique_ptr<FIMEMORY, FreeImageCloseMemory>;
