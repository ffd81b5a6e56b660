#include "raster/calibration/RasterMapImportImage.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <FreeImage.h>

#include "formats/ImageGuard.h"
#include "platform/NativePath.h"
#include "raster/ImageFileExport.h"
#include "raster/top50/Top50MapCreator.h"

void RasterMapImportImage::Unload::operator()(FIBITMAP* bitmap) const
{
    FreeImage_Unload(bitmap);
}

namespace {

constexpr wchar_t kTooManyColors[] = L"The image contains to many colors.";
constexpr wchar_t kOutOfMemory[] = L"Not enough memory to convert the image.";

enum class Normalised { kDone, kNoForm, kNoMemory };

struct Unloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Owned = std::unique_ptr<FIBITMAP, Unloader>;

// `image` in a depth the creator writes (4, 8 or 24 bits per pixel). Each step lets go of
// its input once its copy exists, so that the import holds at most the decoded image and one
// 24-bit copy (the byte cap of a map image counts that). A conversion FreeImage has for the
// type fails only for lack of memory; a type or depth without one is kNoForm.
Normalised Normalise(Owned& image)
{
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image.get());
    const unsigned bits = FreeImage_GetBPP(image.get());
    auto step = [&image](FIBITMAP* copy) {
        if (!copy)
            return false;
        image.reset(copy);
        return true;
    };
    // 16 bits a channel (48- and 64-bit PNG and TIFF) keep each channel's high byte.
    if (type == FIT_RGB16 || type == FIT_RGBA16)
        return step(FreeImage_ConvertTo24Bits(image.get())) ? Normalised::kDone : Normalised::kNoMemory;
    if (type != FIT_BITMAP)
        return Normalised::kNoForm; // 16-bit grey and other sample types have no 24-bit form here
    if (bits == 4 || bits == 8 || bits == 24)
        return Normalised::kDone;
    // The creator takes no 1-bit images: a black-and-white scan would fail only at Save.
    if (bits == 1)
        return step(FreeImage_ConvertTo8Bits(image.get())) ? Normalised::kDone : Normalised::kNoMemory;
    if (!step(FreeImage_ConvertTo24Bits(image.get())))
        return Normalised::kNoMemory;
    if (bits > 24)
        return Normalised::kDone;
    return step(FreeImage_ColorQuantize(image.get(), FIQ_WUQUANT)) ? Normalised::kDone : Normalised::kNoForm;
}

} // namespace

RasterMapImportImage::RasterMapImportImage(const std::wstring& path, bool& couldNotOpen, std::wstring& error)
    : m_path(path)
{
    couldNotOpen = true;
    error.clear();
    // Each map image gets a decoder of its own.
    const ImageGuard::Session session;
    ImageGuard::Verdict verdict;
    Owned image(ImageGuard::LoadFile(NativePath(path), ImageGuard::kMapImage, verdict));
    if (!image) {
        m_decoderMissing = verdict == ImageGuard::Verdict::kDecoderMissing;
        if (verdict == ImageGuard::Verdict::kNoMemory)
            error = kOutOfMemory;
        else if (m_decoderMissing)
            error = L"Unable to open image.\n" + ImageGuard::DecoderMissingText();
        else
            error = L"Unable to open image.";
        return;
    }
    couldNotOpen = false;
    const Normalised normalised = Normalise(image);
    if (normalised == Normalised::kDone)
        m_bitmap.reset(image.release());
    else
        error = normalised == Normalised::kNoMemory ? kOutOfMemory : kTooManyColors;
    m_mapName = m_title = std::filesystem::path(path).stem().wstring();
}

RasterMapImportImage::~RasterMapImportImage() = default;

int RasterMapImportImage::GetHeight() const
{
    return m_bitmap ? static_cast<int>(FreeImage_GetHeight(m_bitmap.get())) : 0;
}

int RasterMapImportImage::GetWidth() const
{
    return m_bitmap ? static_cast<int>(FreeImage_GetWidth(m_bitmap.get())) : 0;
}

int RasterMapImportImage::GetBitsPerPixel() const
{
    return m_bitmap ? static_cast<int>(FreeImage_GetBPP(m_bitmap.get())) : 0;
}

int RasterMapImportImage::GetColors() const
{
    return m_bitmap ? static_cast<int>(FreeImage_GetColorsUsed(m_bitmap.get())) : 0;
}

void RasterMapImportImage::GetPalette(PaletteEntry* entries, int count) const
{
    const RGBQUAD* palette = m_bitmap ? FreeImage_GetPalette(m_bitmap.get()) : nullptr;
    if (!palette || !entries)
        return;
    count = std::min(count, GetColors());
    for (int i = 0; i < count; ++i)
        entries[i] = {palette[i].rgbBlue, palette[i].rgbGreen, palette[i].rgbRed, 0};
}

const std::uint8_t* RasterMapImportImage::GetScanLine(int line)
{
    if (!m_bitmap || line < 0 || line >= GetHeight())
        return nullptr;
    return FreeImage_GetScanLine(m_bitmap.get(), line);
}

bool RasterMapImportImage::Rotate(double degrees)
{
    if (!m_bitmap)
        return false;
    const unsigned bits = FreeImage_GetBPP(m_bitmap.get());
    if (bits != 1 && bits != 8 && bits != 24 && bits != 32)
        return false;
    // FreeImage turns counter-clockwise.
    const RGBQUAD black{0, 0, 0, 0};
    FIBITMAP* turned =
        FreeImage_Rotate(m_bitmap.get(), -degrees, bits == 24 || bits == 32 ? &black : nullptr);
    if (!turned)
        return false;
    m_bitmap.reset(turned);
    return true;
}

bool RasterMapImportImage::CreateMap(const std::wstring& path, const IGeoRef& geoRef, bool headerOnly,
                                     std::wstring& error, MapCreator::Progress progress, void* user)
{
    if (!m_bitmap)
        return false;
    Top50MapCreator creator;
    if (creator.Create(path, *this, geoRef, headerOnly, progress, user))
        return true;
    error = creator.GetErrorText();
    return false;
}

bool RasterMapImportImage::SaveAs(const std::wstring& path) const
{
    if (!m_bitmap)
        return false;
    const std::filesystem::path target = NativePath(path);
    return SaveBitmapFile(m_bitmap.get(), FreeImage_GetFIFFromFilename(target.c_str()), target);
}
