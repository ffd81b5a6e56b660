#include "raster/ImageFileExport.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#include <FreeImage.h>

#include "model/text/TextEncoding.h"

namespace {

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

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

bool SaveImageFile(const TileBitmap& image, const std::wstring& path)
{
    if (image.IsEmpty())
        return false;
    const std::string target = WideToUtf8(path);
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(target.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format))
        return false;
    Bitmap bitmap = ToBitmap(image);
    if (!bitmap)
        return false;
    const std::filesystem::path final(target);
    std::filesystem::path temp = final;
    temp += ".part" + std::to_string(std::random_device{}());
    bool saved =
        FreeImage_FIFSupportsExportBPP(format, 24) && FreeImage_Save(format, bitmap.get(), temp.c_str(), 0);
    if (!saved) {
        // Formats of 256 colours or fewer.
        Bitmap reduced(FreeImage_ColorQuantize(bitmap.get(), FIQ_WUQUANT));
        saved = reduced && FreeImage_FIFSupportsExportBPP(format, 8) &&
                FreeImage_Save(format, reduced.get(), temp.c_str(), 0);
    }
    std::error_code error;
    if (saved) {
        std::filesystem::rename(temp, final, error);
        if (!error)
            return true;
    }
    std::filesystem::remove(temp, error);
    return false;
}

bool LoadImageFile(const std::wstring& path, TileBitmap& image)
{
    const std::string name = WideToUtf8(path);
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.c_str(), 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(name.c_str());
    if (format == FIF_UNKNOWN)
        return false;
    Bitmap loaded(FreeImage_Load(format, name.c_str(), 0));
    if (!loaded)
        return false;
    Bitmap bits24(FreeImage_ConvertTo24Bits(loaded.get()));
    if (!bits24)
        return false;
    image.width = static_cast<int>(FreeImage_GetWidth(bits24.get()));
    image.height = static_cast<int>(FreeImage_GetHeight(bits24.get()));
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
