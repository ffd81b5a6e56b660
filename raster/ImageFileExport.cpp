/*
 * Moves pictures between top-down tile bitmaps and image files by way of FreeImage. Saving picks
 * the format from the file name, copies the pixels into a 24-bit bitmap, reduces the colours if
 * the format needs it, and hands the encoded bytes to the atomic writer. Loading goes the other
 * way and turns whatever depth was decoded into 24 bits.
 */
#include "raster/ImageFileExport.h"

#include <cstring>
#include <memory>
#include <string_view>

#include <FreeImage.h>

#include "formats/FreeImageHandles.h"
#include "formats/ImageGuard.h"
#include "platform/AtomicFile.h"
#include "platform/NativePath.h"

namespace {

using Bitmap = FreeImageBitmap;

Bitmap ToBitmap(const TileBitmap& image)
{
    Bitmap bitmap(FreeImage_Allocate(image.width, image.height, 24));
    if (!bitmap)
        return nullptr;
    // FreeImage keeps its rows bottom-up.
    for (int y = 0; y < image.height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), image.height - 1 - y);
        const std::uint8_t* from = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            line[FI_RGBA_BLUE] = from[0];
            line[FI_RGBA_GREEN] = from[1];
            line[FI_RGBA_RED] = from[2];
            line += 3;
            from += 3;
        }
    }
    return bitmap;
}

} // namespace

bool SaveBitmapFile(FIBITMAP* bitmap, int format, const std::filesystem::path& path)
{
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(format);
    // FIF_UNKNOWN is -1, so the sign test refuses it before FreeImage is asked.
    if (!bitmap || format < 0 || !FreeImage_FIFSupportsWriting(fif))
        return false;
    // FreeImage does not report a short write to a file: the image is encoded in memory
    // and written by a writer that checks every byte.
    FreeImageMemory memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(fif, bitmap, memory.get(), 0))
        return false;
    BYTE* data = nullptr;
    DWORD size = 0;
    // The bytes still belong to the memory stream, which therefore has to live until the write is
    // done.
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || !data)
        return false;
    return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data), size));
}

bool SaveImageFile(const TileBitmap& image, const std::wstring& path)
{
    if (image.IsEmpty())
        return false;
    const std::filesystem::path target = NativePath(path);
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(target.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format))
        return false;
    Bitmap bitmap = ToBitmap(image);
    if (!bitmap)
        return false;
    // Full colour is tried first, so only formats that cannot store 24 bits, such as GIF, lose
    // colours. A format that takes neither 24 nor 8 bits ends in false.
    if (FreeImage_FIFSupportsExportBPP(format, 24))
        return SaveBitmapFile(bitmap.get(), format, target);
    // Formats of 256 colours or fewer.
    Bitmap reduced(FreeImage_ColorQuantize(bitmap.get(), FIQ_WUQUANT));
    return reduced && FreeImage_FIFSupportsExportBPP(format, 8) &&
           SaveBitmapFile(reduced.get(), format, target);
}

// The image is changed only once decoding and conversion have succeeded; on false it keeps its old
// content.
bool LoadImageFile(const std::wstring& path, TileBitmap& image)
{
    ImageGuard::Verdict verdict;
    Bitmap loaded(ImageGuard::LoadFile(NativePath(path), ImageGuard::kMapImage, verdict));
    if (!loaded)
        return false;
    Bitmap bits24(FreeImage_ConvertTo24Bits(loaded.get()));
    if (!bits24)
        return false;
    image.width = static_cast<int>(FreeImage_GetWidth(bits24.get()));
    image.height = static_cast<int>(FreeImage_GetHeight(bits24.get()));
    // The cast comes first so that the whole product is computed as size_t; 30000 x 30000 x 3 is
    // 2.7 billion, more than a 32-bit int holds.
    image.bgr.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(bits24.get(), image.height - 1 - y);
        std::uint8_t* to = image.Row(y);
        for (int x = 0; x < image.width; ++x, line += 3, to += 3) {
            to[0] = line[FI_RGBA_BLUE];
            to[1] = line[FI_RGBA_GREEN];
            to[2] = line[FI_RGBA_RED];
        }
    }
    return true;
}
